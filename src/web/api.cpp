// What the page calls: plain C functions over one session at a time, each
// leaving its answer, text or JSON, in the one buffer of web/answer.h. Words come in as the UTF-8
// bytes the page typed, with their length, so that every byte is the
// word's own.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/format.h"
#include "core/io.h"
#include "explain/explanation.h"
#include "web/answer.h"
#include "web/json.h"
#include "web/session.h"

namespace {

using web::answer;
using web::bytes;

std::unique_ptr<web::Session> session;
std::vector<std::string> queued;  // words waiting to be filed
std::size_t nextQueued = 0;
std::string lastWord;

// Every bucket is drawn up to this many; above, those that hold a word.
constexpr std::int32_t drawnInFull = 1000;

void clearQueue() {
    queued.clear();
    nextQueued = 0;
}

const char* kindName(Filing::Kind kind) {
    switch (kind) {
    case Filing::Kind::newChain: return "newChain";
    case Filing::Kind::duplicate: return "duplicate";
    case Filing::Kind::collision: return "collision";
    case Filing::Kind::noBucket: return "noBucket";
    }
    return "";
}

// One bucket as the page draws it: its number, whether a square short of
// wrapping reaches it, and its chain from the head, key and count.
void addBucket(web::Json& json, std::int32_t bucketId) {
    json.open('{');
    json.field("bucket").number(bucketId);
    json.field("reachable").boolean(session->reachable(bucketId));
    json.field("entries").open('[');
    for (const Node* node = session->table().head(bucketId); node != nullptr; node = node->next) {
        json.open('[').string(node->key).number(node->val).close(']');
    }
    json.close(']').close('}');
}

}  // namespace

