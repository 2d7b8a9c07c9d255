// libFuzzer target: runs the real dialogue over arbitrary bytes in memory and
// checks its whole transcript against a plain model of the table: the size
// is accepted exactly when it is a whole number from 1 to 2147483647, every
// filed word is reported in its bucket and then stands at that bucket's head,
// and every filing is followed by exactly N listing lines numbered 0 to N-1
// whose counts add up to the words read so far.
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "check.h"
#include "core/io.h"
#include "hashchain/dialogue.h"
#include "reference/fold_reference.h"
#include "reference/word_reference.h"

namespace {

constexpr std::int64_t maxFuzzedBuckets = 64;  // keeps each input fast; the program has no such cap

struct SizeToken {
    bool valid = false;
    std::int64_t value = 0;
    std::size_t digits = 0;  // offset of the first digit
    std::size_t end = 0;     // offset just past the size
};

SizeToken parseSize(std::string_view input) {
    SizeToken size;
    std::size_t i = 0;
    while (i < input.size() && isSeparatorByDefinition(input[i])) ++i;
    bool negative = false;
    if (i < input.size() && (input[i] == '+' || input[i] == '-')) negative = input[i++] == '-';
    const std::size_t digits = i;
    std::int64_t value = 0;
    for (; i < input.size() && input[i] >= '0' && input[i] <= '9'; ++i) {
        value = std::min<std::int64_t>(value * 10 + (input[i] - '0'), std::int64_t{1} << 40);
    }
    size.valid = i > digits && !negative && value >= 1 && value <= 2147483647;
    size.value = value;
    size.digits = digits;
    size.end = i;
    return size;
}

// Consumes expected from the front of transcript, or fails.
void expect(std::string_view& transcript, std::string_view expected) {
    check(transcript.substr(0, expected.size()) == expected);
    transcript.remove_prefix(expected.size());
}

using Chain = std::deque<std::pair<std::string, std::int64_t>>;

void expectListing(std::string_view& transcript, const std::vector<Chain>& chains, std::size_t wordsRead) {
    std::int64_t counted = 0;
    for (std::size_t b = 0; b < chains.size(); ++b) {
        std::string line = "Bucket #" + std::to_string(b) + "| ";
        for (const auto& [key, count] : chains[b]) {
            line += key + ":" + std::to_string(count) + ", ";
            counted += count;
        }
        expect(transcript, line + "\n");
    }
    check(counted == static_cast<std::int64_t>(wordsRead));
}

void expectDialogue(std::string_view transcript, std::int64_t n, const std::vector<std::string>& words) {
    expect(transcript, "Your hash function will create values from zero to " + std::to_string(n - 1) + "\n");
    std::vector<Chain> chains(static_cast<std::size_t>(n));
    for (std::size_t w = 0; w < words.size(); ++w) {
        const std::string& word = words[w];
        const std::uint32_t bucket = foldByteByByte(word) % static_cast<std::uint32_t>(n);
        expect(transcript, "Enter a key word to insert: Your key word hashed to " + std::to_string(bucket) + "\n");
        Chain& chain = chains[bucket];
        if (!chain.empty() && chain.front().first == word) {
            ++chain.front().second;
            expect(transcript, " incrementing duplicates count for " + word + "\n");
        } else {
            if (!chain.empty()) {
                expect(transcript, word + " collides with " + chain.front().first + "\n" + word +
                                       " inserted at head of bucket " + std::to_string(bucket) + "\n");
            }
            chain.emplace_front(word, 1);
        }
        expectListing(transcript, chains, w + 1);
    }
    expect(transcript, "Enter a key word to insert: \n");
    check(transcript.empty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string input(reinterpret_cast<const char*>(data), size);
    SizeToken sizeToken = parseSize(input);
    if (sizeToken.valid && sizeToken.value > maxFuzzedBuckets) {
        // Too large to list after every word here (and under the sanitizers
        // even to allocate): the same input with a size of at most 64.
        const std::string capped = std::to_string(1 + (sizeToken.value - 1) % maxFuzzedBuckets);
        input.replace(sizeToken.digits, sizeToken.end - sizeToken.digits, capped);
        sizeToken = parseSize(input);
    }
    std::string written, diagnostics;
    InputSource in = InputSource::fromBytes(input);
    OutputSink out = OutputSink::toMemory(written);
    OutputSink err = OutputSink::toMemory(diagnostics);
    const int status = runDialogue(in, out, err);

    std::string_view transcript = written;
    expect(transcript,
           "Hash Table - Separate Chaining (Practice - solved)\nEnter an INTEGER SIZE for your hash table: ");
    if (!sizeToken.valid) {
        check(status == 1 && transcript == "\n");
        check(diagnostics.starts_with("hashchain: ") && diagnostics.find('\n') == diagnostics.size() - 1);
        return 0;
    }
    check(status == 0 && diagnostics.empty());
    expectDialogue(transcript, sizeToken.value, wordsByDefinition(std::string_view(input).substr(sizeToken.end)));
    return 0;
}
