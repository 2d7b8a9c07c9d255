#include "core/hashing.h"
#include "core/uint128.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/squares.h"
#include "reference/fold_reference.h"

namespace {

struct Reference {
    std::string word;
    std::uint32_t fold;
    std::int32_t myHash3, myHash7, myHash10;
    std::int32_t myHash2of3, myHash2of7, myHash2of10;
};

const std::vector<Reference> references = {
    {"", 0x0, 0, 0, 0, 0, 2, 9},
    {"a", 0x61, 1, 6, 7, 1, 4, 0},
    {"abc", 0x636261, 0, 1, 9, 0, 2, 9},
    {"abcd", 0x64636261, 1, 3, 9, 1, 4, 9},
    {"abcde", 0x646362C6, 0, 6, 0, 0, 1, 4},
    {"ebcda", 0x646362C6, 0, 6, 0, 0, 1, 4},  // positions 0 and 4 share a lane
    {"cat", 0x746163, 0, 5, 7, 0, 0, 5},
    {"act", 0x746361, 0, 4, 7, 0, 0, 5},
    {"tac", 0x636174, 0, 2, 2, 0, 0, 5},
    {"dog", 0x676F64, 2, 1, 4, 1, 4, 9},
    {"\xC3\xA9", 0xFFFFA8C3, 0, 1, 3, 1, 4, 5},               // sign-extended bytes
    {std::string(8, 'z'), 0xF4F4F4F4, 1, 6, 6, 1, 1, 1},      // the sum wraps
    {std::string(400, 'z'), 0xD7D7D7A8, 0, 0, 8, 0, -3, -7},  // the square wraps negative
};

TEST(hashing, referenceValues) {
    for (const Reference& r : references) {
        SCOPED_TRACE("word of " + std::to_string(r.word.size()) + " bytes: " + r.word.substr(0, 8));
        EXPECT_EQ(fold(r.word), r.fold);
        EXPECT_EQ(myHash(r.word, 3), r.myHash3);
        EXPECT_EQ(myHash(r.word, 7), r.myHash7);
        EXPECT_EQ(myHash(r.word, 10), r.myHash10);
        EXPECT_EQ(myHash(r.word, 1), 0);
        EXPECT_EQ(myHash2(r.word, 3), r.myHash2of3);
        EXPECT_EQ(myHash2(r.word, 7), r.myHash2of7);
        EXPECT_EQ(myHash2(r.word, 10), r.myHash2of10);
        EXPECT_EQ(myHash2(r.word, 1), 0);
    }
}

TEST(hashing, myHashUsesTheWholeUnsignedRange) {
    // 0xFFFFA8C3 read as signed would be negative; the division is unsigned.
    EXPECT_EQ(myHash("\xC3\xA9", 2147483647), static_cast<std::int32_t>(0xFFFFA8C3u % 2147483647u));
    EXPECT_EQ(myHash("abcd", 2147483647), static_cast<std::int32_t>(0x64636261u % 2147483647u));
}

TEST(hashing, foldMatchesTheByteByByteDefinition) {
    std::mt19937 random(20261220);
    std::uniform_int_distribution<int> byte(0, 255);
    std::string bytes(64 + 16, '\0');
    for (int round = 0; round < 200; ++round) {
        std::generate(bytes.begin(), bytes.end(), [&] { return static_cast<char>(byte(random)); });
        for (std::size_t offset = 0; offset < 16; ++offset) {
            for (std::size_t length = 0; length <= 64; ++length) {
                const std::string_view word(bytes.data() + offset, length);
                ASSERT_EQ(fold(word), foldByteByByte(word)) << "offset " << offset << " length " << length;
            }
        }
    }
}

TEST(hashing, myHash2IgnoresByteOrder) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> byte(0, 255);
    for (std::size_t length : {1u, 2u, 5u, 17u, 400u}) {
        std::string word(length, '\0');
        std::generate(word.begin(), word.end(), [&] { return static_cast<char>(byte(random)); });
        const std::int32_t expected = myHash2(word, 10);
        for (int shuffle = 0; shuffle < 20; ++shuffle) {
            std::shuffle(word.begin(), word.end(), random);
            EXPECT_EQ(myHash2(word, 10), expected);
        }
    }
}

