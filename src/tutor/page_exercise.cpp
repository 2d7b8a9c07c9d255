/*
 * Turns exercises, a student's round of one and graded receipts into the strings, numbers and
 * flags the page shows. The entry points start from a link's fragment, which exerciseBy reads into
 * an Exercise or into a reason why it can't; that reason then travels in the view's problem. A
 * PageAssignment draws the student's variant and its questions once, in its constructor, and
 * afterwards grows two parallel lists, the answers and their verdicts, whose length is the index
 * of the next question. The receipt is written from those lists once they are as long as the
 * questions.
 */
#include "tutor/page_exercise.h"

#include <algorithm>

#include "core/format.h"
#include "core/layout.h"
#include "tutor/grading.h"
#include "tutor/link.h"
#include "tutor/page_table.h"
#include "tutor/receipt.h"

namespace tutor {

namespace {

// The fragment of a table's link, for the page to rebuild it from.
std::string tableFragment(CarriedTable table) {
    // Cleared whatever the settings say, so the fragment describes the table alone. The table came
    // by value, so the caller's copy keeps its setting.
    table.predict = false;
    return fragmentOf(table);
}

// The name of what a task asks of: its operation's, or "lookup".
std::string taskName(const Task& task) {
    // A lookup has no row in operationTraits, so its name is written here; std::get below would
    // throw for a Find that got past this line.
    if (std::holds_alternative<Find>(task)) return "lookup";
    return std::string(traitsOf(std::get<Operation>(task).kind).name);
}

// What the questions ask: "where each of 5 words lands, and how many keys
// each of 2 finds and deletes compares".
std::string askedOf(const std::vector<Asked>& questions) {
    // Three tallies, one for each clause of the sentence; a clause whose tally is 0 is left out.
    // Lookups and deletes share compared, since both ask for a number of keys and not for a
    // bucket.
    std::uint64_t buckets = 0, compared = 0, moved = 0;
    for (const Asked& asked : questions) {
        if (asked.of == Predicted::filing) ++buckets;
        if (asked.of == Predicted::growth) ++moved;
        if (!asksABucket(asked.of)) ++compared;
    }
    // For a count of 1 the text of one is used whole, with its own numeral; otherwise 5 and
    // "words" give "each of 5 words".
    const auto each = [](std::uint64_t count, const std::string& one, const std::string& many) {
        return count == 1 ? one : "each of " + decimal(count) + " " + many;
    };
    std::vector<std::string> parts;
    if (buckets > 0) parts.push_back("where " + each(buckets, "1 word", "words") + " lands");
    if (compared > 0) {
        parts.push_back("how many keys " + each(compared, "1 find or delete", "finds and deletes") + " compares");
    }
    if (moved > 0) {
        parts.push_back(moved == 1 ? "where the first node a growth moves lands"
                                   : "where the first node of each of " + decimal(moved) + " growths lands");
    }
    return listed(parts, ", and ");
}

std::string exerciseSaid(const Exercise& exercise, const std::vector<Asked>& questions) {
    const CarriedTable& settings = exercise.settings;
    // Stays empty when no load is set, so that a table which does not grow by itself is described
    // without a word on growth.
    std::string growing;
    if (settings.growing.at) {
        growing = ", growing by " + std::string(traitsOf(settings.growing.rule).name) + " above a load of " +
                  loadFactorText(*settings.growing.at);
    }
    return counted(questions.size(), "question", "questions") + " on a table of " +
           counted(static_cast<std::uint64_t>(settings.size), "bucket", "buckets") + " under " +
           std::string(hashName(settings.hash)) + ", filed by " + std::string(traitsOf(settings.rule).summary) +
           " rule" + growing + ": " + askedOf(questions) + ". " +
           (settings.predictKind == PredictKind::reduce
                ? "Where a word lands is asked from its hash's value, which is given, to reduce. "
                : "") +
           (exercise.variant ? "Each student has words of their own, drawn from their name."
                             : "Every student has the same words.") +
           " Whether an answer is right is told " + std::string(traitsOf(exercise.feedback).said) + ".";
}

// "1 bucket cat": a question of the teacher's exercise, as the grades name it.
std::string questionLabel(std::size_t index, const Asked& asked) {
    // The index counts from 0 and the label from 1, so questions[0] is labelled 1.
    return decimal(index + 1) + " " + std::string(kindName(asked.of)) + " " + quotedInSentence(asked.word);
}

// Carries two scores side by side: score, which the grading found, and receiptScore, the number
// the receipt itself states.
GradedView gradedView(const Graded& grade) {
    GradedView view{.student = grade.receipt.student,
                    .flag = std::string(traitsOf(grade.flag).name),
                    .flagSaid = std::string(traitsOf(grade.flag).said),
                    .exercise = grade.receipt.exercise,
                    .graded = grade.graded,
                    .score = static_cast<int>(grade.score),
                    .questions = static_cast<int>(grade.answers.size()),
                    .receiptScore = static_cast<int>(grade.receipt.right),
                    .answers = {}};
    for (const GradedAnswer& a : grade.answers) {
        view.answers.push_back({.answer = a.answer, .right = a.right, .slip = a.slip});
    }
    return view;
}

}  // namespace

// The link is checked before the name, so when both are wrong the link's reason is the one told.
// Either problem ends the constructor early with variant_ empty and no questions: question() then
// throws from at(), answer() refuses, and finishedTable() and receipt() give "".
PageAssignment::PageAssignment(const std::string& fragment, const std::string& student)
    : student_(normalText(student)) {
    std::string why;
    const std::optional<Exercise> exercise = exerciseBy(fragment, why);
    if (!exercise) {
        problem_ = why;
        return;
    }
    problem_ = nameProblemOf(student_);
    if (!problem_.empty()) return;
    // Taken from the exercise as the link carries it and not from the student's variant, so that
    // the receipts of different students name the same exercise.
    identity_ = identityOf(*exercise);
    // Drawn from the normalised name, the same one receipt() writes.
    variant_ = variantFor(*exercise, student_);
    questions_ = questionsOf(*variant_);
}

// An index out of range, a negative one included, makes at() throw std::out_of_range, as the cast
// turns it into a huge std::size_t.
AskedView PageAssignment::question(int index) const {
    const Asked& asked = questions_.at(static_cast<std::size_t>(index));
    const Task& task = variant_->tasks[asked.task];
    CarriedTable operation = variant_->settings;
    // Adds the task's own operation to the bare settings, without the tasks before it. A Find adds
    // nothing, and with an empty history the view's operation is "".
    if (const Operation* op = std::get_if<Operation>(&task)) operation.history.push_back(*op);
    // tableAfter takes how many tasks are done, not an index: for the task at index 2 it gives the
    // table after tasks 0 and 1, which is the table the question is asked on.
    return {.kind = std::string(kindName(asked.of)),
            .word = asked.word,
            .index = index,
            .question = asked.sentence,
            .noBucketAnswers = asked.noBucketAnswers,
            .task = taskName(task),
            .before = tableFragment(tableAfter(*variant_, asked.task)),
            .operation = operation.history.empty() ? "" : tableFragment(operation)};
}

VerdictView PageAssignment::answer(const std::string& typed) {
    // The number of verdicts is the index of the next question. Both refusals return before
    // anything is stored, so after an answer that can't be read the same question is still the
    // next one.
    if (verdicts_.size() >= questions_.size()) return refusal("Every question is answered.");
    const Asked& asked = questions_[verdicts_.size()];
    std::string why;
    const std::optional<Prediction> prediction = answerOf(asked.of, typed, why);
    if (!prediction) return refusal(why);
    // answers_ and verdicts_ grow together, one entry each per question, in the order of
    // questions_. What is kept for the receipt is the answer as it was understood, not the text as
    // typed.
    answers_.push_back(receiptAnswer(*prediction));
    verdicts_.push_back(judged(asked, variant_->settings.hash, *prediction));
    return verdictView(verdicts_.back());
}

int PageAssignment::right() const {
    return static_cast<int>(
        std::count_if(verdicts_.begin(), verdicts_.end(), [](const Verdict& v) { return v.right; }));
}

// Scored out of the questions answered so far: 3 right after 4 answers in a round of 8 is "3 of 4
// right".
std::string PageAssignment::scoreSaid() const {
    return decimal(right()) + " of " + decimal(answered()) + " right";
}

std::vector<VerdictView> PageAssignment::verdicts() const {
    std::vector<VerdictView> views;
    views.reserve(verdicts_.size());
    for (const Verdict& v : verdicts_) views.push_back(verdictView(v));
    return views;
}

// Does not wait for the answers: it plays all the variant's tasks whether or not the student has
// got that far.
std::string PageAssignment::finishedTable() const {
    return variant_ ? tableFragment(tableAfter(*variant_, variant_->tasks.size())) : "";
}

std::string PageAssignment::receipt() const {
    // variant_ is tested first because a failed constructor leaves both lists empty: 0 < 0 is
    // false, and the code would go on to read a variant that is not there.
    if (!variant_ || verdicts_.size() < questions_.size()) return {};
    return receiptText({.title = variant_->title,
                        .exercise = identity_,
                        .student = student_,
                        .answers = answers_,
                        .right = static_cast<std::uint64_t>(right()),
                        .questions = questions_.size(),
                        .check = {}});
}

std::vector<FeedbackView> feedbackViews() {
    std::vector<FeedbackView> views;
    views.reserve(feedbacks.size());
    for (const FeedbackTraits& t : feedbacks) {
        views.push_back({.name = std::string(t.name), .said = std::string(t.said)});
    }
    return views;
}

ExerciseView exerciseView(const std::optional<Exercise>& exercise, const std::string& problem) {
    // These empty fields are what the page gets beside the problem when there is no exercise; the
    // lines below fill them otherwise.
    ExerciseView view{.problem = problem,
                      .isExercise = exercise.has_value(),
                      .title = {},
                      .identity = {},
                      .fragment = {},
                      .size = 0,
                      .hash = {},
                      .feedback = {},
                      .variant = false,
                      .questions = 0,
                      .said = {},
                      .startTable = {}};
    if (!exercise) return view;
    const std::vector<Asked> questions = questionsOf(*exercise);
    view.title = exercise->title;
    view.identity = identityOf(*exercise);
    view.fragment = fragmentOf(*exercise);
    view.size = exercise->settings.size;
    view.hash = std::string(hashName(exercise->settings.hash));
    view.feedback = std::string(traitsOf(exercise->feedback).name);
    view.variant = exercise->variant;
    view.questions = static_cast<int>(questions.size());
    view.said = exerciseSaid(*exercise, questions);
    // With 0 tasks done this is the table before the first question.
    view.startTable = tableFragment(tableAfter(*exercise, 0));
    return view;
}

ExerciseView exerciseViewOf(const std::string& fragment) {
    std::string why;
    const std::optional<Exercise> exercise = exerciseBy(fragment, why);
    ExerciseView view = exerciseView(exercise, why);
    // Asked of the fragment itself, so it can be true beside a problem: a link meant as an
    // exercise but unreadable is told apart from a link of another kind.
    view.isExercise = isExerciseLink(fragment);
    return view;
}

// Normalises the name itself, so a raw name and one already normalised may both be passed, and the
// empty test sees the name as the receipt would have it.
std::string nameProblemOf(const std::string& name) {
    const std::string normal = normalText(name);
    if (normal.empty()) return "Type your name first: it goes on your receipt, and nowhere else.";
    return lineProblem(normal, "A name").value_or("");
}

// Ends in one of three ways: a link that can't be read gives a problem alone, a text without
// receipts gives a problem beside the question labels, and otherwise the grades, their CSV and a
// summary are filled in.
GradingView gradingView(const std::string& fragment, const std::string& pasted) {
    std::string why;
    const std::optional<Exercise> exercise = exerciseBy(fragment, why);
    if (!exercise) return {.problem = why, .questions = {}, .receipts = {}, .csv = {}, .said = {}};
    // These are the questions of the exercise as linked, so the labels name the teacher's words
    // even where a variant gave students others.
    const std::vector<Asked> questions = questionsOf(*exercise);
    GradingView view{.problem = {}, .questions = {}, .receipts = {}, .csv = {}, .said = {}};
    for (std::size_t q = 0; q < questions.size(); ++q) view.questions.push_back(questionLabel(q, questions[q]));
    const std::vector<Graded> grades = gradedReceipts(*exercise, pasted);
    if (grades.empty()) {
        view.problem = "No receipt is in the text: a receipt begins with the line -----BEGIN HASHCHAIN RECEIPT-----.";
        return view;
    }
    for (const Graded& grade : grades) view.receipts.push_back(gradedView(grade));
    view.csv = gradesCsv(grades, questions.size());
    // Counts the receipts with a flag of whatever kind, for the summary: 12 receipts, 2 of them
    // flagged, end in ", 2 flagged."
    const auto flagged = static_cast<std::uint64_t>(
        std::count_if(grades.begin(), grades.end(), [](const Graded& g) { return g.flag != Flag::none; }));
    view.said = counted(grades.size(), "receipt", "receipts") + " graded" +
                (flagged == 0 ? ", none flagged." : ", " + decimal(flagged) + " flagged.");
    return view;
}

}  // namespace tutor
