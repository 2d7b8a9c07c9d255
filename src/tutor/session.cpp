#include "tutor/session.h"

#include <algorithm>

#include "core/cli.h"
#include "core/format.h"
#include "core/io.h"
#include "core/squares.h"
#include "core/wordtext.h"
#include "hashchain/dialogue.h"

namespace tutor {

namespace {

// A word as a turn's lines show it: cut to shownWordInLines bytes, its
// length said, when it is longer.
std::string shownInLines(std::string_view word) {
    if (word.size() <= shownWordInLines) return std::string(word);
    return std::string(word.substr(0, shownWordInLines)) + "... (" + counted(word.size(), "byte", "bytes") + ")";
}

// Whether a node after the head of a chain holds word.
bool furtherDownThan(const Node* head, std::string_view word) {
    for (const Node* node = head->next; node != nullptr; node = node->next) {
        if (node->key == word) return true;
    }
    return false;
}

// The node of a chain at position, from its head at 0.
const Node* nodeAt(const Node* head, std::uint64_t position) {
    for (; position > 0; --position) head = head->next;
    return head;
}

// Where filing took word and what became of it, in a sentence, as a screen
// reader is told it.
std::string saidOf(std::string_view word, const Filing& filing) {
    const std::string shown = quotedInSentence(word);
    const std::string lands = shown + " lands in bucket " + decimal(filing.bucketId);
    switch (filing.kind) {
    case Filing::Kind::newChain: return lands + " and starts its chain.";
    case Filing::Kind::duplicate:
        return lands + ", equal to " +
               (filing.position == 0 ? std::string("its head")
                                     : "key " + decimal(filing.position + 1) + " of its chain") +
               ", whose count rises to " + decimal(nodeAt(filing.head, filing.position)->val) + ".";
    case Filing::Kind::collision:
        return lands + " and becomes its head, before " + quotedInSentence(filing.head->next->key) + ".";
    case Filing::Kind::noBucket: return shown + " has no bucket, " + decimal(filing.bucketId) + ": it is not filed.";
    }
    return "";
}

// What filing word did, as the page shows it: its lines written again by
// the dialogue's own writers, of the words as the lines show them. Its
// chain is walked for word further down only when the table may have held
// word before.
FiledWord filedWord(std::string_view word, const Filing& filing, std::string lines, bool mayHaveHeld) {
    const bool collision = filing.kind == Filing::Kind::collision;
    Node other(shownInLines(collision ? std::string_view(filing.head->next->key) : ""), 1);
    Node head(shownInLines(word), 1);
    head.next = &other;
    std::string shown = writtenText([&](OutputSink& out) {
        dialogue::writeHashedLine(out, filing.bucketId);
        writeFiling(out, head.key, {filing.kind, filing.bucketId, &head});
    });
    const bool furtherDown = collision && mayHaveHeld && furtherDownThan(filing.head, word);
    return {.word = std::string(word),
            .kind = filing.kind,
            .bucket = filing.bucketId,
            .compared = filing.compared,
            .position = filing.position,
            .count = hasBucket(filing.bucketId) ? nodeAt(filing.head, filing.position)->val : 0,
            .lines = std::move(lines),
            .shownLines = std::move(shown),
            .furtherDown = furtherDown,
            .inTranscript = false,
            .said = saidOf(word, filing),
            .grew = false,
            .furtherDownLine = furtherDown ? furtherDownSentence(word) : ""};
}

// Whether a filing of this kind links a new node.
bool linksANode(Filing::Kind kind) {
    return kind == Filing::Kind::newChain || kind == Filing::Kind::collision;
}

// The sentence the page says of a deletion.
std::string removalLine(std::string_view word, const Removal& removal, std::int64_t countLeft) {
    const std::string shown = quotedInSentence(word);
    const std::string keys = counted(removal.compared, "key", "keys");
    // Appended, not " " + the sentence: GCC 12 warns of that operator+ inlined here, wrongly (-Wrestrict).
    std::string further;
    if (removal.sameWordFurtherDown) further.append(" ").append(furtherDownSentence(word));
    switch (removal.kind) {
    case Removal::Kind::noBucket:
        return shown + " has no bucket: its index is " + decimal(removal.bucketId) + ", so no chain holds it.";
    case Removal::Kind::absent:
        return shown + " is not in bucket " + decimal(removal.bucketId) + ": nothing deleted, after comparing " + keys +
               ".";
    case Removal::Kind::lowered:
        return shown + " found after comparing " + keys + ": its count falls to " + decimal(countLeft) + "." + further;
    case Removal::Kind::unlinked:
        return shown + " found after comparing " + keys + ": its count falls to 0, and its node is unlinked." + further;
    }
    return {};
}

}  // namespace

std::optional<std::string> oneWordOf(std::string_view text, std::string& why) {
    InputSource in = InputSource::fromBytes(text);
    std::string word, more;
    if (in.readWord(word) != InputSource::Status::Ok) return std::nullopt;
    if (in.readWord(more) == InputSource::Status::Ok) {
        why = cli::quoted(text) + " holds more than one word";
        return std::nullopt;
    }
    return word;
}

std::string quotedInSentence(std::string_view word) {
    return showWord(word, shownWordBytes, WordForm::utf8);
}

std::string_view firstNotTheDialogues(Operation::Kind kind) {
    return kind == Operation::Kind::file ? "the first word found further down its chain" : "the first delete or growth";
}

std::string furtherDownSentence(std::string_view word) {
    return "Another node of " + quotedInSentence(word) +
           " stays further down the chain: a filing compares the head alone.";
}

std::optional<std::string> sizeProblem(std::string_view text) {
    const dialogue::SizeText read = dialogue::readSizeText(text);
    if (std::optional<std::string> problem = dialogue::sizeProblem(read.size)) return problem;
    if (!read.alone) {  // "12abc": a field holds the size alone
        return dialogue::sizeProblem({.status = InputSource::Status::Ok, .hasDigits = false});
    }
    return std::nullopt;
}

void KeyCounts::unlinked(std::string_view key) {
    const auto it = nodes_.find(fingerprint(key));
    if (it != nodes_.end() && --it->second == 0) nodes_.erase(it);
}

std::string& ChunkedText::roomFor(std::size_t more) {
    if (chunks_.empty() || chunks_.back().size() + more > chunks_.back().capacity()) {
        const std::size_t room =
            chunks_.empty() ? firstChunkBytes : std::min(chunkBytes, 2 * chunks_.back().capacity());
        chunks_.emplace_back().reserve(std::max(room, more));
    }
    size_ += more;
    return chunks_.back();
}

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
    return {chunks_.begin(), chunks_.end()};
}

