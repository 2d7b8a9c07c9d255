#include "tutor/exercise.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/hashing.h"
#include "tutor/page_table.h"
#include "tutor/session.h"

namespace {

using tutor::Exercise;
using tutor::Feedback;
using tutor::Find;
using tutor::Operation;
using tutor::Task;

Task filed(const std::string& word) {
    return Operation{Operation::Kind::file, word};
}
Task deleted(const std::string& word) {
    return Operation{Operation::Kind::remove, word};
}
Task grown(tutor::GrowthRule rule, bool automatic) {
    return Operation{Operation::Kind::grow, {}, rule, automatic};
}

Exercise exerciseOf(std::vector<Task> tasks) {
    return {"Chains at 7", {7, Hash::myHash, false, {}, {}}, std::move(tasks), 42, true, Feedback::each};
}

// The form a link writes, read back: the same fragment, so the same exercise.
TEST(exercise, aLinkCarriesItExactly) {
    std::string why;
    Exercise growing = exerciseOf({filed("cat"), filed("dog"), grown(tutor::GrowthRule::prime, true), Find{"a,b:c%"},
                                   deleted("d\xC3\xB8g"), grown(tutor::GrowthRule::doubling, false)});
    growing.settings.growing = {tutor::loadFactorOf("0.5", why), tutor::GrowthRule::prime};
    growing.settings.rule = FilingRule::chain;
    Exercise plain = exerciseOf({filed("cat"), Find{"cat"}, Find{"find:x"}});
    plain.settings.predictKind = tutor::PredictKind::reduce;
    plain.variant = false;
    plain.feedback = Feedback::end;
    plain.title = "Über \"chains\" & more";
    plain.seed = ~std::uint64_t{0};
    const std::vector<std::pair<Exercise, std::string>> rows = {
        {exerciseOf({filed("cat"), Find{"cat"}, deleted("cat")}),
         "#exercise=1&title=Chains%20at%207&size=7&hash=myHash&ops=cat,find:cat,delete:cat&seed=42&variant=on&"
         "feedback=each"},
        {growing,
         "#exercise=1&title=Chains%20at%207&size=7&hash=myHash&file-rule=chain&grow-at=0.5&grow-rule=prime&ops=cat,"
         "dog,grew:prime,"
         "find:a%2Cb%3Ac%25,delete:d%C3%B8g,grow:double&seed=42&variant=on&feedback=each"},
        {plain,
         "#exercise=1&title=%C3%9Cber%20%22chains%22%20%26%20more&size=7&hash=myHash&predict=reduce&ops=cat,"
         "find:cat,find:find%3Ax&"
         "seed=18446744073709551615&variant=off&feedback=end"},
    };
    for (const auto& [exercise, fragment] : rows) {
        SCOPED_TRACE(fragment);
        EXPECT_EQ(tutor::fragmentOf(exercise), fragment);
        EXPECT_TRUE(tutor::isExerciseLink(fragment));
        const std::optional<Exercise> read = tutor::exerciseBy(fragment, why);
        ASSERT_TRUE(read) << why;
        EXPECT_EQ(tutor::fragmentOf(*read), fragment);
        EXPECT_EQ(read->title, exercise.title);
        EXPECT_EQ(read->tasks.size(), exercise.tasks.size());
        EXPECT_EQ(read->settings.predictKind, exercise.settings.predictKind);
        EXPECT_EQ(read->settings.rule, exercise.settings.rule);
        EXPECT_EQ(tutor::identityOf(*read), tutor::identityOf(exercise));
    }
    EXPECT_FALSE(tutor::isExerciseLink("#size=7&hash=myHash&words=cat"));
}

// The identity is of the exercise, not of how its link is spelt: the same
// fields in another order are the same exercise; any field changed, another.
TEST(exercise, itsIdentityIsADigestOfItsLink) {
    std::string why;
    const std::string written = tutor::fragmentOf(exerciseOf({filed("cat")}));
    const std::optional<Exercise> reordered = tutor::exerciseBy(
        "#feedback=each&variant=on&seed=42&ops=cat&hash=myHash&size=7&title=Chains%20at%207&exercise=1", why);
    ASSERT_TRUE(reordered) << why;
    const std::string identity = tutor::identityOf(exerciseOf({filed("cat")}));
    EXPECT_EQ(identity.size(), 12u);
    EXPECT_EQ(tutor::identityOf(*reordered), identity);
    Exercise other = exerciseOf({filed("cat")});
    other.seed = 43;
    EXPECT_NE(tutor::identityOf(other), identity);
    other = exerciseOf({filed("cat")});
    other.title = "Chains at 8";
    EXPECT_NE(tutor::identityOf(other), identity);
    // Each value percent-decoded, as a tool that writes the link again may encode it.
    const std::optional<Exercise> encoded = tutor::exerciseBy(
        "#exercise=%31&title=Chains%20at%207&size=%37&hash=my%48ash&ops=cat&seed=4%32&variant=o%6E&feedback=%65ach",
        why);
    ASSERT_TRUE(encoded) << why;
    EXPECT_EQ(tutor::identityOf(*encoded), identity);
    Exercise growing = exerciseOf({filed("cat"), grown(tutor::GrowthRule::doublingPlusOne, false)});
    growing.settings.growing.rule = tutor::GrowthRule::doublingPlusOne;
    const std::optional<Exercise> plus = tutor::exerciseBy(
        "#exercise=1&title=Chains%20at%207&size=7&hash=myHash&grow-rule=double%2B1&ops=cat,grow:double%2B1&seed=42",
        why);
    ASSERT_TRUE(plus) << why;
    EXPECT_EQ(tutor::identityOf(*plus), tutor::identityOf(growing));
    // Defaults for what a link leaves out: the title names the table.
    const std::optional<Exercise> bare = tutor::exerciseBy("#exercise=1&size=7&hash=sum&ops=cat", why);
    ASSERT_TRUE(bare) << why;
    EXPECT_EQ(bare->title, "Hashing: 7 buckets under sum");
    EXPECT_TRUE(bare->variant);
    EXPECT_EQ(bare->feedback, Feedback::each);
    EXPECT_EQ(bare->seed, 0u);
}

// A garbled link holds no exercise, and says why in one sentence, as a
// table's link does.
TEST(exercise, aLinkThatHoldsNoExerciseSaysWhy) {
    const std::string none = "This link holds no exercise: ";
    const std::string ok = "&size=7&hash=myHash&ops=cat";
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"#exercise=2" + ok, "it is of another form than this page's, 1."},
        {"#exercise=1&size=7&hash=myHash", "it needs a size, a hash and operations."},
        {"#exercise=1&hash=myHash&ops=cat", "it needs a size, a hash and operations."},
        {"#exercise=1&size=0&hash=myHash&ops=cat", "its size is not a whole number from 1 to 2147483647."},
        {"#exercise=1&size=7&hash=nope&ops=cat", "its hash is not " + hashNames() + "."},
        {"#exercise=1" + ok + "&grow-at=0", "its load factor is not " + std::string(tutor::loadFactorRange) + "."},
        {"#exercise=1" + ok + "&grow-rule=triple", "its growth rule is not double, double+1 or prime."},
        {"#exercise=1" + ok + "&predict=guess", "its prediction is not bucket or reduce."},
        {"#exercise=1" + ok + "&file-rule=tail", "its filing rule is not head or chain."},
        {"#exercise=1&size=7&hash=myHash&ops=", "it holds no operation."},
        {"#exercise=1&size=7&hash=myHash&ops=cat,find:", "its operations are cut or garbled."},
        {"#exercise=1&size=7&hash=myHash&ops=cat%2", "its operations are cut or garbled."},
        {"#exercise=1&size=7&hash=myHash&ops=grow:triple", "its operations are cut or garbled."},
        {"#exercise=1" + ok + "&title=%01a", "its title is cut or garbled."},
        {"#exercise=1" + ok + "&title=%FF", "its title is cut or garbled."},
        {"#exercise=1" + ok + "&title=" + std::string(61, 'x'), "its title is cut or garbled."},
        {"#exercise=1" + ok + "&seed=-1", "its seed is not a whole number from 0 to 18446744073709551615."},
        {"#exercise=1" + ok + "&seed=18446744073709551616",
         "its seed is not a whole number from 0 to 18446744073709551615."},
        {"#exercise=1" + ok + "&variant=yes", "its variant is not on or off."},
        {"#exercise=1" + ok + "&feedback=never", "its feedback is not each or end."},
    };
    for (const auto& [fragment, reason] : rows) {
        SCOPED_TRACE(fragment);
        std::string why;
        EXPECT_FALSE(tutor::exerciseBy(fragment, why));
        EXPECT_EQ(why, none + reason);
    }
    std::string many = "#exercise=1&size=7&hash=myHash&ops=a";
    for (int i = 0; i < 50; ++i) many += ",a";
    std::string why;
    EXPECT_FALSE(tutor::exerciseBy(many, why));
    EXPECT_EQ(why, none + "it holds more than 50 operations.");
}

