/*
 * Sums both lists afresh on each call, so the total follows any change to them and is 0 for an
 * empty result.
 */
#include "core/CommandLineTools/CommandLineToolScanResult.hpp"

namespace vorlo {

std::int64_t CommandLineToolScanResult::totalBytes() const {
    std::int64_t total = 0;
    for (const StandaloneCommandLineTool& tool : standalone) {
        total += tool.sizeBytes;
    }
    for (const PackageManagerTool& tool : managed) {
        total += tool.sizeBytes;
    }
    return total;
}

}  // namespace vorlo
