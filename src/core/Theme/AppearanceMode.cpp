/*
 * Converts appearance modes to and from their stored text and picks the scheme to draw in.
 * rawValue holds the spellings and fromRawValue searches through it, so the two directions cannot
 * disagree. current and windowSetting read the same key but part ways when nothing is stored: the
 * first gives system, the second windowDefault.
 */
#include "core/Theme/AppearanceMode.hpp"

#include "platform/UserDefaults/UserDefaults.hpp"

namespace vorlo::Appearance {

std::string_view rawValue(AppearanceMode mode) {
    switch (mode) {
        case AppearanceMode::light:
            return "light";
        case AppearanceMode::dark:
            return "dark";
        case AppearanceMode::system:
            break;
    }
    return "system";
}

std::optional<AppearanceMode> fromRawValue(std::string_view raw) {
    // A mode added to the enum must be listed here too, or its text reads back as no mode.
    for (auto mode : {AppearanceMode::system, AppearanceMode::light, AppearanceMode::dark}) {
        if (rawValue(mode) == raw) {
            return mode;
        }
    }
    return std::nullopt;
}

AppearanceMode modeOrSystem(std::string_view raw) {
    return fromRawValue(raw).value_or(AppearanceMode::system);
}

AppearanceMode current(const UserDefaults& defaults) {
    const auto stored = defaults.stringForKey(std::string(settingKey));
    return stored ? modeOrSystem(*stored) : AppearanceMode::system;
}

std::string windowSetting(const UserDefaults& defaults) {
    // Only a stored text counts; a number or a flag under the key is no mode.
    const auto stored = defaults.object(std::string(settingKey));
    if (stored && stored->is_string()) {
        // Handed back as stored, even when the text names no mode.
        return stored->get<std::string>();
    }
    return std::string(windowDefault);
}

ColorScheme resolvedColorScheme(AppearanceMode mode, ColorScheme systemScheme) {
    switch (mode) {
        case AppearanceMode::light:
            return ColorScheme::light;
        case AppearanceMode::dark:
            return ColorScheme::dark;
        case AppearanceMode::system:
            break;
    }
    return systemScheme;
}

}  // namespace vorlo::Appearance
