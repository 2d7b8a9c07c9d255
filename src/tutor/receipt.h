// A receipt: what a student brings back of an exercise, as plain text that
// a person reads and an e-mail keeps whole: the exercise's title and
// identity, the student's name, every answer, the score as the student's
// page counted it, and a check code over all of it.
//
//   -----BEGIN HASHCHAIN RECEIPT-----
//   Exercise: Chains at 7
//   Exercise id: 5C1E0A9B27D4
//   Student: Ann Lee
//   Answers (question=answer):
//   1=4 2=0 3=6 4=4 5=none 6=2 7=1
//   Score: 6 of 7
//   Check code: 1A2B-3C4D-5E6F-7A8B
//   -----END HASHCHAIN RECEIPT-----
//
// Each line is shorter than 78 bytes, the answers wrapped well within, so
// that a reply's "> " quoting and a mail program's wrapping leave it
// readable. A receipt is read back out of any text pasted: several at
// once, in any order, with any text around them, each line's quoting
// ("> ", ">>") taken off, and its lines read as one, so that a line a mail
// program broke in two, or two it joined, read as they were written (a
// check code broken at a hyphen too), and a Unicode space (U+00A0 and
// those like it, tutor/exercise.h asciiSpaced), as an HTML mail writes
// for a space, read as a space.
//
// The check code is a keyed digest (tutor/digest.h) of everything else in
// the receipt, under a key written in the page's code. It tells a receipt
// changed by hand, its score, an answer or its name, from one the page
// wrote; it proves nothing against someone who reads the page's code, who
// can compute it for any receipt.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tutor/predict.h"

namespace tutor {

struct Receipt {
    std::string title;
    std::string exercise;  // the exercise's identity
    std::string student;
    // Each answer as the receipt has it, in the order of the questions: a
    // bucket or a count, "none" for no bucket, "" for none given.
    std::vector<std::string> answers;
    std::uint64_t right = 0, questions = 0;  // the score as the student's page counted it
    std::string check;                       // the check code, as it reads
};

// An answer as a receipt writes it: "4", "none".
std::string receiptAnswer(const Prediction& answer);

// The check code of a receipt: 16 hexadecimal digits in four groups.
std::string checkCodeOf(const Receipt& receipt);
// Whether a receipt's check code is its own.
bool checksOut(const Receipt& receipt);

// The receipt as text, its check code its own, whatever it held.
std::string receiptText(const Receipt& receipt);

// The receipts in pasted text, in the order they stand.
std::vector<Receipt> receiptsIn(std::string_view pasted);

// What in text, as a receipt's title or name, a receipt read back would
// take for a line of its own, and read otherwise than it was written: its
// first or last line, or the label that a title or a name is read up to;
// nothing when it holds none.
std::optional<std::string_view> receiptsOwn(std::string_view text);

}  // namespace tutor
