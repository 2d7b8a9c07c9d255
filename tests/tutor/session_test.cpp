#include "tutor/session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "core/io.h"
#include "hashchain/dialogue.h"
#include "tutor/link.h"

namespace {

using tutor::Operation;
using tutor::Session;

// What hashchain writes for the size and the words, when its input ends
// after the last: the transcript the session keeps, and a newline.
std::string dialogueOf(std::int32_t n, Hash hash, const std::vector<std::string>& words) {
    std::string input = std::to_string(n) + "\n", written, diagnostics;
    for (const std::string& word : words) input += word + "\n";
    InputSource in = InputSource::fromBytes(input);
    OutputSink out = OutputSink::toMemory(written);
    OutputSink err = OutputSink::toMemory(diagnostics);
    EXPECT_EQ(runDialogue(in, out, err, hash), 0);
    return written;
}

std::string transcriptOf(const Session& session) {
    std::string text;
    for (const std::string_view chunk : session.transcript()) text += chunk;
    return text;
}

// Everything a session shows of its table, to hold two sessions equal.
struct State {
    std::int32_t size;
    std::vector<std::string> chains;
    std::uint64_t filed, notFiled, transcriptBytes;
    std::string transcript;
    std::size_t history;
    bool operator==(const State&) const = default;
};

State stateOf(const Session& session) {
    State state{session.size(),
                {},
                session.filed(),
                session.notFiled(),
                session.transcriptBytes(),
                transcriptOf(session),
                session.history().size()};
    for (std::int32_t b = 0; b < session.size(); ++b) {
        std::string chain;
        for (const auto& entry : session.bucket(b).entries) {
            chain += std::string(entry.key) + ":" + std::to_string(entry.count) + " ";
        }
        state.chains.push_back(chain);
    }
    return state;
}

// The state of the table a session's link replays to.
State stateOfItsLink(const Session& session) {
    std::string why;
    const std::optional<tutor::CarriedTable> carried =
        tutor::carriedBy(tutor::fragmentOf(tutor::carriedOf(session, false)), why);
    EXPECT_TRUE(carried) << why;
    if (!carried) return {};
    Session replayed(carried->size, carried->hash, carried->rule);
    replayed.queueOperations(carried->history);
    while (replayed.applyNext()) {
    }
    return stateOf(replayed);
}

struct Typed {
    const char* name;
    std::int32_t size;
    Hash hash;
    std::vector<std::string> words;
};

const std::vector<Typed> typed = {
    {"the worked example", 3, Hash::myHash, {"cat", "dog", "act", "tac", "cat", "cat"}},
    {"one bucket, the head alone compared", 1, Hash::myHash, {"a", "b", "a", "a"}},
    {"myHash2's anagrams and a negative index", 10, Hash::myHash2, {"cat", "act", std::string(400, 'z'), "tac"}},
    {"poly31", 13, Hash::poly31, {"Aa", "BB", "hello"}},
    {"fnv1a and bytes of every kind", 16, Hash::fnv1a, {"caf\xC3\xA9", std::string("a\0b", 3), "\xFF"}},
};

// While the history holds filings only, the transcript is the dialogue's own.
TEST(session, theTranscriptOfFilingsIsTheDialogues) {
    for (const Typed& t : typed) {
        SCOPED_TRACE(t.name);
        Session session(t.size, t.hash);
        for (const std::string& word : t.words) session.file(word);
        EXPECT_TRUE(session.dialogueAlone());
        EXPECT_EQ(transcriptOf(session) + "\n", dialogueOf(t.size, t.hash, t.words));
        std::string input = std::to_string(t.size) + "\n";
        for (const std::string& word : t.words) input += word + "\n";
        EXPECT_EQ(session.input(), input);
    }
}

// From the first delete or growth on, the transcript stays the dialogue's
// for the filings before it, and undoing that operation lets it go on.
TEST(session, theTranscriptStopsAtTheFirstOperationTheDialogueHasNot) {
    Session session(3, Hash::myHash);
    session.file("cat");
    session.file("dog");
    const std::string before = transcriptOf(session);
    session.remove("cat");
    session.file("act");
    ASSERT_TRUE(session.grow());
    session.file("tac");
    EXPECT_FALSE(session.dialogueAlone());
    EXPECT_EQ(transcriptOf(session), before);
    EXPECT_EQ(session.input(), "3\ncat\ndog\n");
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(session.undo());
    EXPECT_TRUE(session.dialogueAlone());
    session.file("act");
    EXPECT_EQ(transcriptOf(session) + "\n", dialogueOf(3, Hash::myHash, {"cat", "dog", "act"}));
}

// By the map's rule, the transcript stays the dialogue's while each filing
// files as the dialogue's would, a new key included, which the walk compares
// with every key of the chain; the first word found further down its chain,
// which the dialogue would make a new head, stops it, and undoing that
// filing lets it go on.
TEST(session, byTheMapsRuleTheTranscriptStopsWhereTheRulesPart) {
    const std::vector<std::string> alike = {"cat", "dog", "act", "act", "tac"};  // all but dog in bucket 0 of 3
    Session session(3, Hash::myHash, FilingRule::chain);
    for (const std::string& word : alike) EXPECT_TRUE(session.file(word).inTranscript) << word;
    EXPECT_TRUE(session.dialogueAlone());
    EXPECT_EQ(session.transcriptStop(), std::nullopt);
    EXPECT_EQ(transcriptOf(session) + "\n", dialogueOf(3, Hash::myHash, alike));
    const std::string before = transcriptOf(session);
    const tutor::FiledWord parted = session.file("cat");  // key 3 of tac, act, cat
    EXPECT_EQ(parted.kind, Filing::Kind::duplicate);
    EXPECT_EQ(parted.compared, 3u);
    EXPECT_EQ(parted.position, 2u);
    EXPECT_FALSE(parted.inTranscript);
    EXPECT_FALSE(parted.furtherDown);
    EXPECT_EQ(parted.said, "\"cat\" lands in bucket 0, equal to key 3 of its chain, whose count rises to 2.");
    EXPECT_FALSE(session.file("dog").inTranscript);  // as the dialogue files it, but after the rules parted
    EXPECT_FALSE(session.dialogueAlone());
    EXPECT_EQ(session.transcriptStop(), Operation::Kind::file);
    EXPECT_EQ(transcriptOf(session), before);
    EXPECT_EQ(session.input(), "3\ncat\ndog\nact\nact\ntac\n");
    EXPECT_EQ(stateOf(session).chains, (std::vector<std::string>{"tac:1 act:2 cat:2 ", "", "dog:2 "}));
    ASSERT_TRUE(session.undo());
    ASSERT_TRUE(session.undo());
    EXPECT_TRUE(session.dialogueAlone());
    session.file("god");
    EXPECT_EQ(transcriptOf(session) + "\n", dialogueOf(3, Hash::myHash, {"cat", "dog", "act", "act", "tac", "god"}));
}

// Each filing names the node whose count it raised, or the head it linked,
// as its rule found it, for the page to draw that node alone; and a table
// replayed from its link, or by undo, files every word as filing them one by
// one did, under either rule.
TEST(session, aFilingNamesItsNodeAndEveryReplayFilesAsItDid) {
    const std::vector<std::string> words = {"ab", "ba", "ab", "cat", "ba", "ab", "ab"};  // ab, ba in bucket 3 of 6
    for (const FilingRuleTraits& rule : filingRules) {
        SCOPED_TRACE(rule.name);
        Session session(6, Hash::sum, rule.rule);
        for (const std::string& word : words) {
            const tutor::FiledWord filed = session.file(word);
            const auto& entries = session.bucket(filed.bucket).entries;
            ASSERT_LT(filed.position, entries.size()) << word;
            EXPECT_EQ(entries[filed.position].key, word);
            EXPECT_EQ(entries[filed.position].count, filed.count) << word;
        }
        EXPECT_EQ(stateOf(session).chains[3],
                  rule.rule == FilingRule::head ? "ab:2 ba:1 ab:1 ba:1 ab:1 " : "ba:2 ab:4 ");
        EXPECT_EQ(stateOfItsLink(session), stateOf(session));
        const State filedOneByOne = stateOf(session);
        session.file("cat");
        ASSERT_TRUE(session.undo());
        EXPECT_EQ(stateOf(session), filedOneByOne);
    }
}

// A delete of each outcome, and the sentence the page says of it.
TEST(session, aDeleteSaysWhatItDid) {
    using Kind = Removal::Kind;
    struct Row {
        std::vector<std::string> filed;  // into 1 bucket, under myHash
        std::string word;
        Kind kind;
        std::uint64_t compared;
        std::string line;
    };
    const std::vector<Row> rows = {
        {{"cat", "cat"}, "cat", Kind::lowered, 1, "\"cat\" found after comparing 1 key: its count falls to 1."},
        {{"cat", "dog"},
         "cat",
         Kind::unlinked,
         2,
         "\"cat\" found after comparing 2 keys: its count falls to 0, and its node is unlinked."},
        {{"a", "b", "a"},
         "a",
         Kind::unlinked,
         1,
         "\"a\" found after comparing 1 key: its count falls to 0, and its node is unlinked. Another node of \"a\" "
         "stays further down the chain: a filing compares the head alone."},
        {{"cat"}, "dog", Kind::absent, 1, "\"dog\" is not in bucket 0: nothing deleted, after comparing 1 key."},
        {{}, "dog", Kind::absent, 0, "\"dog\" is not in bucket 0: nothing deleted, after comparing 0 keys."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.word);
        Session session(1, Hash::myHash);
        for (const std::string& word : row.filed) session.file(word);
        const tutor::RemovedWord removed = session.remove(row.word);
        EXPECT_EQ(removed.removal.kind, row.kind);
        EXPECT_EQ(removed.removal.compared, row.compared);
        EXPECT_EQ(removed.line, row.line);
        EXPECT_EQ(session.lastRemoval(), &*session.lastRemoval());
        EXPECT_EQ(session.lastFiling(), nullptr);
    }
    Session wrapped(10, Hash::myHash2);
    EXPECT_EQ(
        wrapped.remove(std::string(400, 'z')).line,
        std::string(1, '"').append(32, 'z').append("\"... has no bucket: its index is -7, so no chain holds it."));
}

// At a load factor, the filing that links a node and leaves the load above
// it grows the table once; a duplicate never does, and the growth is an
// operation of its own, which undo takes back with its filing.
TEST(session, theLoadGrowsTheTableOnce) {
    std::string why;
    Session session(2, Hash::myHash);
    session.growAs({tutor::loadFactorOf("1", why), tutor::GrowthRule::doubling});
    session.file("a");
    session.file("b");
    EXPECT_EQ(session.size(), 2);  // 2 nodes in 2 buckets: a load of 1, not above it
    session.file("b");
    EXPECT_EQ(session.size(), 2);  // a duplicate links no node
    const tutor::FiledWord filed = session.file("c");
    ASSERT_TRUE(filed.grew);
    ASSERT_NE(session.lastGrowth(), nullptr);
    EXPECT_EQ(session.lastGrowth()->from, 2);
    EXPECT_EQ(session.lastGrowth()->to, 4);
    EXPECT_TRUE(session.lastGrowth()->automatic);
    EXPECT_EQ(session.size(), 4);
    ASSERT_EQ(session.history().size(), 5u);
    EXPECT_EQ(session.history().back().kind, Operation::Kind::grow);
    EXPECT_TRUE(session.history().back().automatic);
    ASSERT_TRUE(session.undo());
    EXPECT_EQ(session.size(), 2);
    EXPECT_EQ(session.history().size(), 3u);
    EXPECT_EQ(session.filed(), 3u);
}

// A growth moves every node with its count, a chain's order turned round
// where two of its nodes meet again, and words with no bucket stay unfiled.
TEST(session, aGrowthMovesEveryNode) {
    Session session(1, Hash::myHash);
    for (const char* word : {"a", "b", "a", "a"}) session.file(word);  // a:2 b:1 a:1
    const std::optional<tutor::Grown> grown = session.grow();
    ASSERT_TRUE(grown);
    EXPECT_EQ(grown->to, 2);
    std::vector<std::string> moves;
    for (const Move& move : grown->moves) {
        moves.push_back(move.key + ":" + std::to_string(move.val) + " " + std::to_string(move.from) + "->" +
                        std::to_string(move.to));
    }
    // 'a' is 97, odd, and 'b' 98, even.
    EXPECT_EQ(moves, (std::vector<std::string>{"a:2 0->1", "b:1 0->0", "a:1 0->1"}));
    EXPECT_EQ(stateOf(session).chains, (std::vector<std::string>{"b:1 ", "a:1 a:2 "}));
    EXPECT_EQ(session.filed(), 4u);
}

// The largest size is a cap that no growth passes.
TEST(session, noGrowthPassesTheLargestSize) {
    Session session(1073741824, Hash::myHash);
    session.file("cat");
    const std::optional<tutor::Grown> grown = session.grow();
    ASSERT_TRUE(grown);
    EXPECT_EQ(grown->to, 2147483647);
    EXPECT_FALSE(session.grow());
    EXPECT_EQ(session.size(), 2147483647);
    EXPECT_EQ(session.history().size(), 2u);
}

// A word of myHash2 whose square wraps below 0 and that the old size
// divides has bucket 0 there, and none at a size that does not divide it:
// a growth then leaves it out of the table, among the words not filed.
TEST(session, aNodeWithNoBucketAtTheNewSizeLeavesTheTable) {
    const std::string word(380, 'z');  // its square wraps to a negative number
    const auto value = static_cast<std::int32_t>(myHash2Value(word));
    ASSERT_LT(value, 0);
    std::int32_t n = 2;
    while (value % n != 0 || value % (2 * n) == 0) ++n;
    Session session(n, Hash::myHash2);
    session.file(word);
    ASSERT_EQ(session.filed(), 1u);
    const std::optional<tutor::Grown> grown = session.grow();
    ASSERT_TRUE(grown);
    EXPECT_FALSE(hasBucket(grown->moves.at(0).to));
    EXPECT_EQ(grown->left, 1u);
    EXPECT_EQ(session.filed(), 0u);
    EXPECT_EQ(session.notFiled(), 1u);
    EXPECT_EQ(session.table().nodes(), 0u);
}

// Whether a node after the head of the filed word's chain holds the word,
// as a walk of the chain finds.
bool walkedFurtherDown(const Session& session, const tutor::FiledWord& filed) {
    if (filed.kind != Filing::Kind::collision) return false;
    const std::vector<tutor::DrawnBucket::Entry> entries = session.bucket(filed.bucket).entries;
    return std::any_of(entries.begin() + 1, entries.end(), [&](const auto& entry) { return entry.key == filed.word; });
}

// Filings, deletes and growths in a random order, by each filing rule:
// each filing says whether its word stands further down its chain as a
// walk of the chain does; each undone leaves the table, its counts and its
// transcript exactly as they were before it, and the table's link replays
// to the same table.
TEST(session, undoTakesBackEachOperationExactly) {
    std::mt19937 random(11);
    const std::vector<std::string> words = {"a", "b", "ab", "ba", "cat", "act", std::string(400, 'z'), "q"};
    for (const FilingRuleTraits& rule : filingRules) {
        for (const Hash hash : everyHash) {
            SCOPED_TRACE(std::string(hashName(hash)) + " by " + std::string(rule.name));
            std::string why;
            Session session(3, hash, rule.rule);
            session.growAs({tutor::loadFactorOf("1.5", why), tutor::GrowthRule::prime});
            std::vector<State> states;
            for (int step = 0; step < 300; ++step) {
                states.push_back(stateOf(session));
                const std::string& word = words[random() % words.size()];
                const auto what = random() % 12;
                if (what < 7) {
                    const tutor::FiledWord filed = session.file(word);
                    if (!filed.grew) {
                        ASSERT_EQ(filed.furtherDown, walkedFurtherDown(session, filed)) << "filing at step " << step;
                    }
                } else if (what < 10) {
                    session.remove(word);
                } else if (what < 11 && session.size() < 200) {
                    session.grow();
                } else {
                    states.pop_back();
                    if (session.undo()) {
                        ASSERT_EQ(stateOf(session), states.back()) << "undo at step " << step;
                        states.pop_back();
                    }
                }
            }
            EXPECT_EQ(stateOfItsLink(session), stateOf(session));
        }
    }
}

// The plan's operations wait their turn in the queue and are done as it
// has them: a filing as typed, the load growing the table after it, and a
// growth by the plan's own rule. Undo puts a planned operation back first
// in the plan, its automatic growth left to the load; one done by hand
// leaves the plan as it was.
TEST(session, theNextOfAPlanIsDoneAndUndoPutsItBack) {
    using Kind = Operation::Kind;
    std::string why;
    Session session(2, Hash::myHash);
    session.growAs({tutor::loadFactorOf("1", why), tutor::GrowthRule::doubling});
    session.planAs({{Kind::file, "cat"}, {Kind::file, "act"}, {Kind::grow, {}, tutor::GrowthRule::prime}});
    EXPECT_TRUE(session.hasPlan());
    const auto next = [&session]() {
        EXPECT_TRUE(session.queuePlanned());
        return session.applyNext();
    };
    const auto planned = [&session]() {
        std::vector<std::string> ops;
        for (const Operation& op : session.plan()) ops.push_back(op.word.empty() ? "grow" : op.word);
        return ops;
    };
    EXPECT_EQ(next(), Kind::file);
    session.file("dog");  // a digression by hand
    EXPECT_EQ(planned(), (std::vector<std::string>{"act", "grow"}));
    EXPECT_EQ(next(), Kind::file);  // the third node: the load grows the table to 4
    ASSERT_EQ(session.history().size(), 4u);
    EXPECT_TRUE(session.history()[0].planned);
    EXPECT_FALSE(session.history()[1].planned);
    EXPECT_TRUE(session.history()[2].planned);
    EXPECT_TRUE(session.history()[3].automatic);
    EXPECT_FALSE(session.history()[3].planned);
    EXPECT_EQ(session.size(), 4);
    EXPECT_EQ(next(), Kind::grow);  // by prime, whatever the table's rule: from 4 to 11
    EXPECT_EQ(session.size(), 11);
    EXPECT_EQ(session.lastGrowth()->rule, tutor::GrowthRule::prime);
    EXPECT_FALSE(session.queuePlanned());
    EXPECT_TRUE(session.hasPlan());  // done, and Undo can put it back
    ASSERT_TRUE(session.undo());
    ASSERT_TRUE(session.undo());  // act, with the growth the load asked for
    EXPECT_EQ(planned(), (std::vector<std::string>{"act", "grow"}));
    EXPECT_EQ(session.size(), 2);
    ASSERT_TRUE(session.undo());  // dog, by hand
    EXPECT_EQ(planned(), (std::vector<std::string>{"act", "grow"}));
    // A planned operation waiting is still the plan's: dropped, it is next again; one undone goes after it.
    ASSERT_TRUE(session.queuePlanned());
    ASSERT_EQ(session.nextPlanned()->kind, Kind::grow);
    session.dropQueue();
    EXPECT_EQ(session.nextPlanned()->word, "act");
    ASSERT_TRUE(session.queuePlanned());
    ASSERT_TRUE(session.undo());  // cat
    EXPECT_EQ(planned(), (std::vector<std::string>{"act", "cat", "grow"}));
    EXPECT_EQ(session.nextPlanned()->word, "cat");
    EXPECT_EQ(session.applyNext(), Kind::file);
    EXPECT_EQ(session.history().back().word, "act");
    EXPECT_EQ(planned(), (std::vector<std::string>{"cat", "grow"}));
}

}  // namespace
