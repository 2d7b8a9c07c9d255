// A student's prediction of where a word lands, judged, and when it is
// wrong, the slip it most likely comes from. Where a word lands is asked of
// two kinds: its bucket, worked out from its bytes, or the reduction alone,
// the hash's value given.
//
// Each slip of the catalogue is a variant of the computation, one a student
// is known to make: it works the word out as the slip would and gives the
// answer that slip leads to at this size. A wrong answer that one slip alone
// gives is named by it; one that several give is ambiguous; one that none
// gives is unexplained. A slip that gives the right answer for this word
// and size cannot be told from none, and is not offered. A slip is one of
// working the value out, which only the bucket kind asks for, or one of
// its reduction, which both kinds ask for.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/hashing.h"
#include "tutor/session.h"

namespace tutor {

// What a prediction is asked of: where the word a filing files lands, or the
// first node a growth moves; how many keys a lookup or a delete compares.
// Its verdict names it, and sends the student to its steps.
enum class Predicted { filing, growth, lookup, deletion };

// What a prediction of where a word lands asks: the bucket, worked out
// from the word's bytes, or the reduction alone, the hash's value shown.
enum class PredictKind { bucket, reduce };
// "bucket" or "reduce", as the page and its links name them.
std::string_view predictKindName(PredictKind kind);
std::optional<PredictKind> predictKindNamed(std::string_view name);
// "bucket or reduce", for messages.
std::string predictKindNames();

// A prediction as typed: a number, or that the word has no bucket (for a
// hash that reducesSigned); nothing when the text is neither.
struct Prediction {
    bool noBucket;
    std::int64_t bucket;  // when not noBucket; may be any number the student wrote
};
std::optional<Prediction> predictionOf(std::string_view text);

// Whether a prediction of of is a bucket (a filing's, a growth's), or else
// a count of keys.
constexpr bool asksABucket(Predicted of) {
    return of == Predicted::filing || of == Predicted::growth;
}

// The question a prediction of of asks of word, in one sentence: where it
// lands in a table of n buckets under hash, asked of kind, for a growth as
// the first node that moves to n; or how many keys a lookup or a delete of
// it compares.
std::string questionOf(Predicted of, std::string_view word, std::int32_t n, Hash hash,
                       PredictKind kind = PredictKind::bucket);

// The answer typed to a question of of: a bucket as predictionOf takes it,
// or a count, which is never no bucket; nothing, with why set to what an
// answer is, when it is none.
std::optional<Prediction> answerOf(Predicted of, std::string_view typed, std::string& why);

// The catalogue, by the names the page gives them.
struct Slip {
    std::string_view name;
    std::string_view said;  // what the slip is, in a few words
};
std::vector<Slip> slipCatalogue();

struct Verdict {
    bool right;
    std::int32_t bucket;             // the word's bucket, or its negative index
    std::string slip;                // for a wrong answer: a slip's name, "ambiguous" or "unexplained"
    std::vector<std::string> slips;  // the slips that give the answer, for "ambiguous" all of them
    std::string sentence;            // the verdict, in one sentence
};

// Judges the prediction of where word lands in n buckets under hash, as
// a filing or a growth of the kind of asks.
Verdict judgeBucket(std::string_view word, Hash hash, std::int32_t n, const Prediction& prediction, Predicted of);

// The question of the reduce kind: the value word has under hash, named as
// the hash's steps name it, to reduce at n. "The fold of act is 7627617.
// Which bucket at 7?", with ", or no bucket" for a hash that reducesSigned.
std::string reductionQuestion(std::string_view word, Hash hash, std::int32_t n);

// Judges the prediction of the reduction of word's value at n, as
// reductionQuestion asks it: by the slips of a reduction alone.
Verdict judgeReduction(std::string_view word, Hash hash, std::int32_t n, const Prediction& prediction, Predicted of);

// Judges where word lands at n, as a question of kind asks it: its bucket,
// or the reduction of its value.
Verdict judgeLanding(std::string_view word, Hash hash, std::int32_t n, const Prediction& prediction, Predicted of,
                     PredictKind kind);

// Judges a prediction of how many keys walk compares, a lookup's or, for
// a delete, the lookup of its word, which compares what the delete does; a
// count one off is named by why walk compares as many as it does.
Verdict judgeCompared(const Lookup& walk, Predicted of, std::int64_t predicted);

}  // namespace tutor
