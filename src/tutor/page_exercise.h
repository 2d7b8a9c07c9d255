// The page's homework as the module gives it to JavaScript: an exercise
// shown from its link, a student's round of it (PageAssignment: their
// questions, each answer judged and kept, and the receipt), and receipts
// graded, each made into views (tutor/views.h) with every sentence the page
// shows of them. The table an exercise is made from is PageTable's.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tutor/assignment.h"
#include "tutor/exercise.h"
#include "tutor/predict.h"
#include "tutor/views.h"

namespace tutor {

class PageAssignment {
public:
    // The exercise of a link's fragment, done by the student of that name.
    PageAssignment(const std::string& fragment, const std::string& student);

    // Why the link or the name will not do; "" when they do.
    std::string problem() const { return problem_; }
    // The name as the receipt has it.
    std::string student() const { return student_; }
    int questions() const { return static_cast<int>(questions_.size()); }
    AskedView question(int index) const;

    // Judges and keeps the answer to the next question unanswered; a
    // verdict whose problem says why when typed is no answer to it.
    VerdictView answer(const std::string& typed);
    int answered() const { return static_cast<int>(verdicts_.size()); }
    int right() const;
    // "6 of 8 right", as the page says the score.
    std::string scoreSaid() const;
    // The verdicts given so far, in order.
    std::vector<VerdictView> verdicts() const;

    // The fragment of the table once every task is done.
    std::string finishedTable() const;
    // The receipt once every question is answered; "" before.
    std::string receipt() const;

private:
    std::string problem_, student_, identity_;
    std::optional<Exercise> variant_;
    std::vector<Asked> questions_;
    std::vector<std::string> answers_;  // as the receipt writes them
    std::vector<Verdict> verdicts_;
};

std::vector<FeedbackView> feedbackViews();

// The view of an exercise, or of the problem that there is none.
ExerciseView exerciseView(const std::optional<Exercise>& exercise, const std::string& problem);
// The exercise a link's fragment carries.
ExerciseView exerciseViewOf(const std::string& fragment);
// Why a name will not do for a receipt; "" when it will.
std::string nameProblemOf(const std::string& name);
// The receipts in pasted text graded against the exercise of a fragment.
GradingView gradingView(const std::string& fragment, const std::string& pasted);

}  // namespace tutor
