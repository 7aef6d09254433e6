/*
 * Builds the lookup tables that pair the palette's colour constants with their names, for the
 * general colours, the chart colours and the gradients. Each table is a function-local static: it
 * is built on the first call, later calls return the same object, and the reference stays valid
 * until the program ends. The two colour tables are written by hand, so a constant added to the
 * header appears in them only once a row is added here.
 */
#include "core/Theme/AppColors.hpp"

namespace vorlo::AppColors {

const std::vector<NamedColor>& palette() {
    // Row order has to follow the declarations in the header, which promises that order to
    // callers. `controlAccent` has its own row although it equals `actionPrimary`, so the same
    // pair appears under two names.
    static const std::vector<NamedColor> table = {
        {"textPrimary", textPrimary},
        {"textSecondary", textSecondary},
        {"textTertiary", textTertiary},
        {"surfaceBase", surfaceBase},
        {"browserCleanupSurface", browserCleanupSurface},
        {"fileCleanupSurface", fileCleanupSurface},
        {"surfaceCard", surfaceCard},
        {"surfaceRaised", surfaceRaised},
        {"surfaceCardHover", surfaceCardHover},
        {"fillSecondary", fillSecondary},
        {"fillSecondaryHover", fillSecondaryHover},
        {"fillSecondaryPressed", fillSecondaryPressed},
        {"borderSubtle", borderSubtle},
        {"borderStrong", borderStrong},
        {"actionPrimary", actionPrimary},
        {"actionPrimaryHover", actionPrimaryHover},
        {"actionPrimaryPressed", actionPrimaryPressed},
        {"onActionPrimary", onActionPrimary},
        {"actionDestructive", actionDestructive},
        {"actionDestructiveHover", actionDestructiveHover},
        {"actionDestructivePressed", actionDestructivePressed},
        {"statusSafeText", statusSafeText},
        {"statusSafeFill", statusSafeFill},
        {"statusCheckText", statusCheckText},
        {"statusCheckFill", statusCheckFill},
        {"statusDangerText", statusDangerText},
        {"statusDangerFill", statusDangerFill},
        {"statusUnsureText", statusUnsureText},
        {"statusUnsureFill", statusUnsureFill},
        {"scrim", scrim},
        {"accentCelebrate", accentCelebrate},
        {"controlAccent", controlAccent},
    };
    return table;
}

const std::vector<NamedColor>& chartPalette() {
    // The names leave out the `Chart` namespace, so "apps" here means `Chart::apps`. The tile and
    // label variants are rows of their own, not derived from the base colours.
    static const std::vector<NamedColor> table = {
        {"appCaches", Chart::appCaches},
        {"devTools", Chart::devTools},
        {"largeFiles", Chart::largeFiles},
        {"apps", Chart::apps},
        {"leftovers", Chart::leftovers},
        {"appCachesTile", Chart::appCachesTile},
        {"devToolsTile", Chart::devToolsTile},
        {"leftoversTile", Chart::leftoversTile},
        {"everythingElse", Chart::everythingElse},
        {"freeSpace", Chart::freeSpace},
        {"reserved", Chart::reserved},
        {"managedInApps", Chart::managedInApps},
        {"yourFiles", Chart::yourFiles},
        {"leftAlone", Chart::leftAlone},
        {"managedByMacOS", Chart::managedByMacOS},
        {"bucketLabel", Chart::bucketLabel},
        {"managedByMacOSLabel", Chart::managedByMacOSLabel},
    };
    return table;
}

// The stops carry no positions because they are evenly spaced: the five activity colours fall at
// 0, 25, 50, 75 and 100 %, and three stops at 0, 50 and 100 %. `heroBackdrop` uses fixed colours,
// so it looks the same in light and dark.
const std::vector<NamedGradient>& gradients() {
    using Direction = NamedGradient::Direction;
    // The activity colours are the desktop's standard cyan, blue, purple, pink
    // and orange, each with its own light and dark shade.
    static const std::vector<NamedGradient> table = {
        {"activityGradient",
         {Color(0x32ADE6, 0x64D2FF), Color(0x007AFF, 0x0A84FF), Color(0xAF52DE, 0xBF5AF2),
          Color(0xFF2D55, 0xFF375F), Color(0xFF9500, 0xFF9F0A)},
         Direction::leadingToTrailing},
        {"heroBackdrop",
         {FixedColor(0x5920A6), FixedColor(0x421174), FixedColor(0x141043)},
         Direction::topLeadingToBottomTrailing},
        {"overviewGradient",
         {Color(0xF6E5FF, 0x301951), Color(0xF3EFFF, 0x0D1030)},
         Direction::topLeadingToBottomTrailing},
        {"sidebarGradient",
         {Color(0xF4E3FF, 0x2B194D), Color(0xEDE5FC, 0x211641), Color(0xE6DDF8, 0x141439)},
         Direction::topLeadingToBottomTrailing},
    };
    return table;
}

}  // namespace vorlo::AppColors
