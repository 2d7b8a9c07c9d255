#include "tutor/grading.h"

#include <algorithm>

#include "core/format.h"
#include "tutor/assignment.h"

namespace tutor {

namespace {

// The name as two receipts are told to be of one student by: its ASCII
// letters in lower case.
std::string nameKey(std::string_view name) {
    std::string key(name);
    for (char& c : key) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return key;
}

GradedAnswer gradedAnswer(const Asked& asked, Hash hash, const std::string& answer) {
    if (answer.empty()) return {answer, false, "unanswered"};
    std::string why;
    const std::optional<Prediction> prediction = answerOf(asked.of, answer, why);
    if (!prediction) return {answer, false, "unreadable"};
    const Verdict verdict = judged(asked, hash, *prediction);
    return {answer, verdict.right, verdict.right ? "" : verdict.slip};
}

Graded graded(const Exercise& exercise, const std::string& identity, Receipt receipt) {
    Graded grade{std::move(receipt), Flag::none, false, 0, {}};
    if (grade.receipt.exercise != identity) {
        grade.flag = Flag::exercise;
        return grade;
    }
    if (!checksOut(grade.receipt)) grade.flag = Flag::check;
    grade.graded = true;
    const std::vector<Asked> questions = questionsOf(variantFor(exercise, grade.receipt.student));
    for (std::size_t q = 0; q < questions.size(); ++q) {
        const std::vector<std::string>& answers = grade.receipt.answers;
        grade.answers.push_back(
            gradedAnswer(questions[q], exercise.settings.hash, q < answers.size() ? answers[q] : ""));
        if (grade.answers.back().right) ++grade.score;
    }
    return grade;
}

// Flags twice every receipt of the exercise whose name another bears too.
void flagNamesTwice(std::vector<Graded>& grades) {
    std::vector<std::string> names;
    for (const Graded& grade : grades) {
        if (grade.graded) names.push_back(nameKey(grade.receipt.student));
    }
    for (Graded& grade : grades) {
        if (grade.graded && grade.flag == Flag::none &&
            std::count(names.begin(), names.end(), nameKey(grade.receipt.student)) > 1) {
            grade.flag = Flag::twice;
        }
    }
}

// The grades in the order of their names, those of one name as they came.
std::vector<Graded> byName(std::vector<Graded> grades) {
    std::vector<std::size_t> order(grades.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const std::string first = nameKey(grades[a].receipt.student), second = nameKey(grades[b].receipt.student);
        return first != second ? first < second : a < b;
    });
    std::vector<Graded> sorted;
    sorted.reserve(grades.size());
    for (const std::size_t i : order) sorted.push_back(std::move(grades[i]));
    return sorted;
}

// Whether text is a whole number, as a spreadsheet reads it.
bool wholeNumber(std::string_view text) {
    if (text.starts_with('-')) text.remove_prefix(1);
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A cell of CSV: quoted when it holds a comma, a quote or a line's end
// (RFC 4180); text that a spreadsheet would take for a formula, and is no
// number, is written after a "'", as text.
std::string csvText(std::string_view text) {
    const bool formula = !text.empty() && std::string_view("=+-@").find(text[0]) != std::string_view::npos;
    std::string cell;
    if (formula && !wholeNumber(text)) cell += '\'';
    cell.append(text);
    if (cell.find_first_of(",\"\r\n") == std::string::npos) return cell;
    std::string quoted = "\"";
    for (const char c : cell) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

// A line of CSV: every cell, however empty, after a comma but the first.
std::string csvRow(const std::vector<std::string>& cells) {
    std::string row;
    for (std::size_t i = 0; i < cells.size(); ++i) row.append(i == 0 ? "" : ",").append(cells[i]);
    return row + "\n";
}

// A column of the CSV for the receipt as a whole, and one of each question.
struct GradeColumn {
    std::string_view name;
    std::string (*cell)(const Graded& grade);
};
struct AnswerColumn {
    std::string_view suffix;  // after the question's name, "q1"
    std::string (*cell)(const GradedAnswer& answer);
};

constexpr std::array<GradeColumn, 6> gradeColumns = {{
    {"student", [](const Graded& g) { return csvText(g.receipt.student); }},
    {"score", [](const Graded& g) { return g.graded ? decimal(g.score) : ""; }},
    {"questions", [](const Graded& g) { return g.graded ? decimal(g.answers.size()) : ""; }},
    {"receipt_score", [](const Graded& g) { return decimal(g.receipt.right); }},
    {"flag", [](const Graded& g) { return std::string(traitsOf(g.flag).name); }},
    {"exercise", [](const Graded& g) { return csvText(g.receipt.exercise); }},
}};

constexpr std::array<AnswerColumn, 2> answerColumns = {{
    {"", [](const GradedAnswer& a) { return csvText(a.answer); }},
    {"_verdict", [](const GradedAnswer& a) { return a.right ? std::string("right") : csvText(a.slip); }},
}};

}  // namespace

std::vector<Graded> gradedReceipts(const Exercise& exercise, std::string_view pasted) {
    const std::string identity = identityOf(exercise);
    std::vector<Graded> grades;
    std::vector<std::string> seen;  // each receipt's text, for the same receipt pasted again
    for (Receipt& receipt : receiptsIn(pasted)) {
        std::string text = receiptText(receipt) + receipt.check;
        if (std::find(seen.begin(), seen.end(), text) != seen.end()) continue;
        seen.push_back(std::move(text));
        grades.push_back(graded(exercise, identity, std::move(receipt)));
    }
    flagNamesTwice(grades);
    return byName(std::move(grades));
}

std::string gradesCsv(const std::vector<Graded>& grades, std::size_t questions) {
    const std::size_t columns = gradeColumns.size() + answerColumns.size() * questions;
    std::vector<std::string> header;
    header.reserve(columns);
    for (const GradeColumn& c : gradeColumns) header.emplace_back(c.name);
    for (std::size_t q = 1; q <= questions; ++q) {
        for (const AnswerColumn& c : answerColumns) {
            header.push_back(std::string("q").append(decimal(q)).append(c.suffix));
        }
    }
    std::string csv = csvRow(header);
    for (const Graded& grade : grades) {
        std::vector<std::string> cells;
        cells.reserve(columns);
        for (const GradeColumn& c : gradeColumns) cells.push_back(c.cell(grade));
        for (std::size_t q = 0; q < questions; ++q) {
            for (const AnswerColumn& c : answerColumns) {
                cells.push_back(q < grade.answers.size() ? c.cell(grade.answers[q]) : "");
            }
        }
        csv += csvRow(cells);
    }
    return csv;
}

}  // namespace tutor
