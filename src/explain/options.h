// hashchain-explain's command line: its flags, each defined once, from
// which the command line is read and the help drawn.
#pragma once

#include <cstdint>
#include <vector>

#include "core/cli.h"

namespace explainFlags {

// The size a word is explained at without -n.
constexpr std::int32_t defaultSize = 10;

enum Id : int { sizes, hash, help, version };

// The table, in the help's order.
const std::vector<cli::Flag>& table();

}  // namespace explainFlags
