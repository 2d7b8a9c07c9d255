/*
 * Files words into a chained table one at a time and keeps, in step with it, the text the dialogue
 * would have written for them. Queued words leave through fileNext, which hands them to file just
 * as a direct caller does; file runs the dialogue's turn into memory, then adds its lines, the
 * listing and the prompt to the transcript. The list of words and the list of transcript positions
 * grow and shrink together, and undo needs both to cut the text back and file the remaining words
 * again. Lookups and drawings only read the table.
 */
#include "web/session.h"

#include <algorithm>

#include "core/cli.h"
#include "core/format.h"
#include "core/io.h"
#include "core/squares.h"
#include "core/wordtext.h"
#include "hashchain/dialogue.h"

namespace web {

namespace {

// The one word of text by the dialogue's word rule; nothing when text has
// none, and notOneWord set when it has more.
std::optional<std::string> oneWordOf(std::string_view text, bool& notOneWord) {
    InputSource in = InputSource::fromBytes(text);
    std::string word, more;
    // With no word in the text notOneWord is left as it was, so the caller sets it to false
    // beforehand, as find does.
    if (in.readWord(word) != InputSource::Status::Ok) return std::nullopt;
    notOneWord = in.readWord(more) == InputSource::Status::Ok;
    return word;
}

// A word as a turn's lines show it: cut to shownWordInLines bytes, its
// length said, when it is longer.
std::string shownInLines(std::string_view word) {
    if (word.size() <= shownWordInLines) return std::string(word);
    return std::string(word.substr(0, shownWordInLines)) + "... (" + counted(word.size(), "byte", "bytes") + ")";
}

// Where filing took word and what became of it, in a sentence, as a screen
// reader is told it.
std::string saidOf(std::string_view word, const Filing& filing) {
    const std::string shown = quotedInSentence(word);
    const std::string lands = shown + " lands in bucket " + decimal(filing.bucketId);
    // The filing is over by now: a duplicate's head->val is the count already raised, and after a
    // collision head is the new node and head->next the one it displaced.
    switch (filing.kind) {
    case Filing::Kind::newChain: return lands + " and starts its chain.";
    case Filing::Kind::duplicate:
        return lands + ", equal to its head, whose count rises to " + decimal(filing.head->val) + ".";
    case Filing::Kind::collision:
        return lands + " and becomes its head, before " + quotedInSentence(filing.head->next->key) + ".";
    case Filing::Kind::noBucket: return shown + " has no bucket, " + decimal(filing.bucketId) + ": it is not filed.";
    }
    return "";
}

// What filing word did, as the page shows it: its lines written again by
// the dialogue's own writers, of the words as the lines show them.
FiledWord filedWord(std::string_view word, const Filing& filing, std::string lines) {
    const bool collision = filing.kind == Filing::Kind::collision;
    // Two nodes made only for the writer carry the cut words in place of the table's own. The
    // displaced head is read for a collision alone; for the other kinds the second key is empty.
    // Both nodes live on the stack, so the writing must be done before the return.
    Node other(shownInLines(collision ? std::string_view(filing.head->next->key) : ""), 1);
    Node head(shownInLines(word), 1);
    head.next = &other;
    std::string shown = writtenText([&](OutputSink& out) {
        dialogue::writeHashedLine(out, filing.bucketId);
        writeFiling(out, head.key, {filing.kind, filing.bucketId, &head});
    });
    return {std::string(word), filing.kind, filing.bucketId, std::move(lines), std::move(shown), saidOf(word, filing)};
}

// Whether a filing of this kind filed its word: all but a word with no
// bucket do.
bool filesItsWord(Filing::Kind kind) {
    return kind != Filing::Kind::noBucket;
}

// Files word as a dialogue turn does, keeping the turn's lines but for
// the listing.
FiledWord fileTurn(ChainedTable& table, std::string_view word, std::int32_t n, Hash hash) {
    std::string written;
    OutputSink lines = OutputSink::toMemory(written);
    const Filing filing = dialogue::writeTurn(lines, table, word, n, hash, false);
    // Flushed before written is moved out, so that the sink holds back none of the turn's lines.
    lines.flush();
    return filedWord(word, filing, std::move(written));
}

}  // namespace

std::string quotedInSentence(std::string_view word) {
    return showWord(word, shownWordBytes, WordForm::utf8);
}

std::optional<std::string> sizeProblem(std::string_view text) {
    InputSource in = InputSource::fromBytes(text);
    const InputSource::Integer size = in.readInteger();
    // Two checks in order: the dialogue's own on the number, then one on what follows it. "12 "
    // passes both, while "7 8" reads as 7 and is refused for the word 8 behind it.
    if (std::optional<std::string> problem = dialogue::sizeProblem(size)) return problem;
    std::string rest;
    if (in.readWord(rest) == InputSource::Status::Ok) {  // "12abc": a field holds the size alone
        return dialogue::sizeProblem({.status = InputSource::Status::Ok, .hasDigits = false});
    }
    return std::nullopt;
}

// size_ is raised here, before the bytes arrive, so the caller must append exactly more bytes to
// the chunk returned; otherwise cut would reckon from a wrong total. The reference holds only
// until the next chunk is begun, since that can move the strings.
std::string& ChunkedText::roomFor(std::size_t more) {
    // Bytes that do not fit whole go to a new chunk, and the room left in the last one stays
    // unused. A first request of 100 KiB outgrows the 64 KiB planned and gets a chunk with room
    // for all of it.
    if (chunks_.empty() || chunks_.back().size() + more > chunks_.back().capacity()) {
        const std::size_t room =
            chunks_.empty() ? firstChunkBytes : std::min(chunkBytes, 2 * chunks_.back().capacity());
        chunks_.emplace_back().reserve(std::max(room, more));
    }
    size_ += more;
    return chunks_.back();
}

// Whole chunks go from the end while those before them hold enough, then the last is shortened.
// With chunks of 100 and 50 bytes, cut(120) keeps both and resizes the second to 50 - (150 - 120)
// = 20; cut(100) drops the second and leaves the first as it is. size must not exceed the bytes
// held, as the subtraction is unsigned.
void ChunkedText::cut(std::size_t size) {
    while (!chunks_.empty() && size_ - chunks_.back().size() >= size) {
        size_ -= chunks_.back().size();
        chunks_.pop_back();
    }
    if (!chunks_.empty()) {
        chunks_.back().resize(chunks_.back().size() - (size_ - size));
        size_ = size;
    }
}

std::vector<std::string_view> ChunkedText::chunks() const {
    // The views own nothing, so they are taken anew after the text grows or is cut.
    return {chunks_.begin(), chunks_.end()};
}

Session::Session(std::int32_t n, Hash hash)
    : n_(n), hash_(hash), table_(std::make_unique<ChainedTable>(n)), prompt_(writtenText(dialogue::writeWordPrompt)) {
    const std::string start = writtenText([n](OutputSink& out) {
        dialogue::writeStart(out);
        dialogue::writeRange(out, n);
        dialogue::writeWordPrompt(out);
    });
    // The opening lines and first prompt count as transcript, so undoing the only word cuts back
    // to them and not to nothing.
    transcriptBytes_ = start.size();
    transcript_ = std::make_unique<ChunkedText>();
    transcript_->roomFor(start.size()) += start;
    if (reachesOnlySquares(hash)) squares_ = reachableBuckets(n);
}

Session::~Session() = default;

std::string Session::allocationProblem() const {
    return dialogue::allocationProblem(n_);
}

// Called before the turn's text is appended, so a listing that would pass the limit is never
// written out. The count goes on after the text is dropped, since undo and the steps reckon with
// it. Exactly transcriptLimit bytes are still kept.
void Session::keepOrDrop(std::uint64_t more) {
    transcriptBytes_ += more;
    if (transcript_ && transcriptBytes_ > transcriptLimit) transcript_.reset();
}

std::size_t Session::queue(std::string_view text) {
    InputSource in = InputSource::fromBytes(text);
    for (std::string word; in.readWord(word) == InputSource::Status::Ok;) queued_.push_back(word);
    return waiting();
}

std::optional<FiledWord> Session::fileNext() {
    if (waiting() == 0) {
        dropQueue();
        return std::nullopt;
    }
    // Moving an index on spares shifting the rest of a long paste: with 3 queued and 1 filed,
    // waiting gives 3 - 1 = 2. The emptied places stay in the vector until dropQueue clears it.
    const std::string word = std::move(queued_[nextQueued_++]);
    return file(word);
}

void Session::queueWords(std::vector<std::string> words) {
    for (std::string& word : words) queued_.push_back(std::move(word));
}

std::optional<std::string_view> Session::nextWaiting() const {
    if (waiting() == 0) return std::nullopt;
    return queued_[nextQueued_];
}

void Session::dropQueue() {
    queued_.clear();
    nextQueued_ = 0;
}

FiledWord Session::file(std::string_view word) {
    const FiledWord filed = fileTurn(*table_, word, n_, hash_);
    filed_ += filesItsWord(filed.kind) ? 1 : 0;
    words_.emplace_back(word);
    // The position is taken before keepOrDrop adds this turn, and for a word with no bucket too,
    // so that it stays paired with words_.
    transcriptBefore_.push_back(transcriptBytes_);
    // listingBytes is asked after the word is filed, so it measures the same table that printTable
    // lists below.
    const std::uint64_t turnBytes = filed.lines.size() + table_->listingBytes() + prompt_.size();
    keepOrDrop(turnBytes);
    if (transcript_) {
        OutputSink out = OutputSink::toMemory(transcript_->roomFor(static_cast<std::size_t>(turnBytes)));
        out.put(filed.lines);
        out.flush();
        table_->printTable(out);
        out.put(prompt_);
        out.flush();
    }
    last_ = filed;
    return filed;
}

bool Session::undo() {
    if (words_.empty()) return false;
    words_.pop_back();
    transcriptBytes_ = transcriptBefore_.back();
    transcriptBefore_.pop_back();
    // A transcript dropped for its size stays dropped while it would pass
    // the limit; cut back below it, it is all there again only if it was kept.
    if (transcript_) transcript_->cut(static_cast<std::size_t>(transcriptBytes_));
    // The remaining words are filed again into a new table. file is not used for this, as it would
    // record each word a second time and append its turn to the transcript again.
    table_ = std::make_unique<ChainedTable>(n_);
    filed_ = 0;
    last_.reset();
    // Only the last remaining word takes a full turn, because last_ needs its lines; the others
    // are filed with no text made. It is known by its address, since an equal word may stand
    // earlier: in a, b, a a comparison of text would pick out both a's.
    for (const std::string& word : words_) {
        const Filing::Kind kind = &word == &words_.back() ? last_.emplace(fileTurn(*table_, word, n_, hash_)).kind
                                                          : table_->file(word, bucketOf(hash_, word, n_)).kind;
        filed_ += filesItsWord(kind) ? 1 : 0;
    }
    return true;
}

// The page shows this function beside a lookup's steps, each taken by the
// line marked with its name.
Lookup Session::find(std::string_view text) const {
    bool notOneWord = false;
    const std::optional<std::string> word = oneWordOf(text, notOneWord);
    if (!word) return {Lookup::Kind::none, {}, 0, 0, false, {}};
    if (notOneWord) {
        const std::string line = "Find looks up one word: " + cli::quoted(text) + " holds more than one word";
        return {Lookup::Kind::notOneWord, {}, 0, 0, false, line};
    }
    const std::int32_t bucketId = bucketOf(hash_, *word, n_);
    Lookup lookup{Lookup::Kind::walked, *word, bucketId, 0, false, {}};
    // Returned before the table is asked for a chain, as a negative index has none.
    if (bucketId < 0) {
        lookup.kind = Lookup::Kind::noBucket;
        lookup.line = *word + " has no bucket: " + decimal(bucketId);
        return lookup;
    }
    const Node* node = table_->head(bucketId);  // step: find-walk
    // The matching key counts among those compared: looking for a in the chain b, a, c stops with
    // compared at 2. An empty bucket ends at once with 0.
    while (node != nullptr && !lookup.found) {
        ++lookup.compared;
        lookup.found = node->key == *word;  // step: find-compare
        node = node->next;
    }
    const std::string_view outcome = lookup.found ? ": found after comparing " : ": not found after comparing ";
    lookup.line = *word + std::string(outcome) + counted(lookup.compared, "key", "keys");  // step: find-end
    return lookup;
}

bool Session::reachable(std::int32_t bucketId) const {
    return !reachesOnlySquares(hash_) ||
           std::binary_search(squares_.begin(), squares_.end(), static_cast<std::uint32_t>(bucketId));
}

// The keys are views of the table's nodes. undo replaces the table, so entries taken before it
// must not be used after it.
DrawnBucket Session::bucket(std::int32_t bucketId) const {
    DrawnBucket drawn{bucketId, reachable(bucketId), {}};
    for (const Node* node = table_->head(bucketId); node != nullptr; node = node->next) {
        drawn.entries.push_back({node->key, node->val});
    }
    return drawn;
}

std::vector<DrawnRow> Session::drawing() const {
    std::vector<DrawnRow> rows;
    if (drawnFully()) {
        for (std::int32_t b = 0; b < n_; ++b) rows.push_back({false, b, b});
        return rows;
    }
    // A copy is sorted, so the table's own list keeps its order. With 2000 buckets and words in 5
    // and 0, the rows are bucket 0, the gap 1 to 4, bucket 5 and the gap 6 to 1999. Neighbouring
    // buckets get no gap between them, and an empty table is one gap.
    std::vector<std::int32_t> occupied(table_->occupied().begin(), table_->occupied().end());
    std::sort(occupied.begin(), occupied.end());
    std::int64_t next = 0;  // the first bucket not yet drawn
    const auto gapTo = [&](std::int64_t end) {
        if (end > next) rows.push_back({true, static_cast<std::int32_t>(next), static_cast<std::int32_t>(end - 1)});
    };
    for (const std::int32_t b : occupied) {
        gapTo(b);
        rows.push_back({false, b, b});
        next = std::int64_t{b} + 1;
    }
    gapTo(n_);
    return rows;
}

std::string Session::input() const {
    std::string text = decimal(n_) + "\n";
    // Words with no bucket are written too, since they took a turn in the transcript like the
    // others.
    for (const std::string& word : words_) text.append(word).push_back('\n');
    return text;
}

std::string Session::program() const {
    std::string program(cli::hashchainName);
    if (hash_ != dialogue::defaultHash) program += " --hash=" + std::string(hashName(hash_));
    return program;
}

std::string Session::commandLine(std::string_view inputFile) const {
    return program() + " < " + cli::quotedName(inputFile) + " > hashchain-transcript.txt";
}

}  // namespace web
