/*
 * Puts one Session behind methods that take and return what JavaScript can hold: strings, numbers,
 * flags and views made of them. The history, the queue and the plan live in the session; beside it
 * lookups_ keeps the words looked up, each with the length of the history at that moment, for
 * exercises and explanations to place them. Carried and practice words are queued first, and
 * fileNext then applies them one at a time. A question and its judgement both read the session as
 * it stands, so they belong before the operation they ask about.
 */
#include "tutor/page_table.h"

#include <algorithm>
#include <new>

#include "compare/keyset.h"
#include "core/cli.h"
#include "core/format.h"
#include "core/hashing.h"
#include "explain/explanation.h"
#include "hashchain/dialogue.h"
#include "tutor/figures.h"
#include "tutor/labs.h"
#include "tutor/link.h"
#include "tutor/page_exercise.h"
#include "tutor/predict.h"
#include "tutor/steps.h"

namespace tutor {

namespace {

// With a case for each kind and no default, a compiler can warn here when a kind is added. The
// return after the switch is for a value outside the enum. The other naming functions below that
// switch on a kind work the same way.
std::string outcomeName(Filing::Kind kind) {
    switch (kind) {
    case Filing::Kind::newChain: return "newChain";
    case Filing::Kind::duplicate: return "duplicate";
    case Filing::Kind::collision: return "collision";
    case Filing::Kind::noBucket: return "noBucket";
    }
    return {};
}

// A delete's noBucket is spelled "no-bucket", unlike the "noBucket" of a filing or a lookup, so
// code that reads an outcome has to know which operation it came from.
std::string removalName(Removal::Kind kind) {
    switch (kind) {
    case Removal::Kind::lowered: return "lowered";
    case Removal::Kind::unlinked: return "unlinked";
    case Removal::Kind::absent: return "absent";
    case Removal::Kind::noBucket: return "no-bucket";
    }
    return {};
}

std::string lookupName(Lookup::Kind kind) {
    switch (kind) {
    case Lookup::Kind::none: return "none";
    case Lookup::Kind::notOneWord: return "notOneWord";
    case Lookup::Kind::noBucket: return "noBucket";
    case Lookup::Kind::walked: return "walked";
    }
    return {};
}

// Read from the operation's row, so a new operation needs no case here.
std::string operationName(Operation::Kind kind) {
    return std::string(traitsOf(kind).name);
}

std::string playedName(Played::Kind kind) {
    switch (kind) {
    case Played::Kind::filing: return "filing";
    case Played::Kind::lookup: return "lookup";
    case Played::Kind::removal: return "removal";
    case Played::Kind::growth: return "growth";
    }
    return {};
}

std::string partName(ExplainedPart::Kind kind) {
    switch (kind) {
    case ExplainedPart::Kind::title: return "title";
    case ExplainedPart::Kind::prose: return "prose";
    case ExplainedPart::Kind::table: return "table";
    case ExplainedPart::Kind::result: return "result";
    case ExplainedPart::Kind::blank: return "blank";
    }
    return {};
}

std::string tableName(ExplainedTable::Kind kind) {
    switch (kind) {
    case ExplainedTable::Kind::bytes: return "bytes";
    case ExplainedTable::Kind::lanes: return "lanes";
    case ExplainedTable::Kind::running: return "running";
    }
    return {};
}

// A count of 64 bits as JavaScript's number, exact to 2^53.
double number(std::uint64_t n) {
    return static_cast<double>(n);
}

std::vector<EntryView> entriesOf(const std::vector<DrawnBucket::Entry>& entries) {
    std::vector<EntryView> views;
    views.reserve(entries.size());
    for (const DrawnBucket::Entry& e : entries) {
        // The key is copied into a string of the view's own, so the view stays valid when the
        // table changes later.
        views.push_back({.key = std::string(e.key), .count = static_cast<double>(e.count)});
    }
    return views;
}

BucketView bucketView(const DrawnBucket& drawn) {
    return {.bucket = drawn.bucket, .reachable = drawn.reachable, .entries = entriesOf(drawn.entries)};
}

// The kind of prediction of that name, and for a name of none, the bucket.
PredictKind kindNamed(const std::string& name) {
    return predictKindNamed(name).value_or(PredictKind::bucket);
}

std::vector<PartView> partsOf(const Explanation& explanation) {
    std::vector<PartView> parts;
    for (const ExplainedPart& part : explanation) {
        PartView view{.kind = partName(part.kind),
                      .text = part.text,
                      .indent = static_cast<int>(part.indent),
                      .tableKind = {},
                      .columns = {},
                      .rows = {}};
        // The table's kind, columns and rows stay empty for a part of another kind, so the page
        // must look at kind before it reads them.
        if (part.kind == ExplainedPart::Kind::table) {
            view.tableKind = tableName(part.table.kind);
            for (const ExplainedTable::Column& c : part.table.columns) {
                view.columns.push_back({.header = c.header, .leftAligned = c.leftAligned});
            }
            for (const ExplainedTable::Row& r : part.table.rows) {
                view.rows.push_back({.cells = r.cells, .lane = r.lane, .note = r.note});
            }
        }
        parts.push_back(std::move(view));
    }
    return parts;
}

// A step without a bucket gives bucket 0, which is also the number of a real bucket, so
// marksBucket has to be read first. The counts become doubles on the way, as JavaScript's numbers
// are.
StepView stepView(const Step& s) {
    return {.sentence = s.sentence,
            .code = s.code,
            .marksBucket = s.bucket.has_value(),
            .bucket = s.bucket.value_or(0),
            .compared = s.compared,
            .matched = s.matched,
            .applied = s.applied,
            .linked = s.linked,
            .unlinked = s.unlinked,
            .lane = s.lane,
            .transcriptEnd = number(s.transcriptEnd),
            .linesWritten = s.linesWritten,
            .grown = s.grown,
            .moved = number(s.moved),
            .moving = s.moving};
}

// What the player says before an operation's first step.
std::string sentenceBefore(const Played& played) {
    // Without steps there is nothing to play, and so nothing to say before the first of them.
    if (played.steps.empty()) return {};
    switch (played.kind) {
    case Played::Kind::filing: return "Before filing " + played.word + ".";
    case Played::Kind::lookup: return "Before looking up " + played.word + ".";
    case Played::Kind::removal: return "Before deleting " + played.word + ".";
    case Played::Kind::growth: return "Before the table grows.";
    }
    return {};
}

// As with a step, bucket is 0 when there is none, and hasBucket tells the two apart. Keys and
// entries are copied, so the player can go on showing this operation after the table has moved on.
PlayedView playedView(const Played& played) {
    PlayedView view{.kind = playedName(played.kind),
                    .word = played.word,
                    .sentenceBefore = sentenceBefore(played),
                    .steps = {},
                    .hasBucket = played.bucket.has_value(),
                    .bucket = played.bucket.value_or(0),
                    .before = entriesOf(played.before),
                    .after = entriesOf(played.after),
                    .transcriptBefore = number(played.transcriptBefore),
                    .filedBefore = number(played.filedBefore),
                    .filedAfter = number(played.filedAfter),
                    .notFiledBefore = number(played.notFiledBefore),
                    .notFiledAfter = number(played.notFiledAfter),
                    .sizeBefore = played.sizeBefore,
                    .sizeAfter = played.sizeAfter,
                    .moves = {},
                    .drawnWhole = played.drawnWhole,
                    .unreachableBefore = played.unreachableBefore,
                    .unreachableAfter = played.unreachableAfter};
    view.steps.reserve(played.steps.size());
    for (const Step& s : played.steps) view.steps.push_back(stepView(s));
    view.moves.reserve(played.moves.size());
    for (const Move& m : played.moves) {
        // A node may be sent to a value that is no bucket of the grown table; hasBucket tells the
        // page whether to draw it in one.
        view.moves.push_back({.key = m.key,
                              .count = number(static_cast<std::uint64_t>(m.val)),
                              .from = m.from,
                              .to = m.to,
                              .hasBucket = hasBucket(m.to)});
    }
    return view;
}

// What a growth did, in one sentence.
std::string growthLine(const Grown& grown) {
    // Moves are counted in nodes, and what is left without a bucket in words. A growth from 7 to
    // 14 with 5 moves reads "The table grows from 7 to 14 buckets by the rule double: 5 nodes
    // moved."
    std::string line = "The table grows from " + decimal(grown.from) + " to " + decimal(grown.to) +
                       " buckets by the rule " + std::string(traitsOf(grown.rule).name) + ": " +
                       counted(grown.moves.size(), "node", "nodes") + " moved";
    if (grown.left > 0) line += ", " + counted(grown.left, "word", "words") + " left with no bucket";
    return line + ".";
}

// What Next says of op: Next: file "act", Next: grow by double.
std::string nextLabel(const Operation& op) {
    // argumentText applies quotedInSentence to a word alone, which is why a growth rule's name
    // stands without quotes.
    return "Next: " + std::string(traitsOf(op.kind).verb) + " " + argumentText(op, quotedInSentence);
}

// ", and 3 operations to come with Next": what a link's sentence adds for its plan; "" for none.
std::string planClause(std::size_t toCome) {
    return toCome == 0 ? "" : ", and " + counted(toCome, "operation", "operations") + " to come with Next";
}

// A link to base with fragment, and what the page says of it, said; or, when
// it would be too long, why there is none.
LinkView linkView(const std::string& base, const std::string& fragment, const std::string& said) {
    // The length tested is that of the whole address, base included, so one and the same table may
    // have a link from a short base and none from a long one.
    const std::string href = base + fragment;
    if (const std::optional<std::string> problem = linkProblem(href.size())) {
        // The reason fills both problem and said, so the page has a sentence to show in either
        // place, while href and fragment stay empty so that no link of excessive length is passed
        // on.
        return {
            .href = {},
            .problem = *problem,
            .said = *problem,
            .copied = {},
            .addressNote = *problem + " The page's address keeps no table so long: a reload starts with a fresh one.",
            .fragment = {},
            .fileNote = {}};
    }
    return {.href = href,
            .problem = {},
            .said = said,
            .copied = said + ", copied to the clipboard",
            .addressNote = {},
            .fragment = fragment,
            .fileNote = fileNote(base)};
}

GrownView grownView(const std::optional<Grown>& grown, std::int32_t size) {
    // No growth leaves from and to equal to size, so the page can read both without first asking
    // whether the table grew.
    if (!grown) {
        return {.grew = false,
                .from = size,
                .to = size,
                .rule = {},
                .moved = 0,
                .left = 0,
                .line = "The table has " + decimal(size) +
                        " buckets, the largest size a table may have: it cannot "
                        "grow further."};
    }
    return {.grew = true,
            .from = grown->from,
            .to = grown->to,
            .rule = std::string(traitsOf(grown->rule).name),
            .moved = number(grown->moves.size()),
            .left = number(grown->left),
            .line = growthLine(*grown)};
}

}  // namespace

VerdictView verdictView(const Verdict& v) {
    return {
        .problem = {}, .right = v.right, .bucket = v.bucket, .slip = v.slip, .slips = v.slips, .sentence = v.sentence};
}

// right is false and bucket is 0 in a refusal too, as in some real verdicts; a problem that is not
// empty is what marks an answer that was not judged.
VerdictView refusal(std::string problem) {
    return {.problem = std::move(problem), .right = false, .bucket = 0, .slip = {}, .slips = {}, .sentence = {}};
}

// A hash or filing rule of an unknown name raises no error: the dialogue's default hash or the
// head rule takes its place, and hash() and fileRule() tell which ones the table got.
PageTable::PageTable(int n, const std::string& hash, const std::string& rule)
    : session_(n, hashNamed(hash).value_or(dialogue::defaultHash), filingRuleNamed(rule).value_or(FilingRule::head)) {}

std::string PageTable::hash() const {
    return std::string(hashName(session_.hash()));
}

std::string PageTable::fileRule() const {
    return std::string(traitsOf(session_.filingRule()).name);
}

namespace {

// "10 buckets under myHash", session's table at a size of n, as the page's
// sentences name it, with its filing rule when that is not hashchain's.
std::string tableNamed(const Session& session, std::int32_t n) {
    // n is passed apart from the session because a growth makes size() differ from firstSize(),
    // and the page names the table at both.
    const std::string table =
        counted(static_cast<std::uint64_t>(n), "bucket", "buckets") + " under " + std::string(hashName(session.hash()));
    const FilingRule rule = session.filingRule();
    return rule == FilingRule::head ? table : table + ", filed by the rule " + std::string(traitsOf(rule).name);
}

}  // namespace

std::string PageTable::sizeAndHash() const {
    return tableNamed(session_, session_.size());
}

std::string PageTable::firstSizeAndHash() const {
    return tableNamed(session_, session_.firstSize());
}

std::string PageTable::pendingNote() const {
    return "In use: " + sizeAndHash() + ". Press New table for a table of the size, hash and filing rule above.";
}

// Takes the operations, the growing setting and the plan. The size, hash and filing rule are given
// when a table is made, so the page reads them with carriedView first and constructs the table
// with them. The operations are queued here, and fileNext applies them. A fragment that can't be
// read changes nothing and gives 0.
int PageTable::queueCarried(const std::string& fragment) {
    std::string why;
    std::optional<CarriedTable> carried = carriedBy(fragment, why);
    if (!carried) return 0;
    // Counted before the history is moved into the session, which leaves the vector here without
    // its operations.
    const int count = static_cast<int>(carried->history.size());
    session_.queueOperations(std::move(carried->history));
    session_.growAs(carried->growing);
    session_.planAs(std::move(carried->plan));
    return count;
}

// Returns "" once the words are queued, or the rule for seeds with nothing queued. count must not
// be negative, as the cast to std::size_t would make it huge.
std::string PageTable::queuePractice(const std::string& seed, int count) {
    const std::optional<std::uint64_t> taken = seedOf(seed);
    if (!taken) return seedRule();
    session_.queueWords(practiceWords(*taken, static_cast<std::size_t>(count)));
    return {};
}

std::string PageTable::practiceNote(const std::string& seed, int count) const {
    // The seed as typed, without the spaces seedOf takes around it.
    const std::size_t first = seed.find_first_not_of(' ');
    // A blank seed is handled first because substr would throw if started at npos. For " 42 "
    // first is 1 and the last character is at 2, so substr(1, 2) gives "42".
    const std::string shown =
        first == std::string::npos ? "" : seed.substr(first, seed.find_last_not_of(' ') - first + 1);
    return "Practice: " + counted(static_cast<std::uint64_t>(count), "word", "words") + " of the seed " + shown +
           ", into " + sizeAndHash() + ". The same seed gives the same words.";
}

std::string PageTable::nextWaiting() const {
    return std::string(session_.nextWaiting().value_or(""));
}

PlanView PageTable::plan() const {
    const Operation* next = session_.nextPlanned();
    const std::vector<Operation>& plan = session_.plan();
    // next points into the plan's own vector, so its distance from the end is what is left, itself
    // included: with 5 operations and next at index 2, 3 are to come.
    return {.shown = session_.hasPlan(),
            .label = next == nullptr ? "The plan is done" : nextLabel(*next),
            .toCome = next == nullptr ? 0 : static_cast<int>(plan.data() + plan.size() - next)};
}

std::vector<Operation> PageTable::lesson() const {
    std::vector<Operation> lesson;
    for (const Operation& op : session_.history()) {
        // A growth the load asked for comes about again when the filings are replayed, as planLink
        // carries the growing setting with them; listed here as well, it would happen twice.
        if (op.automatic) continue;
        lesson.push_back(op);
        // In the new plan it has yet to be done, so the mark that Next did it is taken off the
        // copy; the session's history keeps it.
        lesson.back().planned = false;
    }
    lesson.insert(lesson.end(), session_.plan().begin(), session_.plan().end());
    return lesson;
}

LinkView PageTable::planLink(const std::string& base, bool predict, const std::string& typed,
                             const std::string& kind) const {
    std::string why;
    std::optional<std::vector<Operation>> plan = planTyped(typed, why);
    // Nothing typed means the table's own lesson is wanted. A text that can't be read leaves plan
    // without a value and its reason in why, and skips both of these tests.
    if (plan && plan->empty()) plan = lesson();
    if (plan && plan->empty()) {
        why = "A plan needs operations: type them, or do them to this table, whose history is then the plan.";
        // Emptied so that a plan without operations leaves through the same return as one that
        // could not be read.
        plan.reset();
    }
    if (!plan) {
        return {
            .href = {}, .problem = why, .said = why, .copied = {}, .addressNote = {}, .fragment = {}, .fileNote = {}};
    }
    const std::string said = "A plan to play with Next: " + counted(plan->size(), "operation", "operations") +
                             " from an empty table of " + firstSizeAndHash();
    // A plan starts from an empty table, so the size is the one before any growth, the history is
    // left empty and the operations go in as the plan.
    const CarriedTable table{session_.firstSize(), session_.hash(),  predict,         {},
                             session_.growing(),   std::move(*plan), kindNamed(kind), session_.filingRule()};
    return linkView(base, fragmentOf(table), said);
}

// The word, bucket, position and count are the filing's own, but size, filed and notFiled are read
// from the session at the time of the call, so they can differ when the same filing is asked for
// again later.
FiledView PageTable::viewOf(const FiledWord& filed) const {
    return {.operation = "file",
            .word = filed.word,
            .outcome = outcomeName(filed.kind),
            .bucket = filed.bucket,
            .hasBucket = hasBucket(filed.bucket),
            .position = static_cast<double>(filed.position),
            .count = static_cast<double>(filed.count),
            .lines = filed.shownLines,
            .said = filed.said,
            .furtherDown = filed.furtherDown,
            .grew = filed.grew,
            .size = session_.size(),
            .filed = this->filed(),
            .notFiled = notFiled(),
            .furtherDownLine = filed.furtherDownLine};
}

FiledView PageTable::fileNext() {
    try {
        const std::optional<Operation::Kind> done = session_.applyNext();
        // An empty view tells the page that nothing was waiting.
        if (!done) return {};
        // A delete or a growth from the queue gives no filing to show. Its view is then zeroed and
        // given the operation's name, its sentence and the table's new totals, while bucket,
        // position and count stay 0 and mean nothing.
        if (const FiledWord* filed = session_.lastFiling()) return viewOf(*filed);
        FiledView view{};
        view.operation = operationName(*done);
        view.said = lastSaid();
        view.size = session_.size();
        view.filed = filed();
        view.notFiled = notFiled();
        return view;
    } catch (const std::bad_alloc&) {
        // Dropped first, so that the words still waiting are not tried one after another on a
        // table that has run out of memory. The failure goes to the page as a view with an outcome
        // of its own, not as an exception.
        session_.dropQueue();
        FiledView view{};
        view.operation = operationName(Operation::Kind::file);
        view.outcome = "outOfMemory";
        view.lines = std::string(cli::hashchainName) + ": out of memory";
        view.said = view.lines + " in filing the next word: make a new table to go on.";
        return view;
    }
}

FiledView PageTable::file(const std::string& word) {
    return viewOf(session_.file(word));
}

FiledView PageTable::last() const {
    return session_.lastFiling() ? viewOf(*session_.lastFiling()) : FiledView{};
}

// After a filing this gives "", since a filing's sentence is in its own view. The growth is looked
// at only when there is no last filing, so one that the load set off after a filing does not speak
// in the filing's place.
std::string PageTable::lastSaid() const {
    if (const RemovedWord* removed = session_.lastRemoval()) return removed->line;
    if (session_.lastFiling() == nullptr) {
        if (const Grown* grown = session_.lastGrowth()) return growthLine(*grown);
    }
    return {};
}

std::string PageTable::lastOperation() const {
    const Operation* op = session_.lastOperation();
    return op == nullptr ? "" : operationName(op->kind);
}

// One filing is told in full and several are summed up with the last one's sentence, so a long
// queue does not produce a long text. A count below 1 gives "".
std::string PageTable::filingsSaid(double count) const {
    const FiledWord* last = session_.lastFiling();
    if (last == nullptr || count < 1) return {};
    if (count == 1) return last->said;
    return decimal(static_cast<std::uint64_t>(count)) + " words filed. The last: " + last->said;
}

std::string PageTable::undoSaid() const {
    const std::vector<Operation>& history = session_.history();
    if (history.empty()) return "";
    // keptByUndo() is how many operations an undo would leave, so the one at that index is the
    // first to be taken back: with 4 of 6 kept it is history[4]. This has to be asked before
    // undo(), which shortens the history.
    const Operation& undone = history[session_.keptByUndo()];
    return std::string(traitsOf(undone.kind).undone) + (undone.planned ? " It is next in the plan again." : "");
}

RemovedView PageTable::remove(const std::string& text) {
    std::string why;
    const std::optional<std::string> word = oneWordOf(text, why);
    if (!word) {
        // oneWordOf gives no word in two cases: with why empty nothing was typed, which is "none"
        // and needs no message; with a reason the text is not one word, which is "notOneWord". The
        // table is untouched in both.
        return {.word = {},
                .outcome = why.empty() ? "none" : "notOneWord",
                .bucket = 0,
                .compared = 0,
                .line = why.empty() ? "" : "Delete takes one word: " + why,
                .filed = filed(),
                .notFiled = notFiled()};
    }
    const RemovedWord removed = session_.remove(*word);
    return {.word = removed.word,
            .outcome = removalName(removed.removal.kind),
            .bucket = removed.removal.bucketId,
            .compared = number(removed.removal.compared),
            .line = removed.line,
            .filed = filed(),
            .notFiled = notFiled()};
}

GrownView PageTable::grow() {
    // Needed when the table can't grow, for the size the sentence then names.
    const std::int32_t size = session_.size();
    return grownView(session_.grow(), size);
}

// Both the rule and the load are checked before the session is given either, so a refused setting
// leaves the old one in force, and the message ends by saying which one that is.
std::string PageTable::growAs(const std::string& at, const std::string& rule) {
    Growing growing;
    const std::optional<GrowthRule> named = growthRuleNamed(rule);
    if (!named) return "The growth rule is not " + growthRuleNames() + "." + growthKeptSaid();
    growing.rule = *named;
    // A blank load is a valid setting: growing.at stays empty, and the table no longer grows by
    // itself. The rule is still stored, as growths asked for by hand use it.
    if (at.find_first_not_of(" \t") != std::string::npos) {
        std::string why;
        growing.at = loadFactorOf(at, why);
        if (!growing.at) return why + growthKeptSaid();
    }
    session_.growAs(growing);
    return {};
}

std::string PageTable::growthKeptSaid() const {
    const std::string at = growAt();
    if (at.empty()) return " The table still never grows.";
    return " The table still grows above " + at + ", by " + growthRule() + ".";
}

std::string PageTable::growAt() const {
    const std::optional<LoadFactor>& at = session_.growing().at;
    return at ? loadFactorText(*at) : "";
}

std::string PageTable::growthRule() const {
    return std::string(traitsOf(session_.growing().rule).name);
}

BucketView PageTable::bucket(int b) const {
    return bucketView(session_.bucket(b));
}

std::vector<BucketView> PageTable::buckets(const std::vector<int>& which) const {
    std::vector<BucketView> views;
    views.reserve(which.size());
    for (const int b : which) views.push_back(bucket(b));
    return views;
}

std::vector<RowView> PageTable::drawing() const {
    std::vector<RowView> rows;
    for (const DrawnRow& row : session_.drawing()) {
        rows.push_back({.gap = row.gap, .first = row.first, .last = row.last});
    }
    return rows;
}

bool PageTable::undo() {
    if (!session_.undo()) return false;
    const std::size_t kept = session_.history().size();
    // before is the length of the history when the lookup was made. When an undo takes the history
    // from 5 to 4, lookups with before 5 saw the undone operation and go, while those with 4 stay.
    // One left behind would match no length in wordWorkedOn and hide the earlier lookups.
    std::erase_if(lookups_, [kept](const FindAt& lookup) { return lookup.before > kept; });
    return true;
}

void PageTable::lookedUp(const std::string& text) {
    std::string why;
    if (std::optional<std::string> word = oneWordOf(text, why)) {
        // Appending at the present length keeps before from falling along the list, which
        // wordWorkedOn relies on when it walks back from the end. Text that is not one word is
        // dropped without a message.
        lookups_.push_back({session_.history().size(), std::move(*word)});
    }
}

ExerciseView PageTable::makeExercise(const std::string& title, bool variant, const std::string& feedback,
                                     const std::string& seed, const std::string& kind) const {
    const std::optional<Feedback> told = feedbackNamed(feedback);
    const std::optional<std::uint64_t> drawn = seedOf(seed);
    if (!told || !drawn) {
        // With both the feedback and the seed wrong, the feedback is the one told.
        return exerciseView(std::nullopt, !told ? "The feedback is not " + feedbackNames() + "." : seedRule());
    }
    std::string why;
    // The exercise is made of the session's operations together with lookups_, whose before says
    // after how many operations a lookup belongs.
    const std::optional<Exercise> exercise =
        exerciseOf(session_, lookups_, {title, *drawn, variant, *told, kindNamed(kind)}, why);
    if (!exercise) return exerciseView(std::nullopt, why);
    const std::size_t length = fragmentOf(*exercise).size();
    // Only the fragment is measured, since the address it will be put after is not known here.
    if (linkProblem(length)) {
        return exerciseView(std::nullopt, "This exercise's link would be " + decimal(length) +
                                              " characters long, more than an address bar takes (" +
                                              decimal(longestLink) + "): make it of fewer or shorter words.");
    }
    return exerciseView(exercise, "");
}

CollisionsView PageTable::collisions(const std::string& text) const {
    return collisionsView(text, session_.hash(), size(), madeUpCandidates(), "made-up words");
}

CostPlotView PageTable::costPlot() const {
    return costPlotView(wordsFiled(session_), session_.hash(),
                        {"the words filed into the table", "The words filed into the table"});
}

// Leaves lookups_ as it is; for a lookup to count in exercises and explanations, the page also
// calls lookedUp().
LookupView PageTable::find(const std::string& text) const {
    const Lookup lookup = session_.find(text);
    return {.outcome = lookupName(lookup.kind),
            .word = lookup.word,
            .bucket = lookup.bucket,
            .compared = number(lookup.compared),
            .found = lookup.found,
            .line = lookup.line};
}

QuestionView PageTable::questionForNext(const std::string& kind) const {
    // A delete or a growth waits only as a plan's: asked as Delete's and Grow now's are.
    if (const Operation* op = session_.nextOperationWaiting()) {
        if (op->kind == Operation::Kind::remove) return questionForDelete(op->word);
        if (op->kind == Operation::Kind::grow) return questionForGrowthBy(op->rule, kind);
    }
    const std::optional<std::string_view> next = session_.nextWaiting();
    if (!next) return {};
    // The word is asked of at the table's present size, before the filing and any growth it may
    // set off. judgeNext takes the same branches in the same order, and a change to one needs the
    // same change in the other.
    return questionView(Predicted::filing, *next, session_.size(), kindNamed(kind));
}

QuestionView PageTable::questionForLookup(const std::string& text) const {
    const Lookup lookup = session_.find(text);
    // Empty text or more than one word gives an empty view, so no question is put. A word without
    // a bucket is still asked about.
    if (lookup.kind != Lookup::Kind::walked && lookup.kind != Lookup::Kind::noBucket) return {};
    return questionView(Predicted::lookup, lookup.word, session_.size());
}

// Whether the table holds the word is not tested here: the question is put for a word that is
// absent as well.
QuestionView PageTable::questionForDelete(const std::string& text) const {
    std::string why;
    const std::optional<std::string> word = oneWordOf(text, why);
    if (!word) return {};
    return questionView(Predicted::deletion, *word, session_.size());
}

QuestionView PageTable::questionForGrowth(const std::string& kind) const {
    return questionForGrowthBy(session_.growing().rule, kind);
}

// The question is put at the size the table would grow to, since it asks where the first node
// moved will land. When there is no larger size or no node to move, the view is empty and there is
// nothing to ask.
QuestionView PageTable::questionForGrowthBy(GrowthRule rule, const std::string& kind) const {
    const std::optional<std::int32_t> to = grownSize(rule, session_.size());
    const std::optional<std::string_view> word = session_.firstMoved();
    if (!to || !word) return {};
    return questionView(Predicted::growth, *word, *to, kindNamed(kind));
}

QuestionView PageTable::questionView(Predicted of, std::string_view word, std::int32_t n, PredictKind kind) const {
    const Hash hash = session_.hash();
    // An answer of no bucket makes sense where a bucket is asked for and the hash reduces a signed
    // value: in C++ the remainder keeps the sign of what is divided, so -5 % 7 is -5, which is no
    // bucket.
    return {.question = questionOf(of, word, n, hash, kind), .noBucketAnswers = asksABucket(of) && reducesSigned(hash)};
}

// Judges against the waiting operation and the table as they are now, so it has to run before
// fileNext applies that operation; afterwards another would be judged.
VerdictView PageTable::judgeNext(const std::string& typed, const std::string& kind) const {
    if (const Operation* op = session_.nextOperationWaiting()) {
        if (op->kind == Operation::Kind::remove) return judgeDelete(op->word, typed);
        if (op->kind == Operation::Kind::grow) return judgeGrowthBy(op->rule, typed, kind);
    }
    const std::optional<std::string_view> next = session_.nextWaiting();
    if (!next) return refusal("No word waits to be filed.");
    std::string why;
    const std::optional<Prediction> prediction = answerOf(Predicted::filing, typed, why);
    if (!prediction) return refusal(why);
    return verdictView(
        judgeLanding(*next, session_.hash(), session_.size(), *prediction, Predicted::filing, kindNamed(kind)));
}

VerdictView PageTable::judgeLookup(const std::string& text, const std::string& typed) const {
    return judgeWalk(text, typed, Predicted::lookup);
}

VerdictView PageTable::judgeDelete(const std::string& text, const std::string& typed) const {
    // A delete compares the keys a lookup of the word compares.
    return judgeWalk(text, typed, Predicted::deletion);
}

VerdictView PageTable::judgeWalk(const std::string& text, const std::string& typed, Predicted of) const {
    // Walks the live chain, so a delete has to be judged before it is done; once the word is
    // unlinked the walk may compare a different number of keys.
    const Lookup lookup = session_.find(text);
    std::string why;
    const std::optional<Prediction> prediction = answerOf(of, typed, why);
    if (!prediction) return refusal(why);
    // For these questions the prediction's bucket field holds the number of keys typed, not a
    // bucket.
    return verdictView(judgeCompared(lookup, of, prediction->bucket));
}

VerdictView PageTable::judgeGrowth(const std::string& typed, const std::string& kind) const {
    return judgeGrowthBy(session_.growing().rule, typed, kind);
}

VerdictView PageTable::judgeGrowthBy(GrowthRule rule, const std::string& typed, const std::string& kind) const {
    // The same size and word as in questionForGrowthBy, so the judgement matches the question.
    // Both are read from the table before it grows: after a growth the size differs and the next
    // one would be judged.
    const std::optional<std::int32_t> to = grownSize(rule, session_.size());
    const std::optional<std::string_view> word = session_.firstMoved();
    if (!to || !word) return refusal("The table cannot grow further.");
    std::string why;
    const std::optional<Prediction> prediction = answerOf(Predicted::growth, typed, why);
    if (!prediction) return refusal(why);
    return verdictView(judgeLanding(*word, session_.hash(), *to, *prediction, Predicted::growth, kindNamed(kind)));
}

FiguresView PageTable::figures() const {
    return figuresView(figuresOf(session_));
}

FiguresView PageTable::figuresAtStep(int at) const {
    return figuresView(tutor::figuresAtStep(session_, at));
}

FiguresView PageTable::figuresView(const Figures& figures) {
    FiguresView view;
    for (const Figure& f : figures.figures) {
        view.figures.push_back(
            {.name = f.name, .label = f.label, .value = f.value, .shown = f.shown, .random = f.random});
    }
    for (const ChainRow& row : figures.chains) {
        // A gap row stands for a run of chain lengths and is given 0 buckets without reading its
        // counts.
        view.chains.push_back(
            {.length = rowLabel(row), .buckets = row.gap ? 0 : number(row.buckets[0]), .expected = row.expected});
    }
    return view;
}

LinkView PageTable::link(const std::string& base, bool predict, const std::string& kind) const {
    // Words that got no bucket are counted along with the filed ones.
    const auto words = static_cast<std::uint64_t>(filed() + notFiled());
    return linkView(base, fragmentOf(carriedOf(session_, predict, kindNamed(kind))),
                    "A link to this table: " + sizeAndHash() + ", " + counted(words, "word", "words") +
                        planClause(session_.plan().size()));
}

PlayedView PageTable::stepsOfLast() const {
    return playedView(tutor::stepsOfLast(session_));
}

PlayedView PageTable::stepsOfLookup(const std::string& text) const {
    return playedView(tutor::stepsOfLookup(session_, text));
}

// The history's filings and deletes, each after the lookups made before
// it, and the lookups made since the last, latest first.
std::optional<std::string_view> PageTable::wordWorkedOn(std::size_t skipped) const {
    const std::vector<Operation>& history = session_.history();
    auto lookup = lookups_.rbegin();
    // done goes from the whole history down to 0, and at each length the lookups made there come
    // before the operation that led to it. With a and b filed, y looked up between them and x
    // after both, skipped 0 gives x, 1 gives b, 2 gives y and 3 gives a.
    for (std::size_t done = history.size();; --done) {
        for (; lookup != lookups_.rend() && lookup->before == done; ++lookup) {
            // The view points into lookups_ or the session's history and not into a copy, so it
            // holds until either is changed.
            if (skipped-- == 0) return lookup->word;
        }
        // Tested after the lookups, so that those made before the first operation are still found,
        // and before history[done - 1], where 0 - 1 would wrap around.
        if (done == 0) return std::nullopt;
        const Operation& op = history[done - 1];
        // takesWord comes first, so that a growth, which has no word, does not use up one of the
        // words to be skipped.
        if (takesWord(op.kind) && skipped-- == 0) return op.word;
    }
}

std::int32_t PageTable::explainedSize(int n) const {
    // A size below 1 stands for the table's own present size, so the page can pass 0 when no other
    // is chosen.
    return n >= 1 ? n : session_.size();
}

std::vector<PartView> PageTable::explanation(bool beforeLast, int n) const {
    // Skipping one word gives the one worked on before the last, and skipping none the last.
    // Without such a word there are no parts.
    const std::optional<std::string_view> word = wordWorkedOn(beforeLast ? 1 : 0);
    if (!word) return {};
    const std::int32_t sizes[] = {explainedSize(n)};
    const Hash hash = session_.hash();
    // A hash whose traits do not mark it as own is named to explanationOf and explained alone; an
    // own one is explained without being named, and what it reaches at this size follows after a
    // blank part. explainCommand makes the same split when it adds --hash, so the command and the
    // page agree.
    if (!traitsOf(hash).own) {
        const Hash explained[] = {hash};
        return partsOf(explanationOf(*word, sizes, explained));
    }
    Explanation parts = explanationOf(*word, sizes);
    parts.push_back({ExplainedPart::Kind::blank, {}, 0, {}});
    for (ExplainedPart& part : reachOf(sizes)) parts.push_back(std::move(part));
    return partsOf(parts);
}

std::string PageTable::explainCommand(int n) const {
    std::string command = std::string(cli::explainName) + " -n " + decimal(explainedSize(n));
    if (!traitsOf(session_.hash()).own) command += " --hash=" + std::string(hashName(session_.hash()));
    return command + " WORD";
}

// Takes n as it stands, without the table's size in place of a value below 1. Hashes that do not
// reach only squares have no such line and give "".
std::string PageTable::reachLine(int n) const {
    if (!reachesOnlySquares(session_.hash())) return "";
    const std::int32_t sizes[] = {n};
    return reachOf(sizes).front().text;
}

std::string PageTable::transcriptNote(double upTo, double room) const {
    const std::string program = session_.program();
    // Checked first because a transcript that is not kept has nothing to show, whole or in part.
    // The sizes named are the first size, at which the program starts, and the bytes it would
    // write.
    if (!session_.transcriptKept()) {
        return program + " lists all " + decimal(session_.firstSize()) +
               " buckets after every word, so the transcript is now " + grouped(session_.transcriptBytes()) +
               " bytes, more than this page can keep. " + program +
               " itself writes it: download hashchain-input.txt, the size and the words, and run " +
               session_.commandLine("hashchain-input.txt");
    }
    const std::optional<Operation::Kind> stop = session_.transcriptStop();
    // Why the dialogue could not have written what follows the transcript, and where that begins.
    std::string why, before;
    if (stop) {
        // A transcript stopped by a filing is a matter of the filing rule, as the dialogue looks
        // at the head alone; one stopped by another operation is a matter of something the
        // dialogue does not do.
        why = *stop == Operation::Kind::file ? std::string(cli::hashchainName) + " compares a word with the head alone"
                                             : "The dialogue neither deletes nor grows";
        before = "the words filed before " + std::string(firstNotTheDialogues(*stop));
    }
    // Under the map's rule, while the two rules have filed alike.
    const std::string alike = !stop && session_.filingRule() == FilingRule::chain
                                  ? " " + std::string(cli::hashchainName) +
                                        " compares a word with the head alone: it files as this table does until a "
                                        "word is found further down its chain."
                                  : "";
    // Compared as doubles and cast afterwards, so that an upTo beyond the transcript, even
    // infinity, comes down to its length before it becomes an integer.
    const auto shown = static_cast<std::uint64_t>(std::min(upTo, static_cast<double>(session_.transcriptBytes())));
    // With 3000 bytes, an upTo of 5000 and room for 2000, shown is 3000 and the note says that
    // only the latest part is on the page; with room for 3000 it says what the whole text is.
    if (static_cast<double>(shown) <= room) {
        return !stop ? "What " + program +
                           " writes for this size and these words, up to the prompt for the next word." + alike
                     : why + ": this is what " + program + " writes for " + before +
                           ", up to the prompt for the next word.";
    }
    return "The transcript is " + grouped(shown) + " bytes: shown here is its latest part, up to the prompt, and the " +
           "download is whole." + (!stop ? alike : " " + why + ": it holds " + before + ".");
}

std::vector<HashView> hashViews() {
    std::vector<HashView> views;
    views.reserve(hashTraits.size());
    for (const HashTraits& t : hashTraits) {
        views.push_back({.name = std::string(t.name),
                         .knownAs = std::string(t.knownAs),
                         .own = t.own,
                         .reducesSigned = t.reducesSigned,
                         .reachesOnlySquares = t.reachesOnlySquares,
                         .colour = std::string(t.colour),
                         .pageColour = std::string(t.pageColour),
                         .dashes = std::string(t.dashes)});
    }
    return views;
}

std::vector<SlipView> slipViews() {
    std::vector<SlipView> views;
    for (const Slip& s : slipCatalogue()) views.push_back({.name = std::string(s.name), .said = std::string(s.said)});
    return views;
}

std::vector<SampleView> sampleViews() {
    std::vector<SampleView> views;
    for (const Sample& s : samples()) {
        SampleView view{.name = s.name, .lesson = s.lesson, .fragment = fragmentOf(s.table), .collisions = {}};
        for (const Collision& c : s.collisions) view.collisions.push_back({.word = c.word, .head = c.head});
        views.push_back(std::move(view));
    }
    return views;
}

// The rows come in the order of Operation::Kind and carry what the page needs to wire its
// controls: their ids, whether they take a word and whether they queue.
std::vector<OperationView> operationViews() {
    std::vector<OperationView> views;
    views.reserve(operationTraits.size());
    for (const OperationTraits& t : operationTraits) {
        views.push_back({.name = std::string(t.name),
                         .takesWord = takesWord(t.kind),
                         .button = std::string(t.button),
                         .field = std::string(t.field),
                         .result = std::string(t.result),
                         .queued = t.queued});
    }
    return views;
}

std::vector<FilingRuleView> filingRuleViews() {
    std::vector<FilingRuleView> views;
    views.reserve(filingRules.size());
    for (const FilingRuleTraits& t : filingRules) {
        // The legend is chosen here and is not in the rule's traits: a filing rule other than head
        // gets the one about walking the chain, so a third rule would need a case of its own.
        views.push_back({.name = std::string(t.name),
                         .summary = std::string(t.summary),
                         .sentence = std::string(t.sentence),
                         .legend = t.rule == FilingRule::head
                                       ? "A word can stand in its chain twice: a filing compares the head alone."
                                       : "A word stands in its chain once: a filing walks the chain for it."});
    }
    return views;
}

std::vector<GrowthRuleView> growthRuleViews() {
    std::vector<GrowthRuleView> views;
    views.reserve(growthRules.size());
    for (const GrowthRuleTraits& t : growthRules) {
        views.push_back({.name = std::string(t.name), .formula = std::string(t.formula)});
    }
    return views;
}

// Reads a link without a table, so the page can make one of the right size, hash and rule and then
// hand the same fragment to queueCarried. operations counts the history and not the plan, and
// growAt is "" for a table that does not grow by itself.
CarriedView carriedView(const std::string& fragment) {
    std::string why;
    const std::optional<CarriedTable> table = carriedBy(fragment, why);
    if (!table) {
        return {.problem = why,
                .size = 0,
                .hash = {},
                .predict = false,
                .predictKind = {},
                .operations = 0,
                .growAt = {},
                .growRule = {},
                .fileRule = {}};
    }
    return {.problem = {},
            .size = table->size,
            .hash = std::string(hashName(table->hash)),
            .predict = table->predict,
            .predictKind = std::string(predictKindName(table->predictKind)),
            .operations = static_cast<int>(table->history.size()),
            .growAt = table->growing.at ? loadFactorText(*table->growing.at) : "",
            .growRule = std::string(traitsOf(table->growing.rule).name),
            .fileRule = std::string(traitsOf(table->rule).name)};
}

std::string fileNote(const std::string& base) {
    // A page opened from a file has an address of this computer's alone: a copy elsewhere takes the fragment.
    if (!base.starts_with("file:")) return {};
    return "This page is opened from a file, so the link opens on this computer only. For a copy of the page "
           "anywhere else, put this after its address:";
}

std::string sizeProblemOf(const std::string& text) {
    return sizeProblem(text).value_or("");
}

std::string seedProblemOf(const std::string& text) {
    return seedOf(text) ? "" : seedRule();
}

std::string bucketSaid(int bucket, bool reachable, double entries) {
    // bucketSaid(3, false, 2) gives "Bucket 3, which no square short of wrapping reaches, 2
    // entries", and with fewer than one entry the end is ", empty".
    return "Bucket " + decimal(bucket) + (reachable ? "" : ", which no square short of wrapping reaches") +
           (entries < 1 ? ", empty" : ", " + counted(static_cast<std::uint64_t>(entries), "entry", "entries"));
}

std::string gapSaid(int first, int last) {
    if (first == last) return "bucket #" + decimal(first) + ": empty";
    // Both ends belong to the gap, hence the + 1: #4 to #9 are 6 buckets. The ends are widened to
    // 64 bits before the subtraction, because 0 to 2147483647 is 2147483648 buckets, one more than
    // a 32-bit int holds.
    return "buckets #" + decimal(first) + " to #" + decimal(last) + ": " +
           decimal(std::int64_t{last} - std::int64_t{first} + 1) + " empty";
}

std::string entriesBeyondSaid(double entries) {
    return "and " + grouped(static_cast<std::uint64_t>(entries)) + " more";
}

std::string notFiledClause(double notFiled) {
    // Empty when there are none, so the caller can append the clause to a sentence without testing
    // first.
    if (notFiled < 1) return {};
    return ", and " + counted(static_cast<std::uint64_t>(notFiled), "word", "words") + " with no bucket, not filed";
}

}  // namespace tutor
