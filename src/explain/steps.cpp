/*
 * Walks a word once, feeding each byte to every hash's step and to separate tallies, then derives
 * the closing figures once the loop has ended. Only the bytes to be shown are stored, so a long
 * word takes no more memory than a short one. The later functions read the finished WordSteps and
 * turn it into buckets and formulas.
 */
#include "explain/steps.h"

#include <utility>

#include "core/format.h"

namespace {

// Takes the byte at position into every hash's running value, each by its
// own step, named as a constant: a direct call, which a word of 64 MiB
// makes as fast as by the step's own name.
template <std::size_t H>
void stepOne(RunningValues& running, std::size_t position, char byte) {
    constexpr auto step = hashTraits[H].step;
    running[H] = step(running[H], position, byte);
}
template <std::size_t... H>
void stepEach(RunningValues& running, std::size_t position, char byte, std::index_sequence<H...>) {
    (stepOne<H>(running, position, byte), ...);
}

std::uint32_t shiftedIntoLane(std::uint32_t value, int lane) {
    return value << (8 * lane);
}

// Whether the byte at position is one that the steps show.
bool shown(std::size_t position, std::size_t length) {
    // The subtraction is reached only for lengths above 16, so it cannot wrap below 0: a 20-byte
    // word shows 0 to 7 and 12 to 19.
    return length <= WordSteps::bytesShown || position < WordSteps::shownAtEachEnd ||
           position >= length - WordSteps::shownAtEachEnd;
}

}  // namespace

WordSteps stepsOf(std::string_view word) {
    WordSteps steps;
    steps.length = word.size();
    RunningValues& running = steps.running;
    for (const HashTraits& traits : hashTraits) running[hashIndex(traits.hash)] = traits.start;
    for (std::size_t i = 0; i < word.size(); ++i) {
        const auto byte = static_cast<unsigned char>(word[i]);
        // The byte as a signed value is the point here, as in fold itself.
        // NOLINTNEXTLINE(bugprone-signed-char-misuse)
        const auto value = static_cast<std::int32_t>(static_cast<signed char>(word[i]));
        const int lane = static_cast<int>(i % 4);
        const std::uint32_t adds = shiftedIntoLane(static_cast<std::uint32_t>(value), lane);
        stepEach(running, i, word[i], std::make_index_sequence<hashTraits.size()>());
        // Summed in 64 bits to keep the carries the fold loses: two terms of 0xFFFFFFFF make
        // 0x1FFFFFFFE here, 0xFFFFFFFE there.
        steps.termsAdded += adds;
        steps.unsignedFold += shiftedIntoLane(byte, lane);
        LaneStep& laneStep = steps.lanes[lane];
        ++laneStep.bytes;
        laneStep.sum += value;
        steps.byteSum += value;
        // Copies the running values, so it must follow stepEach to include this byte.
        const ByteStep step{i, byte, value, lane, adds, running};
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
        // Shifting multiplies modulo 2^32, so one shift of the lane's sum equals adding its bytes'
        // shifted terms.
        laneStep.adds = shiftedIntoLane(static_cast<std::uint32_t>(laneStep.sum), lane);
    }
    steps.fold = steps.valueOf(Hash::myHash);
    steps.sum = static_cast<std::int32_t>(running[hashIndex(Hash::myHash2)]);
    // Widened before adding 3, so a sum near INT32_MAX cannot overflow; the square stays below
    // 2^63.
    const std::int64_t root = std::int64_t{steps.sum} + 3;
    steps.square = static_cast<std::uint64_t>(root * root);
    steps.dividend = static_cast<std::int32_t>(steps.valueOf(Hash::myHash2));
    return steps;
}

std::uint32_t WordSteps::valueOf(Hash hash) const {
    const HashTraits& traits = traitsOf(hash);
    const std::uint32_t value = running[hashIndex(hash)];
    return traits.finish != nullptr ? traits.finish(value) : value;
}

bool onlyLaneZeroDecides(std::int32_t n) {
    // Lane 1 adds multiples of 256, which vanish modulo 256 or a smaller power of two, but not
    // modulo 512.
    return n >= 2 && n <= 256 && (n & (n - 1)) == 0;
}

std::int64_t laneZeroModulo(const WordSteps& steps, std::int32_t n) {
    // C++'s % keeps the dividend's sign: -61 % 8 is -5, raised to 3, as 0xFFFFFFC3 mod 8 gives.
    const std::int64_t remainder = steps.lanes[0].sum % n;
    return remainder < 0 ? remainder + n : remainder;
}

std::string_view valueName(Hash hash) {
    const HashTraits& traits = traitsOf(hash);
    return traits.finish != nullptr ? traits.finishName : traits.stepName;
}

std::string valueFormula(Hash hash, const WordSteps& steps, std::string_view shown) {
    const std::uint32_t value = steps.valueOf(hash);
    return std::string(valueName(hash)) + "(" + std::string(shown) + ") = " + hex32(value) + " = " + decimal(value);
}

std::string squareFormula(const WordSteps& steps) {
    std::string formula = "(";  // appended to, not concatenated: GCC 12 warns falsely of "(" + ...
    return formula.append(decimal(steps.sum)).append(" + 3)^2 = ").append(decimal(steps.square));
}

std::string reductionFormula(Hash hash, const WordSteps& steps, std::int32_t n) {
    // The dividend is myHash2's alone, so this choice holds only while no other hash reduces
    // signed.
    const std::string value = reducesSigned(hash) ? decimal(steps.dividend) : decimal(steps.valueOf(hash));
    return value + (reducesSigned(hash) ? " rem " : " mod ") + decimal(n) + " = " + decimal(steps.bucketAt(hash, n));
}
