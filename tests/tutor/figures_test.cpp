#include "tutor/figures.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tutor/comparison.h"
#include "tutor/steps.h"

namespace {

using tutor::Session;

// A typed operation: a word to file, "-word" to delete, "+" to grow.
void apply(Session& session, const std::string& op) {
    if (op == "+") {
        session.grow();
    } else if (op.front() == '-') {
        session.remove(op.substr(1));
    } else {
        session.file(op);
    }
}

// What hashchain-compare --csv -n N --hash=H writes of text, as its one row
// of cells by column.
std::map<std::string, std::string> csvOf(const std::string& text, std::int32_t n, Hash hash) {
    tutor::Comparison comparison;
    comparison.readText(text);
    const tutor::Measured measured = comparison.measure(std::to_string(n), hashName(hash), 80);
    EXPECT_EQ(measured.problem, "");
    std::istringstream lines(measured.csv);
    std::string header, row;
    std::getline(lines, header);
    std::getline(lines, row);
    std::map<std::string, std::string> cells;
    std::istringstream names(header), values(row);
    for (std::string name, value; std::getline(names, name, ',');) {
        std::getline(values, value, ',');
        cells[name] = value;
    }
    return cells;
}

// The words a session's table holds, each as often as its count, and those
// with no bucket.
std::string heldWords(const Session& session) {
    std::string text;
    for (std::int32_t b = 0; b < session.size(); ++b) {
        for (const auto& entry : session.bucket(b).entries) {
            for (std::int64_t i = 0; i < entry.count; ++i) text.append(entry.key).push_back(' ');
        }
    }
    for (const std::string& word : session.unfiled()) text.append(word).push_back(' ');
    return text;
}

// The table's figures are hashchain-compare's of the words it holds, at its
// size: after filings, deletes and growths, and empty.
TEST(figures, theTablesFiguresAreHashchainComparesOfTheWordsItHolds) {
    struct Row {
        const char* name;
        std::int32_t size;
        Hash hash;
        std::vector<std::string> ops;  // a word to file, "-word" to delete, "+" to grow
    };
    const std::vector<Row> rows = {
        {"the worked example", 3, Hash::myHash, {"cat", "dog", "act", "cat", "cat"}},
        {"a negative index among them", 10, Hash::myHash2, {"cat", "act", std::string(400, 'z'), "dog"}},
        {"deletes", 7, Hash::poly31, {"a", "b", "a", "c", "-a", "-b", "-nothing"}},
        {"a growth", 4, Hash::fnv1a, {"a", "b", "c", "d", "e", "+", "f"}},
        {"one word, deleted", 5, Hash::myHash, {"a", "-a"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Session session(row.size, row.hash);
        for (const std::string& op : row.ops) apply(session, op);
        const tutor::Figures figures = tutor::figuresOf(session);
        if (session.filed() + session.notFiled() == 0) {
            for (const tutor::Figure& figure : figures.figures) {
                EXPECT_EQ(figure.shown.find("-0"), std::string::npos) << figure.name;
            }
            continue;
        }
        const std::map<std::string, std::string> csv = csvOf(heldWords(session), session.size(), row.hash);
        for (const tutor::Figure& figure : figures.figures) {
            if (csv.count(figure.name) == 0) continue;  // a figure the CSV has not, as colliding pairs
            EXPECT_EQ(figure.value, csv.at(figure.name)) << figure.name;
        }
    }
}

// Each figure's value, by its name.
std::map<std::string, std::string> valuesOf(const tutor::Figures& figures) {
    std::map<std::string, std::string> values;
    for (const tutor::Figure& figure : figures.figures) values[figure.name] = figure.value;
    return values;
}

// The figures of the words of text at n under hash, as the page measures a
// table that holds them.
std::map<std::string, std::string> figuresOfWords(const std::string& text, std::int32_t n, Hash hash) {
    Session session(n, hash);
    session.queue(text);
    while (session.applyNext()) {
    }
    return valuesOf(tutor::figuresOf(session));
}

// A load is named by what it counts: the figures' distinct keys per bucket.
TEST(figures, theLoadIsDistinctKeysPerBucket) {
    Session session(2, Hash::myHash);
    for (const char* word : {"a", "b", "a", "c"}) session.file(word);  // "a" a head twice: 4 nodes, 3 keys
    const tutor::Figures figures = tutor::figuresOf(session);
    EXPECT_EQ(figures.figures.front().name, "load");
    EXPECT_EQ(figures.figures.front().shown, "1.50 distinct keys per bucket");
}

// At each step of the last operation the figures are those of the table
// the step draws: before the operation until the step that changes it,
// after it from then on, and during a growth drawn whole, the old table up
// to the step that makes the new size, then the new one with the nodes
// moved so far.
TEST(figures, eachStepsFiguresAreThoseOfTheTableItDraws) {
    struct Row {
        const char* name;
        std::int32_t size;
        Hash hash;
        std::vector<std::string> ops;  // as figures' first test has them; the last is played
        const char* growAt;            // a load factor, or nullptr
    };
    const std::string far(400, 'z');  // no bucket under myHash2 at 10 or 20
    const std::vector<Row> rows = {
        {"a filing", 7, Hash::myHash, {"cat", "dog", "act"}, nullptr},
        {"a filing of no bucket", 10, Hash::myHash2, {"cat", far}, nullptr},
        {"a delete", 3, Hash::myHash, {"cat", "dog", "act", "-cat"}, nullptr},
        {"a growth", 10, Hash::myHash2, {"cat", "act", far, "dog", "+"}, nullptr},
        {"a filing that grows the table", 2, Hash::myHash, {"a", "b", "c"}, "1"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::string why;
        Session session(row.size, row.hash), before(row.size, row.hash);
        for (std::size_t i = 0; i < row.ops.size(); ++i) {
            if (i + 1 == row.ops.size() && row.growAt != nullptr) {
                session.growAs({tutor::loadFactorOf(row.growAt, why), tutor::GrowthRule::doubling});
            }
            apply(session, row.ops[i]);
            if (i + 1 < row.ops.size()) apply(before, row.ops[i]);
        }
        const tutor::Played played = tutor::stepsOfLast(session);
        const std::map<std::string, std::string> then = valuesOf(tutor::figuresOf(before));
        const std::map<std::string, std::string> now = valuesOf(tutor::figuresOf(session));
        EXPECT_EQ(valuesOf(tutor::figuresAtStep(session, -1)), then);
        EXPECT_EQ(valuesOf(tutor::figuresAtStep(session, static_cast<int>(played.steps.size()) - 1)), now);
        for (std::size_t at = 0; at < played.steps.size(); ++at) {
            const tutor::Step& step = played.steps[at];
            SCOPED_TRACE(step.sentence);
            const std::map<std::string, std::string> shown =
                valuesOf(tutor::figuresAtStep(session, static_cast<int>(at)));
            if (played.moves.empty()) {
                EXPECT_EQ(shown, step.applied ? now : then);
            } else if (!step.grown) {
                // The old table, the word filed in it once its step has come.
                Session old(row.size, row.hash);
                for (std::size_t i = 0; i + (step.applied ? 0 : 1) < row.ops.size(); ++i) apply(old, row.ops[i]);
                EXPECT_EQ(shown, valuesOf(tutor::figuresOf(old)));
            } else {
                // The new table: the words with no bucket before, and the nodes moved so far.
                std::string moved;
                for (const std::string& word : before.unfiled()) moved += word + " ";
                for (std::size_t m = 0; m < step.moved; ++m) {
                    for (std::int64_t c = 0; c < played.moves[m].val; ++c) moved += played.moves[m].key + " ";
                }
                EXPECT_EQ(shown, figuresOfWords(moved, played.sizeAfter, row.hash));
            }
        }
    }
}

}  // namespace
