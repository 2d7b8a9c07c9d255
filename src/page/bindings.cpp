// Everything the page's module gives JavaScript, declared here once: the
// table (tutor::PageTable), the comparison (tutor::Comparison), the free
// answers, and every view they answer with (tutor/views.h), each field bound
// by its name. Nothing here decides anything: the adapters below turn
// JavaScript's callbacks and the module's memory into what the C++ takes.
// The page, its worker and the tests reach the module through hashchain.js,
// which wraps these in documented objects, and never through anything else.
//
// Strings cross as bytes, one character a byte (the module is built with
// EMBIND_STD_STRING_IS_UTF8=0), so that a word of any bytes, NUL and invalid
// UTF-8 included, arrives whole; hashchain.js turns them into text. embind
// makes such a string a character at a time, so the long ones (the
// comparison's outputs, the words it holds, what hashchain reads for the
// transcript) are handed out as Uint8Arrays instead, copied in one call,
// and hashchain.js decodes each in one.
#include <emscripten/bind.h>
#include <emscripten/val.h>
#include <malloc.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tutor/comparison.h"
#include "tutor/labs.h"
#include "tutor/page_exercise.h"
#include "tutor/page_table.h"
#include "tutor/views.h"

namespace {

using emscripten::val;

// The transcript kept, in chunks, each as a view of the module's memory:
// valid until the next call that files, takes back or grows the memory.
val transcriptOf(const tutor::PageTable& table) {
    // Builds a JavaScript array of typed-memory views, not of copies: there is no slice here, as
    // there is in copiedOut, so a long transcript costs one small object a chunk. The array keeps
    // neither the table nor its memory alive, so the caller has to decode or copy the chunks
    // before it calls the module again.
    val chunks = val::array();
    // Chunks are pushed in the order the session yields them, and the caller relies on that order
    // to join them back into one text. A table with no chunks gives an empty array, not null.
    for (const std::string_view chunk : table.session().transcript()) {
        // The cast picks the JavaScript type: a view of unsigned char is a Uint8Array, where one
        // of plain char would be an Int8Array and show bytes from 128 up as negative numbers. The
        // byte 0xE9 has to arrive as 233, not -23, for a text decoder to take it.
        chunks.call<void>("push", val(emscripten::typed_memory_view(
                                      chunk.size(), reinterpret_cast<const unsigned char*>(chunk.data()))));
    }
    return chunks;
}

// Reads the file name a slice at a time through read(view), which fills the
// Uint8Array view it is given and returns how many bytes it put there, 0 at
// the end of the file; or, when it cannot read it, the name of the
// DOMException that says why.
bool readFile(tutor::Comparison& comparison, const std::string& name, val read) {
    // The lambda captures by reference, read included, so it may be called only while this
    // function is running. It names no return type, so both of its returns have to be long: hence
    // the cast on the count and the L on -1L.
    return comparison.readFile(name, [&](char* buffer, std::size_t capacity, std::string& why) {
        // A new view is made for each slice rather than one kept for the whole file: the buffer
        // and its capacity are given afresh with every call, and a view made earlier is detached
        // if the module's memory grows in between. For the same reason the JavaScript side must
        // fill the view before it returns and not hold on to it.
        const val view(emscripten::typed_memory_view(capacity, reinterpret_cast<unsigned char*>(buffer)));
        const val got = read(view);
        // The type of the answer is tested, not whether it is truthy, because 0 is a proper
        // answer: it marks the end of the file. An answer of 4096 comes back as the long 4096, an
        // answer of 0 as 0, and anything that isn't a number falls through to the failure below.
        if (got.isNumber()) return static_cast<long>(got.as<double>());
        // Sets the reason before -1 reports the failure. An answer of "NotReadableError" is passed
        // to readFailure as it stands; an answer that is neither a number nor a string, such as
        // undefined, is passed as an empty name, since as<std::string>() would not suit such a
        // value.
        why = tutor::readFailure(got.isString() ? got.as<std::string>() : "");
        return -1L;
    });
}

// The comparison's calls that take text: embind passes a string, the C++
// takes a view of it.
void readText(tutor::Comparison& comparison, const std::string& text) {
    comparison.readText(text);
}

// Needs no Comparison: it calls a static member, and is bound below with class_function, so
// JavaScript calls it on the class itself and can check a list of sizes before it makes or fills
// an object.
std::string sizesProblem(const std::string& list) {
    return tutor::Comparison::sizesProblem(list);
}

// progress(done, total), when it is a function, as the C++ takes it.
tutor::Comparison::Progress progressOf(const val& progress) {
    // Asks JavaScript's typeof, so undefined and null, whose typeof is "object", both give an
    // empty Progress, as does anything else that can't be called. A caller that wants no progress
    // can therefore pass either of them in the argument's place.
    if (progress.typeOf().as<std::string>() != "function") return {};
    // The val is captured by copy, which holds its own reference to the JavaScript function.
    // Capturing by reference would leave the returned callable pointing at the caller's argument,
    // which need not live as long as the callable does.
    return [progress](std::uint64_t done, std::uint64_t total) {
        // The counts are turned to double because embind's plain numbers carry no 64-bit integer;
        // the callback then gets two ordinary numbers it can divide, such as 3 and 12 for a
        // quarter done.
        progress(static_cast<double>(done), static_cast<double>(total));
    };
}

// Measures, telling progress as sizes are measured.
tutor::MeasuredView measure(tutor::Comparison& comparison, const std::string& sizes, const std::string& hashes,
                            int width, const val& progress) {
    // Does the whole sweep in one call, with sizes, hashes and width given together. The other way
    // to a MeasuredView is the shared one below, which splits these arguments: sizes and hashes go
    // to shareOut, the width to putTogether.
    return comparison.measured(sizes, hashes, width, progressOf(progress));
}

// Bytes of the module as a Uint8Array of their own, copied in one call; and
// a Uint8Array's bytes copied into the module in one call.
val copiedOut(std::span<const unsigned char> bytes) {
    // The view itself copies nothing; slice does, into a new ArrayBuffer outside the module's
    // memory. The result therefore survives later calls, memory growth and the freeing of the
    // source, and its buffer can be transferred to a worker. With subarray in place of slice it
    // would still be a window on the module's memory. The source bytes need to live only until
    // this returns.
    return val(emscripten::typed_memory_view(bytes.size(), bytes.data())).call<val>("slice");
}

// Lets text take the same path as raw bytes. The bytes are not decoded on the way, so a NUL or an
// invalid UTF-8 sequence comes out unchanged, and the length is the view's own, not one found by
// looking for a terminator.
val copiedOut(std::string_view text) {
    // The braces hold an unsigned char pointer and a length, which can make a span but not a
    // string_view, so this picks the overload above. Without the cast the pointer would fit
    // string_view instead and the function would call itself without end.
    return copiedOut({reinterpret_cast<const unsigned char*>(text.data()), text.size()});
}

// Expects something with a length and numbered elements, such as a Uint8Array. Null or undefined
// won't do, since reading length from either throws in JavaScript, so a caller holding an answer
// that may be null has to test it first.
tutor::Bytes copiedIn(const val& array) {
    // The buffer is given its full size before the view of it is made. Allocating can grow the
    // module's memory, which detaches views made earlier, so the two steps must stay in this
    // order.
    tutor::Bytes bytes(array["length"].as<std::size_t>());
    // The view is the target here: set writes the array's elements through it into bytes. Both
    // have the same length, as bytes was sized from the array, so set has no overrun to reject; an
    // array of 3 elements fills exactly 3 bytes, and an empty one leaves bytes empty.
    val(emscripten::typed_memory_view(bytes.size(), bytes.data())).call<void>("set", array);
    return bytes;
}

// A view's string field as bytes, for value_object: a Uint8Array of its own;
// and back.
template <typename View, std::string View::*field>
val bytesOfField(const View& view) {
    // The field is a template argument, not a parameter, so each instantiation is an ordinary
    // function of the view alone, which is the form of getter that value_object takes.
    return copiedOut(std::string_view(view.*field));
}

// The other half of the pair: value_object's field wants a setter along with a getter. It runs
// when a JavaScript object is turned into a View, not when a View is handed out, and then expects
// a Uint8Array where bytesOfField gives one.
template <typename View, std::string View::*field>
void setBytesOfField(View& view, const val& bytes) {
    const tutor::Bytes copied = copiedIn(bytes);
    // Built from a pair of iterators, so the length comes from the range and a NUL in the middle
    // doesn't cut the string short: the bytes 97, 0, 98 give a string of length 3.
    view.*field = std::string(copied.begin(), copied.end());
}

// What hashchain reads for the transcript kept, as bytes.
val inputOf(const tutor::PageTable& table) {
    // If input() returns a string by value, that temporary lives to the end of this full
    // expression, by which time copiedOut has made its copy. Keeping the string_view in a variable
    // on a line of its own would lose that guarantee.
    return copiedOut(std::string_view(table.input()));
}

// A sweep shared out among workers (tutor/comparison.h), its bytes as
// Uint8Arrays.
std::size_t shareOut(tutor::Comparison& comparison, const std::string& sizes, const std::string& hashes,
                     unsigned most) {
    // First step of the shared sweep. The bytes of sharedValues() and share(k) then go to a
    // worker, whose module turns them into spreads with measureShare; takeShare brings those back,
    // measureOwnShare covers the part done here, and putTogether makes the view. The later calls
    // are given neither sizes nor hashes, so they depend on what this call leaves in the
    // Comparison.
    return comparison.shareOut(sizes, hashes, most);
}

// Takes no share number, unlike share(k): these bytes are common to the workers, and each one
// needs them beside its own share as the first argument of measureShare. They are a copy with a
// buffer of its own, so they can be posted to a worker while the Comparison goes on being used.
val sharedValues(const tutor::Comparison& comparison) {
    return copiedOut(comparison.sharedValues());
}

val share(const tutor::Comparison& comparison, std::size_t k) {
    return copiedOut(comparison.share(k));
}

// Returns nothing to JavaScript: what it measures stays with the Comparison, while a worker's
// spreads, made in another module's memory, have to come in through takeShare.
void measureOwnShare(tutor::Comparison& comparison, const val& progress) {
    comparison.measureOwnShare(progressOf(progress));
}

// Takes the bytes a worker's measureShare answered. That answer can be null, which copiedIn can't
// read, so the caller has to sort out a failed share before calling this, and has to look at the
// bool to learn whether the bytes were accepted.
bool takeShare(tutor::Comparison& comparison, const val& spreads) {
    return comparison.takeShare(copiedIn(spreads));
}

// Last step of the shared sweep, and the same type of result as measure gives, so whatever shows a
// measurement need not know which way it was made. The width is asked for here because shareOut
// isn't given it.
tutor::MeasuredView putTogether(tutor::Comparison& comparison, int width, const val& progress) {
    return comparison.putTogether(width, progressOf(progress));
}

// A worker's share measured, its spreads' bytes; null when it could not be.
val measuredShare(const val& values, const val& share, const val& progress) {
    // Works from its arguments alone, with no Comparison, since a worker's module doesn't have the
    // page's one. Both arrays are copied into this module's memory first, and those copies last
    // until measureShare has returned.
    const std::optional<tutor::Bytes> spreads =
        tutor::measureShare(copiedIn(values), copiedIn(share), progressOf(progress));
    // An empty optional becomes JavaScript's null, which is distinct from an empty Uint8Array: no
    // result and a result of no bytes can be told apart.
    return spreads ? copiedOut(*spreads) : val::null();
}

// The words read and the keys kept, as numbers, exact to 2^53: embind has no
// 64-bit integer.
double wordsRead(const tutor::Comparison& comparison) {
    // Past 2^53 a double can't hold every integer: 9007199254740993 would come out as
    // 9007199254740992. Counts below that cross unchanged.
    return static_cast<double>(comparison.words());
}

double keysKept(const tutor::Comparison& comparison) {
    return static_cast<double>(comparison.keys());
}

// The first most keys of the comparison, a line each, as bytes.
val firstKeys(const tutor::Comparison& comparison, double most) {
    // The number is clamped before the cast because turning a negative double into an unsigned
    // integer is undefined in C++. So -3 asks for 0 keys, and 2.9 is cut to 2. The text firstKeys
    // gives is copied out before this expression ends, so it may be a temporary.
    return copiedOut(std::string_view(comparison.firstKeys(static_cast<std::size_t>(std::max(most, 0.0)))));
}

// The labs on the comparison's words: the text and the hash's name as
// embind passes them.
tutor::CollisionsView collisionsOfList(const tutor::Comparison& comparison, const std::string& text,
                                       const std::string& hash, int size) {
    return comparison.collisions(text, hash, size);
}

tutor::CostPlotView costPlotOfList(const tutor::Comparison& comparison, const std::string& hash) {
    return comparison.costPlot(hash);
}

// The bytes of the module's memory its allocator has given out and not had
// back: what the tables and comparisons alive hold.
double memoryInUse() {
    // Counts what is allocated now, not the size of the memory: WebAssembly memory can grow but
    // not shrink, so its size would not fall when a table is deleted, and this does. A C++ object
    // whose JavaScript handle was not deleted stays in the count.
    return static_cast<double>(mallinfo().uordblks);
}

}  // namespace