// The reduction every program makes: unsigned for myHash, signed for
// myHash2, and the same by Reduction's multiplications as by division.
TEST(hashing, oneReductionOfAValueToABucket) {
    EXPECT_EQ(reduce(Hash::myHash, 0xFFFFA8C3u, 10), 3);                                // the bytes C3 A9, as unsigned
    EXPECT_EQ(reduce(Hash::myHash2, static_cast<std::uint32_t>(-1913234487), 10), -7);  // 400 z: below 0
    EXPECT_EQ(reduce(Hash::myHash2, 99225, 10), 5);
    std::mt19937 random(31);
    std::vector<std::uint32_t> values = {0, 1, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF};
    for (int i = 0; i < 2000; ++i) values.push_back(static_cast<std::uint32_t>(random()));
    for (const std::int32_t n : {1, 2, 3, 7, 10, 256, 1000, 65536, 1000003, 2147483646, 2147483647}) {
        for (const Hash hash : {Hash::myHash, Hash::myHash2}) {
            const Reduction reduction(hash, n);
            for (const std::uint32_t value : values) {
                ASSERT_EQ(reduction(value), reduce(hash, value, n)) << hashName(hash) << " " << value << " mod " << n;
            }
        }
    }
}

// The remainder WebAssembly takes by two 64-bit products, at every divisor it
// serves, for the values nearest a multiple of it and the extremes.
TEST(hashing, narrowRemainderAtEveryDivisorItServes) {
    for (std::uint32_t d = 1; d <= NarrowRemainder::widest; ++d) {
        const NarrowRemainder remainder(d);
        const std::uint32_t top = UINT32_MAX - UINT32_MAX % d;  // the last multiple of d
        for (const std::uint32_t x : {0u, 1u, d - 1, d, d + 1, 7 * d - 1, top - 1, top, UINT32_MAX, 0x80000000u,
                                      0x7FFFFFFFu, d * 2654435761u}) {
            ASSERT_EQ(remainder(x), x % d) << x << " mod " << d;
        }
    }
}

// The product WebAssembly makes from 32-bit pieces is the full product.
TEST(uint128, productsFromThirtyTwoBitPiecesAreWhole) {
    std::mt19937_64 random(128);
    std::vector<std::pair<std::uint64_t, std::uint64_t>> pairs = {
        {0, 0}, {UINT64_MAX, UINT64_MAX}, {UINT64_MAX, 1}, {0xFFFFFFFF, 0xFFFFFFFF}, {1ull << 63, 2}};
    for (int i = 0; i < 10000; ++i) pairs.emplace_back(random(), random());
    for (const auto& [a, b] : pairs) {
        ASSERT_TRUE(multiplyWideBy32(a, b) == static_cast<Uint128>(a) * b) << a << " * " << b;
    }
}

// The two hashes people use, by their published values: FNV-1a's test
// vectors, and the x31 polynomial as Java's String.hashCode gives it.
TEST(hashing, fnv1aAndPoly31AsPublished) {
    EXPECT_EQ(fnv1aValue(""), 0x811C9DC5u);
    EXPECT_EQ(fnv1aValue("a"), 0xE40C292Cu);
    EXPECT_EQ(fnv1aValue("foobar"), 0xBF9CF968u);
    EXPECT_EQ(poly31Value("hello"), 99162322u);
    EXPECT_EQ(poly31Value(""), 0u);
    EXPECT_EQ(poly31Value("Aa"), poly31Value("BB"));  // c d and c+1 d-31
    EXPECT_EQ(poly31Value("\xFF"), 255u);             // bytes taken unsigned
    EXPECT_EQ(poly31("hello", 10), 2);
    EXPECT_EQ(fnv1a("a", 7), static_cast<std::int32_t>(0xE40C292Cu % 7));
    for (const Hash hash : everyHash) {
        EXPECT_EQ(hashNamed(hashName(hash)), hash);
    }
    EXPECT_EQ(hashNamed("md5"), std::nullopt);
    EXPECT_EQ(hashNamed("FNV1A"), std::nullopt);
}

