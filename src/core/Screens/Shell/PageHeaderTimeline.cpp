/*
 * Keeps a header date and a scan-timing label moving with two independent one-shot timers that
 * re-arm themselves from their own callbacks. The date timer runs from construction to
 * destruction, while the label's timer runs only while the label measures. setTiming feeds the
 * label and starts or stops that second timer to match.
 */
#include "core/Screens/Shell/PageHeaderTimeline.hpp"

namespace vorlo {

PageHeaderTimeline::PageHeaderTimeline(MainActor& actor, std::function<Clock::time_point()> now,
                                       std::function<void()> onTick)
    : actor_(actor), now_(std::move(now)), onTick_(std::move(onTick)), date_(now_()) {
    scheduleEntry();
}

PageHeaderTimeline::~PageHeaderTimeline() {
    entryWork_.cancel();
    tickWork_.cancel();
}

void PageHeaderTimeline::scheduleEntry() {
    // Re-arming comes before onTick_, so the next entry is already pending when the listener runs
    // and reads the new date.
    entryWork_ = actor_.postAfter(period, [this] {
        date_ = now_();
        scheduleEntry();
        if (onTick_) {
            onTick_();
        }
    });
}

void PageHeaderTimeline::scheduleTimingTick() {
    tickWork_.cancel();
    if (label_.content() != ScanTimingLabel::Content::timing) {
        return;
    }
    tickWork_ = actor_.postAfter(timingTick, [this] {
        scheduleTimingTick();
        if (onTick_) {
            onTick_();
        }
    });
}

bool PageHeaderTimeline::setTiming(const std::optional<MainWindowState::Timing>& timing) {
    bool ended = false;
    const auto identity = timing ? std::optional<std::string>(timing->identity) : std::nullopt;
    if (identity != timingIdentity_) {
        timingIdentity_ = identity;
        label_ = ScanTimingLabel();
        if (timing) {
            label_.appear(timing->isScanning, timing->isComplete, now_());
        }
    } else if (timing) {
        // Compared before update() overwrites the label's state: a scanning label given isScanning
        // false yields true. A changed identity takes the other branch and never reports an end.
        ended = label_.isScanning() && !timing->isScanning;
        label_.update(timing->isScanning, timing->isComplete, now_());
    }
    const bool ticking = static_cast<bool>(tickWork_);
    const bool measuring = label_.content() == ScanTimingLabel::Content::timing;
    if (measuring != ticking) {
        if (measuring) {
            scheduleTimingTick();
        } else {
            tickWork_.cancel();
            // The handle's truth value is what the next call reads as "ticking", so it is replaced
            // with an empty one; that lets a later scan start the timer again.
            tickWork_ = ScheduledWork();
        }
    }
    return ended;
}

std::string PageHeaderTimeline::timingText() const {
    return timingIdentity_ ? label_.text(now_()) : std::string();
}

ScanTimingLabel::Content PageHeaderTimeline::timingContent() const {
    return timingIdentity_ ? label_.content() : ScanTimingLabel::Content::none;
}

}  // namespace vorlo
