#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "core/Screens/Shell/MainWindowState.hpp"
#include "core/Screens/Shell/ScanTimingLabel.hpp"
#include "platform/MainActor/MainActor.hpp"

namespace vorlo {

// The clock of the page header: the date its subtitle is built for moves on
// every 30 s, so relative ages advance by themselves, and the scan-timing
// label ticks every second while it measures a scan. Both run on the main
// actor's timers.
class PageHeaderTimeline {
  public:
    using Clock = std::chrono::system_clock;
    static constexpr std::chrono::seconds period{30};
    static constexpr std::chrono::seconds timingTick{1};

    // `onTick` runs after the date or the timing text moved on.
    PageHeaderTimeline(MainActor& actor, std::function<Clock::time_point()> now,
                       std::function<void()> onTick);
    ~PageHeaderTimeline();
    PageHeaderTimeline(const PageHeaderTimeline&) = delete;
    PageHeaderTimeline& operator=(const PageHeaderTimeline&) = delete;

    // The date of the current timeline entry.
    Clock::time_point date() const { return date_; }

    // The header's timing inputs changed (or the header was rebuilt). A new
    // identity starts a fresh label. True when this ends a scan the label saw
    // running, which is when its result is worth telling.
    bool setTiming(const std::optional<MainWindowState::Timing>& timing);
    std::string timingText() const;
    ScanTimingLabel::Content timingContent() const;

  private:
    void scheduleEntry();
    void scheduleTimingTick();

    MainActor& actor_;
    std::function<Clock::time_point()> now_;
    std::function<void()> onTick_;
    Clock::time_point date_;
    ScheduledWork entryWork_;
    ScheduledWork tickWork_;
    std::optional<std::string> timingIdentity_;
    ScanTimingLabel label_;
};

}  // namespace vorlo