// The hash worked out by hand: the bytes taken unsigned and added, so that
// anagrams collide and a short word's sum is at most 255 times its length.
TEST(hashing, sumAddsTheUnsignedBytes) {
    EXPECT_EQ(sumValue("cat"), 312u);  // 99 + 97 + 116
    EXPECT_EQ(bucketOf(Hash::sum, "cat", 7), 4);
    EXPECT_EQ(bucketOf(Hash::sum, "act", 7), 4);
    EXPECT_EQ(sumValue(""), 0u);
    EXPECT_EQ(sumValue("caf\xC3\xA9"), 662u);                               // 0xC3 as 195, 0xA9 as 169
    EXPECT_EQ(sumValue(std::string(UINT32_MAX / 0xFF + 1, '\xFF')), 254u);  // the fewest 0xFF whose sum wraps
    EXPECT_EQ(bucketOf(Hash::sum, "zzz", 1000), 366);                       // 122 x 3, no remainder taken
}

// Both take several bytes a step; each must equal its definition, a byte a
// step, at every length a step can leave over.
TEST(hashing, fnv1aAndPoly31AsTheirDefinitionsAtEveryLength) {
    std::mt19937 random(31);
    for (std::size_t length = 0; length <= 13; ++length) {
        std::string word(length, '\0');
        for (char& c : word) c = static_cast<char>(random());
        std::uint32_t poly = 0, fnv = 2166136261u;
        for (const char c : word) {
            poly = 31 * poly + static_cast<unsigned char>(c);
            fnv = (fnv ^ static_cast<unsigned char>(c)) * 16777619u;
        }
        EXPECT_EQ(poly31Value(word), poly) << length;
        EXPECT_EQ(fnv1aValue(word), fnv) << length;
    }
}

// Each hash's row is its definition a byte at a time, which the
// explanations, the page's steps and the slips take: from its start, its
// step for each byte and its finish must give its value, at every length
// the value's several-bytes-a-step loops can leave over and for long words.
TEST(hashing, everyRowsFinishHasItsName) {
    for (const HashTraits& traits : hashTraits) {
        EXPECT_EQ(traits.finish == nullptr, traits.finishName.empty()) << traits.name;
    }
}

TEST(hashing, everyRowsStepsGiveItsValue) {
    std::mt19937 random(36);
    std::vector<std::string> words = {
        "", "a", "cat", "Aa", "BB", "\xC3\xA9", std::string(400, 'z'), std::string(1 << 16, '\x80')};
    for (std::size_t length = 0; length <= 67; ++length) {
        std::string word(length, '\0');
        for (char& c : word) c = static_cast<char>(random());
        words.push_back(word);
    }
    for (const HashTraits& traits : hashTraits) {
        for (const std::string& word : words) {
            std::uint32_t h = traits.start;
            for (std::size_t i = 0; i < word.size(); ++i) h = traits.step(h, i, word[i]);
            if (traits.finish != nullptr) h = traits.finish(h);
            ASSERT_EQ(h, traits.value(word)) << traits.name << ", a word of " << word.size() << " bytes";
        }
    }
}

// What a row says its hash cannot tell apart, its value cannot: random
// words of bytes below 0x80, reordered, reordered within lanes, their sum
// traded between two bytes, and two neighbours traded for pairTrade, keep
// the value of a hash of that trait; and a hash without it tells such a
// pair of words apart.
TEST(hashing, whatEveryRowCannotTellApartItsValueCannot) {
    std::mt19937 random(47);
    const auto reordered = [&](std::string word, std::size_t stride) {
        for (std::size_t lane = 0; lane < stride; ++lane) {
            std::string bytes;
            for (std::size_t i = lane; i < word.size(); i += stride) bytes += word[i];
            std::shuffle(bytes.begin(), bytes.end(), random);
            for (std::size_t i = lane, k = 0; i < word.size(); i += stride) word[i] = bytes[k++];
        }
        return word;
    };
    for (const HashTraits& traits : hashTraits) {
        SCOPED_TRACE(traits.name);
        for (int round = 0; round < 200; ++round) {
            std::string word(8 + random() % 24, '\0');
            for (char& c : word) c = static_cast<char>('0' + random() % 64);  // room either side for a trade
            const std::uint32_t value = traits.value(word);
            if (traits.orderBlind) {
                EXPECT_EQ(traits.value(reordered(word, 1)), value);
            }
            if (traits.laneBlind) {
                EXPECT_EQ(traits.value(reordered(word, 4)), value);
            }
            std::string traded = word;
            ++traded[random() % 4];
            --traded[4 + random() % 4];
            if (traits.sumAlone) {
                EXPECT_EQ(traits.value(traded), value);
            }
            const std::size_t at = random() % (word.size() - 1);
            traded = word;
            traded[at] = static_cast<char>(traded[at] + 1);
            traded[at + 1] = static_cast<char>(traded[at + 1] - static_cast<int>(traits.pairTrade));
            if (traits.pairTrade != 0) {
                EXPECT_EQ(traits.value(traded), value);
            }
        }
        EXPECT_EQ(traits.value("ab") == traits.value("ba"), traits.orderBlind);
        EXPECT_EQ(traits.value("abcde") == traits.value("ebcda"), traits.laneBlind);
        EXPECT_EQ(traits.value("ac") == traits.value("bb"), traits.sumAlone);
        EXPECT_EQ(traits.value("Aa") == traits.value("BB"), traits.pairTrade == 31);
        EXPECT_TRUE(traits.laneBlind || !traits.orderBlind);
    }
}

