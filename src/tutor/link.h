// A link that carries a table: the page's address with a fragment that
// holds the size, the hash, the mode and the table's history, each word's
// bytes percent-encoded, so that any word, NUL and invalid UTF-8 included,
// comes back exactly. A fragment never leaves the browser. And the prepared
// tables the page offers, and the words it makes up for practice, each a
// table of the same kind.
//
// A history of filings alone is carried as words=, a word filed for each
// item, as links have always carried it. Any other is carried as ops=, each
// item a word filed, or an operation's ITEM:ARGUMENT as its row
// (tutor/operation.h) names it, such as "delete:WORD", "grow:RULE", and
// "grew:RULE" for a growth the load asked for after the filing before it;
// with the load factor and the rule the table grows by from then on as
// grow-at= and grow-rule=, each when it is not a new table's. A table that
// files by the map's rule says so in file-rule=chain, which a table of
// hashchain's rule, the rule of every link before it, leaves out. No word's
// encoding holds a ":", which is percent-encoded, so that an item with one
// is never a word. The kind of prediction asked is predict=, when it is
// not where the word lands from its bytes ("bucket"), which a link without
// it asks.
//
// A link may carry a plan too, plan=: the operations still to come, done one
// at a time by the page's Next, each item as in ops= but for a growth the
// load asks for, which the load makes again. An operation of the history
// that Next did is "planned:ITEM", so that Undo puts it back in the plan
// after a reload as before it. A table with a plan and no history carries
// the plan alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/hashing.h"
#include "tutor/predict.h"
#include "tutor/session.h"

namespace tutor {

// What a link carries.
struct CarriedTable {
    std::int32_t size;  // the size the table was made with
    Hash hash;
    bool predict;  // the page asks before each word lands
    std::vector<Operation> history;
    Growing growing;
    std::vector<Operation> plan = {};  // the operations still to come, none automatic
    PredictKind predictKind = PredictKind::bucket;
    FilingRule rule = FilingRule::head;  // the rule every filing of the history and the plan files by
};

// The table a session holds, as a link carries it, with its plan and the
// kind of prediction asked.
CarriedTable carriedOf(const Session& session, bool predict, PredictKind predictKind = PredictKind::bucket);

// The plan typed as items, by the dialogue's word rule: each a word filed,
// as it is typed, or an operation's ITEM:ARGUMENT as in a link, unencoded
// (delete:cat, grow:double); nothing, with why set to the sentence that
// says what a plan's items are, when one is none of them.
std::optional<std::vector<Operation>> planTyped(std::string_view text, std::string& why);

// The fragment, "#" and all: #size=10&hash=myHash2&mode=predict&words=cat,d%C3%B8g,
// or #size=10&hash=myHash2&mode=predict&predict=reduce&words=cat
std::string fragmentOf(const CarriedTable& table);

// The table a fragment carries; nothing, with why set to the sentence that
// says so, when it carries none.
std::optional<CarriedTable> carriedBy(std::string_view fragment, std::string& why);

// What a table's link and an exercise's are made of, each defined here
// once: a word's bytes percent-encoded, a field of the fragment, the
// table's settings as fields, an operation as its item.

// The bytes of text as a link holds them: RFC 3986's unreserved characters
// as themselves, every other byte %HH.
std::string percentEncoded(std::string_view bytes);
// The bytes a link's text holds; nothing when a %HH is cut or garbled.
std::optional<std::string> percentDecoded(std::string_view text);
// A word of a link, percent-encoded; nothing when it is cut or garbled, or
// no one word by the dialogue's word rule.
std::optional<std::string> wordOf(std::string_view text);

// A fragment's fields: the fragment without its "#".
std::string_view fieldsOf(std::string_view fragment);
// The value of field name in a fragment's fields, "name=value&...", as it
// is written.
std::optional<std::string_view> fieldOf(std::string_view fields, std::string_view name);
// The value of a field of one value, percent-decoded as every field's is
// (a list's items are decoded each, wordOf, operationOf), so that a link
// that a tool wrote again, "double+1" as "double%2B1", reads the same;
// nothing when the field is not there, and "" when a %HH of it is cut or
// garbled, which no field takes.
std::optional<std::string> valueOf(std::string_view fields, std::string_view name);
// The items of a list field's value, "a,b,c"; none for "".
std::vector<std::string_view> listItems(std::string_view list);

// The table's size and hash as a link's fields, "size=10&hash=myHash2";
// and its settings, each when it is not a new table's ("" when none is):
// the kind of prediction asked, the filing rule and how it grows,
// "&predict=reduce&file-rule=chain&grow-at=0.75&grow-rule=prime".
std::string tableFields(const CarriedTable& table);
std::string settingsFields(const CarriedTable& table);
// Reads the size, hash and settings of a fragment's fields into table;
// false, with why set to the clause that says what is wrong ("its size is
// not ..."), when one is missing or bad.
bool readTableFields(std::string_view fields, CarriedTable& table, std::string& why);

// An operation as an item of ops=: "cat", "delete:cat", "grew:double".
std::string itemOf(const Operation& op);
// The operation an item of ops= (opsItem) or words= stands for; nothing when
// it is cut or garbled. An item of ops= that begins with an operation's
// item and a ":" is that operation; any other item, a word filed.
std::optional<Operation> operationOf(std::string_view item, bool opsItem);

// The next number of a seed's stream, splitmix64 (Steele, Lea and Flood,
// 2014): the same for the same state on every machine.
std::uint64_t nextRandom(std::uint64_t& state);

// The longest link the page gives: about what an address bar takes.
constexpr std::size_t longestLink = std::size_t{32} * 1024;

// Why a link of that many characters is not given; nothing when it may be.
std::optional<std::string> linkProblem(std::size_t length);

// A word that collides with the head of its bucket, as the dialogue writes
// it: "word collides with head".
struct Collision {
    std::string word, head;
};

// A prepared table, and the lesson it shows. The lesson states only what
// the table shows: it names each word of every collision the dialogue
// writes as the table's words are filed, and collisions lists them all, in
// order, for the page's tests to hold against hashchain's transcript.
struct Sample {
    std::string name;
    std::string lesson;
    CarriedTable table;
    std::vector<Collision> collisions;
};

// A table of filings alone, as most prepared tables are, each filed by rule.
CarriedTable filingsOf(std::int32_t size, Hash hash, std::vector<std::string> words,
                       FilingRule rule = FilingRule::head);
// The prepared tables; those whose lesson is an order of events, a growth or
// a delete, are plans, their events to come.
std::vector<Sample> samples();

// count made-up words of a few syllables for a practice table, the same
// for the same seed on every machine.
std::vector<std::string> practiceWords(std::uint64_t seed, std::size_t count);

// The seed a field's text gives, taken exactly: a whole number from 0 to
// 18446744073709551615, in decimal digits with nothing else but spaces
// around them; nothing for any other text.
std::optional<std::uint64_t> seedOf(std::string_view text);

// What a seed is, in a sentence, for a field whose text gives none.
std::string seedRule();

}  // namespace tutor
