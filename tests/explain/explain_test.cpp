// The steps hashchain-explain shows, against the hashing unit itself and the
// byte-at-a-time definition: whatever it explains must be what the hashes do.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "core/hashing.h"
#include "explain/steps.h"
#include "explain/teaching.h"
#include "reference/fold_reference.h"

namespace {

std::string randomWord(std::mt19937& random, std::size_t length) {
    // Drawn as int because the standard distribution isn't defined for char types; the cast then
    // keeps all 256 byte values, zero bytes and those from 0x80 up included.
    std::uniform_int_distribution<int> byte(0, 255);
    std::string word(length, '\0');
    for (char& c : word) c = static_cast<char>(byte(random));
    return word;
}

// Works out the fold, lanes and sums a second time from the raw bytes, so an error shared by
// stepsOf and the hashing unit still shows.
void expectStepsAgree(const std::string& word) {
    const WordSteps steps = stepsOf(word);
    EXPECT_EQ(steps.length, word.size());
    EXPECT_EQ(steps.fold, fold(word));
    EXPECT_EQ(steps.fold, foldByteByByte(word));
    EXPECT_EQ(steps.dividend, squareOfSum(word));
    std::uint32_t lanesAdd = 0, unsignedFold = 0;
    // The sums need 64 bits: 2^26 bytes of 0x7F add up to 8522825728, past 2^32.
    std::int64_t laneSums[4] = {}, byteSum = 0;
    for (std::size_t i = 0; i < word.size(); ++i) {
        // Plain char may be signed or unsigned by platform, so the cast fixes the reading: 0xC3
        // counts as -61 here, and as 195 in unsignedFold below.
        laneSums[i % 4] += static_cast<signed char>(word[i]);
        byteSum += static_cast<signed char>(word[i]);
        unsignedFold += static_cast<std::uint32_t>(static_cast<unsigned char>(word[i])) << (8 * (i % 4));
    }
    for (int lane = 0; lane < 4; ++lane) {
        EXPECT_EQ(steps.lanes[lane].sum, laneSums[lane]) << "lane " << lane;
        lanesAdd += steps.lanes[lane].adds;
    }
    EXPECT_EQ(lanesAdd, steps.fold);  // the lane rows add up to the fold, for a word of any length
    EXPECT_EQ(static_cast<std::uint32_t>(steps.termsAdded), steps.fold);
    EXPECT_EQ(steps.unsignedFold, unsignedFold);
    EXPECT_EQ(steps.byteSum, byteSum);
    EXPECT_EQ(steps.bytes.size(), std::min(word.size(), WordSteps::bytesShown));
    for (const Hash hash : everyHash) {
        EXPECT_EQ(steps.valueOf(hash), hashValue(hash, word)) << hashName(hash);
    }
    // Each byte shown carries each hash's value so far.
    for (const ByteStep& b : word.size() <= 4096 ? steps.bytes : std::vector<ByteStep>{}) {
        const std::string_view head = std::string_view(word).substr(0, b.position + 1);
        for (const HashTraits& traits : hashTraits) {
            const std::uint32_t running = b.runningOf(traits.hash);
            EXPECT_EQ(traits.finish != nullptr ? traits.finish(running) : running, traits.value(head)) << traits.name;
        }
        // The leading :: reaches the function, which the local variable byteSum hides.
        EXPECT_EQ(static_cast<std::int32_t>(b.runningOf(Hash::myHash2)), ::byteSum(head));  // before its square
    }
    // Lanes 1 to 3 add multiples of 256, which vanish modulo any n that divides 256, so lane 0
    // alone gives the bucket.
    for (const std::int32_t n : {1, 2, 4, 16, 128, 256}) {
        EXPECT_EQ(laneZeroModulo(steps, n), myHash(word, n)) << "n = " << n;
    }
}

TEST(explainSteps, agreeWithTheHashesForEveryLength) {
    std::mt19937 random(15);
    // Runs through every remainder of the length modulo 4, the empty word included, so the last
    // group of four is tried at each fill.
    for (std::size_t length = 0; length <= 100; ++length) {
        SCOPED_TRACE("length " + std::to_string(length));
        expectStepsAgree(randomWord(random, length));
    }
    expectStepsAgree(randomWord(random, 1 << 20));
    expectStepsAgree(std::string(1 << 26, '\x7F'));  // a sum that wraps in 32 bits, and a square that does
}

TEST(explainSteps, theEdgeCasesOfBothHashes) {
    struct Case {
        std::string word;
        bool foldWraps, sumWraps, squareWraps;
        std::uint64_t highBytes;
        std::uint32_t unsignedFold;
        std::int32_t dividend;
    };
    // The dividend is the square of the signed byte sum plus 3, so the empty word gives 9. For 400
    // z's it is 48803 squared, 2381732809, which passes 2147483647 and reads as -1913234487 in 32
    // bits.
    const std::vector<Case> cases = {
        {"", false, false, false, 0, 0, 9},
        {"abcde", false, false, false, 0, 0x646362C6, 248004},
        {"\xC3\xA9", true, false, false, 2, 0xA9C3, 21025},
        {std::string(8, 'z'), false, false, false, 0, 0xF4F4F4F4, 958441},  // 0xF4F4F4F4 is below 2^32
        {std::string(12, 'z'), true, false, false, 0, 0x6F6F6F6E, 2152089},
        {std::string(400, 'z'), true, false, true, 0, 0xD7D7D7A8, -1913234487},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("word of " + std::to_string(c.word.size()) + " bytes");
        const WordSteps steps = stepsOf(c.word);
        EXPECT_EQ(steps.foldWraps(), c.foldWraps);
        EXPECT_EQ(steps.sumWraps(), c.sumWraps);
        EXPECT_EQ(steps.squareWraps(), c.squareWraps);
        EXPECT_EQ(steps.highBytes, c.highBytes);
        EXPECT_EQ(steps.unsignedFold, c.unsignedFold);
        EXPECT_EQ(steps.dividend, c.dividend);
    }
    // Only bytes outside lane 3 show their sign extension.
    EXPECT_FALSE(stepsOf("abc\x80").firstExtended);
    // Asserted, since the next line dereferences it. 0x80 sits in lane 3, where the shift by 24
    // pushes the extended bits out; 0x81 is back in lane 0, at position 4.
    ASSERT_TRUE(stepsOf("abc\x80\x81").firstExtended);
    EXPECT_EQ(stepsOf("abc\x80\x81").firstExtended->position, 4u);
    EXPECT_EQ(stepsOf("\xC3\xA9").firstExtended->adds, 0xFFFFFFC3u);
}

// The page's sentence for each byte sum takes in: the byte unsigned, and
// the sum so far, as a student adds them by hand.
TEST(explainSteps, sumTakesEachByteUnsigned) {
    const HashTeaching& sum = teachingOf(Hash::sum);
    std::vector<std::string> sentences;
    // The signed reading appears just where it differs, as 195 - 256 = -61; the running sum goes
    // 97, 292, 461.
    for (const ByteStep& b : stepsOf("a\xC3\xA9").bytes) sentences.push_back(sum.byteTaken(b));
    EXPECT_EQ(sentences, (std::vector<std::string>{
                             ", 97 as an unsigned byte: the sum is 97.",
                             ", 195 as an unsigned byte, not -61 as a signed one: the sum is 292.",
                             ", 169 as an unsigned byte, not -87 as a signed one: the sum is 461.",
                         }));
}

TEST(explainSteps, onlyLaneZeroDecidesAtPowersOfTwoUpTo256) {
    for (std::int32_t n = 1; n <= 1024; ++n) {
        // The bit test also passes 1, where every word lands in bucket 0 whatever its lanes hold,
        // and 512, where a lane 1 byte can still add 256; hence both bounds.
        EXPECT_EQ(onlyLaneZeroDecides(n), n >= 2 && n <= 256 && (n & (n - 1)) == 0) << n;
    }
}

}  // namespace
