#include "tutor/link.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/hashing.h"
#include "tutor/operation.h"

namespace {

using tutor::Operation;

std::vector<Operation> filings(const std::vector<std::string>& words) {
    std::vector<Operation> ops;
    ops.reserve(words.size());
    for (const std::string& word : words) ops.push_back({Operation::Kind::file, word});
    return ops;
}

bool sameHistory(const std::vector<Operation>& a, const std::vector<Operation>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].kind != b[i].kind || a[i].word != b[i].word || a[i].automatic != b[i].automatic ||
            a[i].planned != b[i].planned) {
            return false;
        }
        if (a[i].kind == Operation::Kind::grow && a[i].rule != b[i].rule) return false;
    }
    return true;
}

// A link carries any history exactly: filings alone as words=, as links
// always have, and every other as ops=, with the growth it goes on with.
TEST(link, aHistoryComesBackExactly) {
    std::string why;
    const tutor::LoadFactor threeQuarters = *tutor::loadFactorOf("0.75", why);
    struct Row {
        tutor::CarriedTable table;
        std::string fragment;
    };
    const std::vector<Row> rows = {
        {{10, Hash::myHash2, true, filings({"cat", "d\xC3\xB8g"}), {}},
         "#size=10&hash=myHash2&mode=predict&words=cat,d%C3%B8g"},
        {{3, Hash::myHash, false, filings({std::string("a\0b", 3), "x,y", "a:b", "%"}), {}},
         "#size=3&hash=myHash&mode=watch&words=a%00b,x%2Cy,a%3Ab,%25"},
        {{7,
          Hash::fnv1a,
          false,
          {{Operation::Kind::file, "cat"},
           {Operation::Kind::grow, {}, tutor::GrowthRule::prime, true},
           {Operation::Kind::remove, "cat"},
           {Operation::Kind::grow, {}, tutor::GrowthRule::doublingPlusOne, false},
           {Operation::Kind::file, "delete:x"}},
          {threeQuarters, tutor::GrowthRule::doubling}},
         "#size=7&hash=fnv1a&mode=watch&grow-at=0.75&grow-rule=double&ops=cat,grew:prime,delete:cat,grow:double+1,"
         "delete%3Ax"},
        {{1, Hash::myHash, false, {{Operation::Kind::remove, "a"}}, {}}, "#size=1&hash=myHash&mode=watch&ops=delete:a"},
        {{2, Hash::myHash, false, filings({"a"}), {std::nullopt, tutor::GrowthRule::prime}},
         "#size=2&hash=myHash&mode=watch&grow-rule=prime&ops=a"},
        // A plan, alone, after filings, and after a history that Next did part of.
        {{3,
          Hash::myHash,
          false,
          {},
          {},
          {{Operation::Kind::file, "act"},
           {Operation::Kind::remove, "cat"},
           {Operation::Kind::grow, {}, tutor::GrowthRule::doublingPlusOne}}},
         "#size=3&hash=myHash&mode=watch&plan=act,delete:cat,grow:double+1"},
        {{10, Hash::myHash2, true, filings({"cat"}), {}, filings({"d\xC3\xB8g"})},
         "#size=10&hash=myHash2&mode=predict&words=cat&plan=d%C3%B8g"},
        {{16,
          Hash::myHash,
          false,
          {{Operation::Kind::file, "cat", {}, false, true},
           {Operation::Kind::grow, {}, tutor::GrowthRule::doubling, true},
           {Operation::Kind::file, "dog"},
           {Operation::Kind::remove, "cat", {}, false, true}},
          {threeQuarters, tutor::GrowthRule::doubling},
          {{Operation::Kind::grow, {}, tutor::GrowthRule::prime}}},
         "#size=16&hash=myHash&mode=watch&grow-at=0.75&grow-rule=double&ops=planned:cat,grew:double,dog,planned:"
         "delete:cat&plan=grow:prime"},
        // The reduce kind of question, with Predict on or off, beside words= and ops= alike.
        {{7, Hash::sum, true, filings({"cat"}), {}, {}, tutor::PredictKind::reduce},
         "#size=7&hash=sum&mode=predict&predict=reduce&words=cat"},
        {{7, Hash::myHash2, false, {{Operation::Kind::remove, "cat"}}, {}, {}, tutor::PredictKind::reduce},
         "#size=7&hash=myHash2&mode=watch&predict=reduce&ops=delete:cat"},
        {{.size = 3,
          .hash = Hash::myHash,
          .predict = false,
          .history = filings({"cat", "act", "cat"}),
          .growing = {},
          .rule = FilingRule::chain},
         "#size=3&hash=myHash&mode=watch&file-rule=chain&words=cat,act,cat"},
        {{.size = 3,
          .hash = Hash::sum,
          .predict = true,
          .history = {{Operation::Kind::file, "cat"}, {Operation::Kind::remove, "cat"}},
          .growing = {},
          .plan = filings({"act"}),
          .predictKind = tutor::PredictKind::reduce,
          .rule = FilingRule::chain},
         "#size=3&hash=sum&mode=predict&predict=reduce&file-rule=chain&ops=cat,delete:cat&plan=act"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fragment);
        EXPECT_EQ(tutor::fragmentOf(row.table), row.fragment);
        const std::optional<tutor::CarriedTable> carried = tutor::carriedBy(row.fragment, why);
        ASSERT_TRUE(carried) << why;
        EXPECT_EQ(carried->size, row.table.size);
        EXPECT_EQ(carried->hash, row.table.hash);
        EXPECT_EQ(carried->predict, row.table.predict);
        EXPECT_EQ(carried->predictKind, row.table.predictKind);
        EXPECT_TRUE(sameHistory(carried->history, row.table.history));
        EXPECT_TRUE(sameHistory(carried->plan, row.table.plan));
        EXPECT_EQ(carried->growing.at.has_value(), row.table.growing.at.has_value());
        EXPECT_EQ(carried->growing.rule, row.table.growing.rule);
        EXPECT_EQ(carried->rule, row.table.rule);
    }
    // Every link before the rule had a field files as hashchain does.
    EXPECT_EQ(tutor::carriedBy("#size=3&hash=myHash&words=a", why)->rule, FilingRule::head);
    EXPECT_EQ(tutor::carriedBy("#size=3&hash=myHash&file-rule=head&words=a", why)->rule, FilingRule::head);
}

