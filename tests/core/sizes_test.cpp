/*
 * Holds the size-list notation to fixed tables of text and values. parseSizeList either yields the
 * sizes or leaves a reason in the caller's string, and each row expects one outcome or the other.
 * The last test joins what sizeListItems writes and parses it again, so the writer and the reader
 * of the notation must agree.
 */
#include "core/sizes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// An empty why marks a row that must be accepted; when it is set, count and first are not looked
// at.
struct SizeListCase {
    std::string list;
    std::size_t count;                // of sizes, when accepted
    std::vector<std::int32_t> first;  // the first sizes, when accepted
    std::string why;                  // when rejected
};

// The cap counts sizes over the whole list, not per item: 1-50000,50001-100000 reaches 100000, so
// the 7 after it is one too many.
const std::vector<SizeListCase> sizeListCases = {
    {"10", 1, {10}, ""},
    {"97,100,128-131", 6, {97, 100, 128, 129, 130, 131}, ""},
    {"5-5,3,3", 3, {5, 3, 3}, ""},
    {"007", 1, {7}, ""},
    {"2147483646-2147483647", 2, {2147483646, 2147483647}, ""},
    {"1-100000", 100000, {1, 2, 3}, ""},  // exactly the cap
    {"99990-100000,7", 12, {99990, 99991}, ""},
    {"", 0, {}, "empty item"},
    {"1,,2", 0, {}, "empty item"},
    {"4,", 0, {}, "empty item"},
    {"0", 0, {}, "'0' is not a size from 1 to 2147483647"},
    {"0-3", 0, {}, "'0' is not a size from 1 to 2147483647"},
    {"-5", 0, {}, "'-5' is negative: sizes are from 1 to 2147483647"},
    {"2147483648", 0, {}, "'2147483648' is not a size from 1 to 2147483647"},
    {"1-99999999999999999999", 0, {}, "'99999999999999999999' is not a size from 1 to 2147483647"},
    {"abc", 0, {}, "'abc' is not a whole number nor a range A-B"},
    {"+5", 0, {}, "'+5' is not a whole number nor a range A-B"},
    {" 5", 0, {}, "' 5' is not a whole number nor a range A-B"},
    {"1.5", 0, {}, "'1.5' is not a whole number nor a range A-B"},
    {"5-", 0, {}, "'5-' is not a whole number nor a range A-B"},
    {"1-2-3", 0, {}, "'1-2-3' is not a whole number nor a range A-B"},
    {"9-3", 0, {}, "range '9-3' ends below its start"},
    {"1-100001", 0, {}, "more than 100000 sizes"},
    {"1-50000,50001-100000,7", 0, {}, "more than 100000 sizes"},
    {"1-2147483647", 0, {}, "more than 100000 sizes"},
};

TEST(sizeList, acceptsWholeNumbersAndRangesRejectsTheRest) {
    for (const SizeListCase& c : sizeListCases) {
        SCOPED_TRACE("'" + c.list + "'");
        std::string why;
        const auto sizes = parseSizeList(c.list, why);
        if (!c.why.empty()) {
            EXPECT_FALSE(sizes);
            EXPECT_EQ(why, c.why);
            continue;
        }
        // Fatal, because the checks below dereference sizes; the rows after a failing one are then
        // not tried.
        ASSERT_TRUE(sizes) << why;
        EXPECT_EQ(sizes->size(), c.count);
        // Compares a prefix only, so the row of 100000 sizes lists just three; first must not hold
        // more values than count.
        EXPECT_TRUE(std::equal(c.first.begin(), c.first.end(), sizes->begin()));
    }
}

TEST(sizeList, messageShowsAtMost60BytesOfTheList) {
    const std::string sixty(60, '7');
    EXPECT_EQ(invalidSizeList("ten", "why"), "invalid size list 'ten': why");
    EXPECT_EQ(invalidSizeList(sixty, "why"), "invalid size list '" + sixty + "': why");
    // The 61st byte is dropped, and the dots stand outside the closing quote, apart from the
    // list's own text.
    EXPECT_EQ(invalidSizeList(sixty + "9", "why"), "invalid size list '" + sixty + "'...: why");
}
// A run of three or more sizes ascending by one is written as a range, and
// the items, joined by commas, read back as the same sizes.
TEST(sizeList, itemsWriteARunAsARangeAndReadBackAsTheSizes) {
    std::vector<std::int32_t> hundredThousand(100000);
    for (std::size_t i = 0; i < hundredThousand.size(); ++i) hundredThousand[i] = static_cast<std::int32_t>(i + 1);
    // In 5,3,3,4,5 the repeated 3 breaks the run, so the first 3 stands alone and the second
    // starts 3-5.
    const std::vector<std::pair<std::vector<std::int32_t>, std::vector<std::string>>> cases = {
        {{10}, {"10"}},
        {{97, 98}, {"97", "98"}},
        {{97, 98, 99, 100, 128}, {"97-100", "128"}},
        {{5, 3, 3, 4, 5}, {"5", "3", "3-5"}},
        {{1, 2, 4, 8}, {"1", "2", "4", "8"}},
        {{2147483645, 2147483646, 2147483647}, {"2147483645-2147483647"}},
        {hundredThousand, {"1-100000"}},
    };
    for (const auto& [sizes, items] : cases) {
        EXPECT_EQ(sizeListItems(sizes), items);
        std::string list, why;
        for (const std::string& item : items) list += (list.empty() ? "" : ",") + item;
        EXPECT_EQ(parseSizeList(list, why), sizes) << list;
    }
    // Kept out of the table because no items join to an empty list, which parseSizeList rejects.
    EXPECT_TRUE(sizeListItems({}).empty());
}
}  // namespace
