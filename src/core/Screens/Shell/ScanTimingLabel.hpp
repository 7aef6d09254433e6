#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace vorlo {

// The small elapsed/remaining-time label next to a scan: it measures a scan
// from the moment it sees it start and, once a scan ends complete, estimates
// the next one from that duration.
class ScanTimingLabel {
  public:
    using Clock = std::chrono::system_clock;
    enum class Content { none, timing, complete };

    // The label is first shown.
    void appear(bool isScanning, bool isComplete, Clock::time_point now);
    // The inputs may have changed; a change of `isScanning` starts or ends a
    // measurement.
    void update(bool isScanning, bool isComplete, Clock::time_point now);

    Content content() const;
    // "0:42 elapsed", "About 1:30 left", "100% complete" or empty.
    std::string text(Clock::time_point now) const;
    bool isScanning() const { return isScanning_; }

    // Seconds rounded up, as minutes (not capped at 59) and two-digit seconds.
    static std::string duration(double seconds);

  private:
    bool isScanning_ = false;
    bool isComplete_ = false;
    std::optional<Clock::time_point> startedAt_;
    std::optional<double> previousDuration_;
};

}  // namespace vorlo
