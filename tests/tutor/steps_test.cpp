#include "tutor/steps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using tutor::Session;

// The code lines an operation's steps take, in order, with repeats of one
// line folded into one.
std::vector<std::string> codeOf(const tutor::Played& played) {
    std::vector<std::string> codes;
    for (const tutor::Step& step : played.steps) {
        if (codes.empty() || codes.back() != step.code) codes.push_back(step.code);
    }
    return codes;
}

std::unique_ptr<Session> sessionOf(std::int32_t n, Hash hash, const std::vector<std::string>& words) {
    auto session = std::make_unique<Session>(n, hash);
    for (const std::string& word : words) session->file(word);
    return session;
}

// Each kind of operation takes the code lines of its own, from the bytes to
// what it leaves; only the steps that change the table draw it changed.
TEST(steps, eachOperationTakesItsCodeInOrder) {
    {
        const auto session = sessionOf(3, Hash::myHash, {"cat", "act"});
        const tutor::Played played = tutor::stepsOfLast(*session);
        EXPECT_EQ(codeOf(played),
                  (std::vector<std::string>{"fold", "reduce", "hashed", "compare", "new-head", "listing"}));
        EXPECT_EQ(played.kind, tutor::Played::Kind::filing);
        EXPECT_EQ(played.before.size(), 1u);
        EXPECT_EQ(played.after.size(), 2u);
        EXPECT_FALSE(played.steps.front().applied);
        EXPECT_TRUE(played.steps.back().applied);
    }
    {
        const auto session = sessionOf(1, Hash::myHash, {"cat", "dog", "act"});
        session->remove("dog");
        const tutor::Played played = tutor::stepsOfLast(*session);
        EXPECT_EQ(codeOf(played),
                  (std::vector<std::string>{"fold", "reduce", "delete-compare", "delete-unlink", "delete-end"}));
        EXPECT_EQ(played.before.size(), 3u);
        EXPECT_EQ(played.after.size(), 2u);
        const tutor::Step& unlink = played.steps[played.steps.size() - 2];
        EXPECT_EQ(unlink.unlinked, 1);
        EXPECT_EQ(unlink.sentence,
                  "Its count falls to 0, so its node is unlinked: \"act\" now links past it, to \"cat\".");
    }
    {
        const auto session = sessionOf(10, Hash::myHash2, {});
        session->remove(std::string(400, 'z'));
        EXPECT_EQ(codeOf(tutor::stepsOfLast(*session)),
                  (std::vector<std::string>{"byteSum", "square", "reduce-signed", "delete-no-bucket"}));
    }
    {
        const auto session = sessionOf(2, Hash::myHash, {"a", "b", "c"});
        ASSERT_TRUE(session->grow());
        const tutor::Played played = tutor::stepsOfLast(*session);
        EXPECT_EQ(codeOf(played), (std::vector<std::string>{"grow-now", "grow-doubling", "grow-link", "grow-end"}));
        EXPECT_EQ(played.sizeBefore, 2);
        EXPECT_EQ(played.sizeAfter, 4);
        EXPECT_EQ(played.moves.size(), 3u);
        EXPECT_FALSE(played.steps[0].grown);
        EXPECT_TRUE(played.steps[1].grown);
        EXPECT_EQ(played.steps[1].moved, 0u);
        EXPECT_EQ(played.steps.back().moved, 3u);
        EXPECT_TRUE(played.drawnWhole);
        EXPECT_TRUE(played.unreachableAfter.empty());
    }
}

// sum's value is said as a student adds it, each byte's code, for a word
// whose every byte is shown; and, as the other hashes' is, its value alone
// for a longer one.
TEST(steps, sumsValueIsAddedAsByHand) {
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"cat", "sum(\"cat\") = 99 + 97 + 116 = 312."},
        {"a", "sum(\"a\") = 97."},
        {std::string(17, 'z'), "sum(\"" + std::string(17, 'z') + "\") = 2074."},
    };
    for (const auto& [word, said] : rows) {
        const tutor::Played played = tutor::stepsOfLast(*sessionOf(7, Hash::sum, {word}));
        const auto reduced = std::find_if(played.steps.begin(), played.steps.end(),
                                          [](const tutor::Step& step) { return step.code == "reduce"; });
        ASSERT_NE(reduced, played.steps.begin()) << word;
        EXPECT_EQ(std::prev(reduced)->sentence, said);
        EXPECT_EQ(std::prev(reduced)->code, "sum");
    }
}

