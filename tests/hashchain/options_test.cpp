/*
 * Holds the hashchain manual page to the flags in the program's own table.
 */
#include "hashchain/options.h"

#include <gtest/gtest.h>

#include "reference/manual_reference.h"

namespace {

TEST(options, theManualPageListsTheFlagsOfTheTable) {
    EXPECT_EQ(manualFlags(MANUAL_DIR "/hashchain.1"), listedFlags(hashchainFlags::table()));
}

}  // namespace
