#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/Screens/Onboarding/OnboardingComponents.hpp"
#include "platform/MainActor/MainActor.hpp"

namespace vorlo {

// Turns the bursty findings of the first scan into a steady stream: every
// finding seen is buffered once, in first-seen order, and revealed one every
// 0.55 s, while a simulated progress closes in on 0.9 and jumps to 1 at the
// end. Everything runs on the main actor's timers.
class OnboardingScanRevealController {
  public:
    static constexpr std::chrono::milliseconds revealInterval{550};
    static constexpr std::chrono::milliseconds idlePollInterval{200};

    // How the last change of the progress should be animated.
    enum class ProgressAnimation { none, reveal, finish };

    explicit OnboardingScanRevealController(MainActor& actor) : actor_(actor) {}
    ~OnboardingScanRevealController() { cancel(); }
    OnboardingScanRevealController(const OnboardingScanRevealController&) = delete;
    OnboardingScanRevealController& operator=(const OnboardingScanRevealController&) = delete;

    const std::vector<OnboardingScanFinding>& revealedItems() const { return revealedItems_; }
    double simulatedProgress() const { return simulatedProgress_; }
    bool sourceScanFinished() const { return sourceScanFinished_; }
    ProgressAnimation progressAnimation() const { return progressAnimation_; }
    bool isRevealing() const { return isRunning_; }

    // Called after every change of the published values.
    void setOnChange(std::function<void()> onChange) { onChange_ = std::move(onChange); }

    // Resets everything and starts the reveal loop on the next turn of the
    // main actor. The provider is asked at every pass; `onReadyForResults`
    // runs once, when the source is done and everything has been revealed.
    void startReveal(std::function<std::vector<OnboardingScanFinding>()> itemProvider,
                     std::function<bool()> scanFinished, std::function<void()> onReadyForResults);
    void markSourceScanFinished();
    // Stops the loop; what was revealed stays.
    void cancel();

    // One reveal closes 12 % of the distance to 0.9.
    static double progress(double afterRevealingFrom);

  private:
    void pass(std::uint64_t generation);
    void ingest(std::vector<OnboardingScanFinding> items);
    const std::string* nextUnrevealedID() const;
    void revealItem(const std::string& id);
    void changed();

    MainActor& actor_;
    std::vector<OnboardingScanFinding> revealedItems_;
    double simulatedProgress_ = 0;
    bool sourceScanFinished_ = false;
    ProgressAnimation progressAnimation_ = ProgressAnimation::none;
    bool isRunning_ = false;
    std::map<std::string, OnboardingScanFinding> bufferedByID_;
    std::vector<std::string> bufferOrder_;
    std::set<std::string> revealedIDs_;
    std::function<std::vector<OnboardingScanFinding>()> itemProvider_;
    std::function<bool()> scanFinished_;
    std::function<void()> onReadyForResults_;
    // Raised by every start and cancel: a pass of an older loop does nothing.
    std::uint64_t generation_ = 0;
    ScheduledWork nextPass_;
    std::function<void()> onChange_;
};

}  // namespace vorlo
