#include "web/session.h"

#include <algorithm>

#include "core/cli.h"
#include "core/squares.h"
#include "hashchain/dialogue.h"
#include "hashchain/table_listing.h"

namespace web {

namespace {

// The bytes of "Bucket #0| \n" to "Bucket #(n-1)| \n": 11 for each line and
// the digits of every number below n.
std::uint64_t emptyListingBytes(std::int32_t n) {
    std::uint64_t bytes = 11 * static_cast<std::uint64_t>(n);
    for (std::uint64_t low = 1, digits = 1; low <= static_cast<std::uint64_t>(n); low *= 10, ++digits) {
        const std::uint64_t high = std::min<std::uint64_t>(low * 10 - 1, static_cast<std::uint64_t>(n - 1));
        const std::uint64_t first = low == 1 ? 0 : low;
        if (high >= first) bytes += digits * (high - first + 1);
    }
    return bytes;
}

std::string dialogueText(void (*write)(OutputSink&)) {
    std::string text;
    OutputSink out = OutputSink::toMemory(text);
    write(out);
    out.flush();
    return text;
}

}  // namespace

std::optional<std::string> sizeProblem(std::string_view text) {
    InputSource in = InputSource::fromBytes(text);
    const InputSource::Integer size = in.readInteger();
    if (std::optional<std::string> problem = dialogue::sizeProblem(size)) return problem;
    std::string rest;
    if (in.readWord(rest) == InputSource::Status::Ok) {  // "12abc": a field holds the size alone
        return dialogue::sizeProblem({.status = InputSource::Status::Ok, .hasDigits = false});
    }
    return std::nullopt;
}

Session::Session(std::int32_t n, Hash hash)
    : n_(n), hash_(hash), table_(n), emptyListingBytes_(emptyListingBytes(n)),
      prompt_(dialogueText(dialogue::writeWordPrompt)) {
    std::string start = dialogueText(dialogue::writeStart);
    OutputSink out = OutputSink::toMemory(start);
    dialogue::writeRange(out, n);
    dialogue::writeWordPrompt(out);
    transcriptBytes_ = start.size();
    transcript_ = std::make_unique<std::string>(std::move(start));
    if (hash == Hash::myHash2) {
        const auto buckets = static_cast<std::uint64_t>(n);
        for (std::uint64_t t = 0; t <= static_cast<std::uint64_t>(largestUnwrappedRoot) && t < buckets; ++t) {
            squares_.push_back(static_cast<std::uint32_t>(t * t % buckets));
        }
        std::sort(squares_.begin(), squares_.end());
        squares_.erase(std::unique(squares_.begin(), squares_.end()), squares_.end());
    }
}

std::uint64_t Session::listingBytes() const {
    return emptyListingBytes_ + entryBytes_;
}

void Session::keepOrDrop(std::uint64_t more) {
    transcriptBytes_ += more;
    if (transcript_ && transcriptBytes_ > transcriptLimit) transcript_.reset();
}

Session::Turn Session::file(std::string_view word) {
    const std::int32_t bucketId = bucketOf(hash_, word, n_);
    // The entry bytes the listing gains: a new entry, or one more digit.
    const Node* head = bucketId >= 0 ? table_.head(bucketId) : nullptr;
    const std::uint64_t headBefore = head != nullptr ? entryLength(head->key, head->val) : 0;
    Turn turn{};
    OutputSink lines = OutputSink::toMemory(turn.lines);
    turn.filing = dialogue::writeTurn(lines, table_, word, n_, hash_, false);
    lines.flush();
    ++filed_;
    words_.append(" ").append(cli::quoted(word));
    if (turn.filing.kind == Filing::Kind::duplicate) {
        entryBytes_ += entryLength(turn.filing.head->key, turn.filing.head->val) - headBefore;
    } else if (turn.filing.kind != Filing::Kind::noBucket) {
        entryBytes_ += entryLength(word, 1);
    }
    keepOrDrop(turn.lines.size() + listingBytes() + prompt_.size());
    if (transcript_) {
        OutputSink out = OutputSink::toMemory(*transcript_);
        out.put(turn.lines);
        out.flush();
        table_.printTable(out);
        out.put(prompt_);
        out.flush();
    }
    return turn;
}

Session::Search Session::find(std::string_view word) const {
    const std::int32_t bucketId = bucketOf(hash_, word, n_);
    Search search{bucketId, 0, false, {}};
    const std::string shown(word);
    if (bucketId < 0) {
        search.line = shown + " has no bucket: " + std::to_string(bucketId);
        return search;
    }
    for (const Node* node = table_.head(bucketId); node != nullptr && !search.found; node = node->next) {
        ++search.compared;
        search.found = node->key == word;
    }
    search.line = shown + (search.found ? ": found after comparing " : ": not found after comparing ") +
                  std::to_string(search.compared) + (search.compared == 1 ? " key" : " keys");
    return search;
}

std::string Session::commandLine() const {
    return "printf '%s\\n' " + std::to_string(n_) + words_ + " | hashchain" +
           (hash_ == Hash::myHash ? "" : " --hash=" + std::string(hashName(hash_))) + " > hashchain-transcript.txt";
}

bool Session::reachable(std::int32_t bucketId) const {
    return hash_ != Hash::myHash2 ||
           std::binary_search(squares_.begin(), squares_.end(), static_cast<std::uint32_t>(bucketId));
}

}  // namespace web
