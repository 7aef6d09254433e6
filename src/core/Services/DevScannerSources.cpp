#include "core/Services/DevScannerSources.hpp"

// The old-tool and test-browser policies join the scan with their own files.
// Until then the scan offers none of their rows (the cautious answer: what is
// not shown cannot be cleaned) and knows no NDK row.
namespace vorlo::DevScannerSources {

std::vector<ToolDefinition> oldToolVersionDefinitions(const std::string&,
                                                      std::chrono::system_clock::time_point) {
    return {};
}

std::vector<ToolDefinition> playwrightBuildDefinitions(const std::string&, ScanAccess,
                                                       std::chrono::system_clock::time_point) {
    return {};
}

std::optional<std::string> ndkVersion(const std::string&) {
    return std::nullopt;
}

}  // namespace vorlo::DevScannerSources
