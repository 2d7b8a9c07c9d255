// Receipts graded against their exercise, as the teacher's page grades
// them: each receipt's answers judged again, against the exercise as that
// student did it (their variant, drawn again from the name the receipt
// holds), so that its score is recomputed and never taken from the
// receipt; each answer right or wrong, with the slip the predictions name
// for it; and each receipt flagged when its check code is not its own, when
// it is another exercise's, or when its name is on another receipt too.
// The same receipt pasted twice is one receipt.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tutor/exercise.h"
#include "tutor/receipt.h"

namespace tutor {

// What is wrong with a receipt, the first that applies in this order.
enum class Flag {
    none,
    exercise,  // it is of another exercise, and cannot be graded
    check,     // its check code is not its own: it was changed by hand
    twice,     // its name is on another receipt of the exercise too
};

struct FlagTraits {
    Flag flag;
    std::string_view name;  // as the page and the CSV name it; "" for none
    std::string_view said;  // what it means, in a few words
};

inline constexpr std::array<FlagTraits, 4> flags = {{
    {Flag::none, "", ""},
    {Flag::exercise, "exercise", "a receipt of another exercise"},
    {Flag::check, "check", "its check code is not its own: changed by hand"},
    {Flag::twice, "twice", "the name is on another receipt too"},
}};

constexpr const FlagTraits& traitsOf(Flag flag) {
    return flags[static_cast<std::size_t>(flag)];
}

// An answer of a receipt, judged.
struct GradedAnswer {
    std::string answer;  // as the receipt has it
    bool right;
    // For a wrong answer, the slip its verdict names (or "ambiguous",
    // "unexplained"), "unanswered" for none, "unreadable" for one that is
    // no answer to its question.
    std::string slip;
};

struct Graded {
    Receipt receipt;
    Flag flag;
    bool graded;                        // of this exercise, and judged
    std::uint64_t score;                // the right answers, recomputed
    std::vector<GradedAnswer> answers;  // one for each of the exercise's questions
};

// The receipts in pasted text, graded against exercise, in the order of
// their names.
std::vector<Graded> gradedReceipts(const Exercise& exercise, std::string_view pasted);

// The grades as CSV: a header naming the columns, then a row for each
// receipt; questions is the exercise's count of them.
std::string gradesCsv(const std::vector<Graded>& grades, std::size_t questions);

}  // namespace tutor