Session::Session(std::int32_t n, Hash hash, FilingRule rule)
    : firstSize_(n), hash_(hash), rule_(rule), table_(std::make_unique<ChainedTable>(n)),
      prompt_(writtenText(dialogue::writeWordPrompt)) {
    const std::string start = writtenText([n](OutputSink& out) {
        dialogue::writeStart(out);
        dialogue::writeRange(out, n);
        dialogue::writeWordPrompt(out);
    });
    transcriptBytes_ = start.size();
    transcript_ = std::make_unique<ChunkedText>();
    transcript_->roomFor(start.size()) += start;
    if (reachesOnlySquares(hash)) squares_ = reachableBuckets(n);
}

Session::~Session() = default;

std::string Session::allocationProblem() const {
    return dialogue::allocationProblem(size());
}

void Session::keepOrDrop(std::uint64_t more) {
    transcriptBytes_ += more;
    if (transcript_ && transcriptBytes_ > transcriptLimit) transcript_.reset();
}

std::size_t Session::queue(std::string_view text) {
    InputSource in = InputSource::fromBytes(text);
    for (std::string word; in.readWord(word) == InputSource::Status::Ok;) {
        queued_.push_back({{Operation::Kind::file, std::move(word)}, false});
    }
    return waiting();
}

std::optional<Operation::Kind> Session::applyNext() {
    if (waiting() == 0) {
        dropQueue();
        return std::nullopt;
    }
    const Waiting next = std::move(queued_[nextQueued_++]);
    const std::size_t before = history_.size();
    bool done = true;
    if (!next.asRecorded) {
        file(next.op.word);  // the load may grow the table
    } else {
        done = apply(next.op);
    }
    if (next.fromPlan) {
        // Done, or a growth past the largest size, which no Next could make: it leaves the plan either way.
        plan_.erase(plan_.begin());
        --plannedWaiting_;
        if (history_.size() > before) history_[before].planned = true;
    } else if (!done) {
        dropQueue();  // a link's growth past the largest size: the rest would not be the link's
    }
    return next.op.kind;
}

