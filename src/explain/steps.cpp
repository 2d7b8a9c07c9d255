#include "explain/steps.h"

namespace {

std::uint32_t shiftedIntoLane(std::uint32_t value, int lane) {
    return value << (8 * lane);
}

}  // namespace

WordSteps stepsOf(std::string_view word) {
    WordSteps steps;
    steps.length = word.size();
    for (std::size_t i = 0; i < word.size(); ++i) {
        const auto byte = static_cast<unsigned char>(word[i]);
        // The byte as a signed value is the point here, as in fold itself.
        // NOLINTNEXTLINE(bugprone-signed-char-misuse)
        const auto value = static_cast<std::int32_t>(static_cast<signed char>(word[i]));
        const int lane = static_cast<int>(i % 4);
        const std::uint32_t adds = shiftedIntoLane(static_cast<std::uint32_t>(value), lane);
        steps.termsAdded += adds;
        steps.unsignedFold += shiftedIntoLane(byte, lane);
        LaneStep& laneStep = steps.lanes[lane];
        ++laneStep.bytes;
        laneStep.sum += value;
        steps.byteSum += value;
        const ByteStep step{i, byte, value, lane, adds};
        if (word.size() <= WordSteps::bytesShown) {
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
    steps.fold = static_cast<std::uint32_t>(steps.termsAdded);
    // As myHash2 does it: a sum and a square that wrap in 32 bits, which
    // unsigned arithmetic does without undefined behaviour.
    steps.sum = static_cast<std::int32_t>(static_cast<std::uint32_t>(steps.byteSum));
    const std::int64_t root = std::int64_t{steps.sum} + 3;
    steps.square = static_cast<std::uint64_t>(root * root);
    steps.dividend = static_cast<std::int32_t>(static_cast<std::uint32_t>(steps.square));
    return steps;
}

bool onlyLaneZeroDecides(std::int32_t n) {
    return n >= 2 && n <= 256 && (n & (n - 1)) == 0;
}

std::int64_t laneZeroModulo(const WordSteps& steps, std::int32_t n) {
    const std::int64_t remainder = steps.lanes[0].sum % n;
    return remainder < 0 ? remainder + n : remainder;
}
