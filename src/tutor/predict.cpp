#include "tutor/predict.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <functional>
#include <optional>
#include <utility>

#include "core/format.h"
#include "core/layout.h"
#include "explain/steps.h"
#include "explain/teaching.h"
#include "tutor/session.h"

namespace tutor {

namespace {

// An answer a slip leads to: the number a student making it works out, and
// whether they would answer that the word has no bucket, as they would for
// an index below 0 that a remainder gives; or no bucket alone, with no
// number.
struct SlipAnswer {
    std::optional<std::int64_t> number;
    bool noBucket;
};

// A number a slip works out that is no remainder: a value, or a bucket.
SlipAnswer numberAnswer(std::int64_t number) {
    return {number, false};
}

// The remainder a slip works out at n: no bucket when it is below 0.
SlipAnswer remainderAnswer(std::int64_t remainder, std::int32_t n) {
    return {remainder, !hasBucket(remainder) && remainder > -std::int64_t{n}};
}

// The catalogue: each slip's name, what it is, whether it is a slip in
// working the value out (which a question that gives the value leaves no
// room for) or in its reduction, and the answers it gives for a word at a
// size, which a slip may give none of (when it does not apply to the hash),
// each a number, negative for an index below 0, and whether it is an answer
// of no bucket; and, for a slip that says why in words of its own when it
// alone gives an answer, why the word lands where it does. A slip a hash
// makes by its own arithmetic has its answers in the hash's teaching.
struct SlipVariant {
    Slip slip;
    bool ofTheValue;
    std::function<std::vector<SlipAnswer>(std::string_view word, const WordSteps& steps, Hash hash, std::int32_t n)>
        answers;
    std::function<std::string(const WordSteps& steps, std::int32_t n)> why = nullptr;
};

// A hash's value as its reduction reads it: signed for a hash that
// reducesSigned, else unsigned.
std::int64_t valueRead(Hash hash, std::uint32_t value) {
    return reducesSigned(hash) ? std::int64_t{static_cast<std::int32_t>(value)} : std::int64_t{value};
}

std::vector<SlipAnswer> forgotTheModulo(std::string_view, const WordSteps& steps, Hash hash, std::int32_t) {
    return {numberAnswer(valueRead(hash, steps.valueOf(hash)))};
}

// The quotient in place of the remainder, truncated toward zero as C's /
// truncates it.
std::vector<SlipAnswer> quotientOfTheValue(std::string_view, const WordSteps& steps, Hash hash, std::int32_t n) {
    return {numberAnswer(valueRead(hash, steps.valueOf(hash)) / n)};
}

// The value of a hash that reduces unsigned, read as a C int holds it:
// past 2147483647 it is below 0, and C's % leaves its remainder below 0.
std::vector<SlipAnswer> negativeRemainder(std::string_view, const WordSteps& steps, Hash hash, std::int32_t n) {
    const std::uint32_t value = steps.valueOf(hash);
    if (reducesSigned(hash) || value <= INT32_MAX) return {};
    return {remainderAnswer(std::int64_t{static_cast<std::int32_t>(value)} % n, n)};
}

// A slip whose answers each hash's teaching gives by its own arithmetic,
// each a remainder at n; none from a hash that has no such slip.
template <SlipAnswers HashTeaching::*slip>
std::vector<SlipAnswer> taught(std::string_view word, const WordSteps& steps, Hash hash, std::int32_t n) {
    const SlipAnswers answers = teachingOf(hash).*slip;
    std::vector<SlipAnswer> remainders;
    if (answers == nullptr) return remainders;
    for (const std::int64_t remainder : answers(word, steps, n)) remainders.push_back(remainderAnswer(remainder, n));
    return remainders;
}

std::vector<SlipAnswer> unsignedRemainder(std::string_view, const WordSteps& steps, Hash hash, std::int32_t n) {
    if (!reducesSigned(hash) || steps.dividend >= 0) return {};
    const std::int64_t remainder = steps.dividend % n;
    return {remainderAnswer(static_cast<std::uint32_t>(steps.dividend) % static_cast<std::uint32_t>(n), n),
            remainderAnswer(remainder < 0 ? remainder + n : remainder, n)};
}

// The size itself for a value the size divides: the remainders taken from 1
// to n, not 0 to n - 1.
std::vector<SlipAnswer> theSizeItself(std::string_view, const WordSteps& steps, Hash hash, std::int32_t n) {
    if (steps.bucketAt(hash, n) != 0) return {};
    return {numberAnswer(n)};
}

// One more or one less than the bucket: numbers, never no bucket, not
// even one less than bucket 0.
std::vector<SlipAnswer> offByOne(std::string_view, const WordSteps& steps, Hash hash, std::int32_t n) {
    const std::int32_t bucket = steps.bucketAt(hash, n);
    if (!hasBucket(bucket)) return {};
    return {numberAnswer(std::int64_t{bucket} - 1), numberAnswer(std::int64_t{bucket} + 1)};
}

// No bucket, for a word that has one under a hash that may leave a word
// without.
std::vector<SlipAnswer> noneForABucket(std::string_view, const WordSteps& steps, Hash hash, std::int32_t n) {
    if (!reducesSigned(hash) || !hasBucket(steps.bucketAt(hash, n))) return {};
    return {{std::nullopt, true}};
}

// Why a word that has a bucket has one: only a square below 0 whose
// remainder is below 0 leaves a word without.
std::string whyItHasABucket(const WordSteps& steps, std::int32_t n) {
    if (!steps.squareWraps()) {
        return "Its square, " + decimal(steps.square) +
               ", does not wrap, and a square that does not wrap is never below 0: every such word has a bucket.";
    }
    if (steps.dividend >= 0) {
        return "Its square wraps past 2147483647, to " + decimal(steps.dividend) +
               ", which is not below 0: its remainder is a bucket.";
    }
    return "Its square wraps below 0, to " + decimal(steps.dividend) + ", but that is a multiple of " + decimal(n) +
           ": the remainder is 0, not below 0, and 0 is a bucket.";
}

const std::vector<SlipVariant>& variants() {
    static const std::vector<SlipVariant> catalogue = {
        {{"forgot-mod", "the value itself, before it is taken modulo the size"}, false, forgotTheModulo},
        {{"quotient", "the quotient of the value by the size, in place of its remainder"}, false, quotientOfTheValue},
        {{"unsigned-bytes", "the bytes of 0x80 and above taken unsigned, with no sign extension"},
         true,
         taught<&HashTeaching::unsignedBytes>},
        {{"signed-bytes", "the bytes of 0x80 and above taken as signed, below 0, as myHash2 takes them"},
         true,
         taught<&HashTeaching::signedBytes>},
        {{"byte-sum", "the bytes added with no shift into their lanes"}, true, taught<&HashTeaching::byteSum>},
        {{"no-wrap", "arithmetic that never wraps around at 32 bits"}, true, taught<&HashTeaching::noWrap>},
        {{"unsigned-remainder", "the remainder taken as unsigned, where myHash2 keeps the sign of the square"},
         false,
         unsignedRemainder},
        {{"negative-remainder",
          "the value taken as a C int, which is below 0 past 2147483647, and C's % of it, below 0 too: the hash "
          "divides it unsigned"},
         false,
         negativeRemainder},
        {{"fnv1-order", "FNV-1's order, multiplying before the xor"}, true, taught<&HashTeaching::fnv1Order>},
        {{"letter-places", "letters counted by their place in the alphabet, a = 1 to z = 26, in place of their codes"},
         true,
         taught<&HashTeaching::letterPlaces>},
        {{"byte-left-out", "one of the word's bytes left out of the sum"}, true, taught<&HashTeaching::byteLeftOut>},
        {{"the-size", "the size itself, where the size divides the value and leaves 0"}, false, theSizeItself},
        {{"off-by-one", "one more or one less than the bucket"}, false, offByOne},
        {{"none-for-a-bucket", "a word taken to have no bucket, where only a remainder below 0 has none"},
         false,
         noneForABucket,
         whyItHasABucket},
    };
    return catalogue;
}

// Whether the answer typed is the one a slip gives: no bucket for no
// bucket, else the same number.
bool answers(const Prediction& typed, const SlipAnswer& given) {
    return typed.noBucket ? given.noBucket : given.number == typed.bucket;
}

std::string answerText(const Prediction& p) {
    return p.noBucket ? "no bucket" : decimal(p.bucket);
}

// The answer as the first words of a sentence.
std::string atSentenceStart(std::string answer) {
    if (!answer.empty() && answer[0] >= 'a' && answer[0] <= 'z') answer[0] = static_cast<char>(answer[0] - 'a' + 'A');
    return answer;
}

// The slips a question of kind asks for whose answer for the word is
// answer, and not the right one.
std::vector<const SlipVariant*> slipsGiving(std::string_view word, const WordSteps& steps, Hash hash, std::int32_t n,
                                            const Prediction& answer, PredictKind kind) {
    const std::int32_t truth = steps.bucketAt(hash, n);
    std::vector<const SlipVariant*> slips;
    for (const SlipVariant& variant : variants()) {
        if (variant.ofTheValue && kind == PredictKind::reduce) continue;
        for (const SlipAnswer& given : variant.answers(word, steps, hash, n)) {
            if (given.number != truth && answers(answer, given)) {
                slips.push_back(&variant);
                break;
            }
        }
    }
    return slips;
}

// The operation a prediction is of, as its verdict names it.
std::string_view operationNamed(Predicted of) {
    switch (of) {
    case Predicted::filing: return "the filing";
    case Predicted::growth: return "the growth";
    case Predicted::lookup: return "the lookup";
    case Predicted::deletion: return "the delete";
    }
    return {};
}

// The slip a wrong answer is named by, and the verdict's last words.
void nameTheSlip(Verdict& verdict, const std::vector<const SlipVariant*>& slips, const std::string& answer,
                 const WordSteps& steps, std::int32_t n, Predicted of) {
    for (const SlipVariant* variant : slips) verdict.slips.emplace_back(variant->slip.name);
    if (slips.empty()) {
        verdict.slip = "unexplained";
        verdict.sentence.append(" No slip we know of gives " + answer + ": step through ")
            .append(operationNamed(of))
            .append(" to see why.");
        return;
    }
    if (slips.size() == 1) {
        const SlipVariant& variant = *slips[0];
        verdict.slip = variant.slip.name;
        verdict.sentence.append(" ").append(variant.why ? variant.why(steps, n)
                                                        : atSentenceStart(answer) + " is what you get with " +
                                                              std::string(variant.slip.said) + ".");
        return;
    }
    verdict.slip = "ambiguous";
    std::vector<std::string_view> said;
    said.reserve(slips.size());
    for (const SlipVariant* variant : slips) said.push_back(variant->slip.said);
    // Alternatives, each of which alone gives the answer; a comma before the
    // last "or" keeps it apart from an "or" of the slip before it.
    verdict.sentence.append(" ").append(atSentenceStart(answer) +
                                        " is what you get with any one of these slips: " + listed(said, ", or ") + ".");
}

// Why a walk compares as many keys as it does, for an answer one more
// than that, or one less.
std::string whyCompared(const Lookup& walk, bool oneMore) {
    if (walk.kind == Lookup::Kind::noBucket) return "the word has no bucket, so no key is compared.";
    if (walk.compared == 0) return "the bucket is empty, so no key is compared.";
    if (walk.found) {
        return oneMore ? "the walk stops at the key that is the word."
                       : "the key that is the word is compared too, and counted.";
    }
    return oneMore ? "the walk stops after the chain's last key, since no node holds the word."
                   : "no node holds the word, so the walk compares every key of the chain.";
}

constexpr std::array<std::pair<PredictKind, std::string_view>, 2> predictKinds = {{
    {PredictKind::bucket, "bucket"},
    {PredictKind::reduce, "reduce"},
}};

}  // namespace

std::string_view predictKindName(PredictKind kind) {
    return predictKinds[static_cast<std::size_t>(kind)].second;
}

std::optional<PredictKind> predictKindNamed(std::string_view name) {
    for (const auto& [kind, named] : predictKinds) {
        if (named == name) return kind;
    }
    return std::nullopt;
}

std::string predictKindNames() {
    std::array<std::string_view, predictKinds.size()> names;
    std::transform(predictKinds.begin(), predictKinds.end(), names.begin(), [](const auto& k) { return k.second; });
    return listed(names, " or ");
}

std::optional<Prediction> predictionOf(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return std::nullopt;
    text = text.substr(first, text.find_last_not_of(" \t") - first + 1);
    if (text == "no bucket" || text == "none") return Prediction{true, 0};
    if (text.front() == '+') text.remove_prefix(1);
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return Prediction{false, value};
}

std::string questionOf(Predicted of, std::string_view word, std::int32_t n, Hash hash, PredictKind kind) {
    const std::string shown(word);
    const std::string buckets =
        " A bucket from 0 to " + decimal(n - 1) + (reducesSigned(hash) ? ", or no bucket." : ".");
    const bool reduce = kind == PredictKind::reduce;
    switch (of) {
    case Predicted::filing:
        return reduce ? reductionQuestion(word, hash, n) : "Where does " + shown + " land?" + buckets;
    case Predicted::growth:
        if (reduce) {
            return "The table grows to " + decimal(n) + " buckets, and " + shown + " is the first node to move. " +
                   reductionQuestion(word, hash, n);
        }
        return "The table grows to " + decimal(n) + " buckets. Where does " + shown +
               ", the first node to move, land?" + buckets;
    case Predicted::lookup: return "How many keys does looking up " + shown + " compare?";
    case Predicted::deletion: return "How many keys does deleting " + shown + " compare?";
    }
    return {};
}

std::optional<Prediction> answerOf(Predicted of, std::string_view typed, std::string& why) {
    const std::optional<Prediction> prediction = predictionOf(typed);
    if (asksABucket(of)) {
        if (!prediction) why = "A bucket is a whole number, or \"no bucket\".";
        return prediction;
    }
    if (!prediction || prediction->noBucket) {
        why = "A count is a whole number.";
        return std::nullopt;
    }
    return prediction;
}

std::vector<Slip> slipCatalogue() {
    std::vector<Slip> slips;
    for (const SlipVariant& variant : variants()) slips.push_back(variant.slip);
    return slips;
}

Verdict judgeBucket(std::string_view word, Hash hash, std::int32_t n, const Prediction& prediction, Predicted of) {
    const std::int32_t bucket = bucketOf(hash, word, n);
    const std::string shown = quotedInSentence(word);
    Verdict verdict{answers(prediction, remainderAnswer(bucket, n)), bucket, {}, {}, {}};
    const std::string where =
        !hasBucket(bucket) ? " has no bucket: its index is " + decimal(bucket) : " lands in bucket " + decimal(bucket);
    if (verdict.right) {
        verdict.sentence = "Right: " + shown + where + ".";
        return verdict;
    }
    const std::string answer = answerText(prediction);
    verdict.sentence = prediction.noBucket ? "Not quite: " + shown + " has a bucket: it" + where + "."
                                           : "Not quite: " + shown + where + ", not " + answer + ".";
    const WordSteps steps = stepsOf(word);
    nameTheSlip(verdict, slipsGiving(word, steps, hash, n, prediction, PredictKind::bucket), answer, steps, n, of);
    return verdict;
}

std::string reductionQuestion(std::string_view word, Hash hash, std::int32_t n) {
    const HashTraits& traits = traitsOf(hash);
    const std::string_view named = traits.finish != nullptr ? traits.finishName : traits.stepName;
    return "The " + std::string(named) + " of " + std::string(word) + " is " +
           decimal(valueRead(hash, hashValue(hash, word))) + ". Which bucket at " + decimal(n) +
           (reducesSigned(hash) ? ", or no bucket?" : "?");
}

Verdict judgeReduction(std::string_view word, Hash hash, std::int32_t n, const Prediction& prediction, Predicted of) {
    const WordSteps steps = stepsOf(word);
    const std::int32_t bucket = steps.bucketAt(hash, n);
    const std::string reduced = reductionFormula(hash, steps, n);
    const std::string where = quotedInSentence(word) + (hasBucket(bucket) ? " lands in bucket " + decimal(bucket)
                                                                          : std::string(" has no bucket"));
    Verdict verdict{answers(prediction, remainderAnswer(bucket, n)), bucket, {}, {}, {}};
    if (verdict.right) {
        verdict.sentence = "Right: " + reduced + ": " + where + ".";
        return verdict;
    }
    const std::string answer = answerText(prediction);
    verdict.sentence = "Not quite: " + reduced +
                       (prediction.noBucket ? ", a bucket: " + where + "."
                        : hasBucket(bucket) ? ", not " + answer + "."
                                            : ", not " + answer + ": below 0, " + where + ".");
    nameTheSlip(verdict, slipsGiving(word, steps, hash, n, prediction, PredictKind::reduce), answer, steps, n, of);
    return verdict;
}

Verdict judgeLanding(std::string_view word, Hash hash, std::int32_t n, const Prediction& prediction, Predicted of,
                     PredictKind kind) {
    return kind == PredictKind::reduce ? judgeReduction(word, hash, n, prediction, of)
                                       : judgeBucket(word, hash, n, prediction, of);
}

Verdict judgeCompared(const Lookup& walk, Predicted of, std::int64_t predicted) {
    const auto compared = static_cast<std::int64_t>(walk.compared);
    Verdict verdict{predicted == compared, 0, {}, {}, {}};
    const std::string operation(operationNamed(of));
    const std::string keys = counted(walk.compared, "key", "keys");
    if (verdict.right) {
        verdict.sentence = "Right: " + operation + " compares " + keys + ".";
        return verdict;
    }
    verdict.sentence = "Not quite: " + operation + " compares " + keys + ", not " + decimal(predicted) + ".";
    if (predicted != compared + 1 && predicted != compared - 1) {
        verdict.slip = "unexplained";
        verdict.sentence += " Step through " + operation + " to see each key it compares.";
        return verdict;
    }
    verdict.slip = "off-by-one";
    verdict.slips.emplace_back("off-by-one");
    verdict.sentence += std::string(" That is one ") + (predicted > compared ? "more" : "less") +
                        " than the keys it compares: " + whyCompared(walk, predicted > compared);
    return verdict;
}

}  // namespace tutor
