#include "tutor/link.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "core/format.h"
#include "core/io.h"
#include "core/sizes.h"
#include "tutor/growth.h"
#include "tutor/operation.h"

namespace tutor {

namespace {

// Bytes a fragment holds as they are: RFC 3986's unreserved characters.
bool unreserved(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Why a fragment carries no table, as the page says it, in one sentence.
std::string noTable(const std::string& why) {
    return "This link holds no table: " + why + ".";
}

}  // namespace

std::string percentEncoded(std::string_view bytes) {
    std::string text;
    for (const char c : bytes) {
        if (unreserved(c)) {
            text += c;
        } else {
            text += '%';
            text += hex(static_cast<unsigned char>(c), 2);
        }
    }
    return text;
}

std::optional<std::string> percentDecoded(std::string_view text) {
    std::string bytes;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            bytes += text[i];
            continue;
        }
        if (i + 2 >= text.size()) return std::nullopt;
        const int high = hexDigit(text[i + 1]), low = hexDigit(text[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        bytes += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return bytes;
}

std::string_view fieldsOf(std::string_view fragment) {
    if (!fragment.empty() && fragment.front() == '#') fragment.remove_prefix(1);
    return fragment;
}

std::optional<std::string_view> fieldOf(std::string_view fields, std::string_view name) {
    for (std::size_t start = 0; start <= fields.size();) {
        const std::size_t end = std::min(fields.find('&', start), fields.size());
        const std::string_view item = fields.substr(start, end - start);
        if (item.size() > name.size() && item.substr(0, name.size()) == name && item[name.size()] == '=') {
            return item.substr(name.size() + 1);
        }
        start = end + 1;
    }
    return std::nullopt;
}

std::uint64_t nextRandom(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15u);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return z ^ (z >> 31);
}

CarriedTable carriedOf(const Session& session, bool predict) {
    return {session.firstSize(), session.hash(), predict, session.history(), session.growing()};
}

CarriedTable filingsOf(std::int32_t size, Hash hash, std::vector<std::string> words) {
    CarriedTable table{size, hash, false, {}, {}};
    for (std::string& word : words) table.history.push_back({Operation::Kind::file, std::move(word)});
    return table;
}

std::optional<std::string> wordOf(std::string_view text) {
    std::optional<std::string> decoded = percentDecoded(text);
    if (!decoded || decoded->empty() || std::any_of(decoded->begin(), decoded->end(), isWordSeparator)) {
        return std::nullopt;
    }
    return decoded;
}

namespace {

// Whether the table grows as a new table does: never, and by the first rule.
bool growsAsNew(const Growing& growing) {
    return !growing.at && growing.rule == Growing{}.rule;
}

bool filingsAlone(const CarriedTable& table) {
    return growsAsNew(table.growing) &&
           std::all_of(table.history.begin(), table.history.end(),
                       [](const Operation& op) { return op.kind == Operation::Kind::file; });
}

// The operation of kind, automatic or not, that an item's argument stands
// for; nothing when it is cut or garbled.
std::optional<Operation> operationOf(Operation::Kind kind, bool automatic, std::string_view argument) {
    Operation op{kind, {}, GrowthRule::doubling, automatic};
    bool read = false;
    switch (traitsOf(kind).argument) {
    case Argument::word: {
        std::optional<std::string> word = wordOf(argument);
        read = word.has_value();
        if (read) op.word = std::move(*word);
        break;
    }
    case Argument::rule: {
        const std::optional<GrowthRule> rule = growthRuleNamed(argument);
        read = rule.has_value();
        if (read) op.rule = *rule;
        break;
    }
    }
    return read ? std::optional<Operation>(std::move(op)) : std::nullopt;
}

// The load factor that text gives, for the prepared tables, which give good ones.
LoadFactor threeDecimals(std::string_view text) {
    std::string why;
    return *loadFactorOf(text, why);
}

// The table of words filed from size buckets under hash, grown as growing
// has it: its history, the growths the load asked for among it.
CarriedTable grownFrom(std::int32_t size, Hash hash, const Growing& growing, const std::vector<std::string>& words) {
    Session session(size, hash);
    session.growAs(growing);
    for (const std::string& word : words) session.file(word);
    return carriedOf(session, false);
}

CarriedTable withDeleted(CarriedTable table, std::string word) {
    table.history.push_back({Operation::Kind::remove, std::move(word)});
    return table;
}

}  // namespace

std::string itemOf(const Operation& op) {
    const OperationTraits& traits = traitsOf(op.kind);
    std::string argument;
    switch (traits.argument) {
    case Argument::word: argument = percentEncoded(op.word); break;
    case Argument::rule: argument = traitsOf(op.rule).name; break;
    }
    const std::string_view item = op.automatic ? traits.automaticItem : traits.item;
    return item.empty() ? argument : std::string(item) + ":" + argument;
}

std::optional<Operation> operationOf(std::string_view item, bool opsItem) {
    const std::size_t colon = opsItem ? item.find(':') : std::string_view::npos;
    if (colon != std::string_view::npos) {
        const std::string_view named = item.substr(0, colon), argument = item.substr(colon + 1);
        for (const OperationTraits& traits : operationTraits) {
            if (!traits.item.empty() && named == traits.item) return operationOf(traits.kind, false, argument);
            if (!traits.automaticItem.empty() && named == traits.automaticItem) {
                return operationOf(traits.kind, true, argument);
            }
        }
    }
    return operationOf(Operation::Kind::file, false, item);
}

std::vector<std::string_view> itemsOf(std::string_view list) {
    std::vector<std::string_view> items;
    for (std::size_t start = 0; !list.empty() && start <= list.size();) {
        const std::size_t stop = std::min(list.find(',', start), list.size());
        items.push_back(list.substr(start, stop - start));
        start = stop + 1;
    }
    return items;
}

std::string tableFields(const CarriedTable& table) {
    return "size=" + decimal(table.size) + "&hash=" + std::string(hashName(table.hash));
}

std::string growthFields(const CarriedTable& table) {
    std::string fields;
    if (table.growing.at) fields += "&grow-at=" + loadFactorText(*table.growing.at);
    if (!growsAsNew(table.growing)) fields += "&grow-rule=" + std::string(traitsOf(table.growing.rule).name);
    return fields;
}

bool readTableFields(std::string_view fields, CarriedTable& table, std::string& why) {
    const std::optional<std::string_view> size = fieldOf(fields, "size"), hash = fieldOf(fields, "hash"),
                                          growAt = fieldOf(fields, "grow-at"), growRule = fieldOf(fields, "grow-rule");
    if (!size || !hash) {
        why = "it needs a size and a hash";
        return false;
    }
    std::int64_t n = 0;
    const auto [end, error] = std::from_chars(size->data(), size->data() + size->size(), n);
    if (error != std::errc() || end != size->data() + size->size() || !isTableSize(n)) {
        why = "its size is not a whole number " + tableSizeRange();
        return false;
    }
    table.size = static_cast<std::int32_t>(n);
    const std::optional<Hash> named = hashNamed(*hash);
    if (!named) {
        why = "its hash is not " + hashNames();
        return false;
    }
    table.hash = *named;
    if (growAt) {
        std::string ignored;
        table.growing.at = loadFactorOf(*growAt, ignored);
        if (!table.growing.at) {
            why = "its load factor is not " + std::string(loadFactorRange);
            return false;
        }
    }
    if (growRule) {
        const std::optional<GrowthRule> rule = growthRuleNamed(*growRule);
        if (!rule) {
            why = "its growth rule is not " + growthRuleNames();
            return false;
        }
        table.growing.rule = *rule;
    }
    return true;
}

std::string fragmentOf(const CarriedTable& table) {
    const bool words = filingsAlone(table);
    std::string items;
    for (const Operation& op : table.history) items.append(items.empty() ? "" : ",").append(itemOf(op));
    const std::string fragment =
        "#" + tableFields(table) + "&mode=" + (table.predict ? "predict" : "watch") + growthFields(table);
    return fragment + (words ? "&words=" : "&ops=") + items;
}

std::optional<CarriedTable> carriedBy(std::string_view fragment, std::string& why) {
    fragment = fieldsOf(fragment);
    const auto refused = [&](const std::string& reason) -> std::optional<CarriedTable> {
        why = noTable(reason);
        return std::nullopt;
    };
    const std::optional<std::string_view> mode = fieldOf(fragment, "mode"), words = fieldOf(fragment, "words"),
                                          ops = fieldOf(fragment, "ops");
    if (!fieldOf(fragment, "size") || !fieldOf(fragment, "hash") || (!words && !ops)) {
        return refused("it needs a size, a hash and words");
    }
    CarriedTable table{0, Hash::myHash, mode == std::optional<std::string_view>("predict"), {}, {}};
    std::string reason;
    if (!readTableFields(fragment, table, reason)) return refused(reason);
    for (const std::string_view item : itemsOf(ops ? *ops : *words)) {
        std::optional<Operation> op = operationOf(item, ops.has_value());
        if (!op) {
            return refused(ops ? "its operations are cut or garbled" : "its words are cut or garbled");
        }
        table.history.push_back(std::move(*op));
    }
    return table;
}

std::optional<std::string> linkProblem(std::size_t length) {
    if (length <= longestLink) return std::nullopt;
    return "This table's link would be " + decimal(length) + " characters long, more than an address bar takes (" +
           decimal(longestLink) + "): file fewer or shorter words, or share the words themselves.";
}

std::vector<Sample> samples() {
    // Words that share their first byte and no other at a position 4k: at 16
    // buckets, myHash files them by that byte alone.
    const std::vector<std::string> firstBytesAlike = {"cat", "cow", "cup", "car", "cell", "dog", "dry", "dusk", "dim"};
    const std::vector<Collision> firstBytesCollisions = {{"cow", "cat"},  {"cup", "cow"}, {"car", "cup"},
                                                         {"cell", "car"}, {"dry", "dog"}, {"dusk", "dry"},
                                                         {"dim", "dusk"}};
    return {
        {"Anagrams under myHash2",
         "myHash2 adds the bytes, so the order of the letters does not matter: every anagram lands in one bucket. "
         "Here cat, act and tac share one, listen, silent, enlist and tinsel another, and dog and god a third.",
         filingsOf(10, Hash::myHash2, {"cat", "act", "tac", "listen", "silent", "enlist", "tinsel", "dog", "god"}),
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
         filingsOf(16, Hash::myHash, {"cat", "cow", "cup", "car", "cell", "dog", "dry", "dusk", "dim"}),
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
         filingsOf(13, Hash::poly31, {"Aa", "BB", "AaAa", "AaBB", "BBAa", "BBBB", "hello"}),
         {{"BB", "Aa"}, {"AaBB", "AaAa"}, {"BBAa", "AaBB"}, {"BBBB", "BBAa"}}},
        {"poly31 at 31: the last letter decides",
         "h = 31 h + b, so at 31 buckets a short word's bucket is its last byte modulo 31: words that end alike "
         "share a bucket. Here cats, dogs, bees and hats share one, cat, dot and hut another, and pen, ten and hen "
         "a third.",
         filingsOf(31, Hash::poly31, {"cats", "dogs", "bees", "hats", "cat", "dot", "hut", "pen", "ten", "hen"}),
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
         filingsOf(3, Hash::myHash, {"cat", "dog", "act", "cat", "cat"}),
         {{"act", "cat"}, {"cat", "act"}}},
        {"myHash2 grown by doubling: still on its squares",
         "myHash2 reaches only the squares modulo the size. Growing at a load factor of 0.5, the table doubles from "
         "10 buckets to 20, then 40; even at 40 its squares reach 9 buckets, and the 14 words land on 7 of them. "
         "Before the first growth, act collides with cat, god with dog, and pig with god.",
         grownFrom(10, Hash::myHash2, {threeDecimals("0.5"), GrowthRule::doubling},
                   {"cat", "act", "dog", "god", "hen", "pig", "cow", "ram", "yak", "elk", "emu", "owl", "bat", "bee"}),
         {{"act", "cat"}, {"god", "dog"}, {"pig", "god"}}},
        {"myHash doubled from 16: the first byte still decides",
         "At 16 buckets, a power of two, only the bytes at positions 0, 4, 8, ... decide the bucket: cow, cup, car "
         "and cell collide in the bucket of cat, and dry, dusk and dim in that of dog. Growing at a load factor of "
         "0.5, the table doubles to 32, another power of two, and the two chains move whole: their first bytes "
         "still decide.",
         grownFrom(16, Hash::myHash, {threeDecimals("0.5"), GrowthRule::doubling}, firstBytesAlike),
         firstBytesCollisions},
        {"myHash grown to a prime from 16: every byte counts again",
         "The same nine words at 16 buckets: cow, cup, car and cell collide in the bucket of cat, and dry, dusk and "
         "dim in that of dog. Grown by the rule prime to 37 buckets, no power of two, every byte counts again, and "
         "the nine words land in nine buckets.",
         grownFrom(16, Hash::myHash, {threeDecimals("0.5"), GrowthRule::prime}, firstBytesAlike), firstBytesCollisions},
        {"A delete that leaves a second node of its word",
         "Filing compares the head alone: act collides with cat, then cat collides with act and is filed again, at "
         "the head, so bucket 0 holds cat twice. Deleting cat walks the chain from the head and unlinks the first "
         "node of cat it meets; the older one stays further down.",
         withDeleted(filingsOf(3, Hash::myHash, {"cat", "dog", "act", "cat"}), "cat"),
         {{"act", "cat"}, {"cat", "act"}}},
    };
}

std::vector<std::string> practiceWords(std::uint64_t seed, std::size_t count) {
    static constexpr std::string_view consonants = "bcdfghklmnprstvz", vowels = "aeiou";
    std::uint64_t state = seed;
    std::vector<std::string> words;
    for (std::size_t w = 0; w < count; ++w) {
        std::string word;
        const std::uint64_t syllables = 1 + nextRandom(state) % 3;
        for (std::uint64_t s = 0; s < syllables; ++s) {
            word += consonants[nextRandom(state) % consonants.size()];
            word += vowels[nextRandom(state) % vowels.size()];
        }
        if (nextRandom(state) % 3 == 0) word += consonants[nextRandom(state) % consonants.size()];
        words.push_back(std::move(word));
    }
    return words;
}

std::optional<std::uint64_t> seedOf(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return std::nullopt;
    text = text.substr(first, text.find_last_not_of(' ') - first + 1);
    if (!std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
    std::uint64_t seed = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seed);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return seed;
}

std::string seedRule() {
    return "A seed is a whole number from 0 to " + decimal(std::numeric_limits<std::uint64_t>::max()) + ".";
}

}  // namespace tutor
