#include "tutor/steps.h"

#include <algorithm>

#include "core/format.h"
#include "core/squares.h"
#include "core/wordtext.h"
#include "explain/steps.h"
#include "explain/teaching.h"

namespace tutor {

namespace {

// A byte as a sentence names it: 'c' when it is printable, else its hex.
std::string byteNamed(const ByteStep& b) {
    std::string name = "Byte " + decimal(b.position) + " is ";
    if (isPrintableAscii(static_cast<char>(b.byte)) && b.byte != '\'') {
        name.append(1, '\'').append(1, static_cast<char>(b.byte)).append("', ");
    }
    return name + "0x" + hex(b.byte, 2);
}

// A line as a sentence quotes it: without its newline, and cut after 120
// bytes, so that a long word's line does not fill the sentence.
std::string quotedLine(std::string_view line) {
    if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
    constexpr std::size_t shown = 120;
    std::string quoted(1, '"');
    return quoted.append(line.substr(0, shown)).append(line.size() > shown ? "...\"" : "\"");
}

// The steps of one operation as they are made, each taking up the
// transcript to where it has written, and the turn's lines to those it has
// written; a step marks the bucket, and draws the table applied and grown,
// as the step before it did.
class Steps {
public:
    Steps(std::vector<Step>& steps, std::uint64_t transcript) : steps_(steps), transcript_(transcript) {}

    // Adds a step that writes nothing.
    Step& add(std::string sentence, std::string code) {
        Step step{std::move(sentence), std::move(code), {},    -1, false, false, false, -1, -1,
                  transcript_,         lines_,          false, 0,  -1};
        if (!steps_.empty()) {
            const Step& last = steps_.back();
            step.bucket = last.bucket;
            step.applied = last.applied;
            step.grown = last.grown;
            step.moved = last.moved;
        }
        steps_.push_back(std::move(step));
        return steps_.back();
    }

    // Adds a step that writes a line of the turn, bytes bytes of the
    // transcript when the transcript keeps the turn.
    Step& writes(std::string sentence, std::string code, std::uint64_t bytes, int lines = 1) {
        transcript_ += kept_ ? bytes : 0;
        lines_ += lines;
        return add(std::move(sentence), std::move(code));
    }

    // The turn is not the transcript's: its lines are written, the transcript not.
    void notKept() { kept_ = false; }

private:
    std::vector<Step>& steps_;
    std::uint64_t transcript_;
    int lines_ = 0;
    bool kept_ = true;
};

// The hash taking in the word's bytes, byte by byte or, for a hash that
// takes a long word lane by lane (fold), lane by lane.
void takeBytes(Steps& steps, Hash hash, const WordSteps& word) {
    const HashTeaching& teaching = teachingOf(hash);
    const std::string code(traitsOf(hash).stepName);
    if (word.length == 0) {
        steps.add("The word has no bytes: the value is the hash's start.", code);
        return;
    }
    if (teaching.laneTaken != nullptr && !word.everyByteShown()) {
        for (int lane = 0; lane < 4; ++lane) steps.add(teaching.laneTaken(word, lane), code).lane = lane;
        return;
    }
    for (const ByteStep& b : word.bytes) {
        if (!word.everyByteShown() && b.position == word.length - WordSteps::shownAtEachEnd) {
            steps.add("Bytes " + decimal(WordSteps::shownAtEachEnd) + " to " + decimal(b.position - 1) +
                          " are taken in the same way, one by one.",
                      code);
        }
        steps.add(byteNamed(b) + teaching.byteTaken(b), code).lane = b.lane;
    }
}

// The value the hash reduces, and its reduction at the session's size.
void reduceValue(Steps& steps, Hash hash, const WordSteps& word, const std::string& shown, std::int32_t n) {
    const HashTraits& traits = traitsOf(hash);
    if (traits.finish != nullptr) {
        steps.add(teachingOf(hash).finished(word), std::string(traits.finishName));
    } else {
        const HashTeaching& teaching = teachingOf(hash);
        steps.add(
            (teaching.valueTaken != nullptr ? teaching.valueTaken(word, shown) : valueFormula(hash, word, shown)) + ".",
            std::string(traits.stepName));
    }
    const std::int32_t bucket = word.bucketAt(hash, n);
    const std::string reduced = reductionFormula(hash, word, n);
    Step& step = steps.add(!hasBucket(bucket) ? reduced + ": below 0, so no table has that bucket."
                                              : reduced + ": the word's bucket is " + decimal(bucket) + ".",
                           reducesSigned(hash) ? "reduce-signed" : "reduce");
    if (hasBucket(bucket)) step.bucket = bucket;
}

std::vector<std::string_view> linesOf(std::string_view text) {
    std::vector<std::string_view> lines;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find('\n', at), text.size() - 1) + 1;
        lines.push_back(text.substr(at, end - at));
        at = end;
    }
    return lines;
}

