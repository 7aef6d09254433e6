/*
 * Times a scan from the flags it is given and turns the result into a short text. appear sets the
 * first state, update follows each change of isScanning, and text reads what both left behind. The
 * current time comes in as an argument, so nothing here reads a clock.
 */
#include "core/Screens/Shell/ScanTimingLabel.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/Bundle/Bundle.hpp"

namespace vorlo {

void ScanTimingLabel::appear(bool isScanning, bool isComplete, Clock::time_point now) {
    isScanning_ = isScanning;
    isComplete_ = isComplete;
    if (isScanning) {
        startedAt_ = now;
    }
}

void ScanTimingLabel::update(bool isScanning, bool isComplete, Clock::time_point now) {
    isComplete_ = isComplete;
    if (isScanning == isScanning_) {
        return;
    }
    isScanning_ = isScanning;
    if (isScanning) {
        startedAt_ = now;
        return;
    }
    // A scan that stops without being complete leaves the earlier duration in place, so a partial
    // run does not become the estimate.
    if (isComplete && startedAt_) {
        previousDuration_ = std::chrono::duration<double>(now - *startedAt_).count();
    }
    startedAt_.reset();
}

ScanTimingLabel::Content ScanTimingLabel::content() const {
    if (isScanning_ && startedAt_) {
        return Content::timing;
    }
    return isComplete_ ? Content::complete : Content::none;
}

std::string ScanTimingLabel::text(Clock::time_point now) const {
    switch (content()) {
        case Content::none:
            return {};
        case Content::complete:
            return Bundle::localizedString("100% complete");
        case Content::timing:
            break;
    }
    // Content::timing implies that startedAt_ is set; the floor covers a system clock that was set
    // back.
    const double elapsed = std::max(0.0, std::chrono::duration<double>(now - *startedAt_).count());
    // With a previous 90 s and 30 s elapsed this says 1:00 left; from 90 s on the label counts
    // elapsed time instead.
    if (previousDuration_ && *previousDuration_ > elapsed) {
        return Bundle::localizedString("About ") + duration(*previousDuration_ - elapsed) +
               Bundle::localizedString(" left");
    }
    return duration(elapsed) + Bundle::localizedString(" elapsed");
}

std::string ScanTimingLabel::duration(double seconds) {
    const long long whole = static_cast<long long>(std::ceil(std::max(0.0, seconds)));
    char text[32];
    std::snprintf(text, sizeof text, "%lld:%02lld", whole / 60, whole % 60);
    return text;
}

}  // namespace vorlo
