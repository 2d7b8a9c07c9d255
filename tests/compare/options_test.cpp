#include "compare/options.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <new>

#include "reference/manual_reference.h"

namespace {

// Options made in memory that held other bytes before.
struct OptionsOver {
    explicit OptionsOver(unsigned char earlier) {
        std::memset(storage, earlier, sizeof storage);
        options = new (storage) Options;
    }
    ~OptionsOver() { std::destroy_at(options); }
    OptionsOver(const OptionsOver&) = delete;
    OptionsOver& operator=(const OptionsOver&) = delete;

    alignas(Options) unsigned char storage[sizeof(Options)];
    Options* options;
};

// Every option has a default of its own: none is left to whatever the
// memory held, as a run made without the command line would read it.
TEST(options, everyOptionHasItsDefault) {
    const OptionsOver zeros(0x00), ones(0xFF);
    EXPECT_EQ(*zeros.options, *ones.options);
}

TEST(options, theManualPageListsTheFlagsOfTheTable) {
    EXPECT_EQ(manualFlags(MANUAL_DIR "/hashchain-compare.1"), listedFlags(compareFlags::table()));
}

}  // namespace
