// What the page's module answers with: each a plain struct of named fields,
// made by the page's own C++ (tutor::PageTable, tutor::PageComparison and the
// free functions below) and bound field by field in bindings.cpp, once.
// hashchain.js documents the same fields, and a test holds the two equal.
//
// Counts of 64 bits are doubles (exact to 2^53), each kind is its name, and
// a bucket that may be none comes with whether it is one. Strings are bytes,
// one character a byte, so that a word of any bytes, NUL and invalid UTF-8
// included, arrives whole; hashchain.js turns them into text.
#pragma once

#include <string>
#include <vector>

namespace tutor {

struct HashView {
    std::string name, knownAs;
    bool own, reducesSigned, reachesOnlySquares;
    std::string colour, pageColour, dashes;
};

struct EntryView {
    std::string key;
    double count;
};

struct BucketView {
    int bucket;
    bool reachable;
    std::vector<EntryView> entries;
};

struct RowView {
    bool gap;
    int first, last;
};

// What filing a word did, or the next operation waiting: operation is
// "file", "delete" or "grow" ("" when none waited), outcome the filing's
// (newChain, duplicate, collision, noBucket) or outOfMemory.
struct FiledView {
    std::string operation, word, outcome;
    int bucket;  // or the negative index
    bool hasBucket;
    // The word's node once filed, from the head at 0, and its count: a
    // duplicate's, wherever the filing rule found it; a new head's, 0 and 1.
    double position, count;
    std::string lines;
    std::string said;  // where the word went and what became of it, in a sentence; of a delete or a growth, lastSaid
    bool furtherDown;  // a new head of a word the chain holds further down
    bool grew;         // the load then grew the table
    int size;          // the table's size after it
    double filed, notFiled;
    std::string furtherDownLine;  // with furtherDown, the sentence that says so; else ""
};

// What a delete did: outcome lowered, unlinked, absent or no-bucket, or
// none (no word given) and notOneWord.
struct RemovedView {
    std::string word, outcome;
    int bucket;
    double compared;
    std::string line;
    double filed, notFiled;
};

// What a growth did, or why the table could not grow.
struct GrownView {
    bool grew;
    int from, to;
    std::string rule;
    double moved, left;
    std::string line;
};

struct LookupView {
    std::string outcome, word;
    int bucket;
    double compared;
    bool found;
    std::string line;
};

struct StepView {
    std::string sentence, code;
    bool marksBucket;
    int bucket;
    int compared;
    bool matched, applied, linked;
    int unlinked;
    int lane;
    double transcriptEnd;
    int linesWritten;
    bool grown;
    double moved;
    int moving;  // the move of the growth's moves the step makes, or -1
};

struct MoveView {
    std::string key;
    double count;
    int from, to;
    bool hasBucket;  // whether to is a bucket: a word may have none at the new size
};

struct PlayedView {
    std::string kind, word;
    std::string sentenceBefore;  // what the player says before the first step
    std::vector<StepView> steps;
    bool hasBucket;
    int bucket;
    std::vector<EntryView> before, after;
    double transcriptBefore, filedBefore, filedAfter, notFiledBefore, notFiledAfter;
    int sizeBefore, sizeAfter;
    std::vector<MoveView> moves;
    bool drawnWhole;  // whether both tables of a growth are drawn whole
    std::vector<int> unreachableBefore, unreachableAfter;
};

struct ColumnView {
    std::string header;
    bool leftAligned;
};

struct TableRowView {
    std::vector<std::string> cells;
    int lane;
    std::string note;
};

struct PartView {
    std::string kind, text;
    int indent;
    std::string tableKind;
    std::vector<ColumnView> columns;
    std::vector<TableRowView> rows;
};

// A prediction judged; problem says why it could not be.
struct VerdictView {
    std::string problem;
    bool right;
    int bucket;
    std::string slip;
    std::vector<std::string> slips;
    std::string sentence;
};

// What a prediction is asked for the next operation: the question, and
// whether "no bucket" may answer it; empty when none is asked.
struct QuestionView {
    std::string question;
    bool noBucketAnswers;
};

struct SlipView {
    std::string name, said;
};

struct FigureView {
    std::string name, label, value, shown, random;
};

struct ChainView {
    std::string length;
    double buckets, expected;
};

struct FiguresView {
    std::vector<FigureView> figures;
    std::vector<ChainView> chains;
};

// A link to the table, or why there is none, and what the page says of it:
// the link itself (the refusal when there is none) and the same once it is
// copied to the clipboard, and beside the page's address, which keeps no
// table the link refuses; its fragment alone, and for a page opened from a
// file, whose address opens on that computer alone, the sentence that says
// so and offers the fragment.
struct LinkView {
    std::string href, problem;
    std::string said, copied, addressNote;
    std::string fragment, fileNote;
};

// What the page's Next offers: whether it is shown at all (the table has a
// plan: operations to come, or done from one and still in its history), what
// it says, and how many of the plan's operations are still to come and do
// not wait yet, 0 once the plan is done.
struct PlanView {
    bool shown;
    std::string label;  // "Next: file \"act\"", "Next: grow by double"; "The plan is done" once none is to come
    int toCome;
};

struct CarriedView {
    std::string problem;
    int size;
    std::string hash;
    bool predict;
    std::string predictKind;  // "bucket" or "reduce"
    int operations;
    std::string growAt, growRule;
    std::string fileRule;
};

struct CollisionView {
    std::string word, head;
};

struct SampleView {
    std::string name, lesson, fragment;
    std::vector<CollisionView> collisions;  // the collisions hashchain writes of its words, in order
};

struct GrowthRuleView {
    std::string name, formula;
};

// A filing rule (hashchain/table.h's FilingRule): its name, whose it is in
// a few words, what it does in a sentence, and what the table's legend says
// of a table filed by it.
struct FilingRuleView {
    std::string name, summary, sentence, legend;
};

// An operation's row (tutor/operation.h), as the page's script reads it.
struct OperationView {
    std::string name;
    bool takesWord;
    std::string button, field, result;
    bool queued;
};

// When a student is told whether an answer is right, as the page offers it.
struct FeedbackView {
    std::string name, said;
};

// An exercise as the page shows it, or why a link, or the table, holds
// none: for a link that is no exercise's at all, isExercise is false.
struct ExerciseView {
    std::string problem;
    bool isExercise;
    std::string title, identity;
    std::string fragment;  // its link's fragment, as the page writes it
    int size;
    std::string hash, feedback;
    bool variant;
    int questions;
    std::string said;        // what it asks, and when a student is told, in a sentence or two
    std::string startTable;  // the fragment of its table before the first task
};

// A question of a student's exercise: its kind (bucket, compared or
// moved), the word it asks of, its place from 0, the sentence, what it asks
// of (the operation's name, or "lookup"), the table's fragment as it is
// asked, and the fragment of the operation to do on that table once it is
// answered ("" for a lookup, which the page does itself).
struct AskedView {
    std::string kind, word;
    int index;
    std::string question;
    bool noBucketAnswers;
    std::string task, before, operation;
};

struct GradedAnswerView {
    std::string answer;
    bool right;
    std::string slip;
};

// A receipt graded: its flag's name ("" for none) and what it means.
struct GradedView {
    std::string student, flag, flagSaid, exercise;
    bool graded;
    int score, questions, receiptScore;
    std::vector<GradedAnswerView> answers;
};

// Receipts graded against an exercise: the labels of its questions, a row
// for each receipt, the CSV, and what the page says of them.
struct GradingView {
    std::string problem;
    std::vector<std::string> questions;
    std::vector<GradedView> receipts;
    std::string csv, said;
};

struct MeasuredView {
    std::string problem, report, csv, svg, messages;
    double columns;
    std::string pagePicture;  // the picture as the page shows it, a sweep's points marked with their sizes
};

// The labs (tutor/labs.h). A word that lands in the bucket of another, and
// what makes it: cause bytes, sum, pairs or search.
struct CollidingView {
    std::string word, cause;
};

// A cause that holds for the hash, its sentence, and how many of its words
// are listed.
struct CauseView {
    std::string name, why;
    double listed;
};

// The words that collide with a word; problem says why none are looked for.
struct CollisionsView {
    std::string problem, word;
    int bucket;
    std::string said;  // where the word lands, and whether any word lands with it
    std::vector<CollidingView> words;
    std::vector<CauseView> causes;
    double tried;
    std::string searched;  // what the search tried, in a sentence
};

// A flood as it stands: its words found and filed, and once filed, the keys
// compared per lookup of each table, as the CSV's lookup_cost has them.
struct FloodView {
    double asked, found, tried;
    int size, bucket;
    bool searching;  // more words are wanted, and the search has tries left
    double filedChosen, filedRandom;
    std::string chosenCost, randomCost;  // "" until a word of the table is filed
    std::string chosenShown, randomShown;
    std::string said;                     // what the words chosen filed are, and how many were asked for and found
    std::string tableHeading;             // the head of the column of sides: "in a table of 1 bucket"
    std::string filing;                   // how each table files, in a sentence
    std::vector<std::string> firstWords;  // the first words chosen filed
};

struct CostPointView {
    std::string rule;
    int size;
    double keys;
    bool beforeGrowth;
    std::string load, hit, miss;  // hit and miss as the CSV writes a figure
    std::string shownHit, shownMiss, uniformHit, uniformMiss;
};

struct CostPlotView {
    std::string svg, said;
    std::vector<CostPointView> points;
};

}  // namespace tutor
