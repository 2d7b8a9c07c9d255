#include "tutor/receipt.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tutor/exercise.h"

namespace {

using tutor::Receipt;

Receipt annsReceipt() {
    return {"Chains at 7", "5C1E0A9B27D4", "Ann Lee", {"5", "1", "4", "5", "none", "2", "2"}, 6, 7, {}};
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// A receipt a person reads, whose every line an e-mail keeps whole: 30
// answers, of the longest title and name and the longest numbers, stay
// under 2 KB and each line under 78 bytes, with room for a reply's "> > ".
TEST(receipt, isShortPlainText) {
    const std::string text = tutor::receiptText(annsReceipt());
    EXPECT_EQ(text,
              "-----BEGIN HASHCHAIN RECEIPT-----\n"
              "Exercise: Chains at 7\n"
              "Exercise id: 5C1E0A9B27D4\n"
              "Student: Ann Lee\n"
              "Answers (question=answer):\n"
              "1=5 2=1 3=4 4=5 5=none 6=2 7=2\n"
              "Score: 6 of 7\n"
              "Check code: " +
                  tutor::checkCodeOf(annsReceipt()) +
                  "\n"
                  "-----END HASHCHAIN RECEIPT-----\n");
    Receipt longest{std::string(60, 't'),
                    "5C1E0A9B27D4",
                    std::string(30, 'n') + "\xC3\xA9" + std::string(28, 'n'),
                    std::vector<std::string>(30, "-2147483648"),
                    30,
                    30,
                    {}};
    const std::string most = tutor::receiptText(longest);
    EXPECT_LT(most.size(), 2048u);
    for (const std::string& line : linesOf(most)) EXPECT_LT(line.size() + 4, 78u) << line;
}

// Receipts read back out of what a teacher pastes: several, in any order,
// with text around them, quoted by replies, their lines broken and joined
// by mail programs, with carriage returns.
TEST(receipt, isReadBackFromPastedMail) {
    Receipt bo = annsReceipt();
    bo.student = "Bo Chen";
    bo.answers = {"3", "0", "6", "3", "1", "1", "2"};
    bo.right = 5;
    const std::string ann = tutor::receiptText(annsReceipt()), bos = tutor::receiptText(bo);
    std::string quoted;
    for (const std::string& line : linesOf(bos)) quoted += "> " + line + "\r\n";
    // A mail program that broke the name's line and joined two others.
    std::string rewrapped = ann;
    rewrapped.replace(rewrapped.find("Ann Lee"), 7, "Ann\nLee");
    rewrapped.replace(rewrapped.find("\nScore"), 1, " ");
    const std::string pasted =
        "Dear teacher,\nhere it is:\n\n" + rewrapped + "\nThanks, Ann\n\nOn Monday Bo wrote:\n" + quoted + "> \n> Bo\n";
    const std::vector<Receipt> read = tutor::receiptsIn(pasted);
    ASSERT_EQ(read.size(), 2u);
    for (const auto& [got, wanted] : {std::pair{read[0], annsReceipt()}, std::pair{read[1], bo}}) {
        SCOPED_TRACE(wanted.student);
        EXPECT_EQ(got.title, wanted.title);
        EXPECT_EQ(got.exercise, wanted.exercise);
        EXPECT_EQ(got.student, wanted.student);
        EXPECT_EQ(got.answers, wanted.answers);
        EXPECT_EQ(got.right, wanted.right);
        EXPECT_EQ(got.questions, wanted.questions);
        EXPECT_TRUE(tutor::checksOut(got));
    }
    EXPECT_TRUE(tutor::receiptsIn("no receipt here").empty());
}

std::string replacedAll(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// What mail programs make of a receipt reads as it was written: Unicode
// spaces for its spaces (an HTML mail's no-break spaces, between the
// answers or everywhere), line separators for its lines' ends, a check
// code broken at a hyphen, quoted or not, its last line lost.
TEST(receipt, isReadBackThroughWhatMailMakesOfIt) {
    const std::string text = tutor::receiptText(annsReceipt()), code = tutor::checkCodeOf(annsReceipt());
    const std::string broken = code.substr(0, 10) + "\n" + code.substr(10);
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"no-break spaces everywhere", replacedAll(text, " ", "\xC2\xA0")},
        {"no-break spaces between the answers", replacedAll(text, " 2=", "\xC2\xA0\x32=")},
        {"en and ideographic spaces", replacedAll(replacedAll(text, "Ann ", "Ann\xE2\x80\x82"), ": ", ":\xE3\x80\x80")},
        {"line separators", replacedAll(text, "\n", "\xE2\x80\xA8")},
        {"a check code broken at a hyphen", replacedAll(text, code, broken)},
        {"quoted, its check code broken", "> " + replacedAll(replacedAll(text, code, broken), "\n", "\n> ")},
        {"its last line lost", replacedAll(text, "-----END HASHCHAIN RECEIPT-----\n", "Bye, Ann\n")},
    };
    for (const auto& [what, pasted] : rows) {
        SCOPED_TRACE(what);
        const std::vector<Receipt> read = tutor::receiptsIn("Dear teacher,\n" + pasted + "\nAnn\n");
        ASSERT_EQ(read.size(), 1u);
        EXPECT_EQ(read[0].student, "Ann Lee");
        EXPECT_EQ(read[0].answers, annsReceipt().answers);
        EXPECT_EQ(read[0].check, code);
        EXPECT_TRUE(tutor::checksOut(read[0]));
    }
}

// A name or a title stands on a receipt's line as it reads back: its
// Unicode spaces kept as ASCII spaces where it is written and where it is
// read, so that its check code holds; what a receipt takes for a line of
// its own is refused, and a label that ends no field of its is not.
TEST(receipt, aNameReadsBackAsItWasWritten) {
    Receipt receipt = annsReceipt();
    receipt.student = tutor::normalText("Ann\xC2\xA0Lee\xE2\x80\x83");
    EXPECT_EQ(receipt.student, "Ann Lee");
    const std::string mailed = replacedAll(tutor::receiptText(receipt), " ", "\xC2\xA0");
    EXPECT_TRUE(tutor::checksOut(tutor::receiptsIn(mailed).at(0)));
    for (const char* own : {"-----END HASHCHAIN RECEIPT-----", "-----BEGIN HASHCHAIN RECEIPT-----",
                            "Answers (question=answer):", "Exercise id:"}) {
        EXPECT_EQ(tutor::lineProblem("Zoe " + std::string(own), "A name"),
                  "A name holds \"" + std::string(own) + "\", which a receipt read back takes for a line of its own.");
    }
    receipt.title = "Exercise: Score: chains";
    receipt.student = "Student: Check code: Ann";
    EXPECT_EQ(tutor::lineProblem(receipt.title, "A title"), std::nullopt);
    EXPECT_EQ(tutor::lineProblem(receipt.student, "A name"), std::nullopt);
    const Receipt read = tutor::receiptsIn(tutor::receiptText(receipt)).at(0);
    EXPECT_EQ(read.title, receipt.title);
    EXPECT_EQ(read.student, receipt.student);
    EXPECT_TRUE(tutor::checksOut(read));
}

// The check code catches a receipt changed by hand: its score, an answer,
// its name, its exercise; each receipt of the page's checks out.
TEST(receipt, itsCheckCodeCatchesAnEdit) {
    const std::string text = tutor::receiptText(annsReceipt());
    const std::vector<std::pair<std::string, std::string>> edits = {
        {"Score: 6 of 7", "Score: 7 of 7"}, {"5=none", "5=4"}, {"Ann Lee", "Ann Lea"}, {"5C1E0A9B27D4", "5C1E0A9B27D5"},
        {"Chains at 7", "Chains at 8"},
    };
    ASSERT_TRUE(tutor::checksOut(tutor::receiptsIn(text).at(0)));
    for (const auto& [from, to] : edits) {
        SCOPED_TRACE(to);
        std::string edited = text;
        edited.replace(edited.find(from), from.size(), to);
        const std::vector<Receipt> read = tutor::receiptsIn(edited);
        ASSERT_EQ(read.size(), 1u);
        EXPECT_FALSE(tutor::checksOut(read[0]));
    }
}

}  // namespace
