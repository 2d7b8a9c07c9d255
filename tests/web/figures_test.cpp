#include "web/figures.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "web/comparison.h"

namespace {

using web::Session;

// What hashchain-compare --csv -n N --hash=H writes of text, as its one row
// of cells by column.
std::map<std::string, std::string> csvOf(const std::string& text, std::int32_t n, Hash hash) {
    web::Comparison comparison;
    comparison.readText(text);
    const web::Measured measured = comparison.measure(std::to_string(n), hashName(hash), 80);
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
        for (const std::string& op : row.ops) {
            if (op == "+") {
                session.grow();
            } else if (op.front() == '-') {
                session.remove(op.substr(1));
            } else {
                session.file(op);
            }
        }
        const web::Figures figures = web::figuresOf(session);
        if (session.filed() + session.notFiled() == 0) {
            for (const web::Figure& figure : figures.figures) {
                EXPECT_EQ(figure.shown.find("-0"), std::string::npos) << figure.name;
            }
            continue;
        }
        const std::map<std::string, std::string> csv = csvOf(heldWords(session), session.size(), row.hash);
        for (const web::Figure& figure : figures.figures) {
            if (csv.count(figure.name) == 0) continue;  // a figure the CSV has not, as colliding pairs
            EXPECT_EQ(figure.value, csv.at(figure.name)) << figure.name;
        }
    }
}

}  // namespace