// The name of the code line of a filing's step by rule: file's lines are
// marked with name, fileInChain's with "chain-" and name.
std::string filingStep(FilingRule rule, std::string_view name) {
    return (rule == FilingRule::chain ? "chain-" : "") + std::string(name);
}

// The walk of a chain by the map's rule, as fileInChain made it: each key
// compared from the head, then the count raised where the word stands or
// the word linked at the head, and the filing's lines.
void walkChain(Steps& steps, const FiledWord& filed, const std::string& shown, const Played& played,
               const std::vector<std::string_view>& lines) {
    const std::string bucket = decimal(filed.bucket);
    steps.add("Bucket " + bucket + " holds " + counted(played.before.size(), "key", "keys") +
                  ": its chain is walked from the head, each key compared with the word.",
              "chain-walk");
    const bool found = filed.kind == Filing::Kind::duplicate;
    for (std::uint64_t k = 0; k < filed.compared; ++k) {
        const bool equal = found && k == filed.position;
        Step& compare = steps.add("Key " + decimal(k + 1) + " of the chain is " +
                                      quotedInSentence(played.before[static_cast<std::size_t>(k)].key) +
                                      (equal ? ", the word." : ", not the word."),
                                  "chain-compare");
        compare.compared = static_cast<int>(k);
        compare.matched = equal;
    }
    if (found) {
        const auto at = static_cast<std::size_t>(filed.position);
        std::string sentence =
            "Its count rises to " + decimal(played.after[at].count) + ", and " + quotedLine(lines[1]) + " is written.";
        if (at > 0) {
            sentence += " hashchain compares the head alone: it would have filed " + shown + " as a new head, before " +
                        quotedInSentence(played.before[0].key) + ".";
        }
        Step& count = steps.writes(std::move(sentence), "chain-count", lines[1].size());
        count.compared = static_cast<int>(at);
        count.matched = count.applied = true;
        return;
    }
    const std::string head = quotedInSentence(played.before[0].key);
    Step& linked = steps.writes("No key of the chain is the word: " + shown + " becomes the head of bucket " + bucket +
                                    ", before " + head + ", and " + quotedLine(lines[1]) + " and " +
                                    quotedLine(lines[2]) + " are written.",
                                "chain-new-head", lines[1].size() + lines[2].size(), 2);
    linked.applied = linked.linked = true;
}

// The head compared by hashchain's rule, as file made it: its count
// raised, or the word linked before it, and the filing's lines.
void compareHead(Steps& steps, const FiledWord& filed, const std::string& shown, const Played& played,
                 const std::vector<std::string_view>& lines) {
    const std::string bucket = decimal(filed.bucket);
    const std::string head = quotedInSentence(played.before[0].key);
    if (filed.kind == Filing::Kind::duplicate) {
        Step& compare = steps.add("The head of bucket " + bucket + " is " + head + ", equal to the word.", "compare");
        compare.compared = 0;
        compare.matched = true;
        Step& count = steps.writes(
            "Its count rises to " + decimal(played.after[0].count) + ", and " + quotedLine(lines[1]) + " is written.",
            "count", lines[1].size());
        count.compared = 0;
        count.matched = true;
        count.applied = true;
        return;
    }
    Step& compare = steps.writes(
        "The head of bucket " + bucket + " is " + head + ", not the word: " + quotedLine(lines[1]) + " is written.",
        "compare", lines[1].size());
    compare.compared = 0;
    Step& linked = steps.writes(shown + " becomes the head of bucket " + bucket + ", before " + head + ": " +
                                    quotedLine(lines[2]) + " is written." +
                                    (filed.furtherDown ? " " + furtherDownSentence(filed.word) : ""),
                                "new-head", lines[2].size());
    linked.applied = linked.linked = true;
}

