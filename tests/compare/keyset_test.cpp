#include "compare/keyset.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "core/io.h"
#include "core/wordscan.h"

namespace {

// Views of words laid end to end in one buffer with slack after the last, as
// the input's batches are: each view can be read KeySet::slack bytes on.
class PaddedWords {
public:
    explicit PaddedWords(const std::vector<std::string>& words) {
        for (const std::string& word : words) bytes += word;
        bytes.append(KeySet::slack, '\0');
        std::size_t at = 0;
        for (const std::string& word : words) {
            views.emplace_back(bytes.data() + at, word.size());
            at += word.size();
        }
    }
    std::span<const std::string_view> all() const { return views; }

private:
    std::string bytes;
    std::vector<std::string_view> views;
};

std::vector<std::string> keysOf(const KeySet& keys) {
    std::vector<std::string> all;
    keys.forEachKey([&](std::string_view key) { all.emplace_back(key); });
    return all;
}

TEST(keySet, keepsEachDistinctWordOnceInOrderOfFirstSight) {
    const std::vector<std::string> words = {
        "cat",
        "Cat",
        "cat",
        std::string("a\0b", 3),
        std::string("a\0c", 3),
        "",
        "\xC3\xA9",
        "\xC3\xA9",
        std::string(17, 'q'),
        std::string(16, 'q') + "r",
        std::string(9, 'q'),
        std::string(9, 'q'),
        "ab",
        std::string("ab\0", 3),
        std::string(15, 'q'),
        std::string(16, 'q'),
        std::string(16, 'q'),
    };
    KeySet one, batched;
    for (const std::string& word : words) one.add(word);
    const PaddedWords padded(words);
    batched.addAll(padded.all());
    const std::vector<std::string> expected = {
        "cat",
        "Cat",
        std::string("a\0b", 3),
        std::string("a\0c", 3),
        "",
        "\xC3\xA9",
        std::string(17, 'q'),
        std::string(16, 'q') + "r",
        std::string(9, 'q'),
        "ab",
        std::string("ab\0", 3),
        std::string(15, 'q'),
        std::string(16, 'q'),
    };
    for (const KeySet* keys : {&one, &batched}) {
        EXPECT_EQ(keys->words(), words.size());
        EXPECT_EQ(keys->keys(), expected.size());
        EXPECT_EQ(keysOf(*keys), expected);
    }
}

TEST(keySet, growsPastTheCachesAndKeepsLargeWords) {
    // Enough keys that the set outgrows its first slots many times over and
    // its batches fetch ahead; each word comes twice, in two batches.
    std::vector<std::string> words;
    words.reserve(200001);
    for (int i = 0; i < 200000; ++i) {
        words.push_back(std::to_string(i * 7919).insert(0, static_cast<std::size_t>(1 + i % 23), 'w'));
    }
    words.push_back(std::string(3 << 20, 'x'));  // larger than an arena block
    const PaddedWords padded(words);
    const std::span<const std::string_view> views = padded.all();
    KeySet keys;
    for (std::size_t i = 0; i < views.size(); i += 1000) {
        keys.addAll(views.subspan(i, std::min<std::size_t>(1000, views.size() - i)));
    }
    for (const std::string& word : words) keys.add(word);  // without slack: the same hashes, the same keys
    EXPECT_EQ(keys.words(), 2 * words.size());
    EXPECT_EQ(keysOf(keys), words);
}

TEST(keySet, takesA64MiBWordFromAFileLikeAnyOther) {
    const std::string huge(64 << 20, '\xE9');
    std::FILE* file = std::tmpfile();
    const std::string between("\n\0x\n", 4);  // a word of a NUL and x between two copies
    std::fwrite(huge.data(), 1, huge.size(), file);
    std::fwrite(between.data(), 1, between.size(), file);
    std::fwrite(huge.data(), 1, huge.size(), file);
    std::fflush(file);
    ::lseek(fileno(file), 0, SEEK_SET);
    InputSource in = InputSource::fromFd(fileno(file), std::size_t{256} * 1024);
    KeySet keys;
    EXPECT_EQ(forEachWordBatch(in, [&](std::span<const std::string_view> words) { keys.addAll(words); }),
              InputSource::Status::End);
    std::fclose(file);
    EXPECT_EQ(keys.words(), 3u);
    std::vector<std::size_t> lengths;
    keys.forEachKey([&](std::string_view key) { lengths.push_back(key.size()); });
    EXPECT_EQ(lengths, (std::vector<std::size_t>{huge.size(), 2}));
}

}  // namespace
