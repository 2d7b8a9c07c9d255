// The page's table as the module gives it to JavaScript: a Session, and
// every answer the page asks of it made into views (tutor/views.h): which
// hashes explain a word, the command lines the page shows, the refusals of
// a prediction it cannot judge, and what running out of memory leaves. The
// bindings declare these calls and nothing more.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tutor/exercise.h"
#include "tutor/figures.h"
#include "tutor/predict.h"
#include "tutor/session.h"
#include "tutor/views.h"

namespace tutor {

class PageTable {
public:
    // A table of n buckets under the hash of that name (the dialogue's own
    // when none is), filing by the rule of that name (hashchain's when none
    // is).
    PageTable(int n, const std::string& hash, const std::string& rule);

    bool allocated() const { return session_.allocated(); }
    std::string allocationProblem() const { return session_.allocationProblem(); }
    int size() const { return session_.size(); }
    std::string hash() const;
    std::string fileRule() const;
    // What the page says of the table in use while its fields ask for
    // another: its size, hash and filing rule, and how to have the other.
    std::string pendingNote() const;
    double filed() const { return static_cast<double>(session_.filed()); }
    double notFiled() const { return static_cast<double>(session_.notFiled()); }
    const Session& session() const { return session_; }

    // The queue of operations waiting.
    int queue(const std::string& text) { return static_cast<int>(session_.queue(text)); }
    // Queues the operations a link's fragment carries, and takes the
    // growth it goes on with; how many.
    int queueCarried(const std::string& fragment);
    // Queues count made-up words of the seed, a whole number from 0 to
    // 18446744073709551615 as typed; why not, when it is none.
    std::string queuePractice(const std::string& seed, int count);
    // What the page says of a practice round of count words of the seed.
    std::string practiceNote(const std::string& seed, int count) const;
    std::string nextWaiting() const;
    int waiting() const { return static_cast<int>(session_.waiting()); }
    // What Next offers: the plan's next operation not yet waiting.
    PlanView plan() const;
    // Queues the plan's next operation behind those waiting, to be done as
    // fileNext does it; false when none is to come.
    bool queueNext() { return session_.queuePlanned(); }
    // A link to a plan from an empty table, as this one was made and grows
    // now: of the operations typed as items (planTyped), or with none typed,
    // the whole lesson, this table's history (but the growths the load asked
    // for, which it asks for again) then its plan still to come; or why none.
    // The link asks as Predict does, of the kind of that name.
    LinkView planLink(const std::string& base, bool predict, const std::string& typed, const std::string& kind) const;
    void dropQueue() { session_.dropQueue(); }
    // Does the next operation waiting; operation "" when none waits, and
    // outcome outOfMemory when memory ran out, the operations waiting then
    // dropped and the table to be made anew.
    FiledView fileNext();
    FiledView file(const std::string& word);
    // The last filing, or a view whose operation is "" when the last
    // operation is none.
    FiledView last() const;
    // "file", "delete", "grow", or "" before the first.
    std::string lastOperation() const;
    // What the page says of the last operation when it is a delete or a
    // growth, which the dialogue has no lines for; "" for any other.
    std::string lastSaid() const;
    // What a screen reader is told once count words are filed at once:
    // where the last went, and for more than one, how many.
    std::string filingsSaid(double count) const;

    RemovedView remove(const std::string& text);
    GrownView grow();
    // From now on, grows at the load factor typed (none when it is empty)
    // by the rule of that name; when either is none, why not, and how the
    // table goes on growing.
    std::string growAs(const std::string& at, const std::string& rule);
    std::string growAt() const;
    std::string growthRule() const;

    // Takes the last operation back, with the lookups done since.
    bool undo();
    // What a screen reader is told once undo takes the last operation
    // back, asked before it does; "" when there is none.
    std::string undoSaid() const;

    BucketView bucket(int b) const;
    std::vector<BucketView> buckets(const std::vector<int>& which) const;
    bool drawnFully() const { return session_.drawnFully(); }
    std::vector<RowView> drawing() const;

    LookupView find(const std::string& text) const;
    // Keeps a lookup of the one word of text that the student made, for an
    // exercise made from the table, which asks of it where it was made.
    void lookedUp(const std::string& text);
    // An exercise of the table's history and the lookups made, titled
    // title, with each student's words their own when variant, told
    // whether an answer is right as feedback names it, of the seed, a whole
    // number as typed, where a word lands asked of the kind of that name;
    // or the problem that there is none.
    ExerciseView makeExercise(const std::string& title, bool variant, const std::string& feedback,
                              const std::string& seed, const std::string& kind) const;

    // The labs on the table (tutor/labs.h): the words that collide with the
    // one word of text at its size under its hash, the search trying
    // made-up words; and the cost of a lookup against the load as tables
    // grow with the words it was given.
    CollisionsView collisions(const std::string& text) const;
    CostPlotView costPlot() const;