// Every field's value is percent-decoded, as a tool that writes a link
// again may encode it ("double+1" as "double%2B1"): each such link is the
// one the page writes.
TEST(link, aLinkWrittenAgainWithItsValuesEncodedIsTheSame) {
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"#size=7&hash=fnv1a&mode=watch&grow-at=0.75&grow-rule=double%2B1&ops=cat,grow:double%2B1",
         "#size=7&hash=fnv1a&mode=watch&grow-at=0.75&grow-rule=double+1&ops=cat,grow:double+1"},
        {"#size=%31%30&hash=my%48ash2&mode=pr%65dict&predict=r%65duce&file-rule=ch%61in&grow-at=0%2E5&"
         "grow-rule=prim%65&words=cat",
         "#size=10&hash=myHash2&mode=predict&predict=reduce&file-rule=chain&grow-at=0.5&grow-rule=prime&ops=cat"},
        {"#size=3&hash=myHash&mode=watch&plan=grow%3Adouble,grow:prim%65",
         "#size=3&hash=myHash&mode=watch&plan=grow%3Adouble,grow:prime"},  // an encoded ":" is a word's
    };
    for (const auto& [encoded, written] : rows) {
        SCOPED_TRACE(encoded);
        std::string why;
        const std::optional<tutor::CarriedTable> carried = tutor::carriedBy(encoded, why);
        ASSERT_TRUE(carried) << why;
        EXPECT_EQ(tutor::fragmentOf(*carried), written);
    }
}

// Every operation's row is whole and its own, and a link carries an
// operation of each row, and of each automatic form, as its item.
TEST(link, everyOperationsRowIsWholeAndALinkCarriesIt) {
    std::set<std::string_view> names, items;
    std::vector<Operation> history;
    for (const tutor::OperationTraits& traits : tutor::operationTraits) {
        SCOPED_TRACE(traits.name);
        for (const std::string_view field : {traits.name, traits.undone, traits.button, traits.field}) {
            EXPECT_FALSE(field.empty());
        }
        EXPECT_TRUE(names.insert(traits.name).second);
        for (const std::string_view item : {traits.item, traits.automaticItem}) {
            if (!item.empty()) {
                EXPECT_TRUE(items.insert(item).second) << item;
            }
        }
        Operation op{traits.kind, tutor::takesWord(traits.kind) ? "cat" : "", tutor::GrowthRule::prime, false};
        history.push_back(op);
        if (!traits.automaticItem.empty()) {
            op.automatic = true;
            history.push_back(op);
        }
    }
    const tutor::CarriedTable table{5, Hash::myHash, false, history, {std::nullopt, tutor::GrowthRule::prime}};
    std::string why;
    const std::optional<tutor::CarriedTable> carried = tutor::carriedBy(tutor::fragmentOf(table), why);
    ASSERT_TRUE(carried) << why;
    EXPECT_TRUE(sameHistory(carried->history, history)) << tutor::fragmentOf(table);
}

