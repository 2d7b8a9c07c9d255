// hashchain's command line: its flags, each defined once, from which the
// command line is read and the help drawn.
#pragma once

#include <vector>

#include "core/cli.h"

namespace hashchainFlags {

enum Id : int { hash, help, version };

// The table, in the help's order.
const std::vector<cli::Flag>& table();

}  // namespace hashchainFlags
