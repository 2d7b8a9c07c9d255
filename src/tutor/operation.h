// The operations a student does to the page's table, each one row of
// operationTraits: its name, its item in a link, what it takes, what Undo
// says of it, and the page's controls that ask for it. What an operation
// does is Session's; what the page shows of it, PageTable's and the
// page's. A lookup changes nothing, is kept in no history, and is no
// operation.
//
// To add an operation:
//   - its Kind and its row below, in the order of Kind; an argument of a
//     kind of its own is an Argument, whose form in a link's item the
//     build then asks link.cpp for;
//   - what it does: Session's function for it and its cases in
//     Session::apply and Session::applyQuietly, which the build asks for;
//   - what the page asks of it: PageTable's function for it, bound in
//     bindings.cpp and wrapped in hashchain.js; its intent in the table's
//     part (page-table.js), bound in page.js to its button, which
//     page.html holds with the ids its row names.
// Its name in the module's answers, its item in a link, Undo's sentence,
// what the page's Next says of it, whether it works on a word, and
// whether its controls wait while words are filed all come from its row.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "tutor/growth.h"

namespace tutor {

// One operation of a session's history.
struct Operation {
    enum class Kind {
        file,    // the word filed, as the dialogue files it
        remove,  // one count of the word deleted
        grow,    // the table grown by the rule
    };
    Kind kind;
    std::string word;                        // for an operation that takes a word
    GrowthRule rule = GrowthRule::doubling;  // for grow
    bool automatic = false;                  // for grow: asked for by the load, after the filing before it
    bool planned = false;                    // done by Next, from the plan: Undo puts it back first in the plan
};

// What an operation takes, written in its item in a link after the ":".
enum class Argument {
    word,  // a word, percent-encoded
    rule,  // a growth rule, by its name
};

struct OperationTraits {
    Operation::Kind kind;
    std::string_view name;  // as the module's answers name it
    // Its item in a link's ops=, "ITEM:ARGUMENT", or its argument alone
    // when item is "", as words= carries filings; automaticItem names one
    // the load asked for, "" for an operation the load never asks for.
    std::string_view item;
    std::string_view automaticItem;
    Argument argument;
    std::string_view undone;  // what a screen reader is told once Undo takes it back
    // What the page's Next says of it, before its argument: "file" for
    // Next: file "act", "grow by" for Next: grow by double.
    std::string_view verb;
    // The page's controls of it, by their ids: the button that asks for it,
    // the field it takes its word or its setting from, and the sentence of
    // what it did ("" for none).
    std::string_view button;
    std::string_view field;
    std::string_view result;
    // Whether it joins the queue behind the words waiting, as a filing
    // does; the controls of any other wait while words are filed, as it
    // would act on a table that is still changing.
    bool queued;
};

inline constexpr std::array<OperationTraits, 3> operationTraits = {{
    {.kind = Operation::Kind::file,
     .name = "file",
     .item = "",
     .automaticItem = "",
     .argument = Argument::word,
     .undone = "The last word is taken back.",
     .verb = "file",
     .button = "file-words",
     .field = "word",
     .result = "",
     .queued = true},
    {.kind = Operation::Kind::remove,
     .name = "delete",
     .item = "delete",
     .automaticItem = "",
     .argument = Argument::word,
     .undone = "The last delete is taken back.",
     .verb = "delete",
     .button = "delete-word",
     .field = "delete",
     .result = "delete-result",
     .queued = false},
    {.kind = Operation::Kind::grow,
     .name = "grow",
     .item = "grow",
     .automaticItem = "grew",
     .argument = Argument::rule,
     .undone = "The last growth is taken back.",
     .verb = "grow by",
     .button = "grow-now",
     .field = "grow-at",
     .result = "grow-result",
     .queued = false},
}};

constexpr const OperationTraits& traitsOf(Operation::Kind kind) {
    return operationTraits[static_cast<std::size_t>(kind)];
}

static_assert(
    [] {
        for (std::size_t k = 0; k < operationTraits.size(); ++k) {
            if (static_cast<std::size_t>(operationTraits[k].kind) != k) return false;
        }
        return true;
    }(),
    "the rows are in the order of Operation::Kind");

constexpr bool takesWord(Operation::Kind kind) {
    return traitsOf(kind).argument == Argument::word;
}

// A lookup is no operation, but an exercise asks for one among its
// operations: in its ops=, as this item and a ":" before its word, as
// "find:cat".
inline constexpr std::string_view lookupItem = "find";

static_assert(
    [] {
        for (const OperationTraits& traits : operationTraits) {
            if (traits.item == lookupItem || traits.automaticItem == lookupItem) return false;
        }
        return true;
    }(),
    "no operation's item is the lookup's");
// The argument of op as text: its word as shownWord(word) shows it, or its
// growth rule's name.
template <typename ShownWord>
std::string argumentText(const Operation& op, ShownWord shownWord) {
    switch (traitsOf(op.kind).argument) {
    case Argument::word: return shownWord(op.word);
    case Argument::rule: return std::string(traitsOf(op.rule).name);
    }
    return {};
}

}  // namespace tutor
