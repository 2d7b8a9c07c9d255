// An exercise: what a teacher sets from the page's table, and the link
// that carries it to each student. It holds the table's settings (its
// size, hash, filing rule and growth, and the kind of question where a word
// lands is, as a table's link has them), the tasks in order
// (each an operation of the table's, a word filed, deleted or the table
// grown, or a lookup, which changes nothing), the seed each student's
// words are drawn from, whether they are (tutor/assignment.h), and when a
// student is told whether an answer is right.
//
// Its link's fragment is a table's link's, with fields of its own around
// it, each word percent-encoded as link.cpp encodes it:
//   #exercise=1&title=Chains%20at%207&size=7&hash=myHash&ops=cat,dog,
//   find:cat,delete:dog,grow:double&seed=42&variant=on&feedback=each
// exercise= names the form, 1; ops= holds each operation as its item in a
// table's link and each lookup as "find:WORD" (tutor/operation.h). A link
// with no title, variant or feedback takes the default of each; a link of
// another form, or with a field that is bad, holds no exercise, and says
// why in one sentence, as a table's link does. The exercise's identity is
// a digest of its link as the page writes it, so that two links that
// differ only in the order of their fields are one exercise.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "tutor/link.h"
#include "tutor/operation.h"
#include "tutor/session.h"

namespace tutor {

// When a student is told whether an answer is right.
enum class Feedback {
    each,  // the verdict and its slip after every answer, then the steps
    end,   // nothing until the receipt
};

struct FeedbackTraits {
    Feedback feedback;
    std::string_view name;  // as the page and a link name it
    std::string_view said;  // when the student is told, in a few words
};

inline constexpr std::array<FeedbackTraits, 2> feedbacks = {{
    {Feedback::each, "each", "after each answer, with its slip"},
    {Feedback::end, "end", "only in the receipt"},
}};

constexpr const FeedbackTraits& traitsOf(Feedback feedback) {
    return feedbacks[static_cast<std::size_t>(feedback)];
}

// The feedback of that name, or nothing.
std::optional<Feedback> feedbackNamed(std::string_view name);

// The feedbacks' names in a sentence: "each or end".
std::string feedbackNames();

// A lookup the student does: it changes nothing.
struct Find {
    std::string word;
};

// What the student does at one point of an exercise.
using Task = std::variant<Operation, Find>;

// The word a task works on; nothing for a growth.
std::optional<std::string_view> taskWord(const Task& task);

struct Exercise {
    std::string title;
    // The table's size, hash and growth, and the kind of question where a
    // word lands is; its history is empty, the tasks hold it.
    CarriedTable settings;
    std::vector<Task> tasks;
    std::uint64_t seed;
    bool variant;  // each student's words are their own, drawn from the seed and their name
    Feedback feedback;
};

// The most tasks an exercise holds, so that a receipt stays short to read.
constexpr std::size_t mostTasks = 50;
// The most bytes of a title, and of a student's name, so that each fits on
// a line of a receipt.
constexpr std::size_t longestTitle = 60;

// Text with each Unicode space that a mail program or a word processor
// writes for a space (U+00A0 no-break, U+1680, U+2000 to U+200A, U+202F,
// U+205F, U+3000) an ASCII space, and each line or paragraph separator
// (U+2028, U+2029) a line's end.
std::string asciiSpaced(std::string_view text);

// Text as a title or a name is kept: asciiSpaced, each run of whitespace
// one space, and none before or after.
std::string normalText(std::string_view text);

// Why text, normal, is no title, or no name (what names it, "A title"): too
// long, not plain text, or not read back as it is from a receipt's line;
// nothing when it is one.
std::optional<std::string> lineProblem(std::string_view text, std::string_view what);

// The title an exercise of that table has when it is given none.
std::string defaultTitle(const CarriedTable& settings);

// A lookup done on the table once before operations of its history were
// done, as the page keeps them.
struct FindAt {
    std::size_t before;
    std::string word;
};

// How an exercise made of a table asks: its title, its seed, whether each
// student's words are their own, when a student is told, and the kind of
// question where a word lands is (its bucket, or the reduction of its
// hash's value).
struct Asking {
    std::string_view title;
    std::uint64_t seed;
    bool variant;
    Feedback feedback;
    PredictKind kind = PredictKind::bucket;
};

// The exercise of a session's history and the lookups done among it, asked
// as asking says; nothing, with why set to the sentence that says why, for
// a history with no task or more than mostTasks, or a title that is none.
std::optional<Exercise> exerciseOf(const Session& session, const std::vector<FindAt>& finds, const Asking& asking,
                                   std::string& why);

// The fragment, "#" and all, as the page writes it.
std::string fragmentOf(const Exercise& exercise);

// Whether a fragment is an exercise's link, sound or not: it has the
// exercise field.
bool isExerciseLink(std::string_view fragment);

// The exercise a fragment carries; nothing, with why set to the sentence
// that says so, when it carries none.
std::optional<Exercise> exerciseBy(std::string_view fragment, std::string& why);

// The exercise's identity: 12 hexadecimal digits, a digest of its link.
std::string identityOf(const Exercise& exercise);

// The table once the first done tasks are done, as a table's link carries
// it: the settings and the operations among them.
CarriedTable tableAfter(const Exercise& exercise, std::size_t done);

}  // namespace tutor
