#include "hashchain/dialogue.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <string_view>

#include "core/cli.h"
#include "core/format.h"
#include "core/hashing.h"
#include "core/io.h"
#include "core/sizes.h"
#include "hashchain/table.h"

namespace {

int report(OutputSink& diagnostics, std::string_view what) {
    cli::complain(diagnostics, cli::hashchainName, what);
    return 1;
}

int reportWriteError(OutputSink& out, OutputSink& diagnostics) {
    return report(diagnostics, cli::writeError(out.error()));
}

// Ends the prompt line the user was answering, then reports why the dialogue stops.
int stopAtPrompt(OutputSink& out, OutputSink& diagnostics, std::string_view what) {
    out.endLine();
    if (out.failed()) {
        return reportWriteError(out, diagnostics);
    }
    return report(diagnostics, what);
}

// Reads the table size. When it is not a whole number from 1 to 2147483647,
// says why and returns nothing: the dialogue then ends with status 1.
std::optional<std::int32_t> readSize(InputSource& in, OutputSink& out, OutputSink& diagnostics) {
    const InputSource::Integer number = in.readInteger();
    if (number.status == InputSource::Status::Error) {
        stopAtPrompt(out, diagnostics, cli::readError(in.error()));
    } else if (const std::optional<std::string> problem = dialogue::sizeProblem(number)) {
        stopAtPrompt(out, diagnostics, *problem);
    } else {
        return static_cast<std::int32_t>(number.magnitude);
    }
    return std::nullopt;
}

int runWordLoop(InputSource& in, OutputSink& out, OutputSink& diagnostics, ChainedTable& table, std::int32_t N,
                Hash hash) {
    std::string myWord;
    for (;;) {
        dialogue::writeWordPrompt(out);
        if (out.failed()) {
            return reportWriteError(out, diagnostics);
        }
        const InputSource::Status read = in.readWord(myWord);
        if (read == InputSource::Status::End) {
            out.endLine();
            return out.failed() ? reportWriteError(out, diagnostics) : 0;
        }
        if (read == InputSource::Status::Error) {
            return stopAtPrompt(out, diagnostics, cli::readError(in.error()));
        }
        dialogue::writeTurn(out, table, myWord, N, hash);
    }
}

// The dialogue as it runs while memory lasts.
int runGuarded(InputSource& in, OutputSink& out, OutputSink& diagnostics, Hash hash) {
    dialogue::writeStart(out);
    if (out.failed()) {
        return reportWriteError(out, diagnostics);
    }
    const std::optional<std::int32_t> size = readSize(in, out, diagnostics);
    if (!size) {
        return 1;
    }
    const std::int32_t N = *size;
    dialogue::writeRange(out, N);
    if (out.failed()) {
        return reportWriteError(out, diagnostics);
    }
    ChainedTable table(N);
    if (!table.allocated()) {
        return report(diagnostics, dialogue::allocationProblem(N));
    }
    return runWordLoop(in, out, diagnostics, table, N, hash);
}

}  // namespace

namespace dialogue {

void writeStart(OutputSink& out) {
    out.put("Hash Table - Separate Chaining (Practice - solved)\n");
    out.put("Enter an INTEGER SIZE for your hash table: ");
    out.flush();
}

std::optional<std::string> sizeProblem(const InputSource::Integer& size) {
    const std::string accepted = ": expected a whole number " + tableSizeRange();
    if (size.status == InputSource::Status::End) {
        return "missing table size" + accepted;
    }
    if (!size.hasDigits) {
        return "table size is not a whole number" + accepted;
    }
    if (size.negative || !isTableSize(size.magnitude)) {
        return "table size out of range" + accepted;
    }
    return std::nullopt;
}

SizeText readSizeText(std::string_view text) {
    InputSource in = InputSource::fromBytes(text);
    SizeText read{.size = in.readInteger(), .alone = false};
    std::string rest;
    read.alone = in.readWord(rest) == InputSource::Status::End;
    return read;
}

std::string allocationProblem(std::int32_t N) {
    return "cannot allocate a table of " + decimal(N) + " buckets: " + std::strerror(ENOMEM);
}

void writeRange(OutputSink& out, std::int32_t N) {
    out.put("Your hash function will create values from zero to ");
    out.putNumber(N - 1);
    out.endLine();
}

void writeWordPrompt(OutputSink& out) {
    out.put("Enter a key word to insert: ");
    out.flush();
}

void writeHashedLine(OutputSink& out, std::int32_t bucketId) {
    out.put("Your key word hashed to ");
    out.putNumber(bucketId);
    out.endLine();
}

// The page shows this function beside a filing's steps, each taken by the
// line marked with its name.
// | turn(word):
// |   b = hash(word), reduced to a bucket
// |   write "Your key word hashed to b"  @hashed
// |   file word in bucket b, and write what that did
// |   list the table, a line a bucket  @listing
Filing writeTurn(OutputSink& out, ChainedTable& table, std::string_view word, std::int32_t N, Hash hash, bool listing,
                 FilingRule rule) {
    const std::int32_t bucketId = bucketOf(hash, word, N);
    writeHashedLine(out, bucketId);                            // step: hashed
    const Filing filing = table.fileBy(rule, word, bucketId);  // a negative index, as myHash2 gives, files nothing
    writeFiling(out, word, filing);
    if (listing) table.printTable(out);  // step: listing
    return filing;
}

}  // namespace dialogue

// Running out of memory anywhere in a turn (a word longer than memory, a
// table that has filled it) unwinds to here, which releases the table and
// the word, and ends the dialogue as its other errors do.
int runDialogue(InputSource& in, OutputSink& out, OutputSink& diagnostics, Hash hash) {
    try {
        return runGuarded(in, out, diagnostics, hash);
    } catch (const std::bad_alloc&) {
        out.abandonTurn();
        if (out.failed()) {
            return reportWriteError(out, diagnostics);
        }
        return report(diagnostics, "out of memory");
    }
}
