/*
 * Pins text layout by comparing whole lines, so a moved space or break fails. Loose text goes
 * through wrap and paragraph; the other tests add panels to a PanelTable and ask for its lines at
 * widths on either side of a change in layout. The table keeps its mode: lines() groups panels
 * differently once band() has been called.
 */
#include "core/layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(layout, wrapBreaksBetweenChunksThenAtSpaces) {
    struct Case {
        std::vector<std::string> chunks;
        std::size_t width, indent;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {{"a b", "c"}, 10, 0, {"a b c"}},
        {{"best one,", "worst two"}, 12, 2, {"best one,", "  worst two"}},
        {{"x", "a chunk too wide for one line"}, 12, 2, {"x a chunk", "  too wide", "  for one", "  line"}},
        {{"short", std::string(20, 'w'), "end"}, 10, 0, {"short", std::string(20, 'w'), "end"}},  // never broken
        {{}, 10, 0, {""}},
    };
    for (const Case& c : cases) {
        // The label reads the first expected line, so a case must list at least one, even for no
        // chunks.
        EXPECT_EQ(wrap(c.chunks, c.width, c.indent), c.lines) << c.lines.front();
    }
    const std::vector<std::string> given = {"one two three", "four"};
    EXPECT_EQ(paragraph(given, 13), given);  // kept as given while each line fits
    // "one two three" is 13 wide, so at 12 the text is packed anew and "three" moves down to join
    // "four".
    EXPECT_EQ(paragraph(given, 12), (std::vector<std::string>{"one two", "three four"}));
}

TEST(layout, panelsStandSideBySideWhileTheyFitElseOneUnderAnother) {
    PanelTable table("n", {"1", "2"});
    table.add({"  a", {"  10", "  20"}, {1.0, 0.5}});
    table.add({"  b", {"  30", "  40"}, {}});
    EXPECT_TRUE(table.fitsSideBySide(9));
    // The columns take 1 + 4 + 4 = 9, and the 4 left over go to the bars: 1.0 draws four marks,
    // 0.5 two.
    EXPECT_EQ(table.lines(13), (std::vector<std::string>{"n  a       b", "1  10####  30", "2  20##    40"}));
    EXPECT_FALSE(table.fitsSideBySide(8));
    // Stacked, the first panel has 8 - 5 = 3 for its bars, and half of that, 1.5, is drawn as two
    // marks.
    EXPECT_EQ(table.lines(8), (std::vector<std::string>{"n  a", "1  10###", "2  20##", "", "n  b", "1  30", "2  40"}));
}

TEST(layout, bandedPanelsStandAsManyToABandAsFit) {
    PanelTable table("n", {"1"});
    for (const char* name : {"  a", "  b", "  c"}) table.add({name, {"  10"}, {}});
    EXPECT_EQ(table.lines(9), (std::vector<std::string>{"n  a", "1  10", "", "n  b", "1  10", "", "n  c", "1  10"}));
    table.band();
    // Two panels fill 1 + 4 + 4 = 9 exactly; the third starts a new band with the size column
    // repeated.
    EXPECT_EQ(table.lines(9), (std::vector<std::string>{"n  a   b", "1  10  10", "", "n  c", "1  10"}));
    EXPECT_EQ(table.lines(13), (std::vector<std::string>{"n  a   b   c", "1  10  10  10"}));
}

// A header that fills its column up to a word never runs into one that
// begins the next: a space stands between them, in the next column, side
// by side and in bands alike.
TEST(layout, headersNeverRunTogether) {
    PanelTable table("size", {"   1", "  97"});
    table.add({"reach", {"    1", "   49"}, {}});
    // The texts alone take 4 + 5 = 9; the space between the headers makes it 10.
    EXPECT_FALSE(table.fitsSideBySide(9));
    EXPECT_TRUE(table.fitsSideBySide(10));
    EXPECT_EQ(table.lines(10), (std::vector<std::string>{"size reach", "   1     1", "  97    49"}));

    PanelTable words("n", {"1"});
    words.add({"a", {"2"}, {}});
    words.add({"b", {"2"}, {}});
    words.add({"  c", {"  2"}, {}});
    // 1 + 2 + 2 + 3 = 8: a and b each gain a space, while c brings its own.
    EXPECT_TRUE(words.fitsSideBySide(8));
    EXPECT_EQ(words.lines(8), (std::vector<std::string>{"n a b  c", "1 2 2  2"}));
    words.band();
    EXPECT_EQ(words.lines(5), (std::vector<std::string>{"n a b", "1 2 2", "", "n  c", "1  2"}));
}

}  // namespace