// Runs once, as the module starts, and registers types by their C++ identity. Embind matches them
// at run time, so a type that is used but not registered still compiles and throws when a call
// needs it. The quoted names are what JavaScript sees: renaming a C++ member leaves the page
// alone, while changing a string here means changing hashchain.js with it.
EMSCRIPTEN_BINDINGS(hashchain) {
    using namespace emscripten;
    using namespace tutor;

    // A value_object crosses as a plain JavaScript object, its fields read at the moment of the
    // call. It is a snapshot: writing to it changes nothing in the C++, and it has no delete() of
    // its own. In the other direction an object has to have every field bound here, or embind
    // throws a TypeError.
    value_object<HashView>("Hash")
        .field("name", &HashView::name)
        .field("knownAs", &HashView::knownAs)
        .field("own", &HashView::own)
        .field("reducesSigned", &HashView::reducesSigned)
        .field("reachesOnlySquares", &HashView::reachesOnlySquares)
        .field("colour", &HashView::colour)
        .field("pageColour", &HashView::pageColour)
        .field("dashes", &HashView::dashes);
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
        .field("operation", &FiledView::operation)
        .field("word", &FiledView::word)
        .field("outcome", &FiledView::outcome)
        .field("bucket", &FiledView::bucket)
        .field("hasBucket", &FiledView::hasBucket)
        .field("position", &FiledView::position)
        .field("count", &FiledView::count)
        .field("lines", &FiledView::lines)
        .field("said", &FiledView::said)
        .field("furtherDown", &FiledView::furtherDown)
        .field("furtherDownLine", &FiledView::furtherDownLine)
        .field("grew", &FiledView::grew)
        .field("size", &FiledView::size)
        .field("filed", &FiledView::filed)
        .field("notFiled", &FiledView::notFiled);
    value_object<RemovedView>("Removed")
        .field("word", &RemovedView::word)
        .field("outcome", &RemovedView::outcome)
        .field("bucket", &RemovedView::bucket)
        .field("compared", &RemovedView::compared)
        .field("line", &RemovedView::line)
        .field("filed", &RemovedView::filed)
        .field("notFiled", &RemovedView::notFiled);
    value_object<GrownView>("Grown")
        .field("grew", &GrownView::grew)
        .field("from", &GrownView::from)
        .field("to", &GrownView::to)
        .field("rule", &GrownView::rule)
        .field("moved", &GrownView::moved)
        .field("left", &GrownView::left)
        .field("line", &GrownView::line);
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
        .field("marksBucket", &StepView::marksBucket)
        .field("bucket", &StepView::bucket)
        .field("compared", &StepView::compared)
        .field("matched", &StepView::matched)
        .field("applied", &StepView::applied)
        .field("linked", &StepView::linked)
        .field("unlinked", &StepView::unlinked)
        .field("lane", &StepView::lane)
        .field("transcriptEnd", &StepView::transcriptEnd)
        .field("linesWritten", &StepView::linesWritten)
        .field("grown", &StepView::grown)
        .field("moved", &StepView::moved)
        .field("moving", &StepView::moving);
    value_object<MoveView>("Move")
        .field("key", &MoveView::key)
        .field("count", &MoveView::count)
        .field("from", &MoveView::from)
        .field("to", &MoveView::to)
        .field("hasBucket", &MoveView::hasBucket);
    value_object<PlayedView>("Played")
        .field("kind", &PlayedView::kind)
        .field("word", &PlayedView::word)
        .field("sentenceBefore", &PlayedView::sentenceBefore)
        .field("steps", &PlayedView::steps)
        .field("hasBucket", &PlayedView::hasBucket)
        .field("bucket", &PlayedView::bucket)
        .field("before", &PlayedView::before)
        .field("after", &PlayedView::after)
        .field("transcriptBefore", &PlayedView::transcriptBefore)
        .field("filedBefore", &PlayedView::filedBefore)
        .field("filedAfter", &PlayedView::filedAfter)
        .field("notFiledBefore", &PlayedView::notFiledBefore)
        .field("notFiledAfter", &PlayedView::notFiledAfter)
        .field("sizeBefore", &PlayedView::sizeBefore)
        .field("sizeAfter", &PlayedView::sizeAfter)
        .field("moves", &PlayedView::moves)
        .field("drawnWhole", &PlayedView::drawnWhole)
        .field("unreachableBefore", &PlayedView::unreachableBefore)
        .field("unreachableAfter", &PlayedView::unreachableAfter);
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
    value_object<QuestionView>("Question")
        .field("question", &QuestionView::question)
        .field("noBucketAnswers", &QuestionView::noBucketAnswers);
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
    value_object<LinkView>("Link")
        .field("href", &LinkView::href)
        .field("problem", &LinkView::problem)
        .field("said", &LinkView::said)
        .field("copied", &LinkView::copied)
        .field("addressNote", &LinkView::addressNote)
        .field("fragment", &LinkView::fragment)
        .field("fileNote", &LinkView::fileNote);
    value_object<PlanView>("Plan")
        .field("shown", &PlanView::shown)
        .field("label", &PlanView::label)
        .field("toCome", &PlanView::toCome);
    value_object<CarriedView>("Carried")
        .field("problem", &CarriedView::problem)
        .field("size", &CarriedView::size)
        .field("hash", &CarriedView::hash)
        .field("predict", &CarriedView::predict)
        .field("predictKind", &CarriedView::predictKind)
        .field("operations", &CarriedView::operations)
        .field("growAt", &CarriedView::growAt)
        .field("growRule", &CarriedView::growRule)
        .field("fileRule", &CarriedView::fileRule);
    value_object<CollisionView>("Collision").field("word", &CollisionView::word).field("head", &CollisionView::head);
    value_object<SampleView>("Sample")
        .field("name", &SampleView::name)
        .field("lesson", &SampleView::lesson)
        .field("fragment", &SampleView::fragment)
        .field("collisions", &SampleView::collisions);
    value_object<GrowthRuleView>("GrowthRule")
        .field("name", &GrowthRuleView::name)
        .field("formula", &GrowthRuleView::formula);
    value_object<FilingRuleView>("FilingRule")
        .field("name", &FilingRuleView::name)
        .field("summary", &FilingRuleView::summary)
        .field("sentence", &FilingRuleView::sentence)
        .field("legend", &FilingRuleView::legend);
    value_object<OperationView>("Operation")
        .field("name", &OperationView::name)
        .field("takesWord", &OperationView::takesWord)
        .field("button", &OperationView::button)
        .field("field", &OperationView::field)
        .field("result", &OperationView::result)
        .field("queued", &OperationView::queued);
    // Four fields go through the byte adapters and reach JavaScript as Uint8Arrays; problem,
    // messages and columns are bound straight from their members. The field's type is part of the
    // contract with hashchain.js, which has to decode the four, so moving a field from one form to
    // the other must be done on both sides.
    value_object<MeasuredView>("Measured")
        .field("problem", &MeasuredView::problem)
        .field("report", &bytesOfField<MeasuredView, &MeasuredView::report>,
               &setBytesOfField<MeasuredView, &MeasuredView::report>)
        .field("csv", &bytesOfField<MeasuredView, &MeasuredView::csv>,
               &setBytesOfField<MeasuredView, &MeasuredView::csv>)
        .field("svg", &bytesOfField<MeasuredView, &MeasuredView::svg>,
               &setBytesOfField<MeasuredView, &MeasuredView::svg>)
        .field("messages", &MeasuredView::messages)
        .field("columns", &MeasuredView::columns)
        .field("pagePicture", &bytesOfField<MeasuredView, &MeasuredView::pagePicture>,
               &setBytesOfField<MeasuredView, &MeasuredView::pagePicture>);

    value_object<CollidingView>("Colliding").field("word", &CollidingView::word).field("cause", &CollidingView::cause);
    value_object<CauseView>("Cause")
        .field("name", &CauseView::name)
        .field("why", &CauseView::why)
        .field("listed", &CauseView::listed);
    value_object<CollisionsView>("Collisions")
        .field("problem", &CollisionsView::problem)
        .field("word", &CollisionsView::word)
        .field("bucket", &CollisionsView::bucket)
        .field("said", &CollisionsView::said)
        .field("words", &CollisionsView::words)
        .field("causes", &CollisionsView::causes)
        .field("tried", &CollisionsView::tried)
        .field("searched", &CollisionsView::searched);
    value_object<FloodView>("Flood")
        .field("asked", &FloodView::asked)
        .field("found", &FloodView::found)
        .field("tried", &FloodView::tried)
        .field("size", &FloodView::size)
        .field("bucket", &FloodView::bucket)
        .field("searching", &FloodView::searching)
        .field("filedChosen", &FloodView::filedChosen)
        .field("filedRandom", &FloodView::filedRandom)
        .field("chosenCost", &FloodView::chosenCost)
        .field("randomCost", &FloodView::randomCost)
        .field("chosenShown", &FloodView::chosenShown)
        .field("randomShown", &FloodView::randomShown)
        .field("said", &FloodView::said)
        .field("tableHeading", &FloodView::tableHeading)
        .field("filing", &FloodView::filing)
        .field("firstWords", &FloodView::firstWords);
    value_object<CostPointView>("CostPoint")
        .field("rule", &CostPointView::rule)
        .field("size", &CostPointView::size)
        .field("keys", &CostPointView::keys)
        .field("beforeGrowth", &CostPointView::beforeGrowth)
        .field("load", &CostPointView::load)
        .field("hit", &CostPointView::hit)
        .field("miss", &CostPointView::miss)
        .field("shownHit", &CostPointView::shownHit)
        .field("shownMiss", &CostPointView::shownMiss)
        .field("uniformHit", &CostPointView::uniformHit)
        .field("uniformMiss", &CostPointView::uniformMiss);
    // Here svg is bound straight from its member, without the byte adapters, so it doesn't arrive
    // as a Uint8Array as Measured's svg does. Code that handles both pictures can't treat the two
    // fields alike.
    value_object<CostPlotView>("CostPlot")
        .field("svg", &CostPlotView::svg)
        .field("said", &CostPlotView::said)
        .field("points", &CostPlotView::points);

    value_object<FeedbackView>("Feedback").field("name", &FeedbackView::name).field("said", &FeedbackView::said);
    value_object<ExerciseView>("Exercise")
        .field("problem", &ExerciseView::problem)
        .field("isExercise", &ExerciseView::isExercise)
        .field("title", &ExerciseView::title)
        .field("identity", &ExerciseView::identity)
        .field("fragment", &ExerciseView::fragment)
        .field("size", &ExerciseView::size)
        .field("hash", &ExerciseView::hash)
        .field("feedback", &ExerciseView::feedback)
        .field("variant", &ExerciseView::variant)
        .field("questions", &ExerciseView::questions)
        .field("said", &ExerciseView::said)
        .field("startTable", &ExerciseView::startTable);
    value_object<AskedView>("Asked")
        .field("kind", &AskedView::kind)
        .field("word", &AskedView::word)
        .field("index", &AskedView::index)
        .field("question", &AskedView::question)
        .field("noBucketAnswers", &AskedView::noBucketAnswers)
        .field("task", &AskedView::task)
        .field("before", &AskedView::before)
        .field("operation", &AskedView::operation);
    value_object<GradedAnswerView>("GradedAnswer")
        .field("answer", &GradedAnswerView::answer)
        .field("right", &GradedAnswerView::right)
        .field("slip", &GradedAnswerView::slip);
    value_object<GradedView>("Graded")
        .field("student", &GradedView::student)
        .field("flag", &GradedView::flag)
        .field("flagSaid", &GradedView::flagSaid)
        .field("exercise", &GradedView::exercise)
        .field("graded", &GradedView::graded)
        .field("score", &GradedView::score)
        .field("questions", &GradedView::questions)
        .field("receiptScore", &GradedView::receiptScore)
        .field("answers", &GradedView::answers);
    value_object<GradingView>("Grading")
        .field("problem", &GradingView::problem)
        .field("questions", &GradingView::questions)
        .field("receipts", &GradingView::receipts)
        .field("csv", &GradingView::csv)
        .field("said", &GradingView::said);

    // A vector reaches JavaScript as a handle with size() and get(i), not as an array, and it
    // holds a C++ copy until delete() is called on it. A new view that is to be returned in a
    // vector needs two registrations: its value_object above and its list here.
    register_vector<HashView>("HashList");
    register_vector<EntryView>("EntryList");
    register_vector<BucketView>("BucketList");
    register_vector<RowView>("RowList");
    register_vector<StepView>("StepList");
    register_vector<MoveView>("MoveList");
    register_vector<ColumnView>("ColumnList");
    register_vector<TableRowView>("TableRowList");
    // Lists can nest: get(i) makes a fresh object of the element, and a vector among its fields
    // comes as a further handle with its own copy. Deleting the outer list doesn't free those, so
    // code that walks parts has to delete the inner lists as well.
    register_vector<PartView>("PartList");
    register_vector<std::string>("StringList");
    register_vector<int>("IntList");
    register_vector<SlipView>("SlipList");
    register_vector<FigureView>("FigureList");
    register_vector<ChainView>("ChainList");
    register_vector<CollisionView>("CollisionList");
    register_vector<SampleView>("SampleList");
    register_vector<GrowthRuleView>("GrowthRuleList");
    register_vector<FilingRuleView>("FilingRuleList");
    register_vector<OperationView>("OperationList");
    register_vector<FeedbackView>("FeedbackList");
    register_vector<GradedAnswerView>("GradedAnswerList");
    register_vector<GradedView>("GradedList");
    register_vector<VerdictView>("VerdictList");
    register_vector<CollidingView>("CollidingList");
    register_vector<CauseView>("CauseList");
    register_vector<CostPointView>("CostPointList");

    // These become functions on the module object itself and need no Table or Comparison. Several
    // go by a shorter name than in C++: JavaScript calls sizeProblem and reaches sizeProblemOf.
    function("hashes", &hashViews);
    function("sizeProblem", &sizeProblemOf);
    function("seedProblem", &seedProblemOf);
    function("memoryInUse", &memoryInUse);
    function("carried", &carriedView);
    function("samples", &sampleViews);
    function("slips", &slipViews);
    function("growthRules", &growthRuleViews);
    function("filingRules", &filingRuleViews);
    function("operations", &operationViews);
    function("notFiledClause", &notFiledClause);
    function("bucketSaid", &bucketSaid);
    function("gapSaid", &gapSaid);
    function("entriesBeyondSaid", &entriesBeyondSaid);
    // Bound on the module rather than on Comparison, so that a worker can call it with nothing but
    // the two byte arrays it was sent.
    function("measureShare", &measuredShare);
    function("feedbacks", &feedbackViews);
    function("exercise", &exerciseViewOf);
    function("nameProblem", &nameProblemOf);
    function("fileNote", &fileNote);
    function("grade", &gradingView);

    // A class crosses as a handle to a C++ object, unlike the views: it keeps its state between
    // calls and holds its memory until JavaScript calls delete(). Most methods are bound directly;
    // transcript and input are free functions that take the table as their first parameter, which
    // embind binds as methods, so table.input() runs inputOf(table).
    class_<PageTable>("Table")
        .constructor<int, std::string, std::string>()
        .function("allocated", &PageTable::allocated)
        .function("allocationProblem", &PageTable::allocationProblem)
        .function("size", &PageTable::size)
        .function("hash", &PageTable::hash)
        .function("fileRule", &PageTable::fileRule)
        .function("pendingNote", &PageTable::pendingNote)
        .function("filed", &PageTable::filed)
        .function("notFiled", &PageTable::notFiled)
        .function("queue", &PageTable::queue)
        .function("queueCarried", &PageTable::queueCarried)
        .function("queuePractice", &PageTable::queuePractice)
        .function("practiceNote", &PageTable::practiceNote)
        .function("nextWaiting", &PageTable::nextWaiting)
        .function("waiting", &PageTable::waiting)
        .function("dropQueue", &PageTable::dropQueue)
        .function("plan", &PageTable::plan)
        .function("queueNext", &PageTable::queueNext)
        .function("planLink", &PageTable::planLink)
        .function("fileNext", &PageTable::fileNext)
        .function("file", &PageTable::file)
        .function("last", &PageTable::last)
        .function("lastOperation", &PageTable::lastOperation)
        .function("lastSaid", &PageTable::lastSaid)
        .function("filingsSaid", &PageTable::filingsSaid)
        .function("remove", &PageTable::remove)
        .function("grow", &PageTable::grow)
        .function("growAs", &PageTable::growAs)
        .function("growAt", &PageTable::growAt)
        .function("growthRule", &PageTable::growthRule)
        .function("undo", &PageTable::undo)
        .function("undoSaid", &PageTable::undoSaid)
        .function("bucket", &PageTable::bucket)
        .function("buckets", &PageTable::buckets)
        .function("drawnFully", &PageTable::drawnFully)
        .function("drawing", &PageTable::drawing)
        .function("find", &PageTable::find)
        .function("lookedUp", &PageTable::lookedUp)
        .function("makeExercise", &PageTable::makeExercise)
        .function("collisions", &PageTable::collisions)
        .function("costPlot", &PageTable::costPlot)
        .function("questionForNext", &PageTable::questionForNext)
        .function("questionForLookup", &PageTable::questionForLookup)
        .function("questionForDelete", &PageTable::questionForDelete)
        .function("questionForGrowth", &PageTable::questionForGrowth)
        .function("judgeNext", &PageTable::judgeNext)
        .function("judgeLookup", &PageTable::judgeLookup)
        .function("judgeDelete", &PageTable::judgeDelete)
        .function("judgeGrowth", &PageTable::judgeGrowth)
        .function("figures", &PageTable::figures)
        .function("figuresAtStep", &PageTable::figuresAtStep)
        .function("link", &PageTable::link)
        .function("stepsOfLast", &PageTable::stepsOfLast)
        .function("stepsOfLookup", &PageTable::stepsOfLookup)
        .function("explanation", &PageTable::explanation)
        .function("explainCommand", &PageTable::explainCommand)
        .function("reachLine", &PageTable::reachLine)
        .function("transcriptKept", &PageTable::transcriptKept)
        .function("transcriptBytes", &PageTable::transcriptBytes)
        .function("dialogueAlone", &PageTable::dialogueAlone)
        .function("transcriptNote", &PageTable::transcriptNote)
        .function("transcript", &transcriptOf)
        .function("commandLine", &PageTable::commandLine)
        .function("input", &inputOf)
        .function("program", &PageTable::program);

    class_<PageAssignment>("Assignment")
        .constructor<std::string, std::string>()
        .function("problem", &PageAssignment::problem)
        .function("student", &PageAssignment::student)
        .function("questions", &PageAssignment::questions)
        .function("question", &PageAssignment::question)
        .function("answer", &PageAssignment::answer)
        .function("answered", &PageAssignment::answered)
        .function("right", &PageAssignment::right)
        .function("scoreSaid", &PageAssignment::scoreSaid)
        .function("verdicts", &PageAssignment::verdicts)
        .function("finishedTable", &PageAssignment::finishedTable)
        .function("receipt", &PageAssignment::receipt);

    // Made empty and filled by readFile and readText before it is measured. Its instance methods
    // are bound through the adapters above, which turn strings, callbacks and byte arrays into
    // what the C++ takes, so a change to a Comparison method's signature is met in its adapter and
    // need not reach JavaScript.
    class_<Comparison>("Comparison")
        .constructor<>()
        .class_function("sizesProblem", &sizesProblem)
        .function("readFile", &readFile)
        .function("readText", &readText)
        .function("words", &wordsRead)
        .function("keys", &keysKept)
        .function("firstKeys", &firstKeys)
        .function("measure", &measure)
        .function("shareOut", &shareOut)
        .function("sharedValues", &sharedValues)
        .function("share", &share)
        .function("measureOwnShare", &measureOwnShare)
        .function("takeShare", &takeShare)
        .function("putTogether", &putTogether)
        .function("collisions", &collisionsOfList)
        .function("costPlot", &costPlotOfList);

    // Flooding is the handle that does the work, and Flood, registered above for FloodView, the
    // plain object that describes it. A class name becomes a property of the module and a
    // value_object's name does not, so JavaScript can construct the first but not the second.
    class_<PageFlood>("Flooding")
        .constructor<std::string, int, int>()
        .function("search", &PageFlood::search)
        .function("found", &PageFlood::found)
        .function("file", &PageFlood::file)
        .function("view", &PageFlood::view)
        .function("words", &PageFlood::words);
}