// The walk of the bucket's chain as the filing made it by the session's
// rule, and its lines.
void walkFiling(Steps& steps, const FiledWord& filed, const std::string& shown, const Played& played, FilingRule rule) {
    const std::vector<std::string_view> lines = linesOf(filed.lines);  // the hashed line, then the filing's
    steps.writes("The dialogue writes " + quotedLine(lines[0]) + ".", "hashed", lines[0].size());
    const std::string bucket = decimal(filed.bucket);
    switch (filed.kind) {
    case Filing::Kind::noBucket: {
        Step& none = steps.writes(
            "There is no bucket " + bucket + ": the word is not filed, and " + quotedLine(lines[1]) + " is written.",
            filingStep(rule, "no-bucket"), lines[1].size());
        none.applied = true;
        return;
    }
    case Filing::Kind::newChain: {
        steps.add("Bucket " + bucket + " is empty.", filingStep(rule, "empty"));
        Step& linked = steps.add(shown + " starts its chain, with the count 1; nothing is written.",
                                 filingStep(rule, "new-chain"));
        linked.applied = linked.linked = true;
        return;
    }
    case Filing::Kind::duplicate:
    case Filing::Kind::collision:
        if (rule == FilingRule::chain) {
            walkChain(steps, filed, shown, played, lines);
        } else {
            compareHead(steps, filed, shown, played, lines);
        }
        return;
    }
}

// Where the transcript, the dialogue's own, stopped, and why, for a filing
// it does not hold.
std::string transcriptStopped(const Session& session) {
    const Operation::Kind stop = session.transcriptStop().value_or(Operation::Kind::remove);
    return "the transcript, the dialogue's own, stopped at " + std::string(firstNotTheDialogues(stop)) +
           (stop == Operation::Kind::file ? ", which hashchain, comparing the head alone, files as a new head."
                                          : ", which the dialogue does not make.");
}

// A Played of kind, its counts and the transcript as the session has them
// now, at its size.
Played playedAt(const Session& session, Played::Kind kind) {
    Played played{};
    played.kind = kind;
    played.transcriptBefore = session.transcriptBytes();
    played.filedBefore = played.filedAfter = session.filed();
    played.notFiledBefore = played.notFiledAfter = session.notFiled();
    played.sizeBefore = played.sizeAfter = session.size();
    return played;
}

// The chain bucket b of a table held before a growth moved its nodes: the
// moves from b, in order, head first.
std::vector<DrawnBucket::Entry> chainBefore(const std::vector<Move>& moves, std::int32_t b) {
    std::vector<DrawnBucket::Entry> chain;
    for (const Move& move : moves) {
        if (move.from == b) chain.push_back({move.key, move.val});
    }
    return chain;
}

// The buckets of n that no square short of wrapping reaches, ascending.
std::vector<std::int32_t> unreachableBuckets(std::int32_t n) {
    const std::vector<std::uint32_t> reached = reachableBuckets(n);
    std::vector<std::int32_t> unreached;
    for (std::int32_t b = 0; b < n; ++b) {
        if (!std::binary_search(reached.begin(), reached.end(), static_cast<std::uint32_t>(b))) unreached.push_back(b);
    }
    return unreached;
}

// "1 bucket", "7 buckets".
std::string bucketsCounted(std::int32_t n) {
    return counted(static_cast<std::uint64_t>(n), "bucket", "buckets");
}

// "2 x 7 = 14", and the like: the size a rule gives, worked out.
std::string sizeWorkedOut(GrowthRule rule, std::int32_t from, std::int32_t to) {
    const std::string twice = "2 \u00D7 " + decimal(from);
    const std::int64_t exact = 2 * std::int64_t{from} + (rule == GrowthRule::doublingPlusOne ? 1 : 0);
    std::string worked;
    switch (rule) {
    case GrowthRule::doubling: worked = twice + " = " + decimal(exact); break;
    case GrowthRule::doublingPlusOne: worked = twice + " + 1 = " + decimal(exact); break;
    case GrowthRule::prime:
        worked = "the least prime at or above " + twice + " = " + decimal(exact) + ", which is " + decimal(to);
        break;
    }
    if (exact > to && rule != GrowthRule::prime) {
        worked += ", past the largest size, so " + decimal(to);
    }
    return worked;
}

