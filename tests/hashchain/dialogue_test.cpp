/*
 * Runs runDialogue on input held in memory and checks what it leaves: standard output cut into its
 * separate writes, the diagnostics and the status. A helper turns one input, with or without a
 * read error at its end, into a DialogueRun. The tests then compare where one write stops and the
 * next starts as well as the text, first for a plain end of input and then for a failing one.
 */
#include "hashchain/dialogue.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "core/io.h"

namespace {

struct DialogueRun {
    std::vector<std::string> writes;  // standard output, one element per write
    std::string diagnostics;
    int status;
};

// Each element of writeEnds is the length of bytes after one write, so neighbouring ends cut out
// one write: ends 5 and 8 give bytes 0 to 4 and 5 to 7. errorAtEnd is an errno value, and 0 means
// a plain end of input.
DialogueRun runInMemory(std::string_view input, int errorAtEnd = 0) {
    std::string bytes, diagnostics;
    std::vector<std::size_t> writeEnds;
    InputSource in = InputSource::fromBytes(input, errorAtEnd);
    OutputSink out = OutputSink::toMemory(bytes, &writeEnds);
    OutputSink err = OutputSink::toMemory(diagnostics);
    DialogueRun run{{}, {}, runDialogue(in, out, err)};
    std::size_t start = 0;
    for (const std::size_t end : writeEnds) {
        run.writes.push_back(bytes.substr(start, end - start));
        start = end;
    }
    EXPECT_EQ(start, bytes.size()) << "output left unwritten";
    run.diagnostics = diagnostics;
    return run;
}

const std::string banner =
    "Hash Table - Separate Chaining (Practice - solved)\nEnter an INTEGER SIZE for your hash table: ";

TEST(dialogue, everyLineAndEveryPromptIsAWriteOfItsOwn) {
    // The letter b is byte 98 and 98 % 2 is 0, so both words go to bucket 0 and the second one
    // raises the head's count.
    const DialogueRun run = runInMemory("2 b b");
    const std::vector<std::string> expected = {
        banner,
        "Your hash function will create values from zero to 1\n",
        "Enter a key word to insert: ",
        "Your key word hashed to 0\n",
        "Bucket #0| b:1, \n",
        "Bucket #1| \n",
        "Enter a key word to insert: ",
        "Your key word hashed to 0\n",
        " incrementing duplicates count for b\n",
        "Bucket #0| b:2, \n",
        "Bucket #1| \n",
        "Enter a key word to insert: ",
        "\n",
    };
    EXPECT_EQ(run.writes, expected);
    EXPECT_EQ(run.diagnostics, "");
    EXPECT_EQ(run.status, 0);
}

TEST(dialogue, readErrorsEndTheDialogueWithStatusOne) {
    struct Case {
        const char* input;
        std::vector<std::string> lastWrites;
    };
    const std::vector<Case> cases = {
        {"", {banner, "\n"}},
        {"  4", {banner, "\n"}},  // the error may hide more digits
        {"4 ", {"Enter a key word to insert: ", "\n"}},
        {"4 cat", {"Enter a key word to insert: ", "\n"}},  // a word cut short is not filed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        const DialogueRun run = runInMemory(c.input, EIO);
        // With fewer than two writes, end() - 2 below would point before the vector's start.
        ASSERT_GE(run.writes.size(), 2u);
        EXPECT_EQ(std::vector<std::string>(run.writes.end() - 2, run.writes.end()), c.lastWrites);
        EXPECT_EQ(run.diagnostics, "hashchain: read error: Input/output error\n");
        EXPECT_EQ(run.status, 1);
    }
}

}  // namespace
