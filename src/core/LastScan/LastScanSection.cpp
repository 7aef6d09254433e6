/*
 * Turns a section into its name in the saved document and back; the way back compares against the
 * names of the way out, so the two cannot disagree.
 */
#include "core/LastScan/LastScanSection.hpp"

namespace vorlo {

std::string_view rawValue(LastScanSection section) {
    switch (section) {
        case LastScanSection::appCaches:
            return "appCaches";
        case LastScanSection::devTools:
            return "devTools";
        case LastScanSection::simulators:
            return "simulators";
        case LastScanSection::runtimes:
            return "runtimes";
        case LastScanSection::projects:
            return "projects";
        case LastScanSection::apps:
            return "apps";
        case LastScanSection::leftovers:
            return "leftovers";
    }
    // Reached only by a value that is none of the enumerators, so that the function still returns
    // something.
    return "appCaches";
}

std::optional<LastScanSection> lastScanSectionFromRawValue(std::string_view raw) {
    for (LastScanSection section : allLastScanSections) {
        if (rawValue(section) == raw) {
            return section;
        }
    }
    // The comparison is exact, so "Apps" gives nothing.
    return std::nullopt;
}

}  // namespace vorlo