// The name of the code line that takes a rule's size.
std::string ruleStepOf(GrowthRule rule) {
    switch (rule) {
    case GrowthRule::doubling: return "grow-doubling";
    case GrowthRule::doublingPlusOne: return "grow-doubling-plus-one";
    case GrowthRule::prime: return "grow-prime";
    }
    return {};
}

// Move i of a growth in one sentence: the node leaving its old bucket, the
// reduction of its word's value at the new size, by the hash's own
// reduction, and where that puts it: at the head of its new bucket's chain,
// before the node moved there last, if any, or out of the table, for a word
// with no bucket at the new size.
std::string moveSentence(const Grown& grown, std::size_t i, Hash hash) {
    const Move& move = grown.moves[i];
    const std::string reduced =
        std::string(valueName(hash)) + " " + reductionFormula(hash, stepsOf(move.key), grown.to);
    const std::string from = "bucket " + decimal(move.from);
    std::string sentence =
        quotedInSentence(move.key) + " (count " + decimal(move.val) + ") leaves " + from + ": " + reduced;
    if (!hasBucket(move.to)) {
        return sentence + ", below 0: it has no bucket at " + decimal(grown.to) + ", and leaves the table, not filed.";
    }
    sentence += ", to the head of bucket " + decimal(move.to);
    // The node it lands before, if any: the last one moved to its bucket.
    const auto earlier = grown.moves.rend() - static_cast<std::ptrdiff_t>(i);
    const auto under =
        std::find_if(earlier, grown.moves.rend(), [&move](const Move& other) { return other.to == move.to; });
    if (under == grown.moves.rend()) return sentence + ", the first there.";
    sentence += ", before " + quotedInSentence(under->key);
    return sentence +
           (under->from == move.from ? ", which stood before it in " + from + ", so their order turns round." : ".");
}

// A growth's steps: the load against the load factor (or the asking), the
// new size, each node moved, and the table it leaves.
void growthSteps(Steps& steps, Played& played, const Grown& grown, Hash hash) {
    played.sizeBefore = grown.from;
    played.sizeAfter = grown.to;
    played.moves = grown.moves;
    played.drawnWhole = grown.from <= drawnInFull && grown.to <= drawnInFull;
    if (played.drawnWhole && reachesOnlySquares(hash)) {
        played.unreachableBefore = unreachableBuckets(grown.from);
        played.unreachableAfter = unreachableBuckets(grown.to);
    }
    const std::string holds = counted(grown.nodes, "node", "nodes") + " in " + bucketsCounted(grown.from);
    const std::string load = loadText(grown.nodes, grown.from);
    if (grown.automatic) {
        steps.add("The table holds " + holds + ": its load, " + load + ", is above the load factor " +
                      loadFactorText(*grown.at) + ", so the table grows.",
                  "grow-load");
    } else {
        steps.add("Grow now: the table grows, whatever its load (" + holds + ", a load of " + load + ").", "grow-now");
    }
    Step& sized = steps.add("By the rule " + std::string(traitsOf(grown.rule).name) + ", the new size is " +
                                sizeWorkedOut(grown.rule, grown.from, grown.to) + ": " + decimal(grown.to) +
                                " empty buckets, and every node moves to the bucket its word hashes to at " +
                                decimal(grown.to) + ", the old buckets from 0 up, each chain from its head.",
                            ruleStepOf(grown.rule));
    sized.bucket.reset();
    sized.grown = true;
    const std::size_t shown = std::min(grown.moves.size(), movesPlayed);
    for (std::size_t i = 0; i < shown; ++i) {
        const Move& move = grown.moves[i];
        Step& moved = steps.add(moveSentence(grown, i, hash), hasBucket(move.to) ? "grow-link" : "grow-rehash");
        moved.moving = static_cast<int>(i);
        moved.moved = i + 1;
        if (hasBucket(move.to)) {
            moved.bucket = move.to;
            // The state drawn holds the node at the head it is linked to.
            moved.linked = played.drawnWhole;
        } else {
            moved.bucket.reset();
        }
    }
    if (grown.moves.size() > shown) {
        const std::size_t others = grown.moves.size() - shown;
        Step& rest = steps.add(others == 1 ? "The last node moves the same way, to the head of its new bucket's chain."
                                           : "The other " + counted(others, "node", "nodes") +
                                                 " move the same way, each to the head of its new bucket's chain.",
                               "grow-link");
        rest.bucket.reset();
        rest.moved = grown.moves.size();
    }
    const std::uint64_t nodes =
        grown.nodes -
        (grown.moves.size() - static_cast<std::size_t>(std::count_if(grown.moves.begin(), grown.moves.end(),
                                                                     [](const Move& m) { return hasBucket(m.to); })));
    Step& end = steps.add("Every node has moved: the table holds " + counted(nodes, "node", "nodes") + " in " +
                              bucketsCounted(grown.to) + ", a load of " + loadText(nodes, grown.to) + ".",
                          "grow-end");
    end.bucket.reset();
    end.applied = true;
    end.moved = grown.moves.size();
}

