#include "web/predict.h"

#include <algorithm>
#include <charconv>
#include <functional>

#include "core/format.h"
#include "core/layout.h"
#include "core/wordtext.h"
#include "explain/steps.h"
#include "explain/teaching.h"

namespace web {

namespace {

// The catalogue: each slip's name, what it is, and the answers it gives for
// a word at a size, which a slip may give none of (when it does not apply to
// the hash), each a number, negative for an index below 0. A slip a hash
// makes by its own arithmetic has its answers in the hash's teaching.
struct SlipVariant {
    Slip slip;
    std::function<std::vector<std::int64_t>(std::string_view word, const WordSteps& steps, Hash hash, std::int32_t n)>
        answers;
};

std::vector<std::int64_t> forgotTheModulo(std::string_view, const WordSteps& steps, Hash hash, std::int32_t) {
    const std::uint32_t value = steps.valueOf(hash);
    return {reducesSigned(hash) ? std::int64_t{static_cast<std::int32_t>(value)} : std::int64_t{value}};
}

// A slip whose answers each hash's teaching gives by its own arithmetic;
// none from a hash that has no such slip.
template <SlipAnswers HashTeaching::*slip>
std::vector<std::int64_t> taught(std::string_view word, const WordSteps& steps, Hash hash, std::int32_t n) {
    const SlipAnswers answers = teachingOf(hash).*slip;
    return answers == nullptr ? std::vector<std::int64_t>{} : answers(word, steps, n);
}

std::vector<std::int64_t> unsignedRemainder(std::string_view, const WordSteps& steps, Hash hash, std::int32_t n) {
    if (!reducesSigned(hash) || steps.dividend >= 0) return {};
    const std::int64_t remainder = steps.dividend % n;
    return {static_cast<std::uint32_t>(steps.dividend) % static_cast<std::uint32_t>(n),
            remainder < 0 ? remainder + n : remainder};
}

std::vector<std::int64_t> offByOne(std::string_view, const WordSteps& steps, Hash hash, std::int32_t n) {
    const std::int32_t bucket = steps.bucketAt(hash, n);
    if (bucket < 0) return {};
    return {std::int64_t{bucket} - 1, std::int64_t{bucket} + 1};
}

const std::vector<SlipVariant>& variants() {
    static const std::vector<SlipVariant> catalogue = {
        {{"forgot-mod", "the value itself, before it is taken modulo the size"}, forgotTheModulo},
        {{"unsigned-bytes", "the bytes of 0x80 and above taken unsigned, with no sign extension"},
         taught<&HashTeaching::unsignedBytes>},
        {{"byte-sum", "the bytes added with no shift into their lanes"}, taught<&HashTeaching::byteSum>},
        {{"no-wrap", "arithmetic that never wraps around at 32 bits"}, taught<&HashTeaching::noWrap>},
        {{"unsigned-remainder", "the remainder taken as unsigned, where myHash2 keeps the sign of the square"},
         unsignedRemainder},
        {{"fnv1-order", "FNV-1's order, multiplying before the xor"}, taught<&HashTeaching::fnv1Order>},
        {{"off-by-one", "one more or one less than the bucket"}, offByOne},
    };
    return catalogue;
}

// Whether the answer is the number given: that number, or, for one that is
// an index below 0 of the n buckets, "no bucket".
bool answers(const Prediction& answer, std::int64_t given, std::int32_t n) {
    return answer.noBucket ? given < 0 && given > -std::int64_t{n} : answer.bucket == given;
}

std::string answerText(const Prediction& p) {
    return p.noBucket ? "no bucket" : decimal(p.bucket);
}

// The slips whose answer for the word is answer, and not the right one.
std::vector<const Slip*> slipsGiving(std::string_view word, Hash hash, std::int32_t n, const Prediction& answer) {
    const WordSteps steps = stepsOf(word);
    const std::int32_t truth = steps.bucketAt(hash, n);
    std::vector<const Slip*> slips;
    for (const SlipVariant& variant : variants()) {
        for (const std::int64_t given : variant.answers(word, steps, hash, n)) {
            if (given != truth && answers(answer, given, n)) {
                slips.push_back(&variant.slip);
                break;
            }
        }
    }
    return slips;
}

// The slip a wrong answer is named by, and the verdict's last words.
void nameTheSlip(Verdict& verdict, const std::vector<const Slip*>& slips, const std::string& answer) {
    for (const Slip* slip : slips) verdict.slips.emplace_back(slip->name);
    if (slips.empty()) {
        verdict.slip = "unexplained";
        verdict.sentence += " No slip we know of gives " + answer + ": step through the filing to see why.";
        return;
    }
    if (slips.size() == 1) {
        verdict.slip = slips[0]->name;
        verdict.sentence += " " + answer + " is what you get with " + std::string(slips[0]->said) + ".";
        return;
    }
    verdict.slip = "ambiguous";
    std::vector<std::string_view> said;
    for (const Slip* slip : slips) said.push_back(slip->said);
    verdict.sentence += " " + answer + " is what you get with more than one slip: " + listed(said, ", or ") + ".";
}

}  // namespace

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

std::vector<Slip> slipCatalogue() {
    std::vector<Slip> slips;
    for (const SlipVariant& variant : variants()) slips.push_back(variant.slip);
    return slips;
}

Verdict judgeBucket(std::string_view word, Hash hash, std::int32_t n, const Prediction& prediction) {
    const std::int32_t bucket = bucketOf(hash, word, n);
    const std::string shown = showWord(word);
    Verdict verdict{answers(prediction, bucket, n), bucket, {}, {}, {}};
    const std::string where =
        bucket < 0 ? " has no bucket: its index is " + decimal(bucket) : " lands in bucket " + decimal(bucket);
    if (verdict.right) {
        verdict.sentence = "Right: " + shown + where + ".";
        return verdict;
    }
    const std::string answer = answerText(prediction);
    verdict.sentence = "Not quite: " + shown + where + ", not " + answer + ".";
    nameTheSlip(verdict, slipsGiving(word, hash, n, prediction), answer);
    return verdict;
}

Verdict judgeCompared(std::uint64_t compared, std::int64_t predicted) {
    Verdict verdict{predicted >= 0 && static_cast<std::uint64_t>(predicted) == compared, 0, {}, {}, {}};
    const std::string keys = counted(compared, "key", "keys");
    if (verdict.right) {
        verdict.sentence = "Right: the lookup compares " + keys + ".";
        return verdict;
    }
    verdict.sentence = "Not quite: the lookup compares " + keys + ", not " + decimal(predicted) + ".";
    const bool byOne =
        predicted + 1 == static_cast<std::int64_t>(compared) || predicted == static_cast<std::int64_t>(compared) + 1;
    verdict.slip = byOne ? "off-by-one" : "unexplained";
    if (byOne) verdict.slips.emplace_back("off-by-one");
    verdict.sentence += byOne ? " That is one more or one less than the keys it compares, the found key counted."
                              : " Step through the lookup to see each key it compares.";
    return verdict;
}

}  // namespace web
