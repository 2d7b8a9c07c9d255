// Everything the page's module gives JavaScript, declared here once: the
// table (a Session), the comparison, and the values they answer with. The
// page, its worker and the tests reach the module through hashchain.js,
// which wraps these in documented objects, and never through anything else.
//
// Each answer is a value object of plain fields, made here from the C++
// unit's own result: counts of 64 bits as doubles (exact to 2^53), each kind
// as its name. Strings cross as bytes, one character a byte (the module is
// built with EMBIND_STD_STRING_IS_UTF8=0), so that a word of any bytes, NUL
// and invalid UTF-8 included, arrives whole; hashchain.js turns them into
// text. The transcript is a view of the module's own memory.
#include <emscripten/bind.h>
#include <emscripten/val.h>
#include <malloc.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "core/cli.h"
#include "core/format.h"
#include "core/hashing.h"
#include "explain/explanation.h"
#include "hashchain/dialogue.h"
#include "web/comparison.h"
#include "web/figures.h"
#include "web/link.h"
#include "web/predict.h"
#include "web/session.h"
#include "web/steps.h"

namespace {

using emscripten::val;

// ---- the answers --------------------------------------------------------

struct HashView {
    std::string name, summary;
    bool own, reducesSigned, reachesOnlySquares;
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

struct FiledView {
    std::string word, outcome;
    int bucket;  // or the negative index
    std::string lines, said;
    double filed, notFiled;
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
    int bucket, compared;
    bool matched, filed, linked;
    int lane;
    double transcriptEnd;
    int linesWritten;
};

struct PlayedView {
    std::string word;
    std::vector<StepView> steps;
    int bucket;
    std::vector<EntryView> before, after;
    double transcriptBefore, filedBefore, filedAfter, notFiledBefore, notFiledAfter;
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

struct VerdictView {
    std::string problem;  // why the prediction could not be judged: it is no number
    bool right;
    int bucket;
    std::string slip;
    std::vector<std::string> slips;
    std::string sentence;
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

struct LinkView {
    std::string href, problem;
};

struct CarriedView {
    std::string problem;
    int size;
    std::string hash;
    bool predict;
    int words;
};

struct CollisionView {
    std::string word, head;
};

struct SampleView {
    std::string name, lesson, fragment;
    std::vector<CollisionView> collisions;
};

struct MeasuredView {
    std::string problem, report, csv, svg, messages;
    double columns;
};

const char* outcomeName(Filing::Kind kind) {
    switch (kind) {
    case Filing::Kind::newChain: return "newChain";
    case Filing::Kind::duplicate: return "duplicate";
    case Filing::Kind::collision: return "collision";
    case Filing::Kind::noBucket: return "noBucket";
    }
    return "";
}

const char* lookupName(web::Lookup::Kind kind) {
    switch (kind) {
    case web::Lookup::Kind::none: return "none";
    case web::Lookup::Kind::notOneWord: return "notOneWord";
    case web::Lookup::Kind::noBucket: return "noBucket";
    case web::Lookup::Kind::walked: return "walked";
    }
    return "";
}

const char* partName(ExplainedPart::Kind kind) {
    switch (kind) {
    case ExplainedPart::Kind::title: return "title";
    case ExplainedPart::Kind::prose: return "prose";
    case ExplainedPart::Kind::table: return "table";
    case ExplainedPart::Kind::result: return "result";
    case ExplainedPart::Kind::blank: return "blank";
    }
    return "";
}

const char* tableName(ExplainedTable::Kind kind) {
    switch (kind) {
    case ExplainedTable::Kind::bytes: return "bytes";
    case ExplainedTable::Kind::lanes: return "lanes";
    case ExplainedTable::Kind::running: return "running";
    }
    return "";
}

std::vector<EntryView> entriesOf(const std::vector<web::DrawnBucket::Entry>& entries) {
    std::vector<EntryView> views;
    views.reserve(entries.size());
    for (const web::DrawnBucket::Entry& e : entries)
        views.push_back({std::string(e.key), static_cast<double>(e.count)});
    return views;
}

VerdictView verdictView(const web::Verdict& v) {
    return {{}, v.right, v.bucket, v.slip, v.slips, v.sentence};
}

std::vector<PartView> partsOf(const Explanation& explanation) {
    std::vector<PartView> parts;
    for (const ExplainedPart& part : explanation) {
        PartView view{partName(part.kind), part.text, static_cast<int>(part.indent), {}, {}, {}};
        if (part.kind == ExplainedPart::Kind::table) {
            view.tableKind = tableName(part.table.kind);
            for (const ExplainedTable::Column& c : part.table.columns)
                view.columns.push_back({c.header, c.leftAligned});
            for (const ExplainedTable::Row& r : part.table.rows) view.rows.push_back({r.cells, r.lane, r.note});
        }
        parts.push_back(std::move(view));
    }
    return parts;
}

// ---- the table ----------------------------------------------------------

// The page's table: a Session and the few calls that turn its results into
// answers.
class Table {
public:
    Table(int n, const std::string& hash) : session_(n, hashNamed(hash).value_or(dialogue::defaultHash)) {}

