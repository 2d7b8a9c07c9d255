/*
 * Writes a table as a URL fragment and reads one back, so fragmentOf and carriedBy must agree on
 * field names, separators and escaping. Writing escapes each word and then joins them with commas;
 * reading cuts at "&" and "," first and unescapes last, so a separator inside a word survives the
 * trip. Reading stops at the first bad part and explains it in one sentence. The rest supplies
 * prepared tables and repeatable made-up words, and parses the seed that picks those words.
 * Nothing here keeps state between calls.
 */
#include "web/link.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "core/format.h"
#include "core/io.h"
#include "core/sizes.h"

namespace web {

namespace {

// Bytes a fragment holds as they are: RFC 3986's unreserved characters.
bool unreserved(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

// Everything outside the unreserved set is escaped, including "%", "&", "=" and ",", so an encoded
// word can't be mistaken for the fragment's own punctuation.
std::string percentEncoded(std::string_view bytes) {
    std::string text;
    for (const char c : bytes) {
        if (unreserved(c)) {
            text += c;
        } else {
            text += '%';
            // The cast keeps a byte of 0x80 or above from turning negative where char is signed:
            // 0xC3 must reach hex as 195, not -61.
            text += hex(static_cast<unsigned char>(c), 2);
        }
    }
    return text;
}

// Takes either case, and returns -1 for a character that is no hex digit, which percentDecoded
// tests before it combines two digits.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Gives nothing when a "%" lacks two hex digits after it; other bytes pass through unchanged, so
// "+" stays a plus and is not read as a space.
std::optional<std::string> percentDecoded(std::string_view text) {
    std::string bytes;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            bytes += text[i];
            continue;
        }
        // Both digits must lie inside the text: "%41" has size 3 and passes at i = 0, while a cut
        // "%4" has size 2 and fails.
        if (i + 2 >= text.size()) return std::nullopt;
        const int high = hexDigit(text[i + 1]), low = hexDigit(text[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        // For "C3" this is 12 * 16 + 3 = 195. The loop's own step passes the "%", and the i += 2
        // below passes the digits.
        bytes += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return bytes;
}

// The value of field name in a fragment's fields, "name=value&...".
std::optional<std::string_view> field(std::string_view fields, std::string_view name) {
    // The first field of that name wins if it is repeated. When no "&" is left, end is the size,
    // so start becomes size + 1 and the loop ends.
    for (std::size_t start = 0; start <= fields.size();) {
        const std::size_t end = std::min(fields.find('&', start), fields.size());
        const std::string_view item = fields.substr(start, end - start);
        // Requiring "=" right after the name keeps "sizes=3" from answering for "size". "size="
        // gives an empty value, which differs from no field at all.
        if (item.size() > name.size() && item.substr(0, name.size()) == name && item[name.size()] == '=') {
            return item.substr(name.size() + 1);
        }
        start = end + 1;
    }
    return std::nullopt;
}

// Why a fragment carries no table, as the page says it, in one sentence.
std::string noTable(const std::string& why) {
    return "This link holds no table: " + why + ".";
}

// splitmix64 (Steele, Lea and Flood, 2014): a seed's stream, the same everywhere.
std::uint64_t nextOf(std::uint64_t& state) {
    // Advances the caller's state, so each call gives the next number of the stream. The unsigned
    // arithmetic wraps modulo 2^64, which the result relies on.
    std::uint64_t z = (state += 0x9E3779B97F4A7C15u);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return z ^ (z >> 31);
}

}  // namespace

std::string fragmentOf(const CarriedTable& table) {
    std::string words;
    // The comma goes before every word but the first, told by the text still being empty. A table
    // of no words gives "words=" with nothing after it.
    for (const std::string& word : table.words) words.append(words.empty() ? "" : ",").append(percentEncoded(word));
    return "#size=" + decimal(table.size) + "&hash=" + std::string(hashName(table.hash)) +
           "&mode=" + (table.predict ? "predict" : "watch") + "&words=" + words;
}

// Leaves why untouched on success. The fields are views into fragment, and only the decoded words
// are copied out of it.
std::optional<CarriedTable> carriedBy(std::string_view fragment, std::string& why) {
    if (!fragment.empty() && fragment.front() == '#') fragment.remove_prefix(1);
    const std::optional<std::string_view> size = field(fragment, "size"), hash = field(fragment, "hash"),
                                          mode = field(fragment, "mode"), words = field(fragment, "words");
    if (!size || !hash || !words) {
        why = noTable("it needs a size, a hash and words");
        return std::nullopt;
    }
    // The mode is optional: a missing one, or any other than "predict", gives a table that does
    // not ask.
    CarriedTable table{0, Hash::myHash, mode == std::optional<std::string_view>("predict"), {}};
    std::int64_t n = 0;
    const auto [end, error] = std::from_chars(size->data(), size->data() + size->size(), n);
    // Comparing end with the end of the field refuses trailing text such as "10x". The range is
    // tested on 64 bits, before the value is narrowed.
    if (error != std::errc() || end != size->data() + size->size() || !isTableSize(n)) {
        why = noTable("its size is not a whole number " + tableSizeRange());
        return std::nullopt;
    }
    table.size = static_cast<std::int32_t>(n);
    const std::optional<Hash> named = hashNamed(*hash);
    if (!named) {
        why = noTable("its hash is not " + hashNames());
        return std::nullopt;
    }
    table.hash = *named;
    // An empty field means no words, not one empty word. Running while start equals the size lets
    // "cat," yield an empty last item, which is refused below as a cut link.
    for (std::size_t start = 0; !words->empty() && start <= words->size();) {
        const std::size_t stop = std::min(words->find(',', start), words->size());
        std::optional<std::string> word = percentDecoded(words->substr(start, stop - start));
        if (!word || word->empty() || std::any_of(word->begin(), word->end(), isWordSeparator)) {
            why = noTable("its words are cut or garbled");
            return std::nullopt;
        }
        table.words.push_back(std::move(*word));
        start = stop + 1;
    }
    return table;
}

std::optional<std::string> linkProblem(std::size_t length) {
    // A link of exactly 32768 characters is still given.
    if (length <= longestLink) return std::nullopt;
    return "This table's link would be " + decimal(length) + " characters long, more than an address bar takes (" +
           decimal(longestLink) + "): file fewer or shorter words, or share the words themselves.";
}

// Each collision names the head at that moment, the word last put at the front of the bucket: tac
// meets act, not cat. Changing a table's words or their order means redoing its collisions and
// lesson. For the poly31 pair, Aa adds 31 * 65 + 97 = 2112 and BB adds 31 * 66 + 66 = 2112.
std::vector<Sample> samples() {
    return {
        {"Anagrams under myHash2",
         "myHash2 adds the bytes, so the order of the letters does not matter: every anagram lands in one bucket. "
         "Here cat, act and tac share one, listen, silent, enlist and tinsel another, and dog and god a third.",
         {10, Hash::myHash2, false, {"cat", "act", "tac", "listen", "silent", "enlist", "tinsel", "dog", "god"}},
         {{"act", "cat"},
          {"tac", "act"},
          {"silent", "listen"},
          {"enlist", "silent"},
          {"tinsel", "enlist"},
          {"god", "dog"}}},
        {"myHash at 16: only every fourth byte decides",
         "At 16 buckets, a power of two, only the bytes at positions 0, 4, 8, ... decide the bucket: words that "
         "agree on those bytes share one, however the rest differ. Here cat, cow, cup, car and cell, whose only such "
         "byte is their c, share one, and dog, dry, dusk and dim another.",
         {16, Hash::myHash, false, {"cat", "cow", "cup", "car", "cell", "dog", "dry", "dusk", "dim"}},
         {{"cow", "cat"},
          {"cup", "cow"},
          {"car", "cup"},
          {"cell", "car"},
          {"dry", "dog"},
          {"dusk", "dry"},
          {"dim", "dusk"}}},
        {"Aa and BB under poly31",
         "Under poly31, two bytes c d add 31 c + d, as c+1 d-31 do: Aa and BB have one value, and so have AaAa, "
         "AaBB, BBAa and BBBB, the words of four bytes made of them. Words of one value share a bucket at every "
         "size; words of two lengths need not, and here they make two chains.",
         {13, Hash::poly31, false, {"Aa", "BB", "AaAa", "AaBB", "BBAa", "BBBB", "hello"}},
         {{"BB", "Aa"}, {"AaBB", "AaAa"}, {"BBAa", "AaBB"}, {"BBBB", "BBAa"}}},
        {"poly31 at 31: the last letter decides",
         "h = 31 h + b, so at 31 buckets a short word's bucket is its last byte modulo 31: words that end alike "
         "share a bucket. Here cats, dogs, bees and hats share one, cat, dot and hut another, and pen, ten and hen "
         "a third.",
         {31, Hash::poly31, false, {"cats", "dogs", "bees", "hats", "cat", "dot", "hut", "pen", "ten", "hen"}},
         {{"dogs", "cats"},
          {"bees", "dogs"},
          {"hats", "bees"},
          {"dot", "cat"},
          {"hut", "dot"},
          {"ten", "pen"},
          {"hen", "ten"}}},
        {"The README's worked example",
         "Three buckets: act collides with cat in bucket 0, then cat collides with act, and the last cat, equal to "
         "the head, raises its count to 2; dog has bucket 2 to itself.",
         {3, Hash::myHash, false, {"cat", "dog", "act", "cat", "cat"}},
         {{"act", "cat"}, {"cat", "act"}}},
    };
}

// Words have 2 to 7 letters and may repeat. Changing the letters, or the number or order of draws,
// changes the words every seed gives; a larger count only adds words after the same beginning.
std::vector<std::string> practiceWords(std::uint64_t seed, std::size_t count) {
    static constexpr std::string_view consonants = "bcdfghklmnprstvz", vowels = "aeiou";
    std::uint64_t state = seed;
    std::vector<std::string> words;
    for (std::size_t w = 0; w < count; ++w) {
        std::string word;
        const std::uint64_t syllables = 1 + nextOf(state) % 3;
        for (std::uint64_t s = 0; s < syllables; ++s) {
            word += consonants[nextOf(state) % consonants.size()];
            word += vowels[nextOf(state) % vowels.size()];
        }
        // One draw decides whether a closing consonant is added, about one time in three, and a
        // second draw picks it only then.
        if (nextOf(state) % 3 == 0) word += consonants[nextOf(state) % consonants.size()];
        words.push_back(std::move(word));
    }
    return words;
}

std::optional<std::uint64_t> seedOf(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return std::nullopt;
    // For " 42 " first is 1 and the last digit is at 2, so the length is 2 - 1 + 1 = 2. Only
    // spaces are trimmed; a tab fails the digit test.
    text = text.substr(first, text.find_last_not_of(' ') - first + 1);
    if (!std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
    std::uint64_t seed = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seed);
    // A number past 64 bits, such as 18446744073709551616, is reported as out of range and gives
    // nothing instead of wrapping to 0.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return seed;
}

std::string seedRule() {
    // The limit comes from the type seedOf parses into, so the sentence and the parser agree.
    return "A seed is a whole number from 0 to " + decimal(std::numeric_limits<std::uint64_t>::max()) + ".";
}

}  // namespace web
