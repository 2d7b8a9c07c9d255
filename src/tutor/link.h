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
