/*
 * Fails when the hashchain-explain manual page and the program's flag table list different flags.
 */
#include "explain/options.h"

#include <gtest/gtest.h>

#include "reference/manual_reference.h"

namespace {

TEST(options, theManualPageListsTheFlagsOfTheTable) {
    EXPECT_EQ(manualFlags(MANUAL_DIR "/hashchain-explain.1"), listedFlags(explainFlags::table()));
}

}  // namespace
