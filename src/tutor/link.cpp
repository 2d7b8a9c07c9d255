#include "tutor/link.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>

#include "core/format.h"
#include "core/io.h"
#include "core/layout.h"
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

// "head or chain", for messages.
std::string filingRuleNames() {
    std::array<std::string_view, filingRules.size()> names;
    std::transform(filingRules.begin(), filingRules.end(), names.begin(),
                   [](const FilingRuleTraits& t) { return t.name; });
    return listed(names, " or ");
}

// Reads the setting a field's value names, when the field is there, by
// named; false, with why set to what it is not (of names), when it names
// none.
template <typename Setting>
bool readNamed(const std::optional<std::string>& value, std::optional<Setting> (*named)(std::string_view),
               std::string_view what, const std::string& names, Setting& setting, std::string& why) {
    if (!value) return true;
    const std::optional<Setting> read = named(*value);
    if (!read) {
        why = "its " + std::string(what) + " is not " + names;
        return false;
    }
    setting = *read;
    return true;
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

std::optional<std::string> wordOf(std::string_view text) {
    std::optional<std::string> decoded = percentDecoded(text);
    if (!decoded || decoded->empty() || std::any_of(decoded->begin(), decoded->end(), isWordSeparator)) {
        return std::nullopt;
    }
    return decoded;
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

std::optional<std::string> valueOf(std::string_view fields, std::string_view name) {
    const std::optional<std::string_view> field = fieldOf(fields, name);
    if (!field) return std::nullopt;
    return percentDecoded(*field).value_or("");
}

std::vector<std::string_view> listItems(std::string_view list) {
    std::vector<std::string_view> items;
    for (std::size_t start = 0; !list.empty() && start <= list.size();) {
        const std::size_t stop = std::min(list.find(',', start), list.size());
        items.push_back(list.substr(start, stop - start));
        start = stop + 1;
    }
    return items;
}

std::uint64_t nextRandom(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15u);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return z ^ (z >> 31);
}

CarriedTable carriedOf(const Session& session, bool predict, PredictKind predictKind) {
    return {session.firstSize(), session.hash(), predict,     session.history(),
            session.growing(),   session.plan(), predictKind, session.filingRule()};
}

namespace {

std::vector<Operation> filings(std::vector<std::string> words) {
    std::vector<Operation> ops;
    ops.reserve(words.size());
    for (std::string& word : words) ops.push_back({Operation::Kind::file, std::move(word)});
    return ops;
}

}  // namespace

CarriedTable filingsOf(std::int32_t size, Hash hash, std::vector<std::string> words, FilingRule rule) {
    return {.size = size,
            .hash = hash,
            .predict = false,
            .history = filings(std::move(words)),
            .growing = {},
            .rule = rule};
}

namespace {

// The item of ops= that marks an operation of the history done from a plan: "planned:ITEM".
constexpr std::string_view plannedItem = "planned";

// Whether the table grows as a new table does: never, and by the first rule.
bool growsAsNew(const Growing& growing) {
    return !growing.at && growing.rule == Growing{}.rule;
}

bool filingsAlone(const CarriedTable& table) {
    return growsAsNew(table.growing) &&
           std::all_of(table.history.begin(), table.history.end(),
                       [](const Operation& op) { return op.kind == Operation::Kind::file && !op.planned; });
}

}  // namespace

std::string itemOf(const Operation& op) {
    const OperationTraits& traits = traitsOf(op.kind);
    const std::string argument = argumentText(op, percentEncoded);
    const std::string_view item = op.automatic ? traits.automaticItem : traits.item;
    std::string written = item.empty() ? argument : std::string(item) + ":" + argument;
    return op.planned ? std::string(plannedItem) + ":" + written : written;
}

namespace {

// The items of ops, "A,B,C".
std::string itemsOf(const std::vector<Operation>& ops) {
    std::string items;
    for (const Operation& op : ops) items.append(items.empty() ? "" : ",").append(itemOf(op));
    return items;
}

// The operation of kind, automatic or not, that an item's argument stands
// for, its word percent-encoded or, typed, as it is; nothing when it is cut
// or garbled.
std::optional<Operation> operationOf(Operation::Kind kind, bool automatic, std::string_view argument,
                                     bool encoded = true) {
    Operation op{kind, {}, GrowthRule::doubling, automatic};
    bool read = false;
    switch (traitsOf(kind).argument) {
    case Argument::word: {
        std::optional<std::string> word = encoded            ? wordOf(argument)
                                          : argument.empty() ? std::nullopt
                                                             : std::optional<std::string>(argument);
        read = word.has_value();
        if (read) op.word = std::move(*word);
        break;
    }
    case Argument::rule: {
        const std::optional<GrowthRule> rule =
            growthRuleNamed(encoded ? percentDecoded(argument).value_or("") : std::string(argument));
        read = rule.has_value();
        if (read) op.rule = *rule;
        break;
    }
    }
    return read ? std::optional<Operation>(std::move(op)) : std::nullopt;
}

// The row whose item, or with automatic set whose automatic item, is named;
// nullptr for none.
const OperationTraits* rowNamed(std::string_view named, bool& automatic) {
    for (const OperationTraits& traits : operationTraits) {
        automatic = !traits.automaticItem.empty() && named == traits.automaticItem;
        if (automatic || (!traits.item.empty() && named == traits.item)) return &traits;
    }
    return nullptr;
}

}  // namespace

std::optional<Operation> operationOf(std::string_view item, bool opsItem) {
    const std::size_t colon = opsItem ? item.find(':') : std::string_view::npos;
    if (colon != std::string_view::npos && item.substr(0, colon) == plannedItem) {
        std::optional<Operation> op = operationOf(item.substr(colon + 1), true);
        if (!op || op->automatic || op->planned) return std::nullopt;
        op->planned = true;
        return op;
    }
    bool automatic = false;
    const OperationTraits* row = colon == std::string_view::npos ? nullptr : rowNamed(item.substr(0, colon), automatic);
    if (row != nullptr) return operationOf(row->kind, automatic, item.substr(colon + 1));
    return operationOf(Operation::Kind::file, false, item);
}

namespace {

// The operations of a field's items, "A,B,C", each of ops= or of words=;
// nothing when one is cut or garbled.
std::optional<std::vector<Operation>> operationsOf(std::string_view items, bool opsItems) {
    std::vector<Operation> ops;
    for (const std::string_view item : listItems(items)) {
        std::optional<Operation> op = tutor::operationOf(item, opsItems);
        if (!op) return std::nullopt;
        ops.push_back(std::move(*op));
    }
    return ops;
}

// Whether ops may be a plan: none of them a growth the load asks for, nor one done already.
bool plannable(const std::vector<Operation>& ops) {
    return std::none_of(ops.begin(), ops.end(), [](const Operation& op) { return op.automatic || op.planned; });
}

// What a plan's items are, for one typed that is none of them: "A plan's
// items are words to file, delete:WORD and grow:RULE (RULE: double,
// double+1 or prime), not "grow:triple"."
std::string planItemsRule(std::string_view typed) {
    std::vector<std::string> items = {"words to file"};
    bool rules = false;
    for (const OperationTraits& traits : operationTraits) {
        if (traits.item.empty()) continue;
        items.push_back(std::string(traits.item) + (traits.argument == Argument::word ? ":WORD" : ":RULE"));
        rules = rules || traits.argument == Argument::rule;
    }
    std::string said = "A plan's items are " + listed(items, " and ");
    if (rules) said += " (RULE: " + growthRuleNames() + ")";
    return said + ", not " + quotedInSentence(typed) + ".";
}

// The operation an item typed for a plan stands for: an operation's item, a
// ":" and its argument as typed, or a word filed; nothing when it names an
// operation but is none a plan may hold, a lookup's item, as an exercise
// has it, or the mark of an operation Next did, as a link has it.
std::optional<Operation> plannedOf(std::string_view typed) {
    const std::size_t colon = typed.find(':');
    const std::string_view named = colon == std::string_view::npos ? std::string_view() : typed.substr(0, colon);
    if (colon != std::string_view::npos && (named == lookupItem || named == plannedItem)) return std::nullopt;
    bool automatic = false;
    const OperationTraits* row = colon == std::string_view::npos ? nullptr : rowNamed(named, automatic);
    if (row == nullptr) return Operation{Operation::Kind::file, std::string(typed)};
    if (automatic) return std::nullopt;  // the load's to ask for, never a plan's
    return operationOf(row->kind, false, typed.substr(colon + 1), false);
}

// The load factor that text gives, for the prepared tables, which give good ones.
LoadFactor threeDecimals(std::string_view text) {
    std::string why;
    return *loadFactorOf(text, why);
}

// An empty table of size buckets under hash, growing as growing has it,
// with words to file as its plan: the load grows it after the filing that
// passes it.
CarriedTable plannedFilings(std::int32_t size, Hash hash, const Growing& growing, std::vector<std::string> words) {
    return {size, hash, false, {}, growing, filings(std::move(words))};
}

CarriedTable withPlan(CarriedTable table, std::vector<Operation> plan) {
    table.plan = std::move(plan);
    return table;
}

}  // namespace

std::string tableFields(const CarriedTable& table) {
    return "size=" + decimal(table.size) + "&hash=" + std::string(hashName(table.hash));
}

std::string settingsFields(const CarriedTable& table) {
    std::string fields;
    if (table.predictKind != PredictKind::bucket) {
        fields += "&predict=" + std::string(predictKindName(table.predictKind));
    }
    if (table.rule != FilingRule::head) fields += "&file-rule=" + std::string(traitsOf(table.rule).name);
    if (table.growing.at) fields += "&grow-at=" + loadFactorText(*table.growing.at);
    if (!growsAsNew(table.growing)) fields += "&grow-rule=" + std::string(traitsOf(table.growing.rule).name);
    return fields;
}

bool readTableFields(std::string_view fields, CarriedTable& table, std::string& why) {
    const std::optional<std::string> size = valueOf(fields, "size"), hash = valueOf(fields, "hash"),
                                     asked = valueOf(fields, "predict"), fileRule = valueOf(fields, "file-rule"),
                                     growAt = valueOf(fields, "grow-at"), growRule = valueOf(fields, "grow-rule");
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
    if (!readNamed(hash, hashNamed, "hash", hashNames(), table.hash, why) ||
        !readNamed(asked, predictKindNamed, "prediction", predictKindNames(), table.predictKind, why) ||
        !readNamed(fileRule, filingRuleNamed, "filing rule", filingRuleNames(), table.rule, why)) {
        return false;
    }
    if (growAt) {
        std::string ignored;
        table.growing.at = loadFactorOf(*growAt, ignored);
        if (!table.growing.at) {
            why = "its load factor is not " + std::string(loadFactorRange);
            return false;
        }
    }
    return readNamed(growRule, growthRuleNamed, "growth rule", growthRuleNames(), table.growing.rule, why);
}

std::optional<std::vector<Operation>> planTyped(std::string_view text, std::string& why) {
    std::vector<Operation> plan;
    InputSource in = InputSource::fromBytes(text);
    for (std::string typed; in.readWord(typed) == InputSource::Status::Ok;) {
        std::optional<Operation> op = plannedOf(typed);
        if (!op) {
            why = planItemsRule(typed);
            return std::nullopt;
        }
        plan.push_back(std::move(*op));
    }
    return plan;
}

std::string fragmentOf(const CarriedTable& table) {
    const bool words = filingsAlone(table);
    std::string fragment =
        "#" + tableFields(table) + "&mode=" + (table.predict ? "predict" : "watch") + settingsFields(table);
    if (!table.history.empty() || table.plan.empty()) {
        fragment += (words ? "&words=" : "&ops=") + itemsOf(table.history);
    }
    if (!table.plan.empty()) fragment += "&plan=" + itemsOf(table.plan);
    return fragment;
}

std::optional<CarriedTable> carriedBy(std::string_view fragment, std::string& why) {
    fragment = fieldsOf(fragment);
    const auto refused = [&](const std::string& reason) -> std::optional<CarriedTable> {
        why = noTable(reason);
        return std::nullopt;
    };
    const std::optional<std::string_view> words = fieldOf(fragment, "words"), ops = fieldOf(fragment, "ops"),
                                          plan = fieldOf(fragment, "plan");
    if (!fieldOf(fragment, "size") || !fieldOf(fragment, "hash") || (!words && !ops && !plan)) {
        return refused("it needs a size, a hash and words");
    }
    CarriedTable table{0, Hash::myHash, valueOf(fragment, "mode") == "predict", {}, {}};
    std::string reason;
    if (!readTableFields(fragment, table, reason)) return refused(reason);
    if (ops || words) {
        std::optional<std::vector<Operation>> history = operationsOf(ops ? *ops : *words, ops.has_value());
        if (!history) return refused(ops ? "its operations are cut or garbled" : "its words are cut or garbled");
        table.history = std::move(*history);
    }
    if (plan) {
        std::optional<std::vector<Operation>> planned = operationsOf(*plan, true);
        if (!planned || !plannable(*planned)) return refused("its plan is cut or garbled");
        table.plan = std::move(*planned);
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
        {"sum at 2000: anagrams together, short words in the low buckets",
         "sum adds the bytes' codes, so the order of the letters does not matter, and at 2000 buckets none of these "
         "sums is reduced: each word lands in the bucket of its sum. Here cat, act and tac share bucket 312, dog and "
         "god 314, ant and tan 323, and listen and silent 655; the words of three letters all land from 300 to 323, "
         "and every bucket below 300 or above 655 stays empty.",
         filingsOf(2000, Hash::sum, {"cat", "act", "tac", "dog", "god", "bee", "ant", "tan", "listen", "silent"}),
         {{"act", "cat"}, {"tac", "act"}, {"god", "dog"}, {"tan", "ant"}, {"silent", "listen"}}},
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
         "Before the first growth, act collides with cat, god with dog, and pig with god. Next files the words one "
         "at a time into the empty table, which grows after the filing that passes the load.",
         plannedFilings(
             10, Hash::myHash2, {threeDecimals("0.5"), GrowthRule::doubling},
             {"cat", "act", "dog", "god", "hen", "pig", "cow", "ram", "yak", "elk", "emu", "owl", "bat", "bee"}),
         {{"act", "cat"}, {"god", "dog"}, {"pig", "god"}}},
        {"myHash doubled from 16: the first byte still decides",
         "At 16 buckets, a power of two, only the bytes at positions 0, 4, 8, ... decide the bucket: cow, cup, car "
         "and cell collide in the bucket of cat, and dry, dusk and dim in that of dog. Growing at a load factor of "
         "0.5, the table doubles to 32, another power of two, and the two chains move whole: their first bytes "
         "still decide. Next files the words one at a time into the empty table, which grows after the filing that "
         "passes the load.",
         plannedFilings(16, Hash::myHash, {threeDecimals("0.5"), GrowthRule::doubling}, firstBytesAlike),
         firstBytesCollisions},
        {"myHash grown to a prime from 16: every byte counts again",
         "The same nine words at 16 buckets: cow, cup, car and cell collide in the bucket of cat, and dry, dusk and "
         "dim in that of dog. Grown by the rule prime to 37 buckets, no power of two, every byte counts again, and "
         "the nine words land in nine buckets. Next files the words one at a time into the empty table, which grows "
         "after the filing that passes a load of 0.5.",
         plannedFilings(16, Hash::myHash, {threeDecimals("0.5"), GrowthRule::prime}, firstBytesAlike),
         firstBytesCollisions},
        {"A map counts a word wherever it stands",
         "Filed by a map's rule, each word walks its chain: act collides with cat in bucket 0 and becomes its head, "
         "and the second cat, found further down, raises the count of cat to 2. hashchain compares the head alone, "
         "so it would file that cat again, as a new head, and its transcript stops there. The table opens with cat "
         "and act filed: Next files cat again.",
         withPlan(filingsOf(3, Hash::myHash, {"cat", "act"}, FilingRule::chain), {{Operation::Kind::file, "cat"}}),
         {{"act", "cat"}}},
        {"A delete that leaves a second node of its word",
         "Filing compares the head alone: act collides with cat, then cat collides with act and is filed again, at "
         "the head, so bucket 0 holds cat twice. Deleting cat walks the chain from the head and unlinks the first "
         "node of cat it meets; the older one stays further down. The table opens with cat, dog and act filed: Next "
         "files cat again, then deletes it.",
         withPlan(filingsOf(3, Hash::myHash, {"cat", "dog", "act"}),
                  {{Operation::Kind::file, "cat"}, {Operation::Kind::remove, "cat"}}),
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
