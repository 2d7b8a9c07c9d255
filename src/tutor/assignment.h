// An exercise as one student does it: words of their own (a variant), and
// the question each task asks of them, with what judges an answer.
//
// A variant keeps the exercise's shape: the same count of words and the
// same lengths, each word standing wherever the teacher's stood (the third
// word filed deleted, a word filed twice the same word twice, a word looked
// up that was never filed one that never is). The words are drawn, by
// splitmix64, from the exercise's seed and a digest of the student's name,
// so that the same seed and name give the same words on every machine, and
// two names almost always give two sets.
//
// An exercise's lesson may rest on its collisions: two words in one bucket,
// a chain walked past a node, a growth that splits a chain, a word with no
// bucket. So each word is drawn, in the order the words first appear (but
// those whose value is below 0, which have bucket 0 or none, first), until
// at every size the table takes (its first, and each one a growth gives)
// it shares a bucket with exactly the earlier words the teacher's shares
// one with, and has a bucket exactly when the teacher's has. A short word
// is drawn of letters; a word long enough for its square to wrap, from
// bytes near the teacher's, so that its sum, and whether its square
// wraps, stay near the teacher's. The student's table is then the
// teacher's with its words renamed and its buckets numbered otherwise:
// every filing does what the teacher's did and every chain holds its words
// in the same order, so that each count of keys compared is the teacher's,
// while every bucket asked for is the student's own. A growth by double
// keeps that, as each new bucket takes the nodes of one old bucket; by
// double+1 or prime a new bucket may take the nodes of several, in the
// order of their numbers, and a chain after it may stand otherwise. A word
// no draw matches within drawsPerWord (at a size so large that two words
// meet once in millions of draws) keeps its last draw, and the table
// differs from the teacher's there. Either way every answer is judged
// against the student's own table, so that grading is exact.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tutor/exercise.h"
#include "tutor/predict.h"
#include "tutor/session.h"

namespace tutor {

// The draws a word of a variant takes at most to match the teacher's buckets.
constexpr std::size_t drawsPerWord = 10000;

// The exercise as the student of that name does it: with variant on, each
// of its words replaced by theirs; with it off, the exercise itself.
Exercise variantFor(const Exercise& exercise, std::string_view student);

// What a question asks, as the page names it: "bucket" (where a filing's
// word lands), "compared" (the keys a lookup or a delete compares) or
// "moved" (where a growth's first node lands).
std::string_view kindName(Predicted of);

// A question an exercise's task asks, and what judges its answer.
struct Asked {
    Predicted of;
    PredictKind kind;      // for a bucket: asked from the bytes, or as the reduction of the hash's value
    std::size_t task;      // the task that asks it
    std::string word;      // the word it asks of
    std::int32_t size;     // for a bucket: the buckets the word is reduced to
    Lookup walk;           // for a count: the lookup that compares what the task compares
    std::string sentence;  // the question, in one sentence
    bool noBucketAnswers;  // whether "no bucket" may answer it
};

// The questions of an exercise's tasks, in order: each filing asks where
// its word lands, each lookup and delete how many keys it compares, and
// each growth of a table that holds a node where the first node it moves
// lands. Nothing when the table cannot be made.
std::vector<Asked> questionsOf(const Exercise& exercise);

// The verdict on an answer to a question of a table under hash.
Verdict judged(const Asked& asked, Hash hash, const Prediction& answer);

}  // namespace tutor
