#include "explain/steps.h"

#include "core/format.h"

namespace {

std::uint32_t shiftedIntoLane(std::uint32_t value, int lane) {
    return value << (8 * lane);
}

// Whether the byte at position is one that the steps show.
bool shown(std::size_t position, std::size_t length) {
    return length <= WordSteps::bytesShown || position < WordSteps::shownAtEachEnd ||
           position >= length - WordSteps::shownAtEachEnd;
}

}  // namespace

WordSteps stepsOf(std::string_view word) {
    WordSteps steps;
    steps.length = word.size();
    std::uint32_t fold = 0, sum = 0;
    for (std::size_t i = 0; i < word.size(); ++i) {
        const auto byte = static_cast<unsigned char>(word[i]);
        // The byte as a signed value is the point here, as in fold itself.
        // NOLINTNEXTLINE(bugprone-signed-char-misuse)
        const auto value = static_cast<std::int32_t>(static_cast<signed char>(word[i]));
        const int lane = static_cast<int>(i % 4);
        const std::uint32_t adds = shiftedIntoLane(static_cast<std::uint32_t>(value), lane);
        fold = foldStep(fold, i, word[i]);
        sum = byteSumStep(sum, word[i]);
        steps.poly31 = poly31Step(steps.poly31, byte);
        steps.fnv1a = fnv1aStep(steps.fnv1a, byte);
        steps.termsAdded += adds;
        steps.unsignedFold += shiftedIntoLane(byte, lane);
        LaneStep& laneStep = steps.lanes[lane];
        ++laneStep.bytes;
        laneStep.sum += value;
        steps.byteSum += value;
        const ByteStep step{i,          byte, value, lane, adds, fold, static_cast<std::int32_t>(sum), steps.poly31,
                            steps.fnv1a};
        if (shown(i, word.size())) {
            steps.bytes.push_back(step);
        }
        if (byte >= 0x80) {
            ++steps.highBytes;
            if (lane < 3 && !steps.firstExtended) {
                steps.firstExtended = step;
            }
        }
    }
    for (int lane = 0; lane < 4; ++lane) {
        LaneStep& laneStep = steps.lanes[lane];
        laneStep.adds = shiftedIntoLane(static_cast<std::uint32_t>(laneStep.sum), lane);
    }
    steps.fold = fold;
    steps.sum = static_cast<std::int32_t>(sum);
    const std::int64_t root = std::int64_t{steps.sum} + 3;
    steps.square = static_cast<std::uint64_t>(root * root);
    steps.dividend = static_cast<std::int32_t>(squareStep(sum));
    return steps;
}

std::uint32_t WordSteps::valueOf(Hash hash) const {
    switch (hash) {
    case Hash::myHash: return fold;
    case Hash::myHash2: return static_cast<std::uint32_t>(dividend);
    case Hash::poly31: return poly31;
    case Hash::fnv1a: return fnv1a;
    }
    return 0;
}

bool onlyLaneZeroDecides(std::int32_t n) {
    return n >= 2 && n <= 256 && (n & (n - 1)) == 0;
}

std::int64_t laneZeroModulo(const WordSteps& steps, std::int32_t n) {
    const std::int64_t remainder = steps.lanes[0].sum % n;
    return remainder < 0 ? remainder + n : remainder;
}

std::string valueFormula(Hash hash, const WordSteps& steps, std::string_view shown) {
    const std::uint32_t value = steps.valueOf(hash);
    return std::string(hash == Hash::myHash ? "fold" : hashName(hash)) + "(" + std::string(shown) +
           ") = " + hex32(value) + " = " + decimal(value);
}

std::string squareFormula(const WordSteps& steps) {
    std::string formula = "(";  // appended to, not concatenated: GCC 12 warns falsely of "(" + ...
    return formula.append(decimal(steps.sum)).append(" + 3)^2 = ").append(decimal(steps.square));
}

std::string reductionFormula(Hash hash, const WordSteps& steps, std::int32_t n) {
    const std::string value = reducesSigned(hash) ? decimal(steps.dividend) : decimal(steps.valueOf(hash));
    return value + (reducesSigned(hash) ? " rem " : " mod ") + decimal(n) + " = " + decimal(steps.bucketAt(hash, n));
}
