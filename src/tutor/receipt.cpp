#include "tutor/receipt.h"

#include <charconv>

#include "core/format.h"
#include "core/io.h"
#include "core/layout.h"
#include "tutor/digest.h"
#include "tutor/exercise.h"

namespace tutor {

namespace {

// The key of the check code. It is in the page's code for anyone to read:
// the check tells a receipt changed by hand, and keeps no secret.
constexpr DigestKey checkKey = {0x6861736863686169u, 0x6e20726563656970u};

constexpr std::string_view begins = "-----BEGIN HASHCHAIN RECEIPT-----", ends = "-----END HASHCHAIN RECEIPT-----";
constexpr std::string_view titleLabel = "Exercise: ", identityLabel = "Exercise id: ", studentLabel = "Student: ",
                           answersLabel = "Answers (question=answer): ", scoreLabel = "Score: ",
                           checkLabel = "Check code: ";
// A check code's length: 16 hexadecimal digits in four groups.
constexpr std::size_t checkCodeLength = 19;

// A label without the space after it, as it ends a line.
constexpr std::string_view withoutSpace(std::string_view label) {
    return label.substr(0, label.size() - 1);
}

// The answers' lines are wrapped at this many bytes, well within a line's
// 78, so that a reply's quoting leaves them whole.
constexpr std::size_t answersWidth = 64;

// What the check code is a digest of: every field but it, a line each.
std::string checkedText(const Receipt& receipt) {
    std::string text = "hashchain receipt\n" + receipt.exercise + "\n" + receipt.title + "\n" + receipt.student + "\n";
    for (const std::string& answer : receipt.answers) text.append(answer).push_back(' ');
    return text + "\n" + decimal(receipt.right) + " of " + decimal(receipt.questions) + "\n";
}

// The answers as the receipt's lines have them: "1=4 2=none ...", wrapped.
std::string answerLines(const std::vector<std::string>& answers) {
    std::vector<std::string> items;
    items.reserve(answers.size());
    for (std::size_t i = 0; i < answers.size(); ++i) items.push_back(decimal(i + 1) + "=" + answers[i]);
    std::string lines;
    for (const std::string& line : wrap(items, answersWidth)) lines.append(line).push_back('\n');
    return lines;
}

// Each line of text with its quoting taken off (any ">" and spaces before
// the text), and its carriage return, the lines then joined by spaces.
std::string unquoted(std::string_view pasted) {
    const std::string text = asciiSpaced(pasted);
    std::string joined;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        std::string_view line = std::string_view(text).substr(start, end - start);
        while (!line.empty() && (line.front() == '>' || isWordSeparator(line.front()))) line.remove_prefix(1);
        joined.append(line).push_back(' ');
        start = end + 1;
    }
    return normalText(joined);
}

// What follows label in body, up to the next until, spaces around it taken
// off; "" when label is not there. body is moved past what is read.
std::string takeField(std::string_view& body, std::string_view label, std::string_view until) {
    const std::size_t at = body.find(label);
    if (at == std::string_view::npos) return {};
    body.remove_prefix(at + label.size());
    const std::size_t stop = std::min(body.find(until), body.size());
    std::string value = normalText(body.substr(0, stop));
    body.remove_prefix(stop);
    return value;
}

// The check code after its label: its first word, and the next while what
// is read is shorter than a check code and the next is of its digits and
// hyphens, so that a code a mail program broke at a hyphen reads whole.
std::string checkCodeIn(std::string_view body) {
    const std::size_t at = body.find(checkLabel);
    if (at == std::string_view::npos) return {};
    body.remove_prefix(at + checkLabel.size());
    const auto codeLike = [](std::string_view word) {
        return word.find_first_not_of("0123456789ABCDEFabcdef-") == std::string_view::npos;
    };
    std::string code;
    for (std::size_t start = 0; start < body.size();) {
        const std::size_t end = std::min(body.find(' ', start), body.size());
        const std::string_view word = body.substr(start, end - start);
        start = end + 1;
        if (!code.empty() && (code.size() >= checkCodeLength || !codeLike(word))) break;
        code.append(word);
    }
    return code;
}

std::uint64_t numberOf(std::string_view text) {
    std::uint64_t n = 0;
    std::from_chars(text.data(), text.data() + text.size(), n);
    return n;
}

// The answers of "1=4 2=none ...": each where its number puts it.
std::vector<std::string> answersOf(std::string_view items) {
    std::vector<std::string> answers;
    for (std::size_t start = 0; start < items.size();) {
        const std::size_t end = std::min(items.find(' ', start), items.size());
        const std::string_view item = items.substr(start, end - start);
        start = end + 1;
        const std::size_t equals = item.find('=');
        const std::uint64_t number = numberOf(item.substr(0, equals));
        if (equals == std::string_view::npos || number == 0 || number > mostTasks) continue;
        if (answers.size() < number) answers.resize(number);
        answers[number - 1] = std::string(item.substr(equals + 1));
    }
    return answers;
}

// A receipt's fields, read from its body (its lines joined, between its
// first and last lines), each in its place; a field that is not there is
// empty, and its check code then not its own.
Receipt receiptOf(std::string_view body) {
    Receipt receipt;
    receipt.title = takeField(body, titleLabel, identityLabel);
    receipt.exercise = takeField(body, identityLabel, " ");
    receipt.student = takeField(body, studentLabel, answersLabel);
    receipt.answers = answersOf(takeField(body, answersLabel, scoreLabel));
    const std::string score = takeField(body, scoreLabel, checkLabel);
    const std::size_t of = score.find(" of ");
    receipt.right = numberOf(std::string_view(score).substr(0, of));
    if (of != std::string::npos) receipt.questions = numberOf(std::string_view(score).substr(of + 4));
    receipt.check = checkCodeIn(body);
    return receipt;
}

}  // namespace

