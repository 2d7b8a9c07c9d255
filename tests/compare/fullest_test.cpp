/*
 * Checks that the fullest buckets come out by count of distinct keys, and that handing those lists
 * back with the same keys and values recovers the words in each.
 */
#include "compare/fullest.h"

#include <gtest/gtest.h>

#include <array>
#include <string_view>
#include <vector>

#include "compare/helpers.h"
#include "compare/keyset.h"

namespace {

TEST(fullest, fullestFirstTiesToTheLowerBucketWithTheirWordsInTheOrderRead) {
    KeySet keys;
    for (const char* word : {"cat", "dog", "act", "tac", "cat", "cat"}) keys.add(word);
    const KeyValues values = keyValues(keys, defaultHashes, true);
    // myHash at 4: dog and tac in bucket 0, act in 1, cat in 3.
    EXPECT_EQ(fullestOf(values, Hash::myHash, 4, 2), (std::vector<BucketKeys>{{0, 2}, {1, 1}}));
    // Asking for 10 yields three entries, as bucket 2 is empty and left out.
    const std::vector<BucketKeys> all = fullestOf(values, Hash::myHash, 4, 10);
    EXPECT_EQ(all, (std::vector<BucketKeys>{{0, 2}, {1, 1}, {3, 1}}));
    // Counted by sorting, at a size far above the keys: the anagrams' one bucket first.
    const std::vector<BucketKeys> large = fullestOf(values, Hash::myHash2, 2147483647, 5);
    // Both squares are below the size, so each is its own bucket: 315 * 315 and 317 * 317.
    EXPECT_EQ(large, (std::vector<BucketKeys>{{99225, 3}, {100489, 1}}));
    const std::vector<std::vector<FullBucket>> atFour =
        withWords(keys, values, 4, defaultHashes, {all, fullestOf(values, Hash::myHash2, 4, 1)});
    ASSERT_EQ(atFour[0].size(), 3u);
    EXPECT_EQ(atFour[0][0].words, (std::vector<std::string_view>{"dog", "tac"}));
    EXPECT_EQ(atFour[0][2].words, (std::vector<std::string_view>{"cat"}));
    // Both squares leave 1 modulo 4, so all four keys share bucket 1.
    EXPECT_EQ(atFour[1][0].words, (std::vector<std::string_view>{"cat", "dog", "act", "tac"}));
    // Lists match hashes by position; the empty one holds myHash's place.
    const std::vector<std::vector<FullBucket>> atLargest =
        withWords(keys, values, 2147483647, defaultHashes, {std::vector<BucketKeys>{}, large});
    EXPECT_EQ(atLargest[1][0].words, (std::vector<std::string_view>{"cat", "act", "tac"}));
}

}  // namespace
