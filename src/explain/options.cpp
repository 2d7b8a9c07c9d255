/*
 * Builds the flag table once, on the first call, and gives each caller a reference to that same
 * vector.
 */
#include "explain/options.h"

#include "core/format.h"
#include "core/sizes.h"

namespace explainFlags {

const std::vector<cli::Flag>& table() {
    static const std::vector<cli::Flag> flags = {
        sizesFlag(sizes, "explain at", decimal(defaultSize)),
        cli::hashesFlag(hash, "explain"),
        cli::helpFlag(help),
        cli::versionFlag(version),
    };
    return flags;
}

}  // namespace explainFlags