// The contrast of a colour "#rrggbb" against white, as WCAG 2.1 measures it.
double contrastAgainstWhite(std::string_view colour) {
    double luminance = 0;
    const double weights[] = {0.2126, 0.7152, 0.0722};
    for (std::size_t c = 0; c < 3; ++c) {
        const double value = std::stoi(std::string(colour.substr(1 + 2 * c, 2)), nullptr, 16) / 255.0;
        luminance += weights[c] * (value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4));
    }
    return 1.05 / (luminance + 0.05);
}

// The page draws every hash's series of a picture at 3:1 or more against
// white, each with its own dashes, and the pictures each in its own colour.
TEST(hashing, everyHashIsDrawnApartFromTheOthers) {
    std::set<std::string_view> colours, dashes;
    for (const HashTraits& traits : hashTraits) {
        for (const std::string_view colour : {traits.colour, traits.pageColour}) {
            ASSERT_EQ(colour.size(), 7u) << traits.name;
            ASSERT_EQ(colour.find_first_not_of("0123456789abcdef", 1), std::string_view::npos) << traits.name;
        }
        EXPECT_GE(contrastAgainstWhite(traits.pageColour), 3.0) << traits.name;
        EXPECT_TRUE(colours.insert(traits.colour).second) << traits.name;
        EXPECT_TRUE(dashes.insert(traits.dashes).second) << traits.name;
    }
    EXPECT_NEAR(contrastAgainstWhite("#c55a00"), 4.3, 0.05);  // fnv1a's orange, darkened for the page
}

// The text of a document of the project, its manual pages' font changes
// (\fB, \fI, \fP, \fR) and zero-width escapes (\%, \&) left out, so that
// what the page sets in bold reads as the word it is.
std::string documentText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string read;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && (text[i + 1] == '%' || text[i + 1] == '&')) {
            ++i;
        } else if (text[i] == '\\' && i + 2 < text.size() && text[i + 1] == 'f') {
            i += 2;
        } else {
            read += text[i];
        }
    }
    return read;
}

// Whether text names word as a word of its own: not within a longer name,
// as myHash is within myHash2.
bool namesWord(std::string_view text, std::string_view word) {
    const auto partOfAName = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; };
    for (std::size_t at = text.find(word); at != std::string_view::npos; at = text.find(word, at + 1)) {
        const std::size_t end = at + word.size();
        if ((at == 0 || !partOfAName(text[at - 1])) && (end == text.size() || !partOfAName(text[end]))) return true;
    }
    return false;
}

// The README and every manual page name every hash the programs offer, so
// that a hash added to the table is added to what users read of it too.
TEST(hashing, theReadmeAndEveryManualPageNameEveryHash) {
    const std::filesystem::path source = HASHCHAIN_SOURCE_DIR;
    std::vector<std::filesystem::path> documents = {source / "README.md"};
    for (const auto& entry : std::filesystem::directory_iterator(source / "man")) {
        if (entry.path().extension() == ".1") documents.push_back(entry.path());
    }
    EXPECT_GE(documents.size(), 4u);  // the README and the three programs' pages
    for (const std::filesystem::path& document : documents) {
        const std::string text = documentText(document);
        ASSERT_FALSE(text.empty()) << document;
        for (const Hash hash : everyHash) {
            EXPECT_TRUE(namesWord(text, hashName(hash))) << document.filename() << " does not name " << hashName(hash);
        }
    }
}

}  // namespace
