#include "tutor/grading.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tutor/assignment.h"

namespace {

using tutor::Exercise;
using tutor::Operation;

Exercise lesson(std::uint64_t seed) {
    std::vector<tutor::Task> tasks;
    for (const char* word : {"cat", "dog", "act", "god", "bee"}) {
        tasks.emplace_back(Operation{Operation::Kind::file, word});
    }
    tasks.emplace_back(tutor::Find{"cat"});
    tasks.emplace_back(Operation{Operation::Kind::remove, "act"});
    return {"Chains at 7", {7, Hash::myHash, false, {}, {}}, std::move(tasks), seed, true, tutor::Feedback::each};
}

// The receipt of a student who answers every question of exercise right,
// but for those numbered in wrong, each off by one.
std::string receiptOf(const Exercise& exercise, const std::string& name, const std::vector<std::size_t>& wrong) {
    const std::vector<tutor::Asked> questions = tutor::questionsOf(tutor::variantFor(exercise, name));
    tutor::Receipt receipt{exercise.title, tutor::identityOf(exercise), name, {}, 0, questions.size(), {}};
    for (std::size_t q = 0; q < questions.size(); ++q) {
        const tutor::Asked& asked = questions[q];
        std::int64_t right = tutor::asksABucket(asked.of) ? bucketOf(exercise.settings.hash, asked.word, asked.size)
                                                          : static_cast<std::int64_t>(asked.walk.compared);
        const bool slips = std::find(wrong.begin(), wrong.end(), q) != wrong.end();
        receipt.answers.push_back(std::to_string(slips ? right + 1 : right));
        if (!slips) ++receipt.right;
    }
    return tutor::receiptText(receipt);
}

std::string edited(std::string text, const std::string& from, const std::string& to) {
    return text.replace(text.find(from), from.size(), to);
}

// Each receipt's score is recomputed from its answers against its own
// variant, each answer with its slip; a receipt changed by hand, one of
// another exercise and a name on two receipts are each flagged; the same
// receipt pasted twice is one.
TEST(grading, recomputesEveryScoreAndFlagsWhatIsWrong) {
    const Exercise exercise = lesson(7);
    const std::string ann = receiptOf(exercise, "Ann Lee", {}), bo = receiptOf(exercise, "Bo Chen", {1, 6});
    const std::string boosted = edited(receiptOf(exercise, "Cy Dow", {0}), "Score: 6 of 7", "Score: 7 of 7");
    const std::string answerChanged = edited(receiptOf(exercise, "Di Eng", {}), "7=2", "7=3");
    const std::string other = receiptOf(lesson(8), "Ed Fox", {});
    const std::string again = receiptOf(exercise, "ann lee", {3});
    const std::string pasted =
        "Grades for Monday\n" + bo + "\n" + ann + boosted + "> " + answerChanged + other + again + "\n" + bo;
    const std::vector<tutor::Graded> grades = tutor::gradedReceipts(exercise, pasted);
    struct Row {
        std::string student, flag;
        std::uint64_t score;
    };
    const std::vector<Row> rows = {{"Ann Lee", "twice", 7}, {"ann lee", "twice", 6}, {"Bo Chen", "", 5},
                                   {"Cy Dow", "check", 6},  {"Di Eng", "check", 6},  {"Ed Fox", "exercise", 0}};
    ASSERT_EQ(grades.size(), rows.size());
    for (std::size_t r = 0; r < rows.size(); ++r) {
        SCOPED_TRACE(rows[r].student);
        EXPECT_EQ(grades[r].receipt.student, rows[r].student);
        EXPECT_EQ(tutor::traitsOf(grades[r].flag).name, rows[r].flag);
        EXPECT_EQ(grades[r].score, rows[r].score);
        EXPECT_EQ(grades[r].graded, rows[r].flag != "exercise");
    }
    const tutor::Graded& bos = grades[2];
    ASSERT_EQ(bos.answers.size(), 7u);
    EXPECT_FALSE(bos.answers[1].right);
    EXPECT_EQ(bos.answers[1].slip, "off-by-one");
    EXPECT_EQ(bos.answers[6].slip, "off-by-one");
    EXPECT_TRUE(bos.answers[0].right);
    EXPECT_EQ(bos.answers[0].slip, "");
    EXPECT_EQ(grades[4].answers[6].slip, "off-by-one");  // the answer edited, judged as it reads
}

// The CSV names its columns, one row a receipt, each question's answer and
// verdict, every cell in its column, an empty name's too; a name is quoted
// where it must be, and never read as a formula.
TEST(grading, theCsvHasARowForEachReceipt) {
    const Exercise exercise = lesson(7);
    const std::string pasted = receiptOf(exercise, "Bo Chen", {1, 6}) + receiptOf(exercise, "Lee, \"Ann\"", {}) +
                               receiptOf(exercise, "=1+1", {}) + receiptOf(exercise, "", {});
    const std::vector<tutor::Graded> grades = tutor::gradedReceipts(exercise, pasted);
    const std::string csv = tutor::gradesCsv(grades, 7);
    std::string header = "student,score,questions,receipt_score,flag,exercise";
    for (int q = 1; q <= 7; ++q) header += ",q" + std::to_string(q) + ",q" + std::to_string(q) + "_verdict";
    const std::string id = tutor::identityOf(exercise);
    const auto answers = [&](const tutor::Graded& g) {
        std::string cells;
        for (const tutor::GradedAnswer& a : g.answers) cells += "," + a.answer + "," + (a.right ? "right" : a.slip);
        return cells;
    };
    EXPECT_EQ(csv, header + "\n,7,7,7,," + id + answers(grades[0]) + "\n'=1+1,7,7,7,," + id + answers(grades[1]) +
                       "\nBo Chen,5,7,5,," + id + answers(grades[2]) + "\n\"Lee, \"\"Ann\"\"\",7,7,7,," + id +
                       answers(grades[3]) + "\n");
    EXPECT_NE(csv.find(",off-by-one"), std::string::npos);
}

}  // namespace
