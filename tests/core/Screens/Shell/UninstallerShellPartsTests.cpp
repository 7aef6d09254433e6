/*
 * Checks texts and flags computed from plain values. A watcher health and a restart flag give a
 * notice card, a folder summary gives the popover's link, count, symbol and path, and selection
 * and size figures give the uninstaller's subtitle. Texts are compared whole, so a change of
 * wording has to be matched here.
 */
#include <gtest/gtest.h>

#include "core/Screens/Shell/AppFoldersPopover.hpp"
#include "core/Screens/Shell/DeletedAppsWatcherNoticeCard.hpp"
#include "core/Screens/Shell/MainWindowState.hpp"

// The removed-app watcher's sidebar card and the app-folders popover texts.

using namespace vorlo;

TEST(DeletedAppsWatcherNoticeCard, ShownOnlyWhenTheWatcherNeedsAttention) {
    // Both values of the second argument are tried because a restart in progress must not bring up
    // the card for a quiet state.
    for (auto quiet : {WatcherHealth::off, WatcherHealth::checking, WatcherHealth::running}) {
        EXPECT_FALSE(DeletedAppsWatcherNoticeCard::make(quiet, false).isShown);
        EXPECT_FALSE(DeletedAppsWatcherNoticeCard::make(quiet, true).isShown);
    }
    struct Case {
        WatcherHealth health;
        std::string fix;
        std::string message;
    };
    const std::vector<Case> cases = {
        {WatcherHealth::needsApproval, "Open System Settings",
         "macOS is blocking Glimbrook's background watcher, so deleted apps go unnoticed."},
        {WatcherHealth::notRunning, "Restart Watcher",
         "The background watcher isn't running, so deleted apps go unnoticed."},
        {WatcherHealth::failedToStart, "Try Again",
         "The background watcher couldn't start, so deleted apps go unnoticed."},
    };
    for (const auto& c : cases) {
        const auto card = DeletedAppsWatcherNoticeCard::make(c.health, false);
        EXPECT_TRUE(card.isShown);
        EXPECT_EQ(card.title, "Deleted-app reviews paused");
        EXPECT_EQ(card.fixTitle, c.fix);
        EXPECT_EQ(card.message, c.message);
        EXPECT_FALSE(card.isBusy);
        // The busy flag overrides the state's own button title, so all three states expect the
        // same text here. The turn-off title is not replaced.
        const auto restarting = DeletedAppsWatcherNoticeCard::make(c.health, true);
        EXPECT_EQ(restarting.fixTitle, "Restarting…");
        EXPECT_TRUE(restarting.isBusy);
        EXPECT_EQ(restarting.turnOffTitle, "Turn Off");
    }
    // Why a start failed is said with that message alone.
    EXPECT_EQ(DeletedAppsWatcherNoticeCard::make(WatcherHealth::failedToStart, false, "No systemd.")
                  .message,
              "The background watcher couldn't start, so deleted apps go unnoticed. No systemd.");
    EXPECT_EQ(
        DeletedAppsWatcherNoticeCard::make(WatcherHealth::notRunning, false, "No systemd.").message,
        "The background watcher isn't running, so deleted apps go unnoticed.");
}

TEST(AppFoldersPopover, LinkAndCountTexts) {
    AppFolderSummary summary;
    summary.folders.push_back(
        {"/Applications", "Applications", AppFolderSummary::Kind::builtIn, 1, true});
    EXPECT_EQ(AppFoldersPopover::linkText(summary), "from 1 folder");
    // The link text counts folders, not apps. This empty drive and the unavailable folder added
    // next both count, which makes 3.
    summary.folders.push_back(
        {"/media/Disk/Applications", "Disk", AppFolderSummary::Kind::drive, 0, true});
    summary.folders.push_back({"/srv/apps", "apps", AppFolderSummary::Kind::added, 12, false});
    EXPECT_EQ(AppFoldersPopover::linkText(summary), "from 3 folders");
    struct Case {
        int count;
        bool available;
        std::string expected;
    };
    // Availability is decided before the number: 12 apps read "12 apps" in an available folder and
    // "Not connected" in an unavailable one. Zero gets words of its own, not "0 apps".
    for (const auto& c : std::vector<Case>{{1, true, "1 app"},
                                           {0, true, "No apps"},
                                           {12, true, "12 apps"},
                                           {12, false, "Not connected"}}) {
        AppFolderSummary::Folder folder{"/x", "x", AppFolderSummary::Kind::added, c.count,
                                        c.available};
        EXPECT_EQ(AppFoldersPopover::countText(folder), c.expected);
    }
    EXPECT_EQ(AppFoldersPopover::symbol(summary.folders[1]), "externaldrive");
    EXPECT_EQ(AppFoldersPopover::symbol(summary.folders[2]), "folder");
    // A built-in folder has no path line at all, while an added one shows its full path.
    EXPECT_EQ(AppFoldersPopover::pathLine(summary.folders[0]), std::nullopt);
    EXPECT_EQ(AppFoldersPopover::pathLine(summary.folders[2]), "/srv/apps");
}

TEST(UninstallerSubtitle, SelectionThenMeasuringThenTotal) {
    using Parts = MainWindowState::SubtitleParts;
    // The first case sets everything at once to prove the precedence: a selection wins although
    // measuring is still on. With nothing selected, measuring hides the 9'000'000 total, and the
    // total shows only when both are out of the way. Units are decimal, so 1'100'000'000 bytes
    // read 1.1 GB.
    EXPECT_EQ(MainWindowState::uninstallSubtitleParts("52 apps", 9'000'000, 3, 1'100'000'000, true),
              (Parts{"52 apps", "3 selected · 1.1 GB"}));
    EXPECT_EQ(MainWindowState::uninstallSubtitleParts("52 apps", 9'000'000, 0, 0, true),
              (Parts{"52 apps", "Measuring space…"}));
    EXPECT_EQ(MainWindowState::uninstallSubtitleParts("52 apps", 9'000'000, 0, 0, false),
              (Parts{"52 apps", "9 MB"}));
}
