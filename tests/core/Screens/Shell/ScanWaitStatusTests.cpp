#include <gtest/gtest.h>

#include "core/Screens/Shell/ScanTimingLabel.hpp"
#include "core/Screens/Shell/ScanWaitStatus.hpp"

namespace vorlo {
namespace {

using Kind = ScanWaitStatus::Kind;

ScanQueueState queue(std::optional<ScanStep> active, std::vector<ScanStep> pending) {
    ScanQueueState state;
    state.active = active;
    state.pending = std::move(pending);
    return state;
}

TEST(ScanWaitStatus, FollowsTheQueueAndTheScreensOwnFlag) {
    struct Case {
        ScanQueueState queue;
        bool flag;
        ScanWaitStatus expected;
    };
    const std::vector<Case> cases = {
        // Running in the queue: scanning even with the flag off.
        {queue(ScanStep::largeFiles, {}), false, ScanWaitStatus::scanning()},
        {queue(std::nullopt, {}), true, ScanWaitStatus::scanning()},
        // Pending behind another step names that step.
        {queue(ScanStep::cachesAndDevTools, {ScanStep::largeFiles}), false,
         ScanWaitStatus::waiting(ScanStep::cachesAndDevTools)},
        // Queued while nothing runs yet.
        {queue(std::nullopt, {ScanStep::largeFiles}), false, ScanWaitStatus::waiting(std::nullopt)},
        {queue(ScanStep::apps, {ScanStep::leftovers}), false, ScanWaitStatus::notScanned()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(scanWaitStatus(c.queue, ScanStep::largeFiles, c.flag), c.expected);
    }
}

TEST(ScanStatusPlaceholder, ShowsTheCopysTextsForEachStatus) {
    // Large files have no scanning texts: a running step shows the waiting state.
    auto largeRunning =
        ScanStatusPlaceholder::make(ScanWaitStatus::scanning(), ScanWaitCopy::largeFiles());
    EXPECT_EQ(largeRunning.symbol, ScanStatusPlaceholder::Symbol::progress);
    EXPECT_EQ(largeRunning.title, "Waiting to look for large files");
    EXPECT_EQ(largeRunning.detail, "Starts in a moment.");

    auto devRunning =
        ScanStatusPlaceholder::make(ScanWaitStatus::scanning(), ScanWaitCopy::devTools());
    EXPECT_EQ(devRunning.symbol, ScanStatusPlaceholder::Symbol::ring);
    EXPECT_EQ(devRunning.ringSymbol, "hammer");
    EXPECT_EQ(devRunning.title, "Looking for developer folders");

    auto behind = ScanStatusPlaceholder::make(ScanWaitStatus::waiting(ScanStep::cachesAndDevTools),
                                              ScanWaitCopy::apps(), "Last scan: 2d ago");
    EXPECT_EQ(behind.title, "Waiting to find your apps");
    EXPECT_EQ(behind.detail,
              "Starts after Glimbrook finishes scanning App Caches and Developer Tools.");
    EXPECT_EQ(behind.lastScanLine, "Last scan: 2d ago");

    auto idle = ScanStatusPlaceholder::make(ScanWaitStatus::notScanned(), ScanWaitCopy::apps());
    EXPECT_EQ(idle.symbol, ScanStatusPlaceholder::Symbol::magnifyingGlass);
    EXPECT_EQ(idle.title, "Apps not scanned yet");
    EXPECT_EQ(idle.detail, "Use Rescan to find your apps.");

    EXPECT_EQ(ScanStatusPlaceholder::subtitle(ScanWaitStatus::notScanned(), ScanWaitCopy::apps()),
              "Not scanned yet");
    EXPECT_EQ(ScanStatusPlaceholder::subtitle(ScanWaitStatus::scanning(), ScanWaitCopy::devTools()),
              "Scanning…");
    // Large Files and apps show the waiting body while their scan runs, yet
    // the subtitle says it runs; only a step still queued reads "Up next...".
    for (const auto* copy : {&ScanWaitCopy::largeFiles(), &ScanWaitCopy::apps()}) {
        EXPECT_EQ(ScanStatusPlaceholder::subtitle(ScanWaitStatus::scanning(), *copy), "Scanning…");
        EXPECT_EQ(ScanStatusPlaceholder::subtitle(
                      ScanWaitStatus::waiting(ScanStep::cachesAndDevTools), *copy),
                  "Up next...");
    }
}

TEST(ScanningRing, SweepsOncePerPeriodEasedAndStandsStillUnderReduceMotion) {
    EXPECT_DOUBLE_EQ(ScanningRing::angle(0, false), -90);
    // Half a period: the eased and the linear part are both half way.
    EXPECT_NEAR(ScanningRing::angle(0.55, false), 90, 1e-9);
    EXPECT_NEAR(ScanningRing::angle(1.1 + 0.55, false), 90, 1e-9);
    // Slow at the start: a tenth of the period moves less than a tenth of a turn.
    EXPECT_LT(ScanningRing::angle(0.11, false) + 90, 36);
    EXPECT_DOUBLE_EQ(ScanningRing::angle(0.4, true), -90);
}

TEST(ScanTimingLabel, DurationsRoundUpAndMinutesAreNotCapped) {
    EXPECT_EQ(ScanTimingLabel::duration(0.2), "0:01");
    EXPECT_EQ(ScanTimingLabel::duration(65), "1:05");
    EXPECT_EQ(ScanTimingLabel::duration(3600), "60:00");
}

TEST(ScanTimingLabel, EstimatesTheNextScanFromTheLastCompleteOne) {
    using namespace std::chrono_literals;
    const auto t0 = std::chrono::system_clock::time_point(1'000'000s);
    ScanTimingLabel label;
    label.appear(false, false, t0);
    EXPECT_EQ(label.content(), ScanTimingLabel::Content::none);

    label.update(true, false, t0);
    EXPECT_EQ(label.text(t0 + 42s), "0:42 elapsed");
    label.update(false, true, t0 + 120s);
    EXPECT_EQ(label.text(t0 + 121s), "100% complete");

    const auto t1 = t0 + 1000s;
    label.update(true, false, t1);
    EXPECT_EQ(label.text(t1 + 30s), "About 1:30 left");
    EXPECT_EQ(label.text(t1 + 130s), "2:10 elapsed");
    // A scan that stops without completing keeps the earlier estimate.
    label.update(false, false, t1 + 10s);
    EXPECT_EQ(label.content(), ScanTimingLabel::Content::none);
    label.update(true, false, t1 + 20s);
    EXPECT_EQ(label.text(t1 + 50s), "About 1:30 left");
}

}  // namespace
}  // namespace vorlo
