#pragma once

// What the developer scan asks of the old-tool and test-browser policies.
// Kept in one place so the scanner's own files read as its rules.

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "core/Models/ToolDefinition.hpp"
#include "core/Services/ScanAccess.hpp"

namespace vorlo::DevScannerSources {

// The old-tool families (install leftovers, old downloads, Android NDKs and
// system images, old Figma profiles), with no Android context.
std::vector<ToolDefinition> oldToolVersionDefinitions(const std::string& home,
                                                      std::chrono::system_clock::time_point now);

// The unused test-browser builds.
std::vector<ToolDefinition> playwrightBuildDefinitions(const std::string& home, ScanAccess access,
                                                       std::chrono::system_clock::time_point now);

// The version an "Android NDK <version>" row label names, or nothing.
std::optional<std::string> ndkVersion(const std::string& label);

}  // namespace vorlo::DevScannerSources
