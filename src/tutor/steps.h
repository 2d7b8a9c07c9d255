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

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tutor/session.h"

namespace tutor {

struct Step {
    std::string sentence;                // what the step does, in one sentence
    std::string code;                    // the NAME of the code line that takes it
    std::optional<std::int32_t> bucket;  // the bucket the drawing marks
    int compared;                        // the entry of the bucket's chain compared, from the head at 0, or -1
    bool matched;                        // whether the entry compared is the word
    bool applied;                        // whether the table and the counts are drawn as the operation left them
    bool linked;                         // whether the head drawn is the word's new entry, just linked
    int unlinked;                        // the entry of the chain drawn before that a removal unlinks, or -1
    int lane;                            // the lane of the byte or bytes taken in, or -1
    std::uint64_t transcriptEnd;         // the transcript's bytes once the step is taken
    int linesWritten;                    // the turn's lines written once it is taken, the listing not among them
    bool grown;                          // whether the table is drawn at the size a growth gave
    std::size_t moved;                   // the nodes a growth has moved once the step is taken
    int moving;                          // the move of Played::moves the step makes, or -1 (for none, or many)
};

// An operation's steps, and the states of the table they move between.
struct Played {
    enum class Kind { filing, lookup, removal, growth };
    Kind kind;
    std::string word;  // as the page shows it; none for a growth alone
    std::vector<Step> steps;
    std::optional<std::int32_t> bucket;             // the word's bucket
    std::vector<DrawnBucket::Entry> before, after;  // its chain before and after, head first
    std::uint64_t transcriptBefore;                 // the transcript's bytes before the operation
    std::uint64_t filedBefore, filedAfter;          // the words the table held before and after it
    std::uint64_t notFiledBefore, notFiledAfter;    // and those with no bucket
    // For a growth, or a filing that asked for one: the sizes before and
    // after, and every node it moved, in order. Before it, bucket b of the
    // old table held the moves from b, in their order, head first; after
    // m of them, bucket b of the new one holds the first m moves to b, the
    // last of them at its head.
    std::int32_t sizeBefore, sizeAfter;
    std::vector<Move> moves;
    // Whether the tables before and after a growth are both drawn whole,
    // every bucket a row, so that the page draws each step's state of them;
    // and then, for a hash that reaches only squares, the buckets of each
    // that no square short of wrapping reaches.
    bool drawnWhole;
    std::vector<std::int32_t> unreachableBefore, unreachableAfter;
};

// A growth's moves are each a step of their own up to this many; the rest
// are one step.
constexpr std::size_t movesPlayed = 100;

// The steps of the last operation the session did; none when it has done
// none. A filing that grew the table ends with the growth's.
Played stepsOfLast(const Session& session);

// The steps of looking up the one word of text: the hash, the reduction and
// each key compared down the chain, ending with the line Session::find says.
Played stepsOfLookup(const Session& session, std::string_view text);

}  // namespace tutor
