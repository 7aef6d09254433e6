#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/AppleIntelligence/AppleIntelligenceModelStore.hpp"
#include "core/Screens/Overview/AppleIntelligenceRemovalPlan.hpp"

namespace vorlo {

// The Overview's row of the on-device model sets: one line of status and one
// trailing control, both read from the model store.
struct OverviewAppleIntelligenceRow {
    // What the row reads of the store.
    struct StoreState {
        AppleIntelligenceModelStore::Phase phase = AppleIntelligenceModelStore::Phase::idle;
        bool isStopping = false;
        std::optional<AppleIntelligenceOutcome> lastOutcome;
        std::optional<AppleIntelligenceReading> reading;
        bool hasTriedReading = false;
        bool isProfileInstalled = false;
        bool isDownloading = false;
        bool offersRemove = false;
        bool offersDownloadAgain = false;
        std::vector<AppleIntelligenceAccount> otherAccounts;

        static StoreState of(const AppleIntelligenceModelStore& store);
    };

    // The trailing control.
    enum class Trailing { cancel, stop, working, actions };

    static std::string title();
    static std::string info();
    static std::string detail(const StoreState& state);
    static Trailing trailing(const StoreState& state);
    // The title of the stop button: "Stopping..." once asked.
    static std::string stopTitle(const StoreState& state);
    // The plan "Remove" captures.
    static AppleIntelligenceRemovalPlan plan(const StoreState& state);
};

}  // namespace vorlo