// A link's table is taken only when every field is sound; each refusal is
// one sentence.
TEST(link, aLinkThatHoldsNoTableSaysWhy) {
    const std::string none = "This link holds no table: ";
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"#size=3&hash=myHash", "it needs a size, a hash and words."},
        {"#hash=myHash&words=a", "it needs a size, a hash and words."},
        {"", "it needs a size, a hash and words."},
        {"#size=0&hash=myHash&words=a", "its size is not a whole number from 1 to 2147483647."},
        {"#size=2147483648&hash=myHash&words=a", "its size is not a whole number from 1 to 2147483647."},
        {"#size=-1&hash=myHash&words=a", "its size is not a whole number from 1 to 2147483647."},
        {"#size=12abc&hash=myHash&words=a", "its size is not a whole number from 1 to 2147483647."},
        {"#size=3&hash=bad&words=a", "its hash is not " + hashNames() + "."},
        {"#size=%3&hash=myHash&words=a", "its size is not a whole number from 1 to 2147483647."},
        {"#size=3&hash=myHash%2&words=a", "its hash is not " + hashNames() + "."},
        {"#size=3&hash=myHash&words=a%2", "its words are cut or garbled."},
        {"#size=3&hash=myHash&words=a%20b", "its words are cut or garbled."},
        {"#size=3&hash=myHash&words=a,,b", "its words are cut or garbled."},
        {"#size=3&hash=myHash&ops=grow:triple", "its operations are cut or garbled."},
        {"#size=3&hash=myHash&ops=delete:", "its operations are cut or garbled."},
        {"#size=3&hash=myHash&grow-at=0&grow-rule=double&ops=a",
         "its load factor is not a number above 0 and at most 1000, with at most 6 decimals."},
        {"#size=3&hash=myHash&grow-at=1&grow-rule=half&ops=a", "its growth rule is not double, double+1 or prime."},
        {"#size=3&hash=myHash&file-rule=map&words=a", "its filing rule is not head or chain."},
        {"#size=3&hash=myHash&file-rule=&words=a", "its filing rule is not head or chain."},
        {"#size=3&hash=myHash&ops=planned:grew:double", "its operations are cut or garbled."},
        {"#size=3&hash=myHash&ops=planned:planned:a", "its operations are cut or garbled."},
        {"#size=3&hash=myHash&plan=grew:double", "its plan is cut or garbled."},  // the load's, never a plan's
        {"#size=3&hash=myHash&plan=planned:a", "its plan is cut or garbled."},
        {"#size=3&hash=myHash&plan=a,,b", "its plan is cut or garbled."},
        {"#size=3&hash=myHash&words=a&plan=grow:half", "its plan is cut or garbled."},
        {"#size=3&hash=myHash&words=a%2&plan=a", "its words are cut or garbled."},
        {"#size=3&hash=myHash&mode=predict&predict=value&words=a", "its prediction is not bucket or reduce."},
    };
    for (const auto& [fragment, reason] : rows) {
        std::string why;
        EXPECT_FALSE(tutor::carriedBy(fragment, why)) << fragment;
        EXPECT_EQ(why, none + reason) << fragment;
    }
    std::string why;
    EXPECT_TRUE(tutor::carriedBy("#size=2147483647&hash=myHash&words=a", why));
    EXPECT_TRUE(tutor::carriedBy("size=3&hash=myHash&words=", why));  // no word, no "#"
    // A link made before the kind of question asks for the bucket.
    const std::optional<tutor::CarriedTable> old = tutor::carriedBy("#size=3&hash=myHash&mode=predict&words=a", why);
    ASSERT_TRUE(old);
    EXPECT_EQ(old->predictKind, tutor::PredictKind::bucket);
}

// A plan typed is its items as a link has them, unencoded; an item that
// names an operation but is none a plan holds is refused, in a sentence
// that says what a plan's items are.
TEST(link, aPlanIsTypedAsItsItems) {
    using Kind = Operation::Kind;
    std::string why;
    const std::optional<std::vector<Operation>> typed =
        tutor::planTyped(" cat caf\xC3\xA9\ta:b delete:cat grow:double ", why);
    ASSERT_TRUE(typed) << why;
    EXPECT_TRUE(sameHistory(*typed, {{Kind::file, "cat"},
                                     {Kind::file, "caf\xC3\xA9"},
                                     {Kind::file, "a:b"},
                                     {Kind::remove, "cat"},
                                     {Kind::grow, {}, tutor::GrowthRule::doubling}}));
    EXPECT_TRUE(tutor::planTyped("  ", why)->empty());
    for (const std::string item : {"grow:triple", "grew:double", "delete:", "find:cat", "planned:cat"}) {
        EXPECT_FALSE(tutor::planTyped("cat " + item, why)) << item;
        EXPECT_EQ(why,
                  "A plan's items are words to file, delete:WORD and grow:RULE (RULE: double, double+1 or "
                  "prime), not \"" +
                      item + "\".");
    }
}