// A filing's steps, and a growth's after them when the load asked for one.
Played stepsOfFiling(const Session& session, const FiledWord& filed) {
    Played played = playedAt(session, Played::Kind::filing);
    const std::string shown = quotedInSentence(filed.word);
    played.word = shown;
    const bool noBucket = !hasBucket(filed.bucket);
    if (!noBucket) played.bucket = filed.bucket;
    // A filing the load grew the table after: the last growth is its.
    const Grown* grown = filed.grew ? session.lastGrowth() : nullptr;
    const std::uint64_t left = grown != nullptr ? grown->left : 0;
    played.filedBefore = session.filed() + left - (noBucket ? 0 : 1);
    played.notFiledBefore = session.notFiled() - left - (noBucket ? 1 : 0);
    if (filed.inTranscript) played.transcriptBefore = session.transcriptBeforeLast();
    const std::int32_t size = grown != nullptr ? grown->from : session.size();
    played.sizeBefore = played.sizeAfter = size;
    if (!noBucket) {
        played.after =
            grown != nullptr ? chainBefore(grown->moves, filed.bucket) : session.bucket(filed.bucket).entries;
        played.before = played.after;
        if (filed.kind == Filing::Kind::duplicate) {
            --played.before[static_cast<std::size_t>(filed.position)].count;
        } else {
            played.before.erase(played.before.begin());
        }
    }
    Steps steps(played.steps, played.transcriptBefore);
    if (!filed.inTranscript) steps.notKept();
    const WordSteps word = stepsOf(filed.word);
    takeBytes(steps, session.hash(), word);
    reduceValue(steps, session.hash(), word, shown, size);
    walkFiling(steps, filed, shown, played, session.filingRule());
    const std::uint64_t rest =
        filed.inTranscript ? session.transcriptBytes() - played.transcriptBefore - filed.lines.size() : 0;
    Step& listed = steps.writes("The table is listed, a line for each bucket (" + bucketsCounted(size) +
                                    "), and the prompt for the next word is written" +
                                    (filed.inTranscript ? "." : "; " + transcriptStopped(session)),
                                "listing", rest, 0);
    listed.bucket = played.bucket;
    if (grown != nullptr) growthSteps(steps, played, *grown, session.hash());
    return played;
}

