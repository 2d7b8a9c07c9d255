/*
 * Retells the last filing or a lookup as a list of steps, each with a sentence, the name of a
 * marked line of source and the transcript position reached. Both entry points go the same way:
 * the hash takes in the word's bytes, its value is reduced to a bucket, and the bucket's chain is
 * walked if there is one. They read the session as it stands after the filing and work back to
 * what it was before, so steps are made afresh once the session changes. Nothing here files a word
 * or alters the table.
 */
#include "web/steps.h"

#include <algorithm>

#include "core/format.h"
#include "core/wordtext.h"
#include "explain/steps.h"

namespace web {

namespace {

// A byte as a sentence names it: 'c' when it is printable, else its hex.
std::string byteNamed(const ByteStep& b) {
    // The quote mark goes by its hex alone, since between quotes it would read as three quote
    // marks. Byte 0x41 at position 0 is named 'A', 0x41, and the text has no full stop because the
    // caller goes on with the sentence.
    std::string name = isPrintableAscii(static_cast<char>(b.byte)) && b.byte != '\''
                           ? "'" + std::string(1, static_cast<char>(b.byte)) + "', 0x" + hex(b.byte, 2)
                           : "0x" + hex(b.byte, 2);
    return "Byte " + decimal(b.position) + " is " + name;
}

// A line as a sentence quotes it: without its newline, and cut after 120
// bytes, so that a long word's line does not fill the sentence.
std::string quotedLine(std::string_view line) {
    if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
    // The newline is already off when the length is tested, so a line of exactly 120 bytes without
    // it is quoted whole.
    constexpr std::size_t shown = 120;
    return "\"" + std::string(line.substr(0, shown)) + (line.size() > shown ? "...\"" : "\"");
}

// The name of the line that takes a byte into hash's value, as the
// sources mark it.
std::string byteStepOf(Hash hash) {
    // With no default case, a compiler that checks switches can point out a hash added without a
    // name here.
    switch (hash) {
    case Hash::myHash: return "fold";
    case Hash::myHash2: return "byteSum";
    case Hash::poly31: return "poly31";
    case Hash::fnv1a: return "fnv1a";
    }
    return "";
}

// The steps of one word as they are made, each taking up the transcript to
// where it has written, and the turn's lines to those it has written.
class Steps {
public:
    // Keeps a reference to the caller's vector, which must outlive it; transcript is the position
    // before the first step.
    Steps(std::vector<Step>& steps, std::uint64_t transcript) : steps_(steps), transcript_(transcript) {}

    // Adds a step that writes nothing; bucket and filed as the last step
    // had them.
    Step& add(std::string sentence, std::string code) {
        // Apart from bucket and filed, a step's marks start at -1 or false, and callers set them
        // through the reference returned. They must do so before the next step is added, since
        // push_back can move the steps.
        Step step{std::move(sentence), std::move(code), -1, -1, false, false, false, -1, transcript_, lines_};
        if (!steps_.empty()) {
            step.bucket = steps_.back().bucket;
            step.filed = steps_.back().filed;
        }
        steps_.push_back(std::move(step));
        return steps_.back();
    }

