#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace vorlo {

// The lists the last-scan snapshot keeps, one section each.
enum class LastScanSection { appCaches, devTools, simulators, runtimes, projects, apps, leftovers };

// Every section, in declaration order (the order sections are saved, restored
// and confirmed in).
inline constexpr std::array<LastScanSection, 7> allLastScanSections = {
    LastScanSection::appCaches, LastScanSection::devTools, LastScanSection::simulators,
    LastScanSection::runtimes,  LastScanSection::projects, LastScanSection::apps,
    LastScanSection::leftovers};

// The case name, which is also the section's key in the file.
std::string_view rawValue(LastScanSection section);
std::optional<LastScanSection> lastScanSectionFromRawValue(std::string_view raw);

}  // namespace vorlo
