#include "tutor/assignment.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/hashing.h"

namespace {

using tutor::Exercise;
using tutor::Operation;
using tutor::Task;

// Seven buckets under myHash: cat and god share bucket 5, act and bee
// bucket 4; a find of a word never filed; a growth by double.
Exercise lesson(tutor::GrowthRule rule = tutor::GrowthRule::doubling) {
    std::vector<Task> tasks;
    for (const char* word : {"cat", "dog", "act", "god", "bee"}) {
        tasks.emplace_back(Operation{Operation::Kind::file, word});
    }
    tasks.emplace_back(tutor::Find{"cat"});
    tasks.emplace_back(Operation{Operation::Kind::remove, "act"});
    tasks.emplace_back(Operation{Operation::Kind::file, "cat"});
    tasks.emplace_back(tutor::Find{"elephant"});
    tasks.emplace_back(Operation{Operation::Kind::grow, {}, rule, false});
    tasks.emplace_back(tutor::Find{"god"});
    return {"Lesson", {7, Hash::myHash, false, {}, {}}, std::move(tasks), 2024, true, tutor::Feedback::each};
}

std::string filingName(Filing::Kind kind) {
    switch (kind) {
    case Filing::Kind::newChain: return "new";
    case Filing::Kind::duplicate: return "duplicate";
    case Filing::Kind::collision: return "collision";
    case Filing::Kind::noBucket: return "none";
    }
    return {};
}

std::vector<std::string> wordsOf(const Exercise& exercise) {
    std::vector<std::string> words;
    for (const Task& task : exercise.tasks) words.emplace_back(tutor::taskWord(task).value_or(""));
    return words;
}

// What each question's task does to the table, but for the buckets: the
// kind of question, its task, and for a filing what it did (a new chain, a
// collision, a count raised), for a count of keys compared, the count.
std::vector<std::string> shapeOf(const Exercise& exercise) {
    tutor::Session table(exercise.settings.size, exercise.settings.hash, exercise.settings.rule);
    std::vector<std::string> filings;
    for (const Task& task : exercise.tasks) {
        const Operation* op = std::get_if<Operation>(&task);
        if (op == nullptr) continue;
        table.apply(*op);
        if (op->kind == Operation::Kind::file) filings.emplace_back(filingName(table.lastFiling()->kind));
    }
    std::vector<std::string> shape;
    std::size_t filed = 0;
    for (const tutor::Asked& asked : tutor::questionsOf(exercise)) {
        const std::string what = asked.of == tutor::Predicted::filing ? filings[filed++]
                                 : tutor::asksABucket(asked.of)       ? ""
                                                                      : std::to_string(asked.walk.compared);
        shape.push_back(std::string(tutor::kindName(asked.of)) + " " + std::to_string(asked.task) + " " + what);
    }
    return shape;
}

// The same seed and name give the same words; another name, others; with
// variant off, every student has the teacher's.
TEST(assignment, aVariantIsOfTheSeedAndTheName) {
    const Exercise exercise = lesson();
    const std::vector<std::string> ann = wordsOf(tutor::variantFor(exercise, "Ann Lee"));
    EXPECT_EQ(wordsOf(tutor::variantFor(exercise, "Ann Lee")), ann);
    EXPECT_NE(wordsOf(tutor::variantFor(exercise, "Bo Chen")), ann);
    EXPECT_NE(wordsOf(tutor::variantFor(exercise, "ann lee")), ann);
    Exercise reseeded = exercise;
    reseeded.seed = 2025;
    EXPECT_NE(wordsOf(tutor::variantFor(reseeded, "Ann Lee")), ann);
    Exercise shared = exercise;
    shared.variant = false;
    EXPECT_EQ(wordsOf(tutor::variantFor(shared, "Ann Lee")), wordsOf(exercise));
}

// A variant's words stand where the teacher's stood: one student word for
// each teacher's word and the same length, the same operations in the same
// places, a word never filed one that never is.
TEST(assignment, aVariantKeepsTheLengthsAndThePlaces) {
    const Exercise exercise = lesson();
    for (const char* name : {"Ann Lee", "Bo Chen", "Zoë", ""}) {
        SCOPED_TRACE(name);
        const Exercise variant = tutor::variantFor(exercise, name);
        ASSERT_EQ(variant.tasks.size(), exercise.tasks.size());
        std::map<std::string, std::string> to, from;
        for (std::size_t t = 0; t < exercise.tasks.size(); ++t) {
            EXPECT_EQ(variant.tasks[t].index(), exercise.tasks[t].index());
            const std::string teachers(tutor::taskWord(exercise.tasks[t]).value_or(""));
            const std::string students(tutor::taskWord(variant.tasks[t]).value_or(""));
            EXPECT_EQ(students.size(), teachers.size());
            EXPECT_EQ(to.emplace(teachers, students).first->second, students);
            EXPECT_EQ(from.emplace(students, teachers).first->second, teachers);
        }
        const std::vector<std::string> words = wordsOf(variant);
        EXPECT_EQ(std::count(words.begin(), words.end(), to["cat"]), 3);
        EXPECT_EQ(std::count(words.begin(), words.end(), to["elephant"]), 1);
    }
}

// The teacher's collisions stay, under either filing rule: every filing,
// chain and count of keys compared is the teacher's, at the first size and
// after a growth by double, while the buckets asked for are the student's
// own.
TEST(assignment, aVariantKeepsTheCollisionsAndNotTheBuckets) {
    for (const FilingRule rule : {FilingRule::head, FilingRule::chain}) {
        Exercise exercise = lesson();
        exercise.settings.rule = rule;
        const std::vector<std::string> teachers = shapeOf(exercise);
        ASSERT_EQ(teachers.size(), 11u);  // five filings, a find, a delete, a filing, two finds and a growth
        EXPECT_EQ(teachers[3], "bucket 3 collision");  // god behind cat
        EXPECT_EQ(teachers[5], "compared 5 2");        // cat found behind god
        EXPECT_EQ(teachers[6], "compared 6 2");        // act deleted behind bee
        EXPECT_EQ(teachers[7], rule == FilingRule::head ? "bucket 7 collision" : "bucket 7 duplicate");
        std::set<std::string> bucketLists;
        for (const char* name : {"Ann Lee", "Bo Chen", "Cy", "Dee", "Ed"}) {
            SCOPED_TRACE(std::string(name) + " " + std::string(traitsOf(rule).name));
            const Exercise variant = tutor::variantFor(exercise, name);
            EXPECT_EQ(shapeOf(variant), teachers);
            std::string buckets;
            for (const tutor::Asked& asked : tutor::questionsOf(variant)) {
                if (tutor::asksABucket(asked.of)) {
                    buckets += std::to_string(bucketOf(Hash::myHash, asked.word, asked.size)) + " ";
                }
            }
            bucketLists.insert(buckets);
        }
        EXPECT_GT(bucketLists.size(), 3u);
    }
}

// Long words of z: under myHash2 their squares wrap to below 0, and 400 z's
// has no bucket at 7 or 14, while 380 z's has bucket 0 at 7 (its dividend
// a multiple of 7) and none at 14. Each student's words have a bucket at
// each size exactly where the teacher's have, and keep the teacher's
// collisions and counts. Letters drawn at random would give a long word a
// sum of about 109.5 a byte, whose square never wraps.
TEST(assignment, aVariantKeepsTheWordsWithNoBucket) {
    const std::string z400(400, 'z'), z380(380, 'z');
    std::vector<Task> tasks;
    for (const std::string& word : {std::string("cat"), z400, std::string("dog"), z380}) {
        tasks.emplace_back(Operation{Operation::Kind::file, word});
    }
    tasks.emplace_back(tutor::Find{z400});
    tasks.emplace_back(Operation{Operation::Kind::remove, z380});
    tasks.emplace_back(tutor::Find{"cat"});
    tasks.emplace_back(Operation{Operation::Kind::grow, {}, tutor::GrowthRule::doubling, false});
    tasks.emplace_back(tutor::Find{z400});
    tasks.emplace_back(Operation{Operation::Kind::file, "act"});
    const Exercise exercise{
        "No bucket",          {7, Hash::myHash2, false, {}, {}}, std::move(tasks), 8072873875426007301u, true,
        tutor::Feedback::each};
    const auto bucketsAt = [](std::string_view word) {
        return std::vector<bool>{hasBucket(bucketOf(Hash::myHash2, word, 7)),
                                 hasBucket(bucketOf(Hash::myHash2, word, 14))};
    };
    ASSERT_EQ(bucketsAt(z400), std::vector<bool>({false, false}));
    ASSERT_EQ(bucketsAt(z380), std::vector<bool>({true, false}));
    const std::vector<std::string> teachers = shapeOf(exercise);
    ASSERT_EQ(teachers[1], "bucket 1 none");
    std::set<std::vector<std::string>> words;
    for (int student = 0; student < 100; ++student) {
        const std::string name = "Student " + std::to_string(student);
        SCOPED_TRACE(name);
        const Exercise variant = tutor::variantFor(exercise, name);
        EXPECT_EQ(shapeOf(variant), teachers);
        for (const std::size_t t : {1, 3}) {
            const std::string_view word = *tutor::taskWord(variant.tasks[t]);
            EXPECT_EQ(word.size(), tutor::taskWord(exercise.tasks[t])->size());
            EXPECT_EQ(bucketsAt(word), bucketsAt(*tutor::taskWord(exercise.tasks[t])));
        }
        words.insert(wordsOf(variant));
    }
    EXPECT_EQ(words.size(), 100u);
}

// Questions are judged against the student's own table, with the
// predictions' slips.
TEST(assignment, anAnswerIsJudgedWithItsSlip) {
    const Exercise variant = tutor::variantFor(lesson(), "Ann Lee");
    const std::vector<tutor::Asked> questions = tutor::questionsOf(variant);
    const tutor::Asked& first = questions[0];
    ASSERT_EQ(first.of, tutor::Predicted::filing);
    const std::int32_t bucket = bucketOf(Hash::myHash, first.word, 7);
    EXPECT_TRUE(tutor::judged(first, Hash::myHash, {false, bucket}).right);
    const tutor::Verdict slipped = tutor::judged(first, Hash::myHash, {false, fold(first.word)});
    EXPECT_FALSE(slipped.right);
    EXPECT_EQ(slipped.slip, "forgot-mod");
    const tutor::Asked& find = questions[5];
    EXPECT_TRUE(tutor::judged(find, Hash::myHash, {false, 2}).right);
    EXPECT_EQ(tutor::judged(find, Hash::myHash, {false, 3}).slip, "off-by-one");
    const tutor::Asked& moved = questions[9];
    EXPECT_EQ(moved.of, tutor::Predicted::growth);
    EXPECT_EQ(moved.size, 14);
}

// With the reduce kind, where a word lands is asked of its hash's value,
// the student's own word's, and judged by the slips of a remainder; the
// counts of keys are asked as ever.
TEST(assignment, aReductionIsAskedOfTheStudentsOwnValue) {
    Exercise exercise = lesson();
    exercise.settings.hash = Hash::sum;
    exercise.settings.predictKind = tutor::PredictKind::reduce;
    const std::vector<tutor::Asked> questions = tutor::questionsOf(tutor::variantFor(exercise, "Ann Lee"));
    const tutor::Asked& first = questions[0];
    EXPECT_EQ(first.sentence,
              "The sum of " + first.word + " is " + std::to_string(sumValue(first.word)) + ". Which bucket at 7?");
    const tutor::Verdict slipped = tutor::judged(first, Hash::sum, {false, sumValue(first.word) / 7});
    EXPECT_FALSE(slipped.right);
    EXPECT_EQ(slipped.slip, "quotient");
    EXPECT_TRUE(tutor::judged(first, Hash::sum, {false, sumValue(first.word) % 7}).right);
    EXPECT_EQ(questions[5].sentence, "How many keys does looking up " + questions[5].word + " compare?");
}

}  // namespace