    // The question a prediction is asked before the next word waiting
    // lands, before a lookup or a delete of text, or before a growth. Where
    // a word lands, the next one's or the first a growth moves, is asked of
    // the kind of that name (tutor/predict.h): "bucket", from its bytes, or
    // "reduce", its value given; any other name asks as "bucket" does. A
    // lookup or a delete asks for the keys it compares, of either kind.
    QuestionView questionForNext(const std::string& kind) const;
    QuestionView questionForLookup(const std::string& text) const;
    QuestionView questionForDelete(const std::string& text) const;
    QuestionView questionForGrowth(const std::string& kind) const;
    // Judges a prediction, as typed: of where the next word waiting lands,
    // of how many keys looking up or deleting text compares, of where the
    // word the growth question names lands, each as its question asked.
    VerdictView judgeNext(const std::string& typed, const std::string& kind) const;
    VerdictView judgeLookup(const std::string& text, const std::string& typed) const;
    VerdictView judgeDelete(const std::string& text, const std::string& typed) const;
    VerdictView judgeGrowth(const std::string& typed, const std::string& kind) const;

    FiguresView figures() const;
    // The figures of the table the drawing shows at step at of the last
    // operation's steps (-1 before the first).
    FiguresView figuresAtStep(int at) const;
    // The link to the table, with the mode and the kind of prediction asked.
    LinkView link(const std::string& base, bool predict, const std::string& kind) const;

    PlayedView stepsOfLast() const;
    PlayedView stepsOfLookup(const std::string& text) const;

    // What hashchain-explain -n N writes of the last word a filing, a find
    // or a delete worked on, or, beforeLast, of the one before it, for the
    // steps of that operation before it takes effect; N is n, the size of the
    // table drawn (the table's own, or a growth's old size while its steps
    // draw it), or the table's size when n is none. Under the table's hash
    // alone when it is not one of the program's own, else under those, with
    // myHash2's reach; and the command line it is the output of.
    std::vector<PartView> explanation(bool beforeLast, int n) const;
    std::string explainCommand(int n) const;
    // hashchain-explain's line on myHash2's reach at a size of n, the
    // table's or one a growth's steps draw; empty for a hash that reaches
    // every bucket.
    std::string reachLine(int n) const;

    bool transcriptKept() const { return session_.transcriptKept(); }
    double transcriptBytes() const { return static_cast<double>(session_.transcriptBytes()); }
    bool dialogueAlone() const { return session_.dialogueAlone(); }
    // What the transcript's panel says of it, shown as far as upTo bytes
    // (the step's end), room of them at most, the latest.
    std::string transcriptNote(double upTo, double room) const;
    std::string commandLine(const std::string& inputFile) const { return session_.commandLine(inputFile); }
    std::string input() const { return session_.input(); }
    std::string program() const { return session_.program(); }

private:
    // "10 buckets under myHash", as the page's sentences name the table, or
    // as it was made, with ", filed by the rule chain" for a table of the
    // map's rule.
    std::string sizeAndHash() const;
    std::string firstSizeAndHash() const;
    // The history, but the growths the load asked for, then the plan to come.
    std::vector<Operation> lesson() const;
    QuestionView questionForGrowthBy(GrowthRule rule, const std::string& kind) const;
    VerdictView judgeGrowthBy(GrowthRule rule, const std::string& typed, const std::string& kind) const;
    // " The table still grows above 0.5, by double.": what a refused growth
    // setting leaves in force.
    std::string growthKeptSaid() const;
    FiledView viewOf(const FiledWord& filed) const;
    // The question a prediction of of asks of word in a table of n buckets, of kind.
    QuestionView questionView(Predicted of, std::string_view word, std::int32_t n,
                              PredictKind kind = PredictKind::bucket) const;
    // Judges a prediction, as typed, of the keys a lookup of text compares, for the operation of.
    VerdictView judgeWalk(const std::string& text, const std::string& typed, Predicted of) const;
    // The word the last filing, find or delete worked on, or the one skipped
    // words before it; nothing when there is none.
    std::optional<std::string_view> wordWorkedOn(std::size_t skipped) const;
    // The size an explanation is of: n when it is a size, else the table's.
    std::int32_t explainedSize(int n) const;
    static FiguresView figuresView(const Figures& figures);

    Session session_;
    std::vector<FindAt> lookups_;
};

// A verdict as the module answers with it, and one that says why a
// prediction could not be judged.
VerdictView verdictView(const Verdict& verdict);
VerdictView refusal(std::string problem);

// The module's free answers.
std::vector<HashView> hashViews();
std::vector<SlipView> slipViews();
std::vector<SampleView> sampleViews();
std::vector<GrowthRuleView> growthRuleViews();
std::vector<FilingRuleView> filingRuleViews();
std::vector<OperationView> operationViews();
CarriedView carriedView(const std::string& fragment);
std::string sizeProblemOf(const std::string& text);
// For a page whose address is base, opened from a file, what the page says
// beside a link of it: that it opens on this computer only, and that a copy
// elsewhere takes its fragment; "" for a page served from anywhere else.
std::string fileNote(const std::string& base);
std::string seedProblemOf(const std::string& text);
// What the page's count of words filed adds for the words with no bucket:
// ", and 1 word with no bucket, not filed"; "" for none.
std::string notFiledClause(double notFiled);
// What a screen reader hears of a bucket's row, drawn with that many
// entries, and the text of a gap's row, the run of empty buckets from
// first to last.
std::string bucketSaid(int bucket, bool reachable, double entries);
std::string gapSaid(int first, int last);
// What stands for the entries of a long chain past those drawn: "and 2,715 more".
std::string entriesBeyondSaid(double entries);

}  // namespace tutor
