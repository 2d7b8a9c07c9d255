#include "tutor/labs.h"

#include <algorithm>

#include "compare/csv.h"
#include "compare/keyset.h"
#include "compare/values.h"
#include "core/format.h"
#include "core/io.h"
#include "core/layout.h"
#include "hashchain/table.h"
#include "tutor/load_cost.h"
#include "tutor/session.h"

namespace tutor {

namespace {

double number(std::uint64_t n) {
    return static_cast<double>(n);
}

std::string bucketsText(std::int32_t n) {
    return countedGrouped(static_cast<std::uint64_t>(n), "bucket", "buckets");
}

// Where word lands, as the labs' sentences say it: "cat lands in bucket 5 of 10 buckets under myHash2".
std::string landing(std::string_view word, std::int32_t bucket, std::int32_t n, Hash hash) {
    return quotedInSentence(word) + " lands in bucket " + grouped(static_cast<std::uint64_t>(bucket)) + " of " +
           bucketsText(n) + " under " + std::string(hashName(hash));
}

// hashchain-compare's measures of words at n under hash.
Spread spreadOf(const KeySet& keys, Hash hash, std::int32_t n) {
    const Hash hashes[] = {hash};
    SpreadScratch scratch;
    return measureSpread(keyValues(keys, hashes), hash, n, scratch);
}

}  // namespace

CollisionsView collisionsView(std::string_view text, Hash hash, std::int32_t n, const Candidates& candidates,
                              std::string_view candidatesAre) {
    CollisionsView view{
        .problem = {}, .word = {}, .bucket = 0, .said = {}, .words = {}, .causes = {}, .tried = 0, .searched = {}};
    std::string why;
    const std::optional<std::string> word = oneWordOf(text, why);
    if (!word) {
        view.problem = why.empty() ? "Type a word: the words that land in its bucket are found." : why + ".";
        return view;
    }
    const Collisions found = collisionsWith(*word, hash, n, candidates);
    view.word = found.word;
    view.bucket = found.bucket;
    if (!hasBucket(found.bucket)) {
        view.problem = quotedInSentence(found.word) + " has no bucket under " + std::string(hashName(hash)) + " at " +
                       grouped(static_cast<std::uint64_t>(n)) + ": its index is " + decimal(found.bucket) +
                       ", and no table holds it.";
        return view;
    }
    view.said = landing(found.word, found.bucket, n, hash) +
                (found.words.empty() ? "; no word was found that lands there too."
                                     : "; " + counted(found.words.size(), "word lands", "words land") + " there too:");
    for (const CollidingWord& w : found.words) view.words.push_back({w.word, std::string(traitsOf(w.cause).name)});
    for (const CauseTraits& cause : causes) {
        if (!holds(cause.cause, hash)) continue;
        const auto listed = std::count_if(found.words.begin(), found.words.end(),
                                          [&](const CollidingWord& w) { return w.cause == cause.cause; });
        view.causes.push_back({std::string(cause.name), whyOf(cause.cause, hash), static_cast<double>(listed)});
    }
    view.tried = number(found.tried);
    view.searched = "The search tried " + grouped(found.tried) + " " + std::string(candidatesAre) +
                    (found.tried >= searchTries ? ", as many as it tries." : ".");
    return view;
}

KeySet wordsFiled(const Session& session) {
    KeySet words;
    for (const Operation& op : session.history()) {
        if (op.kind == Operation::Kind::file) words.add(op.word);
    }
    return words;
}

CostPlotView costPlotView(const KeySet& keys, Hash hash, const KeysNamed& named) {
    CostPlotView view;
    if (keys.keys() == 0) {
        view.said = named.what + ": there are none, and nothing to measure.";
        return view;
    }
    const std::vector<CostPoint> points = costsAsTablesGrow(keys, hash);
    view.svg = writtenText([&](OutputSink& out) { writeCostPicture(out, {named.input, keys.keys()}, hash, points); });
    view.said = named.what + ": " + countedGrouped(keys.keys(), "distinct word", "distinct words") +
                ", filed in the order they came under " + std::string(hashName(hash)) + " into a table of " +
                bucketsText(firstCostSize) +
                " that grows by each rule once a filing leaves more than 1 key per bucket, measured at " +
                grouped(points.size()) + " points.";
    for (const CostPoint& p : points) {
        view.points.push_back({.rule = std::string(traitsOf(p.rule).name),
                               .size = p.size(),
                               .keys = number(p.keys()),
                               .beforeGrowth = p.beforeGrowth,
                               .load = fixed(p.load(), 3),
                               .hit = csvCell(p.spread, "lookup_cost").value_or(""),
                               .miss = shortest(p.miss()),
                               .shownHit = p.hit() ? fixed(*p.hit(), 3) : "-",
                               .shownMiss = fixed(p.miss(), 3),
                               .uniformHit = fixed(p.uniformHit(), 3),
                               .uniformMiss = fixed(p.uniformMiss(), 3)});
    }
    return view;
}

PageFlood::PageFlood(const std::string& hash, int n, int count)
    : hash_(hashNamed(hash).value_or(Hash::myHash)), n_(n),
      chosen_(hash_, n, static_cast<std::size_t>(std::max(count, 1))), chosenTable_(std::make_unique<ChainedTable>(n)),
      randomTable_(std::make_unique<ChainedTable>(n)) {}

PageFlood::~PageFlood() = default;

bool PageFlood::search(double tries) {
    const std::uint64_t left = floodTries - std::min(chosen_.tried(), floodTries);
    chosen_.search(std::min(left, static_cast<std::uint64_t>(std::max(tries, 0.0))));
    return !chosen_.complete() && chosen_.tried() < floodTries;
}

double PageFlood::file(const std::string& side, int count) {
    const bool chosen = side == "chosen";
    // As many made up at random as were chosen, made once the choosing is done.
    if (!chosen && random_.empty()) random_ = randomWords(chosen_.words().size());
    const std::vector<std::string>& words = chosen ? chosen_.words() : random_;
    ChainedTable& table = chosen ? *chosenTable_ : *randomTable_;
    std::size_t& filed = chosen ? filedChosen_ : filedRandom_;
    const std::size_t end = std::min(words.size(), filed + static_cast<std::size_t>(std::max(count, 0)));
    for (; filed < end; ++filed) {
        const std::string& word = words[filed];
        table.fileBy(FilingRule::chain, word, bucketOf(hash_, word, n_));
    }
    return number(filed);
}

std::string PageFlood::words(const std::string& side) const {
    const bool chosen = side == "chosen";
    const std::vector<std::string>& words = chosen ? chosen_.words() : random_;
    std::string list;
    for (std::size_t i = 0; i < (chosen ? filedChosen_ : filedRandom_); ++i) list.append(words[i]).append("\n");
    return list;
}

namespace {

// How many of the flood's words chosen were filed, of those asked for,
// and where they land: all asked for; as many as the search found in its
// tries; or fewer, the flood stopped before the others were filed.
std::string floodFiled(const FloodWords& chosen, std::size_t filed, bool searching, const std::string& where) {
    const std::string asked = countedGrouped(chosen.count(), "word", "words") + " asked for";
    const std::string were = filed == 1 ? " was" : " were";
    if (filed == chosen.count()) return countedGrouped(filed, "word chosen lands", "words chosen land") + where;
    if (filed == chosen.words().size() && !searching) {
        return "Only " + grouped(filed) + " of the " + asked + were + " found" + where +
               ", in the tries the search has";
    }
    return grouped(filed) + " of the " + asked + were + " filed" + where;
}

// What the flood's words chosen filed are, and where they land: the seed,
// and how many each cause made or the search found.
std::string floodSaid(const FloodWords& chosen, std::size_t filed, bool searching, Hash hash, std::int32_t n) {
    const std::string where = " in bucket " + grouped(static_cast<std::uint64_t>(chosen.bucket())) + " of " +
                              bucketsText(n) + " under " + std::string(hashName(hash));
    if (filed == 0) {
        return "None of the " + countedGrouped(chosen.count(), "word", "words") + " asked for" + where + " was filed.";
    }
    std::vector<std::string> parts = {quotedInSentence(floodSeed)};
    for (const CauseTraits& cause : causes) {
        const std::size_t made = chosen.ofCause(cause.cause, filed);
        if (made == 0) continue;
        switch (cause.cause) {
        case Cause::bytes: parts.push_back(grouped(made) + " of its bytes in another order"); break;
        case Cause::sum: parts.push_back(grouped(made) + " of the same byte sum"); break;
        case Cause::pairs: parts.push_back(grouped(made) + " made by trading neighbouring bytes"); break;
        case Cause::search:
            parts.push_back(grouped(made) + " of " + grouped(chosen.tried()) + " made-up words tried");
            break;
        }
    }
    return floodFiled(chosen, filed, searching, where) + ": " + listed(parts, " and ") + ".";
}

}  // namespace

FloodView PageFlood::view() const {
    const auto cost = [this](const std::vector<std::string>& words, std::size_t filed) {
        KeySet keys;
        for (std::size_t i = 0; i < filed; ++i) keys.add(words[i]);
        return spreadOf(keys, hash_, n_);
    };
    const Spread chosen = cost(chosen_.words(), filedChosen_), random = cost(random_, filedRandom_);
    const auto shown = [](const Spread& s) { return s.lookupCost() ? fixed(*s.lookupCost(), 2) : "-"; };
    const std::vector<std::string>& words = chosen_.words();
    const bool searching = !chosen_.complete() && chosen_.tried() < floodTries;
    const auto first = static_cast<std::ptrdiff_t>(std::min<std::size_t>(5, filedChosen_));
    return {.asked = number(chosen_.count()),
            .found = number(words.size()),
            .tried = number(chosen_.tried()),
            .size = n_,
            .bucket = chosen_.bucket(),
            .searching = searching,
            .filedChosen = number(filedChosen_),
            .filedRandom = number(filedRandom_),
            .chosenCost = csvCell(chosen, "lookup_cost").value_or(""),
            .randomCost = csvCell(random, "lookup_cost").value_or(""),
            .chosenShown = shown(chosen),
            .randomShown = shown(random),
            .said = floodSaid(chosen_, filedChosen_, searching, hash_, n_),
            .tableHeading = "in a table of " + bucketsText(n_),
            .filing = std::string(traitsOf(FilingRule::chain).sentence),
            .firstWords = std::vector<std::string>(words.begin(), words.begin() + first)};
}

}  // namespace tutor