extern "C" {

// The size field's problem, or nothing (0).
EMSCRIPTEN_KEEPALIVE int hc_size_problem(const char* text, int length) {
    const std::optional<std::string> problem = web::sizeProblem(bytes(text, length));
    return answer(problem.value_or(""));
}

// A new table of n buckets hashed by the hash of that name; 1 when it cannot
// be allocated, with the dialogue's reason in the result.
EMSCRIPTEN_KEEPALIVE int hc_new_table(int n, const char* hashName, int length) {
    session.reset();
    clearQueue();
    lastWord.clear();
    session = std::make_unique<web::Session>(n, hashNamed(bytes(hashName, length)).value_or(Hash::myHash));
    if (!session->allocated()) {
        session.reset();
        answer("cannot allocate a table of " + std::to_string(n) + " buckets: Cannot allocate memory");
        return 1;
    }
    answer("");
    return 0;
}

// Files a word: {"bucket":B,"kind":K,"lines":"...","filed":F}.
EMSCRIPTEN_KEEPALIVE int hc_file(const char* word, int length) {
    lastWord.assign(word, static_cast<std::size_t>(length));
    const web::Session::Turn turn = session->file(lastWord);
    web::Json json;
    json.open('{');
    json.field("bucket").number(turn.filing.bucketId);
    json.field("kind").string(kindName(turn.filing.kind));
    json.field("lines").string(turn.lines);
    json.field("filed").number(static_cast<std::int64_t>(session->filed()));
    json.close('}');
    return answer(json.text());
}

// One bucket's drawing.
EMSCRIPTEN_KEEPALIVE int hc_bucket(int bucketId) {
    web::Json json;
    addBucket(json, bucketId);
    return answer(json.text());
}

// The whole drawing: {"size":N,"full":bool,"rows":[bucket or {"gap":[a,b]}]},
// every bucket up to 1000 of them, else the buckets that hold a word, in
// order, with a gap for each run of empty ones between them.
EMSCRIPTEN_KEEPALIVE int hc_drawing() {
    const std::int32_t n = session->size();
    web::Json json;
    json.open('{');
    json.field("size").number(n);
    json.field("full").boolean(n <= drawnInFull);
    json.field("rows").open('[');
    if (n <= drawnInFull) {
        for (std::int32_t b = 0; b < n; ++b) addBucket(json, b);
    } else {
        std::vector<std::int32_t> occupied(session->table().occupied().begin(), session->table().occupied().end());
        std::sort(occupied.begin(), occupied.end());
        std::int64_t next = 0;  // the first bucket not yet drawn
        const auto gapTo = [&](std::int64_t end) {
            if (end > next) json.open('{').field("gap").open('[').number(next).number(end - 1).close(']').close('}');
        };
        for (const std::int32_t b : occupied) {
            gapTo(b);
            addBucket(json, b);
            next = std::int64_t{b} + 1;
        }
        gapTo(n);
    }
    json.close(']').close('}');
    return answer(json.text());
}

// The transcript: whether it is kept, its length kept or not, and its
// bytes, read straight from memory.
EMSCRIPTEN_KEEPALIVE int hc_transcript_kept() {
    return session->transcriptKept() ? 1 : 0;
}
EMSCRIPTEN_KEEPALIVE double hc_transcript_bytes() {
    return static_cast<double>(session->transcriptBytes());
}
EMSCRIPTEN_KEEPALIVE const char* hc_transcript_data() {
    return session->transcript().data();
}
EMSCRIPTEN_KEEPALIVE int hc_transcript_length() {
    return static_cast<int>(session->transcript().size());
}

// What hashchain-explain -n N WORD writes, N the table's size; for a table
// of poly31 or fnv1a, what it writes with --hash= that hash.
EMSCRIPTEN_KEEPALIVE int hc_explain(const char* word, int length) {
    std::string text;
    OutputSink out = OutputSink::toMemory(text);
    const std::int32_t sizes[] = {session->size()};
    const Hash hash = session->hash();
    if (hash == Hash::poly31 || hash == Hash::fnv1a) {
        const Hash explained[] = {hash};
        writeExplanation(out, explanationOf(bytes(word, length), sizes, explained));
    } else {
        writeExplanation(out, explanationOf(bytes(word, length), sizes));
        out.put("\n");
        writeExplanation(out, reachOf(sizes));
    }
    out.flush();
    return answer(std::move(text));
}

// A lookup: {"bucket":B,"compared":C,"found":bool,"line":"..."}.
EMSCRIPTEN_KEEPALIVE int hc_find(const char* word, int length) {
    const web::Session::Search search = session->find(bytes(word, length));
    web::Json json;
    json.open('{');
    json.field("bucket").number(search.bucketId);
    json.field("compared").number(static_cast<std::int64_t>(search.compared));
    json.field("found").boolean(search.found);
    json.field("line").string(search.line);
    json.close('}');
    return answer(json.text());
}

// Takes the words of text, by the dialogue's own word rule, as the next to
// be filed, after any still waiting; returns how many wait now. The page
// files them one at a time with hc_file_next, a slice of them a frame.
EMSCRIPTEN_KEEPALIVE int hc_queue(const char* text, int length) {
    InputSource in = InputSource::fromBytes(bytes(text, length));
    for (std::string word; in.readWord(word) == InputSource::Status::Ok;) queued.push_back(word);
    return static_cast<int>(queued.size() - nextQueued);
}

// Files the next word waiting, as hc_file does; 0 when none waits.
EMSCRIPTEN_KEEPALIVE int hc_file_next() {
    if (nextQueued == queued.size()) {
        clearQueue();
        return answer("");
    }
    const std::string& word = queued[nextQueued++];
    return hc_file(word.data(), static_cast<int>(word.size()));
}

// Drops the words still waiting.
EMSCRIPTEN_KEEPALIVE void hc_drop_queue() {
    clearQueue();
}

// The last word filed, for its explanation.
EMSCRIPTEN_KEEPALIVE int hc_last_word() {
    return answer(lastWord);
}

EMSCRIPTEN_KEEPALIVE int hc_command_line() {
    return answer(session->commandLine());
}

// hashchain-explain's line on myHash2's reach at the table's size.
EMSCRIPTEN_KEEPALIVE int hc_reach() {
    std::string text;
    OutputSink out = OutputSink::toMemory(text);
    const std::int32_t sizes[] = {session->size()};
    writeExplanation(out, reachOf(sizes));
    out.flush();
    return answer(text.substr(0, text.find('\n')));
}

}  // extern "C"