// A deletion's steps: the hash and the reduction, each key compared down the
// chain, the count lowered or the node unlinked, and what the page says of it.
Played stepsOfRemoval(const Session& session, const RemovedWord& removed) {
    Played played = playedAt(session, Played::Kind::removal);
    const Removal& r = removed.removal;
    const std::string shown = quotedInSentence(removed.word);
    played.word = shown;
    const bool found = r.kind == Removal::Kind::lowered || r.kind == Removal::Kind::unlinked;
    if (found) ++played.filedBefore;
    if (hasBucket(r.bucketId)) {
        played.bucket = r.bucketId;
        played.after = session.bucket(r.bucketId).entries;
        played.before = played.after;
        const auto at = static_cast<std::ptrdiff_t>(r.compared) - 1;
        if (r.kind == Removal::Kind::lowered) ++played.before[static_cast<std::size_t>(at)].count;
        if (r.kind == Removal::Kind::unlinked) played.before.insert(played.before.begin() + at, {removed.word, 1});
    }
    Steps steps(played.steps, played.transcriptBefore);
    const WordSteps word = stepsOf(removed.word);
    takeBytes(steps, session.hash(), word);
    reduceValue(steps, session.hash(), word, shown, session.size());
    const std::string bucket = decimal(r.bucketId);
    if (r.kind == Removal::Kind::noBucket) {
        steps.add("There is no bucket " + bucket + ": no chain holds the word, and nothing is deleted.",
                  "delete-no-bucket");
        return played;
    }
    if (played.before.empty()) steps.add("Bucket " + bucket + " is empty.", "delete-walk");
    for (std::uint64_t k = 0; k < r.compared; ++k) {
        const auto entry = static_cast<std::size_t>(k);
        const bool equal = found && k + 1 == r.compared;
        Step& compare =
            steps.add("Key " + decimal(k + 1) + " of the chain is " + quotedInSentence(played.before[entry].key) +
                          (equal ? ", the word." : ", not the word."),
                      "delete-compare");
        compare.compared = static_cast<int>(k);
        compare.matched = equal;
    }
    const int at = static_cast<int>(r.compared) - 1;
    switch (r.kind) {
    case Removal::Kind::noBucket: break;
    case Removal::Kind::absent:
        steps.add("No key of bucket " + bucket + " is the word: nothing is deleted.", "delete-absent");
        break;
    case Removal::Kind::lowered: {
        const std::int64_t count = played.after[static_cast<std::size_t>(at)].count;
        Step& lowered = steps.add(
            "Its count falls from " + decimal(count + 1) + " to " + decimal(count) + ": the node stays where it is.",
            "delete-lower");
        lowered.compared = at;
        lowered.matched = lowered.applied = true;
        break;
    }
    case Removal::Kind::unlinked: {
        const auto index = static_cast<std::size_t>(at);
        const std::string next =
            index + 1 < played.before.size() ? quotedInSentence(played.before[index + 1].key) : std::string("nothing");
        std::string sentence = "Its count falls to 0, so its node is unlinked: ";
        if (index > 0) {
            sentence += quotedInSentence(played.before[index - 1].key) + " now links past it, to " + next + ".";
        } else if (played.after.empty()) {
            sentence += "the bucket's head now links nothing, and the bucket is empty again.";
        } else {
            sentence += "the bucket's head now links " + next + ".";
        }
        Step& unlinked = steps.add(std::move(sentence), "delete-unlink");
        unlinked.unlinked = at;
        break;
    }
    }
    steps.add(removed.line, "delete-end").applied = true;
    return played;
}

}  // namespace

Played stepsOfLast(const Session& session) {
    if (const FiledWord* filed = session.lastFiling()) return stepsOfFiling(session, *filed);
    if (const RemovedWord* removed = session.lastRemoval()) return stepsOfRemoval(session, *removed);
    if (const Grown* grown = session.lastGrowth()) {
        Played played = playedAt(session, Played::Kind::growth);
        played.filedBefore = session.filed() + grown->left;
        played.notFiledBefore = session.notFiled() - grown->left;
        Steps steps(played.steps, played.transcriptBefore);
        growthSteps(steps, played, *grown, session.hash());
        return played;
    }
    return Played{};
}

Played stepsOfLookup(const Session& session, std::string_view text) {
    const Lookup lookup = session.find(text);
    if (lookup.kind == Lookup::Kind::none || lookup.kind == Lookup::Kind::notOneWord) return Played{};
    Played played = playedAt(session, Played::Kind::lookup);
    const std::string shown = quotedInSentence(lookup.word);
    played.word = shown;
    if (hasBucket(lookup.bucket)) {
        played.bucket = lookup.bucket;
        played.before = played.after = session.bucket(lookup.bucket).entries;
    }
    Steps steps(played.steps, played.transcriptBefore);
    const WordSteps word = stepsOf(lookup.word);
    takeBytes(steps, session.hash(), word);
    reduceValue(steps, session.hash(), word, shown, session.size());
    if (lookup.kind == Lookup::Kind::walked) {
        if (played.before.empty()) steps.add("Bucket " + decimal(lookup.bucket) + " is empty.", "find-walk");
        for (std::uint64_t k = 0; k < lookup.compared; ++k) {
            const std::string key = quotedInSentence(played.before[static_cast<std::size_t>(k)].key);
            const bool found = lookup.found && k + 1 == lookup.compared;
            Step& compare = steps.add(
                "Key " + decimal(k + 1) + " of the chain is " + key + (found ? ", the word." : ", not the word."),
                "find-compare");
            compare.compared = static_cast<int>(k);
            compare.matched = found;
        }
    }
    steps.add(lookup.line + ".", "find-end");
    return played;
}

}  // namespace tutor
