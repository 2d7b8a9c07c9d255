// The console dialogue: banner, table size, then one turn per word until the
// input ends. main binds it to the standard streams; tests and the fuzzer run
// it over memory, with the same bytes and the same write boundaries.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/hashing.h"
#include "core/io.h"
#include "hashchain/table.h"

namespace dialogue {

// The hash the dialogue files words by unless another is named.
constexpr Hash defaultHash = Hash::myHash;

}  // namespace dialogue

// Runs the whole dialogue, each word hashed by hash, and returns the exit
// status: 0 at end of input, 1 after a bad size, a failed allocation, memory
// that runs out, or a failed read or write, each reported as one
// "hashchain: ..." line on diagnostics. A word that hash sends below 0, as
// myHash2 can, is reported and not filed; the dialogue goes on.
int runDialogue(InputSource& in, OutputSink& out, OutputSink& diagnostics, Hash hash = dialogue::defaultHash);

// The pieces of the dialogue, for a program that files words one at a time
// as they come (the web page): the same bytes as runDialogue writes.
namespace dialogue {

// The banner and the size prompt.
void writeStart(OutputSink& out);

// Why a size as readInteger read it is no table size, in the words the
// dialogue says it with; nothing for a whole number from 1 to 2147483647.
std::optional<std::string> sizeProblem(const InputSource::Integer& size);

// A size given alone, as a field or a command line holds one: the number
// the dialogue reads from the start of text, and whether nothing but
// whitespace follows it (in "12abc" the dialogue would read 12 and then
// the word abc).
struct SizeText {
    InputSource::Integer size;
    bool alone;

    // Whether the dialogue reads text as a number and nothing else: a sign
    // and digits, taken as a table size or refused as none.
    bool isANumber() const { return size.hasDigits && alone; }
};
SizeText readSizeText(std::string_view text);

// Why a table of N buckets is not made when its arrays cannot be
// allocated, in the words the dialogue says it with.
std::string allocationProblem(std::int32_t N);

// "Your hash function will create values from zero to N-1".
void writeRange(OutputSink& out, std::int32_t N);

void writeWordPrompt(OutputSink& out);

// "Your key word hashed to B".
void writeHashedLine(OutputSink& out, std::int32_t bucketId);

// One word's turn after its prompt: the line with its bucket under hash, the
// lines that tell what filing it did, and, with listing, the whole table.
// Returns the filing. The dialogue files by its own rule, FilingRule::head;
// the page may file by another, with the same lines of what it did.
Filing writeTurn(OutputSink& out, ChainedTable& table, std::string_view word, std::int32_t N, Hash hash,
                 bool listing = true, FilingRule rule = FilingRule::head);

}  // namespace dialogue