void Session::queueWords(std::vector<std::string> words) {
    for (std::string& word : words) queued_.push_back({{Operation::Kind::file, std::move(word)}, false});
}

void Session::queueOperations(std::vector<Operation> ops) {
    for (Operation& op : ops) queued_.push_back({std::move(op), true});
}

std::optional<std::string_view> Session::nextWaiting() const {
    if (waiting() == 0 || queued_[nextQueued_].op.kind != Operation::Kind::file) return std::nullopt;
    return queued_[nextQueued_].op.word;
}

const Operation* Session::nextOperationWaiting() const {
    return waiting() == 0 ? nullptr : &queued_[nextQueued_].op;
}

void Session::dropQueue() {
    queued_.clear();
    nextQueued_ = 0;
    plannedWaiting_ = 0;
}

void Session::planAs(std::vector<Operation> plan) {
    plan_ = std::move(plan);
}

const Operation* Session::nextPlanned() const {
    return plannedWaiting_ < plan_.size() ? &plan_[plannedWaiting_] : nullptr;
}

bool Session::queuePlanned() {
    const Operation* next = nextPlanned();
    if (next == nullptr) return false;
    Operation op = *next;
    op.planned = true;
    const bool asRecorded = op.kind != Operation::Kind::file;  // a planned filing is filed as a word typed is
    queued_.push_back({std::move(op), asRecorded, true});
    ++plannedWaiting_;
    return true;
}

bool Session::hasPlan() const {
    return !plan_.empty() ||
           std::any_of(history_.begin(), history_.end(), [](const Operation& op) { return op.planned; });
}

void Session::forgetLast() {
    lastFiled_.reset();
    lastRemoved_.reset();
    lastGrown_.reset();
}

FiledWord Session::fileTurn(std::string_view word) {
    std::string written;
    OutputSink lines = OutputSink::toMemory(written);
    const bool held = held_.mayHold(word);
    const Filing filing = dialogue::writeTurn(lines, *table_, word, size(), hash_, false, rule_);
    lines.flush();
    countFiling(word, filing);
    return filedWord(word, filing, std::move(written), held);
}

void Session::countFiling(std::string_view word, const Filing& filing) {
    if (linksANode(filing.kind)) held_.linked(word);
    if (hasBucket(filing.bucketId)) {
        ++filed_;
    } else {
        unfiled_.emplace_back(word);
    }
}

void Session::keepTurn(const FiledWord& filed) {
    ++dialogueFilings_;
    transcriptBefore_.push_back(transcriptBytes_);
    const std::uint64_t turnBytes = filed.lines.size() + table_->listingBytes() + prompt_.size();
    keepOrDrop(turnBytes);
    if (!transcript_) return;
    OutputSink out = OutputSink::toMemory(transcript_->roomFor(static_cast<std::size_t>(turnBytes)));
    out.put(filed.lines);
    out.flush();
    table_->printTable(out);
    out.put(prompt_);
    out.flush();
}

RemovedWord Session::removeWord(std::string_view word) {
    const std::int32_t bucketId = bucketOf(hash_, word, size());
    const Removal removal = table_->remove(word, bucketId);
    std::int64_t countLeft = 0;
    if (removal.kind == Removal::Kind::lowered || removal.kind == Removal::Kind::unlinked) --filed_;
    if (removal.kind == Removal::Kind::unlinked) held_.unlinked(word);
    if (removal.kind == Removal::Kind::lowered) {
        const Node* node = table_->head(bucketId);
        for (std::uint64_t k = 1; k < removal.compared; ++k) node = node->next;
        countLeft = node->val;
    }
    return {std::string(word), removal, removalLine(word, removal, countLeft)};
}

