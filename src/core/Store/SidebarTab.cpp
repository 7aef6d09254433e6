/*
 * Answers lookups about sidebar tabs from one constant table: a tab's value indexes its row
 * directly, while turning text back into a tab searches the rows.
 */
#include "core/Store/SidebarTab.hpp"

#include <array>

#include "platform/Bundle/Bundle.hpp"

namespace vorlo {

namespace {

struct TabRow {
    SidebarTab tab;
    std::string_view raw;
    std::string_view icon;
    std::uint32_t light;
    std::uint32_t dark;
};

// Rows must stand in the enumerators' order, since tabRow picks them by position: devTools has
// value 4 and reads the fifth row.
constexpr std::array<TabRow, 8> kTabs = {{
    {SidebarTab::overview, "Overview", "square.grid.2x2", 0x6745BF, 0xC5ACFF},
    {SidebarTab::appCaches, "App Caches", "internaldrive", 0x087977, 0x62DACE},
    {SidebarTab::browserCaches, "Browser Caches", "globe", 0x806018, 0xF4D175},
    {SidebarTab::protection, "Protection", "shield", 0x297046, 0x87E3A3},
    {SidebarTab::devTools, "Developer Tools", "hammer", 0x225DB0, 0x8CB8FF},
    {SidebarTab::largeFiles, "Large Files", "tray.full", 0x9B500C, 0xFFC27C},
    {SidebarTab::uninstaller, "App Uninstaller", "trash", 0xAC346A, 0xFFA4D1},
    {SidebarTab::settings, "Settings", "gearshape", 0x405486, 0xAABCEF},
}};

const TabRow& tabRow(SidebarTab tab) {
    return kTabs[static_cast<std::size_t>(tab)];
}

}  // namespace

std::string_view rawValue(SidebarTab tab) {
    return tabRow(tab).raw;
}

// Case counts: "Large Files" gives largeFiles, "large files" gives nullopt.
std::optional<SidebarTab> tabFromRawValue(std::string_view raw) {
    for (const auto& row : kTabs) {
        if (row.raw == raw) {
            return row.tab;
        }
    }
    return std::nullopt;
}

const std::vector<SidebarTab>& allTabs() {
    // Built on the first call and kept until the program exits, so the returned reference stays
    // valid.
    static const std::vector<SidebarTab> tabs = [] {
        std::vector<SidebarTab> all;
        for (const auto& row : kTabs) {
            all.push_back(row.tab);
        }
        return all;
    }();
    return tabs;
}

const std::vector<SidebarTab>& keyboardTabs() {
    using Tab = SidebarTab;
    // Listed by hand, so a row added to kTabs does not appear here by itself.
    static const std::vector<Tab> tabs = {Tab::overview, Tab::appCaches, Tab::devTools,
                                          Tab::largeFiles, Tab::uninstaller};
    return tabs;
}

std::string displayName(SidebarTab tab) {
    // The raw value is also the translation key, so rewording it in kTabs changes this lookup as
    // well as what tabFromRawValue accepts.
    return Bundle::localizedString(std::string(rawValue(tab)));
}
std::string_view icon(SidebarTab tab) {
    return tabRow(tab).icon;
}
std::uint32_t tintLight(SidebarTab tab) {
    return tabRow(tab).light;
}
std::uint32_t tintDark(SidebarTab tab) {
    return tabRow(tab).dark;
}

}  // namespace vorlo