    bool allocated() const { return session_.allocated(); }
    std::string allocationProblem() const { return session_.allocationProblem(); }
    int size() const { return session_.size(); }
    std::string hash() const { return std::string(hashName(session_.hash())); }
    double filed() const { return static_cast<double>(session_.filed()); }
    double notFiled() const { return static_cast<double>(session_.notFiled()); }

    int queue(const std::string& text) { return static_cast<int>(session_.queue(text)); }
    // Queues the words a link's fragment carries, byte for byte; the count.
    int queueCarried(const std::string& fragment) {
        std::string why;
        std::optional<web::CarriedTable> carried = web::carriedBy(fragment, why);
        if (!carried) return 0;
        const int count = static_cast<int>(carried->words.size());
        session_.queueWords(std::move(carried->words));
        return count;
    }
    // Queues count made-up words of the seed, typed as seedOf takes it, for
    // practice; false, and nothing queued, when the text gives no seed.
    bool queuePractice(const std::string& seedText, int count) {
        const std::optional<std::uint64_t> seed = web::seedOf(seedText);
        if (!seed) return false;
        session_.queueWords(web::practiceWords(*seed, static_cast<std::size_t>(count)));
        return true;
    }
    // The next word waiting, shown as hashchain-explain shows words; "" when none waits.
    std::string nextWaiting() const {
        const std::optional<std::string_view> next = session_.nextWaiting();
        return next ? std::string(*next) : "";
    }
    int waiting() const { return static_cast<int>(session_.waiting()); }
    void dropQueue() { session_.dropQueue(); }
    // The next word filed, or a view whose outcome is empty when none waits,
    // or "outOfMemory" when memory ran out in filing it, the words waiting
    // then dropped and the table to be made anew.
    FiledView fileNext() {
        try {
            const std::optional<web::FiledWord> filed = session_.fileNext();
            return filed ? viewOf(*filed) : FiledView{};
        } catch (const std::bad_alloc&) {
            session_.dropQueue();
            return {{}, "outOfMemory", 0, std::string(cli::hashchainName) + ": out of memory", {}, 0, 0};
        }
    }
    FiledView file(const std::string& word) { return viewOf(session_.file(word)); }
    bool undo() { return session_.undo(); }
    FiledView last() const { return session_.last() ? viewOf(*session_.last()) : FiledView{}; }

    BucketView bucket(int b) const {
        const web::DrawnBucket drawn = session_.bucket(b);
        return {drawn.bucket, drawn.reachable, entriesOf(drawn.entries)};
    }
    bool drawnFully() const { return session_.drawnFully(); }
    std::vector<RowView> drawing() const {
        std::vector<RowView> rows;
        for (const web::DrawnRow& row : session_.drawing()) rows.push_back({row.gap, row.first, row.last});
        return rows;
    }
    std::vector<BucketView> buckets(const std::vector<int>& which) const {
        std::vector<BucketView> views;
        views.reserve(which.size());
        for (const int b : which) views.push_back(bucket(b));
        return views;
    }

    LookupView find(const std::string& text) const {
        const web::Lookup lookup = session_.find(text);
        return {lookupName(lookup.kind),
                lookup.word,
                lookup.bucket,
                static_cast<double>(lookup.compared),
                lookup.found,
                lookup.line};
    }