// A link of a session mid-plan gives back its history, Next's part of it
// marked, and the plan still to come: Undo after a reload puts a planned
// operation back as it did before.
TEST(link, aLinkMidPlanGoesOnWhereItWas) {
    using Kind = Operation::Kind;
    tutor::Session session(3, Hash::myHash);
    session.planAs({{Kind::file, "cat"}, {Kind::file, "act"}, {Kind::remove, "cat"}});
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(session.queuePlanned());
        session.applyNext();
    }
    session.file("dog");
    ASSERT_TRUE(session.queuePlanned());  // waiting, still the plan's
    std::string why;
    const std::string fragment = tutor::fragmentOf(tutor::carriedOf(session, false));
    EXPECT_EQ(fragment, "#size=3&hash=myHash&mode=watch&ops=planned:cat,planned:act,dog&plan=delete:cat");
    const std::optional<tutor::CarriedTable> carried = tutor::carriedBy(fragment, why);
    ASSERT_TRUE(carried) << why;
    tutor::Session reloaded(carried->size, carried->hash);
    reloaded.queueOperations(carried->history);
    while (reloaded.applyNext()) {
    }
    reloaded.planAs(carried->plan);
    EXPECT_TRUE(sameHistory(reloaded.history(), session.history()));
    EXPECT_TRUE(sameHistory(reloaded.plan(), session.plan()));
    ASSERT_TRUE(reloaded.undo());  // dog, by hand
    ASSERT_TRUE(reloaded.undo());  // act, planned
    EXPECT_TRUE(sameHistory(reloaded.plan(), {{Kind::file, "act"}, {Kind::remove, "cat"}}));
}

TEST(link, aLinkLongerThanAnAddressBarTakesIsRefused) {
    EXPECT_FALSE(tutor::linkProblem(tutor::longestLink));
    EXPECT_EQ(tutor::linkProblem(tutor::longestLink + 1),
              "This table's link would be 32769 characters long, more than an address bar takes (32768): file fewer or "
              "shorter words, or share the words themselves.");
}

// The same seed gives the same words, on every machine.
TEST(link, practiceWordsAreTheSeeds) {
    EXPECT_EQ(tutor::practiceWords(42, 20), tutor::practiceWords(42, 20));
    EXPECT_NE(tutor::practiceWords(42, 20), tutor::practiceWords(43, 20));
    EXPECT_EQ(tutor::practiceWords(7, 3).size(), 3u);
}

// Whether text names word: as a word of its own, after a space, a comma or a
// colon (or at the start), and before a space or a stop of any kind.
bool names(std::string_view text, std::string_view word) {
    for (std::size_t at = text.find(word); at != std::string_view::npos; at = text.find(word, at + 1)) {
        const bool starts = at == 0 || std::string_view(" ,:").find(text[at - 1]) != std::string_view::npos;
        const std::size_t end = at + word.size();
        if (starts && end < text.size() && std::string_view(" ,.:;").find(text[end]) != std::string_view::npos) {
            return true;
        }
    }
    return false;
}

// Each prepared table's lesson names every collision the dialogue writes of
// its words, and no other: its table made from its link, as the page makes
// it, holds them in its transcript.
TEST(link, eachPreparedLessonStatesWhatItsTableShows) {
    for (const tutor::Sample& sample : tutor::samples()) {
        SCOPED_TRACE(sample.name);
        std::string why;
        const std::optional<tutor::CarriedTable> carried = tutor::carriedBy(tutor::fragmentOf(sample.table), why);
        ASSERT_TRUE(carried) << why;
        tutor::Session session(carried->size, carried->hash, carried->rule);
        session.queueOperations(carried->history);
        session.growAs(carried->growing);
        session.planAs(carried->plan);
        while (session.applyNext() || session.queuePlanned()) {
        }
        std::string transcript;
        for (const std::string_view chunk : session.transcript()) transcript += chunk;
        std::vector<std::string> written, promised;
        std::istringstream lines(transcript);
        for (std::string line; std::getline(lines, line);) {
            if (line.find(" collides with ") != std::string::npos) written.push_back(line);
        }
        for (const tutor::Collision& c : sample.collisions) {
            promised.push_back(c.word + " collides with " + c.head);
            for (const std::string& word : {c.word, c.head}) {
                EXPECT_TRUE(names(sample.lesson, word)) << word;
            }
        }
        EXPECT_EQ(written, promised);
    }
}

}  // namespace