std::string receiptAnswer(const Prediction& answer) {
    return answer.noBucket ? "none" : decimal(answer.bucket);
}

std::string checkCodeOf(const Receipt& receipt) {
    const std::string digits = hex(keyedDigest(checkKey, checkedText(receipt)), 16);
    return digits.substr(0, 4) + "-" + digits.substr(4, 4) + "-" + digits.substr(8, 4) + "-" + digits.substr(12);
}

bool checksOut(const Receipt& receipt) {
    return receipt.check == checkCodeOf(receipt);
}

std::string receiptText(const Receipt& receipt) {
    return std::string(begins) + "\n" + std::string(titleLabel) + receipt.title + "\n" + std::string(identityLabel) +
           receipt.exercise + "\n" + std::string(studentLabel) + receipt.student + "\n" +
           std::string(withoutSpace(answersLabel)) + "\n" + answerLines(receipt.answers) + std::string(scoreLabel) +
           decimal(receipt.right) + " of " + decimal(receipt.questions) + "\n" + std::string(checkLabel) +
           checkCodeOf(receipt) + "\n" + std::string(ends) + "\n";
}

std::optional<std::string_view> receiptsOwn(std::string_view text) {
    for (const std::string_view own : {begins, ends, withoutSpace(identityLabel), withoutSpace(answersLabel)}) {
        if (text.find(own) != std::string_view::npos) return own;
    }
    return std::nullopt;
}

std::vector<Receipt> receiptsIn(std::string_view pasted) {
    const std::string text = unquoted(pasted);
    std::vector<Receipt> receipts;
    for (std::size_t at = text.find(begins); at != std::string::npos; at = text.find(begins, at)) {
        at += begins.size();
        const std::size_t next = text.find(begins, at), end = text.find(ends, at);
        // A receipt cut short ends where the next begins.
        const std::size_t stop = std::min({end, next, text.size()});
        receipts.push_back(receiptOf(std::string_view(text).substr(at, stop - at)));
        if (stop == end) at = end + ends.size();
    }
    return receipts;
}

}  // namespace tutor
