#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "core/EntryPoints/IntentAnswer.hpp"
#include "core/Utilities/MainTask.hpp"

namespace vorlo {

class VorloStore;

// A one-button alert's two texts: why a request from outside cannot go on.
struct Refusal {
    std::string title;
    std::string detail;
    friend bool operator==(const Refusal&, const Refusal&) = default;
};

// The one road by which requests from outside the main window (the intent
// actions, the file managers' "Uninstall with Glimbrook") reach the store:
// clean the safe junk, scan, or show one app in the App Uninstaller. It keeps
// no state; everything it reads and changes lives in the store. Main actor.
class IntentRouter {
  public:
    struct Effects {
        // Brings the main window forward.
        std::function<void()> reveal;
        // Whether first-run onboarding is complete.
        std::function<bool()> onboardingDone;
        // Replaces the store's uninstall review request when set.
        std::function<MainTask<void>()> reviewUninstall;
        // Shows a refusal to the user.
        std::function<void(const Refusal&)> showRefusal;
    };

    struct CleanOutcome {
        enum class Kind {
            needsOnboarding,
            alreadyCleaning,
            nothingToClean,
            scanIncomplete,
            cleaned
        };
        Kind kind = Kind::needsOnboarding;
        // For `cleaned`.
        std::int64_t movedBytes = 0;
        std::int64_t failedCount = 0;

        std::string dialog() const;
        StyledAnswer styledAnswer() const;
        // "", " 1 item couldn't be moved.", " <n> items couldn't be moved."
        static std::string failureNote(std::int64_t failedCount);
        friend bool operator==(const CleanOutcome&, const CleanOutcome&) = default;
    };

    struct ScanOutcome {
        enum class Kind { needsOnboarding, cleaning, scanIncomplete, found };
        Kind kind = Kind::needsOnboarding;
        // For `found`.
        std::int64_t safeBytes = 0;

        std::string dialog() const;
        StyledAnswer styledAnswer() const;
        friend bool operator==(const ScanOutcome&, const ScanOutcome&) = default;
    };

    // Why an app that was asked for cannot be offered for uninstalling.
    struct UninstallMiss {
        enum class Kind { notListed, gone };
        Kind kind = Kind::gone;
        std::string name;
        Refusal refusal() const;
    };

    IntentRouter(VorloStore& store, Effects effects);

    // `reduceMotion` goes on to the store's clean; `now` is the moment of the
    // request.
    MainTask<CleanOutcome> cleanSafeJunk(bool reduceMotion,
                                         std::chrono::system_clock::time_point now);
    MainTask<ScanOutcome> scanMac();
    // `appID` is the standardized path of the app bundle; `name` the name the
    // refusals use. The user sees the review or a refusal.
    MainTask<void> showUninstaller(std::string appID, std::string name);

    // How old cache results may be and still count as fresh.
    static constexpr std::chrono::seconds freshness{3600};

  private:
    bool cacheStepHasResults() const;
    bool hasFreshCacheResults(std::chrono::system_clock::time_point now) const;
    bool isCacheScanUnderWay() const;
    MainTask<void> waitForCacheScan();
    MainTask<bool> appIsListed(const std::string& appID);
    bool isStillWaiting(const std::string& appID) const;
    MainTask<void> requestUninstallReview();

    VorloStore& store_;
    Effects effects_;
};

}  // namespace vorlo
