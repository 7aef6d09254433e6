#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/Theme/ColorPair.hpp"

namespace vorlo {

class UserDefaults;

// The appearance the user pinned in Settings, stored as text under
// "appearance.mode".
enum class AppearanceMode { system, light, dark };

namespace Appearance {

inline constexpr std::string_view settingKey = "appearance.mode";
// What the window applies while nothing is stored.
inline constexpr std::string_view windowDefault = "dark";

// "system", "light" or "dark".
std::string_view rawValue(AppearanceMode mode);
// The mode whose raw value is exactly `raw` (case matters), or nothing.
std::optional<AppearanceMode> fromRawValue(std::string_view raw);
// A stored text that names no mode counts as `system`.
AppearanceMode modeOrSystem(std::string_view raw);

// `AppearanceMode.current`: the stored mode, `system` when nothing (or no
// known mode) is stored.
AppearanceMode current(const UserDefaults& defaults);
// The window's setting: the stored text, "dark" while nothing is stored.
std::string windowSetting(const UserDefaults& defaults);

// The scheme a mode draws in; `system` takes the desktop's own.
ColorScheme resolvedColorScheme(AppearanceMode mode, ColorScheme systemScheme);

}  // namespace Appearance
}  // namespace vorlo