    // Judges the prediction, as typed, of where the next word waiting lands.
    VerdictView judgeNext(const std::string& typed) const {
        const std::optional<std::string_view> next = session_.nextWaiting();
        const std::optional<web::Prediction> prediction = web::predictionOf(typed);
        if (!next) return {"No word waits to be filed.", false, 0, {}, {}, {}};
        if (!prediction) return {"A bucket is a whole number, or \"no bucket\".", false, 0, {}, {}, {}};
        return verdictView(web::judgeBucket(*next, session_.hash(), session_.size(), *prediction));
    }
    // Judges the prediction, as typed, of how many keys looking up text compares.
    VerdictView judgeLookup(const std::string& text, const std::string& typed) const {
        const web::Lookup lookup = session_.find(text);
        const std::optional<web::Prediction> prediction = web::predictionOf(typed);
        if (!prediction || prediction->noBucket) return {"A count is a whole number.", false, 0, {}, {}, {}};
        return verdictView(web::judgeCompared(lookup.compared, prediction->bucket));
    }

    FiguresView figures() const {
        const web::Figures figures = web::figuresOf(session_);
        FiguresView view;
        for (const web::Figure& f : figures.figures)
            view.figures.push_back({f.name, f.label, f.value, f.shown, f.random});
        for (const ChainRow& row : figures.chains) {
            view.chains.push_back({rowLabel(row), row.gap ? 0 : static_cast<double>(row.buckets[0]), row.expected});
        }
        return view;
    }

    // A link to base, the page's address, that carries the table; or why not.
    LinkView link(const std::string& base, bool predict) const {
        const std::string href = base + web::fragmentOf({session_.size(), session_.hash(), predict, session_.words()});
        if (const std::optional<std::string> problem = web::linkProblem(href.size())) return {{}, *problem};
        return {href, {}};
    }

    PlayedView stepsOfLast() const { return viewOf(web::stepsOfLastFiling(session_)); }
    PlayedView stepsOfLookup(const std::string& text) const { return viewOf(web::stepsOfLookup(session_, text)); }

    // What hashchain-explain -n N writes of the last word, N the table's
    // size: under the table's hash alone when it is not one of the
    // program's own, else under those, with myHash2's reach.
    std::vector<PartView> explanation() const {
        const web::FiledWord* last = session_.last();
        return last == nullptr ? std::vector<PartView>() : explanationParts(last->word);
    }
    // The same of the word typed before the last, which the page shows
    // while the last is played before the step that files it; none when
    // the last is the first.
    std::vector<PartView> explanationBeforeLast() const {
        const std::vector<std::string>& words = session_.words();
        return words.size() < 2 ? std::vector<PartView>() : explanationParts(words[words.size() - 2]);
    }
    // The command line that explanation() is the output of.
    std::string explainCommand() const {
        std::string command = std::string(cli::explainName) + " -n " + decimal(session_.size());
        if (!traitsOf(session_.hash()).own) command += " --hash=" + std::string(hashName(session_.hash()));
        return command + " WORD";
    }
    // hashchain-explain's line on myHash2's reach at the table's size;
    // empty for a hash that reaches every bucket.
    std::string reachLine() const {
        if (!reachesOnlySquares(session_.hash())) return "";
        const std::int32_t sizes[] = {session_.size()};
        return reachOf(sizes).front().text;
    }

    bool transcriptKept() const { return session_.transcriptKept(); }
    double transcriptBytes() const { return static_cast<double>(session_.transcriptBytes()); }
    // The transcript kept, in chunks, each as a view of the module's
    // memory: valid until the next call that files, takes back or grows
    // the memory.
    val transcript() const {
        val chunks = val::array();
        for (const std::string_view chunk : session_.transcript()) {
            chunks.call<void>("push", val(emscripten::typed_memory_view(
                                          chunk.size(), reinterpret_cast<const unsigned char*>(chunk.data()))));
        }
        return chunks;
    }
    // The command that writes the whole transcript, and what it reads.
    std::string commandLine(const std::string& inputFile) const { return session_.commandLine(inputFile); }
    std::string input() const { return session_.input(); }
    std::string program() const { return session_.program(); }

private:
    std::vector<PartView> explanationParts(std::string_view word) const {
        const std::int32_t sizes[] = {session_.size()};
        const Hash hash = session_.hash();
        if (!traitsOf(hash).own) {
            const Hash explained[] = {hash};
            return partsOf(explanationOf(word, sizes, explained));
        }
        Explanation parts = explanationOf(word, sizes);
        parts.push_back({ExplainedPart::Kind::blank, {}, 0, {}});
        for (ExplainedPart& part : reachOf(sizes)) parts.push_back(std::move(part));
        return partsOf(parts);
    }

