// A filing and a lookup as the page plays them, a step at a time: the word's
// bytes taken in by the hash, its value, the reduction to a bucket, the walk
// of the bucket's chain, and the dialogue's lines as each is written. Every
// figure comes from the hash's own steps (explain/steps.h) and the table's
// own chains; the page computes none of them.
//
// Each step says what the table's drawing shows while it is the current one
// (the bucket worked out, the entry compared, and whether the bucket is
// drawn as it was before the word or as the filing left it), how much of
// the transcript is written by its end, and which line of the code shown
// beside it takes it: each such line is marked "// step: NAME" in the
// sources, from which the page's code view is made when the page is built.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "web/session.h"

namespace web {

struct Step {
    std::string sentence;         // what the step does, in one sentence
    std::string code;             // the NAME of the code line that takes it
    std::int32_t bucket;          // the bucket the drawing marks, or -1
    int compared;                 // the entry of the bucket's chain compared, from the head at 0, or -1
    bool matched;                 // whether the entry compared is the word
    bool filed;                   // whether the table and the counts are drawn as the filing left them
    bool linked;                  // whether the head drawn is the word's new entry, just linked
    int lane;                     // the lane of the byte or bytes taken in, or -1
    std::uint64_t transcriptEnd;  // the transcript's bytes once the step is taken
    int linesWritten;             // the turn's lines written once it is taken, the listing not among them
};

// A word's steps, and the two states of its bucket they move between.
struct Played {
    std::string word;  // as the page shows it
    std::vector<Step> steps;
    std::int32_t bucket;                            // or the negative index
    std::vector<DrawnBucket::Entry> before, after;  // the bucket's chain before and after, head first
    std::uint64_t transcriptBefore;                 // the transcript's bytes before the word
    std::uint64_t filedBefore, filedAfter;          // the words filed before and after it
    std::uint64_t notFiledBefore, notFiledAfter;    // and those with no bucket
};

// The steps of the last word the session filed; none when it has filed none.
Played stepsOfLastFiling(const Session& session);

// The steps of looking up the one word of text: the hash, the reduction and
// each key compared down the chain, ending with the line Session::find says.
Played stepsOfLookup(const Session& session, std::string_view text);

}  // namespace web
