#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorlo {

// The window's sidebar tabs, in sidebar order.
enum class SidebarTab {
    overview,
    appCaches,
    browserCaches,
    protection,
    devTools,
    largeFiles,
    uninstaller,
    settings
};

std::string_view rawValue(SidebarTab tab);
std::optional<SidebarTab> tabFromRawValue(std::string_view raw);
const std::vector<SidebarTab>& allTabs();
// The tabs the app's menu offers with number shortcuts.
const std::vector<SidebarTab>& keyboardTabs();
std::string displayName(SidebarTab tab);
// The symbol name of the tab's icon.
std::string_view icon(SidebarTab tab);
// 24-bit RGB in light and dark appearance.
std::uint32_t tintLight(SidebarTab tab);
std::uint32_t tintDark(SidebarTab tab);

}  // namespace vorlo