    FiledView viewOf(const web::FiledWord& filed) const {
        return {filed.word,
                outcomeName(filed.kind),
                filed.bucket,
                filed.shownLines,
                filed.said,
                static_cast<double>(session_.filed()),
                static_cast<double>(session_.notFiled())};
    }
    static PlayedView viewOf(const web::Played& played) {
        PlayedView view{played.word,
                        {},
                        played.bucket,
                        entriesOf(played.before),
                        entriesOf(played.after),
                        static_cast<double>(played.transcriptBefore),
                        static_cast<double>(played.filedBefore),
                        static_cast<double>(played.filedAfter),
                        static_cast<double>(played.notFiledBefore),
                        static_cast<double>(played.notFiledAfter)};
        for (const web::Step& s : played.steps) {
            view.steps.push_back({s.sentence, s.code, s.bucket, s.compared, s.matched, s.filed, s.linked, s.lane,
                                  static_cast<double>(s.transcriptEnd), s.linesWritten});
        }
        return view;
    }

    web::Session session_;
};

// ---- the comparison -----------------------------------------------------

class Comparison {
    // The reason a file could not be read, from the name of what the browser
    // says went wrong: in the system's words where it has them, as the
    // program would give it.
    static std::string reasonOf(const val& exception) {
        const std::string name = exception.isString() ? exception.as<std::string>() : "";
        if (name == "NotFoundError") return std::strerror(ENOENT);
        if (name == "SecurityError" || name == "NotAllowedError") return std::strerror(EACCES);
        return "it changed or went away after it was picked: pick it again";
    }

public:
    static std::string sizesProblem(const std::string& list) { return web::Comparison::sizesProblem(list); }

    // Reads the file name a slice at a time through read(view), which fills
    // the Uint8Array view it is given and returns how many bytes it put
    // there, 0 at the end of the file; or, when it cannot read it, the name
    // of the DOMException that says why.
    bool readFile(const std::string& name, val read) {
        return comparison_.readFile(name, [&](char* buffer, std::size_t capacity, std::string& why) {
            const val view(emscripten::typed_memory_view(capacity, reinterpret_cast<unsigned char*>(buffer)));
            const val got = read(view);
            if (got.isNumber()) return static_cast<long>(got.as<double>());
            why = reasonOf(got);
            return -1L;
        });
    }
    void readText(const std::string& text) { comparison_.readText(text); }
    double words() const { return static_cast<double>(comparison_.words()); }
    double keys() const { return static_cast<double>(comparison_.keys()); }

