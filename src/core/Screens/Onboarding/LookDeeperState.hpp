#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/Screens/Onboarding/LockedPlacesFindings.hpp"
#include "core/Utilities/MainTask.hpp"
#include "core/Utilities/VavezClock.hpp"

namespace vorlo {

class UserDefaults;
class VorloStore;

// The request for Full Disk Access: it asks, probes the access once a second
// from the moment it is on screen (so a grant made any way is noticed), and on
// a grant either closes (in the sheet, selecting the Overview) or, in
// onboarding, scans the places that were locked, staying on "Looking deeper"
// at least 1.5 s, and reveals what it found. Phases only move forward.
class LookDeeperState {
  public:
    struct Context {
        bool onboarding = false;
        // In onboarding: the first safe clean already ran.
        bool didClean = false;
        static Context sheet() { return {}; }
        static Context inOnboarding(bool didClean) { return {true, didClean}; }
    };
    enum class Phase { asking, scanning, revealed };

    struct Actions {
        std::function<void()> onNotNow;
        std::function<void()> onFinished;
        // Run just before the settings open.
        std::function<void()> onOpenSettings;
    };
    // The effects the view calls; empty ones take the live defaults.
    struct Effects {
        // Asks for the access off the main actor (default: the store's probe).
        std::function<MainTask<bool>()> probe;
        // Default: the store's scan of the locked places.
        std::function<MainTask<LockedPlacesFindings>()> scanLockedPlaces;
        // Default: opens the Full Disk Access settings.
        std::function<void()> openSettings;
        // The actor the poll and the minimum scan time sleep on, and its
        // clock (default: the shared main actor and the monotonic clock).
        MainActor* timers = nullptr;
        std::function<VavezClock::Instant()> now;
    };

    struct Item {
        std::string symbol;
        std::string text;
    };

    static constexpr std::chrono::seconds pollInterval{1};
    static constexpr std::chrono::milliseconds minimumScanDuration{1500};

    LookDeeperState(VorloStore& store, UserDefaults& defaults, Context context, bool reduceMotion,
                    Actions actions, Effects effects);
    // Leaving the screen cancels the poll and drops a scan's result.
    ~LookDeeperState();
    LookDeeperState(const LookDeeperState&) = delete;
    LookDeeperState& operator=(const LookDeeperState&) = delete;

    const Context& context() const { return context_; }
    bool reduceMotion() const { return reduceMotion_; }
    Phase phase() const { return phase_; }
    // 0 asking, 1 scanning, 2 revealed: the phase animation is keyed on it.
    int phaseKey() const { return static_cast<int>(phase_); }
    // Set in the revealed phase.
    const std::optional<LockedPlacesFindings>& findings() const { return findings_; }
    // "Let Glimbrook in" was pressed: the hint under "Not now" shows.
    bool didOpenSettings() const { return didOpenSettings_; }
    int probeCount() const { return probeCount_; }

    // The view came on screen: the poll starts (its first probe at once).
    void appear();
    // The view left the screen.
    void disappear();
    // "Let Glimbrook in".
    void letVorloIn();
    // "Not now" or Escape.
    void notNow();
    // The revealed phase's button ("Show me" or "Continue").
    void finish();

    // Texts.
    static constexpr const char* title = "Want Glimbrook to look deeper?";
    static constexpr const char* accessNote =
        "macOS calls this Full Disk Access. Turn it off anytime in System Settings.";
    static constexpr const char* openSettingsTitle = "Let Glimbrook in";
    static constexpr const char* notNowTitle = "Not now";
    static constexpr const char* settingsHint =
        "Turn on Glimbrook in System Settings, then come back. If macOS offers to reopen "
        "Glimbrook, go ahead.";
    static constexpr const char* scanningTitle = "Looking deeper";
    static constexpr const char* scanningSubtitle = "Checking the places that were locked.";
    static constexpr const char* foundCaption = "more to clean, from places that were locked";
    static constexpr const char* openNowLine = "Large Files and the uninstaller are open now too.";
    static constexpr const char* seesEverythingTitle = "Glimbrook can see everything now";
    static const std::vector<Item>& tiles();
    static const std::vector<Item>& promises();
    std::string leadText() const;
    // The revealed phase's button: "Show me" when the findings lead, else "Continue".
    std::string finishTitle() const;
    static std::string smallFindingsMessage(const LockedPlacesFindings& findings);

    // Called after every change, on the main actor.
    void setOnChange(std::function<void()> onChange) { onChange_ = std::move(onChange); }

  private:
    MainTask<void> pollUntilGranted();
    MainTask<void> handleGrant();
    void changed();

    VorloStore& store_;
    UserDefaults& defaults_;
    Context context_;
    bool reduceMotion_;
    Actions actions_;
    Effects effects_;
    Phase phase_ = Phase::asking;
    std::optional<LockedPlacesFindings> findings_;
    bool didOpenSettings_ = false;
    int probeCount_ = 0;
    std::function<void()> onChange_;
    TaskHandle poll_;
    TaskScope tasks_;
};

}  // namespace vorlo