    // Adds a step that writes bytes bytes of the transcript, lines of them
    // the turn's lines.
    Step& writes(std::string sentence, std::string code, std::uint64_t bytes, int lines = 1) {
        // Both totals are raised before add, so a step carries the position after its own bytes:
        // from 200, a step of 30 bytes is stamped 230, and so is a following step that writes
        // nothing.
        transcript_ += bytes;
        lines_ += lines;
        return add(std::move(sentence), std::move(code));
    }

private:
    std::vector<Step>& steps_;
    std::uint64_t transcript_;
    int lines_ = 0;
};

// The hash taking in the word's bytes, byte by byte or, for fold and a long
// word, lane by lane.
void takeBytes(Steps& steps, Hash hash, const WordSteps& word) {
    if (word.length == 0) {
        steps.add("The word has no bytes: the value is the hash's start.", byteStepOf(hash));
        return;
    }
    // A long word's bytes are not all at hand, but its four lane totals are. Unsigned addition
    // modulo 2^32 gives the same result in any order, so adding lane by lane ends at the same fold
    // as adding byte by byte.
    if (hash == Hash::myHash && !word.everyByteShown()) {
        std::uint32_t fold = 0;
        for (int lane = 0; lane < 4; ++lane) {
            const LaneStep& l = word.lanes[lane];
            fold += l.adds;
            steps
                .add("Lane " + decimal(lane) + " holds " + counted(l.bytes, "byte", "bytes") + ", whose signed sum " +
                         decimal(l.sum) + " adds " + hex32(l.adds) + ": the fold is " + hex32(fold) + ".",
                     "fold")
                .lane = lane;
        }
        return;
    }
    for (const ByteStep& b : word.bytes) {
        // Put in once, just before the first byte of the closing run, to stand for the bytes left
        // out. With 4 shown at each end of a 20-byte word it comes at position 16 and speaks of
        // bytes 4 to 15.
        if (!word.everyByteShown() && b.position == word.length - WordSteps::shownAtEachEnd) {
            steps.add("Bytes " + decimal(WordSteps::shownAtEachEnd) + " to " + decimal(b.position - 1) +
                          " are taken in the same way, one by one.",
                      byteStepOf(hash));
        }
        std::string sentence = byteNamed(b);
        switch (hash) {
        case Hash::myHash:
            // A byte of 0x80 or more is negative when signed, and its sign bits reach into the
            // lanes above. 0xE9 is -23: in lane 1 it adds 0xFFFFE900, in lane 3 just 0xE9000000,
            // as the bits above 31 do not fit.
            sentence += ", " + decimal(b.value) + " as a signed byte, in lane " + decimal(b.lane) +
                        (b.byte < 0x80 ? ""
                         : b.lane < 3  ? ", whose sign extension sets every bit above the lane"
                                       : ", whose sign extension sets bits above bit 31, which are lost") +
                        ": it adds " + hex32(b.adds) + ", and the fold is " + hex32(b.fold) + ".";
            break;
        case Hash::myHash2:
            sentence += ", " + decimal(b.value) + " as a signed byte: the sum is " + decimal(b.sum) + ".";
            break;
        case Hash::poly31:
            // Here and for fnv1a the byte is told unsigned, so 0xE9 is 233 and not -23 as for the
            // two hashes above. A value of 97 followed by the byte 98 becomes 31 * 97 + 98 = 3105.
            sentence += " (" + decimal(b.byte) + "): 31 times the value plus it is " + hex32(b.poly31) + ".";
            break;
        case Hash::fnv1a:
            sentence += " (" + decimal(b.byte) + "): the value xor it, times 16777619, is " + hex32(b.fnv1a) + ".";
            break;
        }
        steps.add(std::move(sentence), byteStepOf(hash)).lane = b.lane;
    }
}

// The value the hash reduces, and its reduction at the session's size.
void reduceValue(Steps& steps, Hash hash, const WordSteps& word, const std::string& shown, std::int32_t n) {
    if (hash == Hash::myHash2) {
        // The sentence gives the value that is really reduced, after any wrap. A sum of 46340
        // squares to 2147395600 and fits; 46341 squares to 2147488281 and wraps to -2147479015.
        steps.add(
            squareFormula(word) + (word.squareWraps() ? ", past 2147483647: it wraps to " + decimal(word.dividend) + "."
                                                      : ", within 2147483647: no wrap."),
            "square");
    } else {
        steps.add(valueFormula(hash, word, shown) + ".", byteStepOf(hash));
    }
    // A signed remainder keeps the sign of its dividend, so the index can be negative: -2147479015
    // at 1000 buckets leaves -15.
    const std::int32_t bucket = word.bucketAt(hash, n);
    const std::string reduced = reductionFormula(hash, word, n);
    Step& step = steps.add(bucket < 0 ? reduced + ": below 0, so no table has that bucket."
                                      : reduced + ": the word's bucket is " + decimal(bucket) + ".",
                           reducesSigned(hash) ? "reduce-signed" : "reduce");
    // Any negative index becomes the one mark -1, while the sentence keeps the true number. The
    // steps that follow take this bucket over through add.
    step.bucket = bucket < 0 ? -1 : bucket;
}

std::vector<std::string_view> linesOf(std::string_view text) {
    std::vector<std::string_view> lines;
    for (std::size_t at = 0; at < text.size();) {
        // Each line keeps its newline, so the sizes add up to the whole text. When no newline is
        // left, find gives npos and min falls back to the last byte: "ab\ncd" splits into 3 and 2
        // bytes. Empty text never gets here, where size() - 1 would wrap.
        const std::size_t end = std::min(text.find('\n', at), text.size() - 1) + 1;
        lines.push_back(text.substr(at, end - at));
        at = end;
    }
    return lines;
}

// The walk of the bucket's chain as the filing made it, and its lines.
void walkFiling(Steps& steps, const FiledWord& filed, const std::string& shown, const Played& played) {
    // The indexes used below rest on how many lines each kind of filing writes: one for newChain,
    // two for noBucket and duplicate, three for collision. Their bytes must add up to filed.lines,
    // or the position of the listing step would be off.
    const std::vector<std::string_view> lines = linesOf(filed.lines);  // the hashed line, then the filing's
    steps.writes("The dialogue writes " + quotedLine(lines[0]) + ".", "hashed", lines[0].size());
    const std::string bucket = decimal(filed.bucket);
    switch (filed.kind) {
    case Filing::Kind::noBucket: {
        Step& none = steps.writes(
            "There is no bucket " + bucket + ": the word is not filed, and " + quotedLine(lines[1]) + " is written.",
            "no-bucket", lines[1].size());
        // filed is set for a word with no bucket too: in all four cases it goes on the step that
        // settles what became of the word, and add carries it on from there.
        none.filed = true;
        return;
    }
    case Filing::Kind::newChain: {
        steps.add("Bucket " + bucket + " is empty.", "empty");
        Step& linked = steps.add(shown + " starts its chain, with the count 1; nothing is written.", "new-chain");
        linked.filed = linked.linked = true;
        return;
    }
    case Filing::Kind::duplicate: {
        const std::string head = quotedInSentence(played.before[0].key);
        Step& compare = steps.add("The head of bucket " + bucket + " is " + head + ", equal to the word.", "compare");
        // compared is a place in the chain counted from 0, so 0 is the head.
        compare.compared = 0;
        compare.matched = true;
        Step& count = steps.writes(
            "Its count rises to " + decimal(played.after[0].count) + ", and " + quotedLine(lines[1]) + " is written.",
            "count", lines[1].size());
        count.compared = 0;
        count.matched = true;
        count.filed = true;
        return;
    }
    case Filing::Kind::collision: {
        // The name is taken from before the filing, when this key was still the head; in
        // played.after it stands second. The head is the one key a filing's steps compare.
        const std::string head = quotedInSentence(played.before[0].key);
        Step& compare = steps.writes(
            "The head of bucket " + bucket + " is " + head + ", not the word: " + quotedLine(lines[1]) + " is written.",
            "compare", lines[1].size());
        compare.compared = 0;
        Step& linked = steps.writes(shown + " becomes the head of bucket " + bucket + ", before " + head + ": " +
                                        quotedLine(lines[2]) + " is written.",
                                    "new-head", lines[2].size());
        linked.filed = linked.linked = true;
        return;
    }
    }
}

}  // namespace

Played stepsOfLastFiling(const Session& session) {
    const FiledWord* filed = session.last();
    Played played{};
    if (filed == nullptr) return played;
    const std::string shown = quotedInSentence(filed->word);
    played.word = shown;
    played.bucket = filed->bucket;
    played.transcriptBefore = session.transcriptBeforeLast();
    const bool noBucket = filed->kind == Filing::Kind::noBucket;
    played.filedAfter = session.filed();
    // The session has only the counts after the filing, so the one the word raised is taken down
    // by 1. With 7 filed and 2 not filed after a word with no bucket, there were 7 and 1 before
    // it.
    played.filedBefore = session.filed() - (noBucket ? 0 : 1);
    played.notFiledAfter = session.notFiled();
    played.notFiledBefore = session.notFiled() - (noBucket ? 1 : 0);
    if (filed->bucket >= 0) {
        played.after = session.bucket(filed->bucket).entries;
        // The earlier chain is rebuilt from the present one. A duplicate only raised the head's
        // count, so that goes down by 1; otherwise the word became the head, so the first entry is
        // removed, which leaves an empty chain when the word started it.
        played.before = played.after;
        if (filed->kind == Filing::Kind::duplicate) {
            --played.before[0].count;
        } else {
            played.before.erase(played.before.begin());
        }
    }
    Steps steps(played.steps, played.transcriptBefore);
    const WordSteps word = stepsOf(filed->word);
    takeBytes(steps, session.hash(), word);
    reduceValue(steps, session.hash(), word, shown, session.size());
    walkFiling(steps, *filed, shown, played);
    // What is left of the turn is the listing and the prompt: from 1000 before the word to 1500
    // now, with 60 bytes of lines, it is 440, and the last step ends at 1500. These are counts, so
    // they hold even when the transcript's text is not kept.
    const std::uint64_t rest = session.transcriptBytes() - played.transcriptBefore - filed->lines.size();
    steps
        .writes("The table is listed, a line for each of its " + decimal(session.size()) +
                    " buckets, and the prompt for the next word is written.",
                "listing", rest, 0)
        .bucket = played.bucket < 0 ? -1 : played.bucket;
    return played;
}

Played stepsOfLookup(const Session& session, std::string_view text) {
    const Lookup lookup = session.find(text);
    Played played{};
    // No single word means nothing to retell, so the result has no steps; the reason for several
    // words is in the line of Session::find.
    if (lookup.kind == Lookup::Kind::none || lookup.kind == Lookup::Kind::notOneWord) return played;
    const std::string shown = quotedInSentence(lookup.word);
    played.word = shown;
    played.bucket = lookup.bucket;
    played.transcriptBefore = session.transcriptBytes();
    played.filedBefore = played.filedAfter = session.filed();
    played.notFiledBefore = played.notFiledAfter = session.notFiled();
    // A lookup changes nothing, so before and after are the same, and all its steps stay at one
    // transcript position.
    if (lookup.bucket >= 0) played.before = played.after = session.bucket(lookup.bucket).entries;
    Steps steps(played.steps, played.transcriptBefore);
    const WordSteps word = stepsOf(lookup.word);
    takeBytes(steps, session.hash(), word);
    reduceValue(steps, session.hash(), word, shown, session.size());
    if (lookup.kind == Lookup::Kind::walked) {
        // An empty bucket has compared at 0, so the loop adds nothing and this step alone tells of
        // the walk.
        if (played.before.empty()) steps.add("Bucket " + decimal(lookup.bucket) + " is empty.", "find-walk");
        for (std::uint64_t k = 0; k < lookup.compared; ++k) {
            const std::string key = quotedInSentence(played.before[static_cast<std::size_t>(k)].key);
            // The walk in find stops at a match, so only the last key compared can be the word:
            // with 3 compared and found, keys 1 and 2 are not the word and key 3 is. The sentence
            // counts from 1, the mark from 0.
            const bool found = lookup.found && k + 1 == lookup.compared;
            Step& compare = steps.add(
                "Key " + decimal(k + 1) + " of the chain is " + key + (found ? ", the word." : ", not the word."),
                "find-compare");
            compare.compared = static_cast<int>(k);
            compare.matched = found;
        }
    }
    // Reached for a word with no bucket too, whose line says so; the line comes without its full
    // stop.
    steps.add(lookup.line + ".", "find-end");
    return played;
}

}  // namespace web