// A filing that asks the table to grow plays the filing at the old size,
// then the growth; a lookup compares the keys down the chain.
TEST(steps, aFilingThatGrowsTheTablePlaysBoth) {
    std::string why;
    Session session(2, Hash::myHash);
    session.growAs({tutor::loadFactorOf("1", why), tutor::GrowthRule::doublingPlusOne});
    for (const char* word : {"a", "b", "c"}) session.file(word);
    ASSERT_EQ(session.size(), 5);
    const tutor::Played played = tutor::stepsOfLast(session);
    EXPECT_EQ(codeOf(played),
              (std::vector<std::string>{"fold", "reduce", "hashed", "compare", "new-head", "listing", "grow-load",
                                        "grow-doubling-plus-one", "grow-link", "grow-end"}));
    EXPECT_EQ(played.sizeBefore, 2);
    EXPECT_EQ(played.sizeAfter, 5);
    // 'c' is 99: bucket 1 of 2, where 'a' (97) stood.
    EXPECT_EQ(played.bucket, 1);
    ASSERT_EQ(played.after.size(), 2u);
    EXPECT_EQ(played.after[0].key, "c");
    EXPECT_EQ(played.before.size(), 1u);
    const tutor::Played lookup = tutor::stepsOfLookup(session, "a");
    EXPECT_EQ(codeOf(lookup), (std::vector<std::string>{"fold", "reduce", "find-compare", "find-end"}));
}

// A table of one bucket is said as one, and a load as what it counts:
// nodes per bucket, every node of a word that stands twice counted.
TEST(steps, oneBucketIsSaidAsOneAndALoadAsNodesPerBucket) {
    std::string why;
    Session session(1, Hash::myHash);
    session.growAs({tutor::loadFactorOf("1", why), tutor::GrowthRule::doubling});
    for (const char* word : {"cat", "act"}) session.file(word);
    ASSERT_EQ(session.size(), 2);
    std::vector<std::string> sentences;
    for (const tutor::Step& step : tutor::stepsOfLast(session).steps) sentences.push_back(step.sentence);
    EXPECT_NE(std::find(sentences.begin(), sentences.end(),
                        "The table is listed, a line for each bucket (1 bucket), and the prompt for the next word is "
                        "written."),
              sentences.end());
    EXPECT_NE(std::find(sentences.begin(), sentences.end(),
                        "The table holds 2 nodes in 1 bucket: its load, 2.00 nodes per bucket, is above the load "
                        "factor 1, so the table grows."),
              sentences.end());
    const auto grownNow = sessionOf(1, Hash::myHash, {"cat"});
    ASSERT_TRUE(grownNow->grow());
    EXPECT_EQ(tutor::stepsOfLast(*grownNow).steps.front().sentence,
              "Grow now: the table grows, whatever its load (1 node in 1 bucket, a load of 1.00 nodes per bucket).");
    for (const std::string& sentence : sentences) EXPECT_EQ(sentence.find("1 buckets"), std::string::npos) << sentence;
}