std::optional<Grown> Session::growBy(GrowthRule rule, bool automatic) {
    const std::optional<std::int32_t> grownTo = grownSize(rule, size());
    if (!grownTo) return std::nullopt;
    auto bigger = std::make_unique<ChainedTable>(*grownTo);
    if (!bigger->allocated()) throw std::bad_alloc();
    Grown grown{size(), *grownTo, rule, automatic, automatic ? growing_.at : std::nullopt, table_->nodes(), {}, 0};
    const Hash hash = hash_;
    const std::int32_t n = *grownTo;
    grown.moves = table_->moveInto(*bigger, [hash, n](std::string_view key) { return bucketOf(hash, key, n); });
    for (const Move& move : grown.moves) {
        if (hasBucket(move.to)) continue;
        held_.unlinked(move.key);
        grown.left += static_cast<std::uint64_t>(move.val);
        filed_ -= static_cast<std::uint64_t>(move.val);
        unfiled_.insert(unfiled_.end(), static_cast<std::size_t>(move.val), move.key);
    }
    table_ = std::move(bigger);
    if (reachesOnlySquares(hash_)) squares_ = reachableBuckets(size());
    return grown;
}

// The page shows this function beside a growth's steps, each taken by the
// line marked with its name.
// | after a filing that links a new node:
// |   grow when nodes / buckets is above the load factor  @grow-load
bool Session::asksToGrow(const FiledWord& filed) const {
    return growing_.at && linksANode(filed.kind) &&
           loadAbove(table_->nodes(), size(), *growing_.at);  // step: grow-load
}

FiledWord Session::file(std::string_view word) {
    forgetLast();
    // The transcript holds the filings the dialogue makes the same way,
    // before any other operation: this one joins them, or, replayed by undo,
    // was one of them. The dialogue makes a filing the same way unless it
    // found its word further down the chain, which it would have made a new
    // head: by the head rule, a filing never does.
    const bool joins = dialogueAlone();
    FiledWord filed = fileTurn(word);
    const bool dialogues = filed.position == 0;
    filed.inTranscript = history_.size() < dialogueFilings_ || (joins && dialogues);
    history_.push_back({Operation::Kind::file, std::string(word)});
    if (joins && dialogues) keepTurn(filed);
    if (asksToGrow(filed)) {
        lastGrown_ = growBy(growing_.rule, true);
        filed.grew = lastGrown_.has_value();
        if (filed.grew) {
            history_.push_back({Operation::Kind::grow, {}, growing_.rule, true});
        }
    }
    lastFiled_ = filed;
    return filed;
}

RemovedWord Session::remove(std::string_view word) {
    forgetLast();
    lastRemoved_ = removeWord(word);
    history_.push_back({Operation::Kind::remove, std::string(word)});
    return *lastRemoved_;
}

// The page shows this function beside a growth's steps, each taken by the
// line marked with its name.
// | grow now: by the rule, whatever the load  @grow-now
std::optional<Grown> Session::grow() {
    forgetLast();
    lastGrown_ = growBy(growing_.rule, false);  // step: grow-now
    if (lastGrown_) history_.push_back({Operation::Kind::grow, {}, growing_.rule, false});
    return lastGrown_;
}

bool Session::apply(const Operation& op) {
    const std::size_t before = history_.size();
    bool done = true;
    switch (op.kind) {
    case Operation::Kind::file: {
        // The history says when the table grew: the load does not, as it replays.
        const std::optional<LoadFactor> at = std::exchange(growing_.at, std::nullopt);
        file(op.word);
        growing_.at = at;
        break;
    }
    case Operation::Kind::remove: remove(op.word); break;
    case Operation::Kind::grow: done = growAsRecorded(op); break;
    }
    if (done) history_[before].planned = op.planned;
    return done;
}

bool Session::growAsRecorded(const Operation& op) {
    std::optional<FiledWord> asking = op.automatic ? std::move(lastFiled_) : std::nullopt;
    forgetLast();
    lastGrown_ = growBy(op.rule, op.automatic);
    if (!lastGrown_) return false;
    history_.push_back(op);
    if (asking) {
        asking->grew = true;
        lastFiled_ = std::move(asking);
    }
    return true;
}

void Session::applyQuietly(const Operation& op) {
    switch (op.kind) {
    case Operation::Kind::file: {
        countFiling(op.word, table_->fileBy(rule_, op.word, bucketOf(hash_, op.word, size())));
        break;
    }
    case Operation::Kind::remove: removeWord(op.word); break;
    case Operation::Kind::grow: growBy(op.rule, op.automatic); break;
    }
    history_.push_back(op);
}

std::size_t Session::keptByUndo() const {
    std::size_t kept = history_.size();
    while (kept > 1 && history_[kept - 1].automatic) --kept;
    return kept == 0 ? 0 : kept - 1;
}

