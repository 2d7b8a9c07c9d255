#include "tutor/figures.h"

#include "compare/csv.h"
#include "compare/keyset.h"
#include "compare/random.h"
#include "compare/values.h"
#include "core/format.h"
#include "tutor/steps.h"

namespace tutor {

namespace {

// A figure of spread as a row of the CSV has it, and as a person reads it.
Figure figure(const Spread& spread, const std::string& name, std::string label, std::string shown, std::string random) {
    return {name, std::move(label), csvCell(spread, name).value_or(""), std::move(shown), std::move(random)};
}

std::string plusOrMinus(double expected, double sd) {
    return fixed(expected, 1) + " \u00B1 " + fixed(sd, 1);
}

std::string orDash(const std::optional<double>& x) {
    return x ? fixed(*x, 4) : "-";
}

// Adds a node's key, as often as its count.
void addNode(KeySet& keys, std::string_view key, std::int64_t count) {
    for (std::int64_t c = 0; c < count; ++c) keys.add(key);
}

// Adds the first count of the session's words with no bucket, in the order they were filed.
void addUnfiled(KeySet& keys, const Session& session, std::uint64_t count) {
    const std::vector<std::string>& unfiled = session.unfiled();
    for (std::size_t i = 0; i < count && i < unfiled.size(); ++i) keys.add(unfiled[i]);
}

Spread spreadOf(const KeySet& keys, Hash hash, std::int32_t n) {
    const Hash hashes[] = {hash};
    SpreadScratch scratch;
    return measureSpread(keyValues(keys, hashes), hash, n, scratch);
}

// The table a growth drawn whole leaves at step (the one before the first
// when null): the old table until its new size, the played bucket as it
// was before a filing that asked for the growth until the filing's step;
// then the new one, with the nodes moved so far. The words with no bucket
// before the growth stay.
Spread spreadOfGrowthAt(const Session& session, const Played& played, const Step* step) {
    KeySet keys;
    if (step != nullptr && step->grown) {
        for (std::size_t m = 0; m < step->moved; ++m) addNode(keys, played.moves[m].key, played.moves[m].val);
        addUnfiled(keys, session, played.notFiledBefore);
        return spreadOf(keys, session.hash(), played.sizeAfter);
    }
    const bool filedYet = played.kind != Played::Kind::filing || (step != nullptr && step->applied);
    for (const Move& move : played.moves) {
        if (filedYet || move.from != played.bucket) addNode(keys, move.key, move.val);
    }
    if (!filedYet) {
        for (const DrawnBucket::Entry& entry : played.before) addNode(keys, entry.key, entry.count);
    }
    addUnfiled(keys, session, played.notFiledBefore);
    return spreadOf(keys, session.hash(), played.sizeBefore);
}

// The table before an operation that grew nothing: the session's, but for
// the played bucket's chain as it was, and the words with no bucket then.
Spread spreadBefore(const Session& session, const Played& played) {
    KeySet keys;
    const ChainedTable& table = session.table();
    for (const std::int32_t b : table.occupied()) {
        if (b == played.bucket) continue;
        for (const Node* node = table.head(b); node != nullptr; node = node->next) addNode(keys, node->key, node->val);
    }
    for (const DrawnBucket::Entry& entry : played.before) addNode(keys, entry.key, entry.count);
    addUnfiled(keys, session, played.notFiledBefore);
    return spreadOf(keys, session.hash(), session.size());
}

Figures figuresOfSpread(const Spread& s) {
    const double emptyExpected = s.expectedEmpty();
    const double emptySpread = emptySd(s.keys, s.size);
    const std::uint64_t colliding = s.pairs - s.inTable();
    // The pairs of keys, each colliding with chance 1/n: none of no key, and
    // not the -0 that 0 (0 - 1) / 2 would be.
    const double pairsOfKeys = s.keys < 2 ? 0 : static_cast<double>(s.keys) * static_cast<double>(s.keys - 1) / 2;
    const double birthday = pairsOfKeys / s.size;
    const std::optional<double> sd = s.uniformitySd();
    Figures figures;
    figures.figures = {
        figure(s, "load", "load", fixed(s.load(), 2) + " distinct keys per bucket", ""),
        figure(s, "used", "used buckets", decimal(s.used), plusOrMinus(s.size - emptyExpected, emptySpread)),
        figure(s, "empty", "empty buckets", decimal(s.empty()), plusOrMinus(emptyExpected, emptySpread)),
        figure(s, "expected_empty", "empty, for a random hash", "", fixed(emptyExpected, 1)),
        figure(s, "lookup_cost", "keys per lookup", orDash(s.lookupCost()), orDash(s.expectedLookupCost())),
        {"colliding_pairs", "colliding pairs", decimal(colliding), decimal(colliding), fixed(birthday, 2)},
        figure(s, "longest", "longest chain", decimal(s.longest), ""),
        figure(s, "uniformity", "uniformity", orDash(s.uniformity()), sd ? "1.0000 \u00B1 " + fixed(*sd, 4) : "-"),
    };
    const Spread spreads[] = {s};
    if (s.keys > 0) figures.chains = chainRows(spreads);
    return figures;
}

}  // namespace

Spread spreadOfWords(const Session& session) {
    KeySet keys;
    const ChainedTable& table = session.table();
    for (const std::int32_t b : table.occupied()) {
        for (const Node* node = table.head(b); node != nullptr; node = node->next) addNode(keys, node->key, node->val);
    }
    addUnfiled(keys, session, session.notFiled());
    return spreadOf(keys, session.hash(), session.size());
}

Figures figuresOf(const Session& session) {
    return figuresOfSpread(spreadOfWords(session));
}

Figures figuresAtStep(const Session& session, int at) {
    const Played played = stepsOfLast(session);
    const auto steps = static_cast<int>(played.steps.size());
    if (at >= steps - 1) return figuresOf(session);  // the last step leaves the table as it is
    const Step* step = at >= 0 ? &played.steps[static_cast<std::size_t>(at)] : nullptr;
    if (!played.moves.empty()) {
        // A growth not drawn whole is drawn as the table it leaves, from its first step.
        return played.drawnWhole ? figuresOfSpread(spreadOfGrowthAt(session, played, step)) : figuresOf(session);
    }
    if (step != nullptr && step->applied) return figuresOf(session);
    return figuresOfSpread(spreadBefore(session, played));
}

}  // namespace tutor