// Each move says its word's value reduced at the new size, by the hash's
// own reduction, and where that puts the node: at the head of its new
// bucket, before the node moved there last (two nodes of one chain that
// meet again turn round), or out of the table, for a word with no bucket
// at the new size. Its step names the move it makes and, while the states
// of the two tables are drawn, the head it links.
TEST(steps, eachMoveSaysItsReductionAtTheNewSize) {
    const struct {
        std::int32_t n;
        Hash hash;
        std::vector<std::string> words;
        std::vector<std::string> moves;
    } cases[] = {
        {7,
         Hash::myHash,
         {"cat", "dog", "act"},
         {"\"dog\" (count 1) leaves bucket 1: fold 6778724 mod 14 = 8, to the head of bucket 8, the first there.",
          "\"act\" (count 1) leaves bucket 4: fold 7627617 mod 14 = 11, to the head of bucket 11, the first there.",
          "\"cat\" (count 1) leaves bucket 5: fold 7627107 mod 14 = 5, to the head of bucket 5, the first there."}},
        {1,
         Hash::myHash,
         {"a", "c", "c"},  // c, then a: both odd, so both in bucket 1 of 2
         {"\"c\" (count 2) leaves bucket 0: fold 99 mod 2 = 1, to the head of bucket 1, the first there.",
          "\"a\" (count 1) leaves bucket 0: fold 97 mod 2 = 1, to the head of bucket 1, before \"c\", which stood "
          "before it in bucket 0, so their order turns round."}},
        {7,
         Hash::sum,
         {"dog", "cat", "act"},  // 314, 312, 312: all in bucket 6 of 7
         {"\"act\" (count 1) leaves bucket 4: sum 312 mod 14 = 4, to the head of bucket 4, the first there.",
          "\"cat\" (count 1) leaves bucket 4: sum 312 mod 14 = 4, to the head of bucket 4, before \"act\", which "
          "stood before it in bucket 4, so their order turns round.",
          "\"dog\" (count 1) leaves bucket 6: sum 314 mod 14 = 6, to the head of bucket 6, the first there."}},
        {1,
         Hash::myHash2,
         {std::string(400, 'z'), "cat"},  // the square wraps to -1913234487: 0 at 1, -1 at 2
         {"\"cat\" (count 1) leaves bucket 0: square 99225 rem 2 = 1, to the head of bucket 1, the first there.",
          "\"zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz\"... (count 1) leaves bucket 0: square -1913234487 rem 2 = -1, below 0: "
          "it has no bucket at 2, and leaves the table, not filed."}},
    };
    for (const auto& c : cases) {
        const auto session = sessionOf(c.n, c.hash, c.words);
        ASSERT_TRUE(session->grow());
        const tutor::Played played = tutor::stepsOfLast(*session);
        std::vector<std::string> moves;
        for (const tutor::Step& step : played.steps) {
            if (step.moving < 0) continue;
            const auto at = static_cast<std::size_t>(step.moving);
            EXPECT_EQ(at, moves.size()) << step.sentence;
            EXPECT_EQ(step.moved, at + 1) << step.sentence;
            EXPECT_EQ(step.linked, hasBucket(played.moves[at].to)) << step.sentence;
            moves.push_back(step.sentence);
        }
        EXPECT_EQ(moves, c.moves);
    }
}

// A growth of more moves than are played one by one moves the rest in one
// step, which makes no move of its own; one whose tables are not drawn whole
// links no head drawn.
TEST(steps, theMovesNotPlayedOneByOneAndTablesNotDrawnWholeAreNoMove) {
    std::vector<std::string> words;
    // Appended, not concatenated: GCC 12 warns falsely of "w" + ...
    for (std::size_t i = 0; i <= tutor::movesPlayed; ++i) words.push_back(std::string("w").append(std::to_string(i)));
    const auto many = sessionOf(7, Hash::myHash, words);
    ASSERT_TRUE(many->grow());
    const tutor::Played played = tutor::stepsOfLast(*many);
    const tutor::Step& rest = played.steps[played.steps.size() - 2];
    EXPECT_EQ(rest.sentence, "The last node moves the same way, to the head of its new bucket's chain.");
    EXPECT_EQ(rest.moving, -1);
    EXPECT_EQ(played.steps[played.steps.size() - 3].moving, static_cast<int>(tutor::movesPlayed) - 1);
    const auto large = sessionOf(600, Hash::myHash, {"cat"});
    ASSERT_TRUE(large->grow());
    const tutor::Step move = tutor::stepsOfLast(*large).steps[2];
    EXPECT_EQ(move.moving, 0);
    EXPECT_FALSE(move.linked);
}

// A growth of myHash2 is drawn with the buckets no square reaches at each
// size; one past the sizes drawn whole, as the table then is.
TEST(steps, aGrowthIsDrawnWithEachSizesReach) {
    {
        const auto session = sessionOf(10, Hash::myHash2, {"cat"});
        ASSERT_TRUE(session->grow());
        const tutor::Played played = tutor::stepsOfLast(*session);
        EXPECT_TRUE(played.drawnWhole);
        EXPECT_EQ(played.unreachableBefore,
                  (std::vector<std::int32_t>{2, 3, 7, 8}));  // the squares mod 10: 0 1 4 5 6 9
        EXPECT_EQ(played.unreachableAfter.size(), 14u);      // 6 of 20 reached: 0 1 4 5 9 16
    }
    {
        const auto session = sessionOf(600, Hash::myHash2, {"cat"});
        ASSERT_TRUE(session->grow());
        const tutor::Played played = tutor::stepsOfLast(*session);
        EXPECT_FALSE(played.drawnWhole);
        EXPECT_TRUE(played.unreachableBefore.empty());
    }
}

