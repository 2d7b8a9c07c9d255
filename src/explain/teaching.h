// What each hash teaches, in one place for each hash (teaching.cpp, a
// section for each): its paragraphs of the explanation of a word, what the
// page says as a filing's steps take the word's bytes in, and the answers
// the slips a student makes with it give. The numbers come from the word's
// steps (explain/steps.h); what every hash shares, the document and its
// lines for scripts, the page's steps and its catalogue of slips, is
// written where it is used and asks here for what differs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/hashing.h"
#include "explain/explanation.h"
#include "explain/steps.h"

// The parts of one explanation as they are made, in order.
class ExplanationParts {
public:
    void title(std::string text) { add(ExplainedPart::Kind::title, std::move(text)); }
    void prose(std::string text, std::size_t indent = 0) { add(ExplainedPart::Kind::prose, std::move(text), indent); }
    void result(std::string text) { add(ExplainedPart::Kind::result, std::move(text)); }
    void blank() { add(ExplainedPart::Kind::blank, {}); }
    void table(ExplainedTable table) { parts_.push_back({ExplainedPart::Kind::table, {}, 0, std::move(table)}); }

    Explanation done() && { return std::move(parts_); }

private:
    void add(ExplainedPart::Kind kind, std::string text, std::size_t indent = 0) {
        parts_.push_back({kind, std::move(text), indent, {}});
    }

    Explanation parts_;
};

// The answers a slip gives for a word at a size: buckets, negative for an
// index below 0; none when the slip gives nothing to tell from the truth.
using SlipAnswers = std::vector<std::int64_t> (*)(std::string_view word, const WordSteps& steps, std::int32_t n);

struct HashTeaching {
    // The hash taught, which places its row in the order of Hash.
    Hash hash;
    // Its paragraphs of the explanation of word, whose steps are steps, at
    // the sizes given.
    void (*explain)(ExplanationParts& parts, std::string_view word, const WordSteps& steps,
                    std::span<const std::int32_t> sizes);
    // What the page says as it takes byte b in, after "Byte 2 is 't', 0x74":
    // ", 116 as a signed byte: the sum is 312."
    std::string (*byteTaken)(const ByteStep& b);
    // For a hash that takes a long word in lane by lane (fold), the page's
    // sentence for each lane, which stands for its bytes when not every byte
    // is shown; nullptr for a hash whose steps go byte by byte.
    std::string (*laneTaken)(const WordSteps& steps, int lane);
    // The page's sentence for the hash's finish (core/hashing.h), for a
    // hash that has one: myHash2's square.
    std::string (*finished)(const WordSteps& steps);
    // The page's sentence for the value of a hash with no finish, when it
    // says it otherwise than valueFormula does, "sum("cat") = 99 + 97 +
    // 116 = 312" for sum, a hash worked out by hand; nullptr for the rest.
    std::string (*valueTaken)(const WordSteps& steps, std::string_view shown);
    // The answers of the slips of the page's catalogue (tutor/predict.cpp)
    // that each hash makes by its own arithmetic; nullptr where the hash
    // has no such slip. Those with the bytes taken unsigned, or signed, with
    // no lane shift, with arithmetic that never wraps, with FNV-1's order,
    // with letters counted by their place in the alphabet, and with one
    // byte left out.
    SlipAnswers unsignedBytes;
    SlipAnswers signedBytes;
    SlipAnswers byteSum;
    SlipAnswers noWrap;
    SlipAnswers fnv1Order;
    SlipAnswers letterPlaces;
    SlipAnswers byteLeftOut;
};

// The teaching of each hash: a row for each, in the order of Hash, which a
// hash added to hashTraits without its row here does not build past.
const HashTeaching& teachingOf(Hash hash);