    // Measures, telling progress(done, total), when it is a function, of
    // each sixteenth (size, hash) measured.
    MeasuredView measure(const std::string& sizes, const std::string& hashes, int width, val progress) {
        web::Comparison::Progress told;
        if (progress.typeOf().as<std::string>() == "function") {
            told = [&](std::uint64_t done, std::uint64_t total) {
                progress(static_cast<double>(done), static_cast<double>(total));
            };
        }
        try {
            web::Measured m = comparison_.measure(sizes, hashes, static_cast<std::size_t>(std::max(width, 0)), told);
            return {std::move(m.problem), std::move(m.report),    std::move(m.csv),
                    std::move(m.svg),     comparison_.messages(), static_cast<double>(m.columns)};
        } catch (const std::bad_alloc&) {
            return {std::string(cli::compareName) + ": out of memory\n", {}, {}, {}, comparison_.messages(), 0};
        }
    }

private:
    web::Comparison comparison_;
};

CarriedView carried(const std::string& fragment) {
    std::string why;
    const std::optional<web::CarriedTable> table = web::carriedBy(fragment, why);
    if (!table) return {why, 0, {}, false, 0};
    return {{}, table->size, std::string(hashName(table->hash)), table->predict, static_cast<int>(table->words.size())};
}

std::vector<SampleView> samples() {
    std::vector<SampleView> views;
    for (const web::Sample& s : web::samples()) {
        SampleView view{s.name, s.lesson, web::fragmentOf(s.table), {}};
        for (const web::Collision& c : s.collisions) view.collisions.push_back({c.word, c.head});
        views.push_back(std::move(view));
    }
    return views;
}

std::vector<SlipView> slips() {
    std::vector<SlipView> views;
    for (const web::Slip& s : web::slipCatalogue()) views.push_back({std::string(s.name), std::string(s.said)});
    return views;
}

std::vector<HashView> hashes() {
    std::vector<HashView> views;
    for (const HashTraits& t : hashTraits) {
        views.push_back({std::string(t.name), std::string(t.summary), t.own, t.reducesSigned, t.reachesOnlySquares});
    }
    return views;
}

// The bytes of the module's memory its allocator has given out and not
// had back: what the tables and comparisons alive hold.
double memoryInUse() {
    // uordblks counts the bytes handed out, not the size of the module's memory, which does not
    // shrink; so the figure can fall again once JavaScript calls delete() on a table or a
    // comparison.
    return static_cast<double>(mallinfo().uordblks);
}

std::string sizeProblem(const std::string& text) {
    return web::sizeProblem(text).value_or("");
}

std::string seedProblem(const std::string& text) {
    return web::seedOf(text) ? "" : web::seedRule();
}

}  // namespace

EMSCRIPTEN_BINDINGS(hashchain) {
    using namespace emscripten;

    value_object<HashView>("Hash")
        .field("name", &HashView::name)
        .field("summary", &HashView::summary)
        .field("own", &HashView::own)
        .field("reducesSigned", &HashView::reducesSigned)
        .field("reachesOnlySquares", &HashView::reachesOnlySquares);
    value_object<EntryView>("Entry").field("key", &EntryView::key).field("count", &EntryView::count);
    value_object<BucketView>("Bucket")
        .field("bucket", &BucketView::bucket)
        .field("reachable", &BucketView::reachable)
        .field("entries", &BucketView::entries);
    value_object<RowView>("Row")
        .field("gap", &RowView::gap)
        .field("first", &RowView::first)
        .field("last", &RowView::last);
    value_object<FiledView>("Filed")
        .field("word", &FiledView::word)
        .field("outcome", &FiledView::outcome)
        .field("bucket", &FiledView::bucket)
        .field("lines", &FiledView::lines)
        .field("said", &FiledView::said)
        .field("filed", &FiledView::filed)
        .field("notFiled", &FiledView::notFiled);
    value_object<LookupView>("Lookup")
        .field("outcome", &LookupView::outcome)
        .field("word", &LookupView::word)
        .field("bucket", &LookupView::bucket)
        .field("compared", &LookupView::compared)
        .field("found", &LookupView::found)
        .field("line", &LookupView::line);
    value_object<StepView>("Step")
        .field("sentence", &StepView::sentence)
        .field("code", &StepView::code)
        .field("bucket", &StepView::bucket)
        .field("compared", &StepView::compared)
        .field("matched", &StepView::matched)
        .field("filed", &StepView::filed)
        .field("linked", &StepView::linked)
        .field("lane", &StepView::lane)
        .field("transcriptEnd", &StepView::transcriptEnd)
        .field("linesWritten", &StepView::linesWritten);
    value_object<PlayedView>("Played")
        .field("word", &PlayedView::word)
        .field("steps", &PlayedView::steps)
        .field("bucket", &PlayedView::bucket)
        .field("before", &PlayedView::before)
        .field("after", &PlayedView::after)
        .field("transcriptBefore", &PlayedView::transcriptBefore)
        .field("filedBefore", &PlayedView::filedBefore)
        .field("filedAfter", &PlayedView::filedAfter)
        .field("notFiledBefore", &PlayedView::notFiledBefore)
        .field("notFiledAfter", &PlayedView::notFiledAfter);
    value_object<ColumnView>("Column")
        .field("header", &ColumnView::header)
        .field("leftAligned", &ColumnView::leftAligned);
    value_object<TableRowView>("TableRow")
        .field("cells", &TableRowView::cells)
        .field("lane", &TableRowView::lane)
        .field("note", &TableRowView::note);
    value_object<PartView>("Part")
        .field("kind", &PartView::kind)
        .field("text", &PartView::text)
        .field("indent", &PartView::indent)
        .field("tableKind", &PartView::tableKind)
        .field("columns", &PartView::columns)
        .field("rows", &PartView::rows);
    value_object<VerdictView>("Verdict")
        .field("problem", &VerdictView::problem)
        .field("right", &VerdictView::right)
        .field("bucket", &VerdictView::bucket)
        .field("slip", &VerdictView::slip)
        .field("slips", &VerdictView::slips)
        .field("sentence", &VerdictView::sentence);
    value_object<SlipView>("Slip").field("name", &SlipView::name).field("said", &SlipView::said);
    value_object<FigureView>("Figure")
        .field("name", &FigureView::name)
        .field("label", &FigureView::label)
        .field("value", &FigureView::value)
        .field("shown", &FigureView::shown)
        .field("random", &FigureView::random);
    value_object<ChainView>("Chain")
        .field("length", &ChainView::length)
        .field("buckets", &ChainView::buckets)
        .field("expected", &ChainView::expected);
    value_object<FiguresView>("Figures").field("figures", &FiguresView::figures).field("chains", &FiguresView::chains);
    value_object<LinkView>("Link").field("href", &LinkView::href).field("problem", &LinkView::problem);
    value_object<CarriedView>("Carried")
        .field("problem", &CarriedView::problem)
        .field("size", &CarriedView::size)
        .field("hash", &CarriedView::hash)
        .field("predict", &CarriedView::predict)
        .field("words", &CarriedView::words);
    value_object<CollisionView>("Collision").field("word", &CollisionView::word).field("head", &CollisionView::head);
    value_object<SampleView>("Sample")
        .field("name", &SampleView::name)
        .field("lesson", &SampleView::lesson)
        .field("fragment", &SampleView::fragment)
        .field("collisions", &SampleView::collisions);
    value_object<MeasuredView>("Measured")
        .field("problem", &MeasuredView::problem)
        .field("report", &MeasuredView::report)
        .field("csv", &MeasuredView::csv)
        .field("svg", &MeasuredView::svg)
        .field("messages", &MeasuredView::messages)
        .field("columns", &MeasuredView::columns);

    register_vector<HashView>("HashList");
    register_vector<EntryView>("EntryList");
    register_vector<BucketView>("BucketList");
    register_vector<RowView>("RowList");
    register_vector<StepView>("StepList");
    register_vector<ColumnView>("ColumnList");
    register_vector<TableRowView>("TableRowList");
    register_vector<PartView>("PartList");
    register_vector<std::string>("StringList");
    register_vector<int>("IntList");
    register_vector<SlipView>("SlipList");
    register_vector<FigureView>("FigureList");
    register_vector<ChainView>("ChainList");
    register_vector<CollisionView>("CollisionList");
    register_vector<SampleView>("SampleList");

    function("hashes", &hashes);
    function("sizeProblem", &sizeProblem);
    function("seedProblem", &seedProblem);
    function("memoryInUse", &memoryInUse);
    function("carried", &carried);
    function("samples", &samples);
    function("slips", &slips);

    class_<Table>("Table")
        .constructor<int, std::string>()
        .function("allocated", &Table::allocated)
        .function("allocationProblem", &Table::allocationProblem)
        .function("size", &Table::size)
        .function("hash", &Table::hash)
        .function("filed", &Table::filed)
        .function("notFiled", &Table::notFiled)
        .function("queue", &Table::queue)
        .function("queueCarried", &Table::queueCarried)
        .function("queuePractice", &Table::queuePractice)
        .function("nextWaiting", &Table::nextWaiting)
        .function("judgeNext", &Table::judgeNext)
        .function("judgeLookup", &Table::judgeLookup)
        .function("figures", &Table::figures)
        .function("link", &Table::link)
        .function("waiting", &Table::waiting)
        .function("dropQueue", &Table::dropQueue)
        .function("fileNext", &Table::fileNext)
        .function("file", &Table::file)
        .function("undo", &Table::undo)
        .function("last", &Table::last)
        .function("bucket", &Table::bucket)
        .function("buckets", &Table::buckets)
        .function("drawnFully", &Table::drawnFully)
        .function("drawing", &Table::drawing)
        .function("find", &Table::find)
        .function("stepsOfLast", &Table::stepsOfLast)
        .function("stepsOfLookup", &Table::stepsOfLookup)
        .function("explanation", &Table::explanation)
        .function("explanationBeforeLast", &Table::explanationBeforeLast)
        .function("explainCommand", &Table::explainCommand)
        .function("reachLine", &Table::reachLine)
        .function("transcriptKept", &Table::transcriptKept)
        .function("transcriptBytes", &Table::transcriptBytes)
        .function("transcript", &Table::transcript)
        .function("commandLine", &Table::commandLine)
        .function("input", &Table::input)
        .function("program", &Table::program);

    class_<Comparison>("Comparison")
        .constructor<>()
        .class_function("sizesProblem", &Comparison::sizesProblem)
        .function("readFile", &Comparison::readFile)
        .function("readText", &Comparison::readText)
        .function("words", &Comparison::words)
        .function("keys", &Comparison::keys)
        .function("measure", &Comparison::measure);
}
