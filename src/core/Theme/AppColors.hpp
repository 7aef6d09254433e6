#pragma once

#include <string_view>
#include <vector>

#include "core/Theme/ColorPair.hpp"

namespace vorlo {

// One named colour of a palette table.
struct NamedColor {
    std::string_view name;
    ColorPair color;
};

// A linear gradient of evenly spaced stops, drawn from `start` to `end`.
struct NamedGradient {
    enum class Direction { leadingToTrailing, topLeadingToBottomTrailing };
    std::string_view name;
    std::vector<ColorPair> stops;
    Direction direction = Direction::leadingToTrailing;
};

// The app's palette. Each member is a light/dark pair; the tables list them in
// declaration order, so the app can hand the whole palette to its views at once.
namespace AppColors {

inline constexpr ColorPair textPrimary = Color(0x1D1931, 0xFCFAFF);
inline constexpr ColorPair textSecondary = Color(0x494B5D, 0xCACCD8);
inline constexpr ColorPair textTertiary = Color(0x55596D, 0xA9ADBE);
inline constexpr ColorPair surfaceBase = Color(0xFFF2F7, 0x21121B);
// Dark: the tinted body of the other tabs, not pure black, so Browser Caches
// does not stand out as the one untinted page.
inline constexpr ColorPair browserCleanupSurface = Color(0xE3F1D9, 0x21121B);
inline constexpr ColorPair fileCleanupSurface = Color(0xF9E6EF, 0x2A1824);
// Dark: a card a shade above the tinted body, never a pure black hole in it.
inline constexpr ColorPair surfaceCard = Color(0xFFFFFF, 0x2A1824);
inline constexpr ColorPair surfaceRaised = Color(0xFFFFFF, 0x20212B);
inline constexpr ColorPair surfaceCardHover = Color(0xF0F0FA, 0x1D1F2B);
inline constexpr ColorPair fillSecondary = Color(0xE9E9FD, 0x2A2D50);
inline constexpr ColorPair fillSecondaryHover = Color(0xE8E6E2, 0x2F2E2C);
inline constexpr ColorPair fillSecondaryPressed = Color(0xDFDCD8, 0x373533);
inline constexpr ColorPair borderSubtle = Color(0xE0E1ED, 0x272936);
inline constexpr ColorPair borderStrong = Color(0xD5D2CD, 0x3D3B38);
inline constexpr ColorPair actionPrimary = Color(0x571CC0, 0xD99DFF);
inline constexpr ColorPair actionPrimaryHover = Color(0x6720D0, 0xE6BAFF);
inline constexpr ColorPair actionPrimaryPressed = Color(0x4D149B, 0xBB79EE);
inline constexpr ColorPair onActionPrimary = Color(0xFFFFFF, 0x171615);
inline constexpr ColorPair actionDestructive = Color(0xD1312A, 0xD9372D);
inline constexpr ColorPair actionDestructiveHover = Color(0xBC2B25, 0xE2453B);
inline constexpr ColorPair actionDestructivePressed = Color(0xA92620, 0xC4302A);
inline constexpr ColorPair statusSafeText = Color(0x1F7A35, 0x5FD36B);
inline constexpr ColorPair statusSafeFill = Color(0xE6F4EA, 0x1B2E22);
inline constexpr ColorPair statusCheckText = Color(0x8A5300, 0xF2B84B);
inline constexpr ColorPair statusCheckFill = Color(0xFAEEDA, 0x332910);
inline constexpr ColorPair statusDangerText = Color(0xB4302A, 0xF47468);
inline constexpr ColorPair statusDangerFill = Color(0xFBE8E5, 0x321B19);
inline constexpr ColorPair statusUnsureText = Color(0x5A5853, 0xA9A6A0);
inline constexpr ColorPair statusUnsureFill = Color(0xEFEDEA, 0x282725);
// Black at 38 % in both appearances: the dimming layer behind overlays.
inline constexpr ColorPair scrim = FixedColor(0x000000, 0.38);
inline constexpr ColorPair accentCelebrate = Color(0xD18F00, 0xFFC70D);

// The tint of primary controls (checkboxes of the list views).
inline constexpr ColorPair controlAccent = actionPrimary;

namespace Chart {
inline constexpr ColorPair appCaches = Color(0x56B4E9, 0x6CC3F0);
inline constexpr ColorPair devTools = Color(0x0072B2, 0x3A94D0);
inline constexpr ColorPair largeFiles = Color(0xE69F00, 0xF0B020);
inline constexpr ColorPair apps = Color(0xD55E00, 0xE8772A);
inline constexpr ColorPair leftovers = Color(0xCC79A7, 0xDA93BA);
inline constexpr ColorPair appCachesTile = Color(0x3399D3, 0x3A9BD5);
inline constexpr ColorPair devToolsTile = Color(0x0072B2, 0x1E78BA);
inline constexpr ColorPair leftoversTile = Color(0xB35A8D, 0xBE6C9C);
inline constexpr ColorPair everythingElse = Color(0x8C8983, 0xA8A49D);
inline constexpr ColorPair freeSpace = Color(0xDAD7D2, 0x4E4B47);
// Between everything else and free space: neither used nor free.
inline constexpr ColorPair reserved = Color(0xB4B0AA, 0x7A766F);
inline constexpr ColorPair managedInApps = Color(0x3E8FD3, 0x5AA9E6);
inline constexpr ColorPair yourFiles = Color(0xD39B2F, 0xE3B04B);
inline constexpr ColorPair leftAlone = Color(0xCC6655, 0xD9786A);
inline constexpr ColorPair managedByMacOS = Color(0x8A8781, 0x6E6B66);
inline constexpr ColorPair bucketLabel = Color(0x171615, 0x171615);
inline constexpr ColorPair managedByMacOSLabel = Color(0x171615, 0xF4F2EE);
}  // namespace Chart

// Every palette colour above, in declaration order.
const std::vector<NamedColor>& palette();
// Every chart colour, in declaration order.
const std::vector<NamedColor>& chartPalette();
// activityGradient, heroBackdrop, overviewGradient, sidebarGradient.
const std::vector<NamedGradient>& gradients();

}  // namespace AppColors
}  // namespace vorlo