bool Session::undo() {
    if (history_.empty()) return false;
    const std::size_t keeps = keptByUndo();
    if (history_[keeps].planned) {
        // First of the plan's operations still to come, after those already waiting.
        Operation back = history_[keeps];
        back.planned = false;
        plan_.insert(plan_.begin() + static_cast<std::ptrdiff_t>(plannedWaiting_), std::move(back));
    }
    std::vector<Operation> kept = std::move(history_);
    kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(keeps), kept.end());
    // The transcript keeps the filings before any other operation: cut back
    // to those that stay. One dropped for its size stays dropped while it
    // would pass the limit; cut back below it, it is all there again only if
    // it was kept.
    if (kept.size() < dialogueFilings_) {
        dialogueFilings_ = kept.size();
        transcriptBytes_ = transcriptBefore_[dialogueFilings_];
        transcriptBefore_.resize(dialogueFilings_);
        if (transcript_) transcript_->cut(static_cast<std::size_t>(transcriptBytes_));
    }
    table_ = std::make_unique<ChainedTable>(firstSize_);
    held_.clear();
    if (reachesOnlySquares(hash_)) squares_ = reachableBuckets(firstSize_);
    filed_ = 0;
    unfiled_.clear();
    forgetLast();
    history_.clear();
    history_.reserve(kept.size());
    // The operations before the last are made as the table makes them,
    // with nothing said; the last, with its automatic growth, as it was
    // first made, for what the page shows of it.
    std::size_t last = kept.size();
    while (last > 0 && kept[last - 1].automatic) --last;
    if (last > 0) --last;
    for (std::size_t i = 0; i < last; ++i) applyQuietly(kept[i]);
    // The history is shorter than the transcript's filings, or holds more
    // than filings, so that apply keeps no turn the transcript had already.
    for (std::size_t i = last; i < kept.size(); ++i) apply(kept[i]);
    return true;
}

std::optional<Operation::Kind> Session::transcriptStop() const {
    if (dialogueAlone()) return std::nullopt;
    return history_[dialogueFilings_].kind;
}

std::optional<std::string_view> Session::firstMoved() const {
    const std::span<const std::int32_t> occupied = table_->occupied();
    if (occupied.empty()) return std::nullopt;
    return table_->head(*std::min_element(occupied.begin(), occupied.end()))->key;
}

// The page shows this function beside a lookup's steps, each taken by the
// line marked with its name.
// | find(word):
// |   node = the head of word's bucket  @find-walk
// |   while there is a node and it is not word:
// |     compare its key with word; node = next  @find-compare
// |   say found or not, and the keys compared  @find-end
Lookup Session::find(std::string_view text) const {
    std::string why;
    const std::optional<std::string> word = oneWordOf(text, why);
    if (!word && why.empty()) return {Lookup::Kind::none, {}, 0, 0, false, {}};
    if (!word) return {Lookup::Kind::notOneWord, {}, 0, 0, false, "Find looks up one word: " + why};
    const std::int32_t bucketId = bucketOf(hash_, *word, size());
    Lookup lookup{Lookup::Kind::walked, *word, bucketId, 0, false, {}};
    if (!hasBucket(bucketId)) {
        lookup.kind = Lookup::Kind::noBucket;
        lookup.line = *word + " has no bucket: " + decimal(bucketId);
        return lookup;
    }
    const Node* node = table_->head(bucketId);  // step: find-walk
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

DrawnBucket Session::bucket(std::int32_t bucketId) const {
    DrawnBucket drawn{bucketId, reachable(bucketId), {}};
    for (const Node* node = table_->head(bucketId); node != nullptr; node = node->next) {
        drawn.entries.push_back({node->key, node->val});
    }
    return drawn;
}

std::vector<DrawnRow> Session::drawing() const {
    std::vector<DrawnRow> rows;
    const std::int32_t n = size();
    if (drawnFully()) {
        for (std::int32_t b = 0; b < n; ++b) rows.push_back({false, b, b});
        return rows;
    }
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
    gapTo(n);
    return rows;
}

std::string Session::input() const {
    std::string text = decimal(firstSize_) + "\n";
    for (std::size_t i = 0; i < dialogueFilings_; ++i) text.append(history_[i].word).push_back('\n');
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

}  // namespace tutor