// A new head of a word that its chain holds further down says why, in the
// one sentence its step ends with and its lines are given; any other filing
// gives no such sentence.
TEST(steps, aWordFurtherDownItsChainIsSaidOnce) {
    Session session(1, Hash::myHash);
    for (const char* word : {"cat", "act"}) EXPECT_EQ(session.file(word).furtherDownLine, "");
    const tutor::FiledWord again = session.file("cat");  // the head is "act"; "cat" stands after it
    EXPECT_TRUE(again.furtherDown);
    EXPECT_EQ(again.furtherDownLine,
              "Another node of \"cat\" stays further down the chain: a filing compares the head alone.");
    const tutor::Played played = tutor::stepsOfLast(session);
    const auto newHead = std::find_if(played.steps.begin(), played.steps.end(),
                                      [](const tutor::Step& step) { return step.code == "new-head"; });
    ASSERT_NE(newHead, played.steps.end());
    EXPECT_TRUE(newHead->sentence.ends_with(" " + again.furtherDownLine));
    EXPECT_EQ(session.file("cat").furtherDownLine, "");  // now the head: its count rises
}

// By the map's rule a filing walks its chain, each key compared marked,
// and takes fileInChain's lines: a word further down has its count raised
// there, and its step says what hashchain would have done; the transcript,
// which stops there, takes none of its bytes. A new key walks the whole
// chain, and the transcript takes its lines.
TEST(steps, aFilingByTheMapsRuleWalksItsChain) {
    Session session(3, Hash::myHash, FilingRule::chain);
    for (const char* word : {"cat", "act", "cat"}) session.file(word);
    const tutor::Played parted = tutor::stepsOfLast(session);
    EXPECT_EQ(codeOf(parted), (std::vector<std::string>{"fold", "reduce", "hashed", "chain-walk", "chain-compare",
                                                        "chain-count", "listing"}));
    std::vector<std::pair<int, bool>> compared;
    for (const tutor::Step& step : parted.steps) {
        if (step.compared >= 0) compared.emplace_back(step.compared, step.matched);
    }
    EXPECT_EQ(compared, (std::vector<std::pair<int, bool>>{{0, false}, {1, true}, {1, true}}));
    ASSERT_EQ(parted.before.size(), 2u);
    EXPECT_EQ(parted.before[1].count, 1);
    EXPECT_EQ(parted.after[1].count, 2);
    const tutor::Step& count = parted.steps[parted.steps.size() - 2];
    EXPECT_EQ(count.sentence,
              "Its count rises to 2, and \" incrementing duplicates count for cat\" is written. hashchain compares the "
              "head alone: it would have filed \"cat\" as a new head, before \"act\".");
    EXPECT_TRUE(count.applied);
    EXPECT_TRUE(parted.steps.back().sentence.ends_with(
        "; the transcript, the dialogue's own, stopped at the first word found further down its chain, which "
        "hashchain, comparing the head alone, files as a new head."));
    for (const tutor::Step& step : parted.steps) EXPECT_EQ(step.transcriptEnd, parted.transcriptBefore);

    ASSERT_TRUE(session.undo());
    session.file("tac");
    const tutor::Played added = tutor::stepsOfLast(session);
    EXPECT_EQ(codeOf(added), (std::vector<std::string>{"fold", "reduce", "hashed", "chain-walk", "chain-compare",
                                                       "chain-new-head", "listing"}));
    const tutor::Step& linked = added.steps[added.steps.size() - 2];
    EXPECT_EQ(linked.sentence,
              "No key of the chain is the word: \"tac\" becomes the head of bucket 0, before \"act\", and \"tac "
              "collides with act\" and \"tac inserted at head of bucket 0\" are written.");
    EXPECT_TRUE(linked.linked);
    EXPECT_EQ(linked.linesWritten, 3);
    EXPECT_EQ(added.steps.back().transcriptEnd, session.transcriptBytes());
}

}  // namespace
