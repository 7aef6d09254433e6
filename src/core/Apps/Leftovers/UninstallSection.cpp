/*
 * Maps the uninstaller's sections to their stored names, translated labels and symbols through a
 * small constant table, and finds a section again from its stored name.
 */
#include "core/Apps/Leftovers/UninstallSection.hpp"

#include <cstddef>

#include "platform/Bundle/Bundle.hpp"

namespace vorlo {

namespace {

struct Row {
    std::string_view raw;
    const char* label;
    std::string_view symbol;
};

// Rows are found by enum value, so they must keep the order of the enum: leftovers has the value 1
// and takes the second row.
constexpr std::array<Row, 3> rows = {{
    {"installedApps", "Installed Apps", "square.grid.2x2"},
    {"leftovers", "Leftovers", "clock.badge.xmark"},
    {"commandLineTools", "Command-Line Tools", "terminal"},
}};

const Row& row(UninstallSection section) {
    return rows[static_cast<std::size_t>(section)];
}

}  // namespace

std::string_view rawValue(UninstallSection section) {
    return row(section).raw;
}

// Compares exactly and gives nullopt for an unknown name. It walks the list of all sections, so a
// section absent from that list would not be found.
std::optional<UninstallSection> uninstallSectionFromRawValue(std::string_view raw) {
    for (UninstallSection section : allUninstallSections) {
        if (row(section).raw == raw) {
            return section;
        }
    }
    return std::nullopt;
}

std::string label(UninstallSection section) {
    return Bundle::localizedString(row(section).label);
}

std::string_view symbolName(UninstallSection section) {
    return row(section).symbol;
}

}  // namespace vorlo