// An exercise made from a table: its history in order, each lookup where it
// was made, the growth it goes on with; a title kept as one line.
TEST(exercise, madeFromATablesHistoryAndItsLookups) {
    tutor::Session session(2, Hash::myHash);
    std::string why;
    session.growAs({tutor::loadFactorOf("1", why), tutor::GrowthRule::doubling});
    session.file("cat");
    session.file("dog");
    session.file("act");  // three nodes in two buckets: the load asks for a growth
    session.remove("dog");
    const std::vector<tutor::FindAt> finds = {{0, "ant"}, {4, "cat"}, {5, "dog"}};
    const std::optional<Exercise> made =
        tutor::exerciseOf(session, finds, {"  Growth \t at  2 ", 9, false, Feedback::end}, why);
    ASSERT_TRUE(made) << why;
    EXPECT_EQ(
        tutor::fragmentOf(*made),
        "#exercise=1&title=Growth%20at%202&size=2&hash=myHash&grow-at=1&grow-rule=double&ops=find:ant,cat,dog,act,"
        "grew:double,find:cat,delete:dog,find:dog&seed=9&variant=off&feedback=end");
    EXPECT_EQ(tutor::tableAfter(*made, 5).history.size(), 4u);
    EXPECT_EQ(tutor::tableAfter(*made, 5).growing.at.has_value(), true);

    tutor::Session empty(7, Hash::myHash);
    EXPECT_FALSE(tutor::exerciseOf(empty, {}, {"", 1, true, Feedback::each}, why));
    EXPECT_EQ(why,
              "An exercise asks of what was done to the table: file a word first, and it asks where the word lands.");
    EXPECT_FALSE(tutor::exerciseOf(session, {}, {std::string(61, 'x'), 1, true, Feedback::each}, why));
    EXPECT_EQ(why, "A title is at most 60 bytes: this one is 61.");
    for (int i = 0; i < 50; ++i) session.file("w");
    EXPECT_FALSE(tutor::exerciseOf(session, {}, {"", 1, true, Feedback::each}, why));
    EXPECT_EQ(why,
              "An exercise holds at most 50 steps, and this table's history has 55: make it from a shorter one, "
              "with Undo or a new table.");
}

// The page's table keeps each lookup the student makes where it was made,
// and Undo takes back with an operation the lookups made after it.
TEST(exercise, aTableKeepsItsLookupsWhereTheyWereMade) {
    tutor::PageTable table(7, "myHash", "head");
    table.file("cat");
    table.lookedUp("cat");
    table.file("dog");
    table.lookedUp("dog");
    table.lookedUp("two words");  // no lookup: Find takes one word
    EXPECT_TRUE(table.undo());
    table.file("act");
    const tutor::ExerciseView made = table.makeExercise("", true, "each", "5", "bucket");
    EXPECT_EQ(made.problem, "");
    EXPECT_EQ(made.fragment,
              "#exercise=1&title=Hashing%3A%207%20buckets%20under%20myHash&size=7&hash=myHash&"
              "ops=cat,find:cat,act&seed=5&variant=on&feedback=each");
    EXPECT_EQ(made.questions, 3);
    EXPECT_EQ(table.makeExercise("", true, "sometimes", "5", "bucket").problem, "The feedback is not each or end.");
    EXPECT_EQ(table.makeExercise("", true, "each", "x", "bucket").problem, tutor::seedRule());
}

}  // namespace
