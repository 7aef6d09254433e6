#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/EntryPoints/MenuState.hpp"
#include "core/Utilities/MainTask.hpp"
#include "platform/MainActor/MainActor.hpp"
#include "platform/Subscription/ObserverList.hpp"
#include "platform/SystemPower/SystemPower.hpp"

namespace vorlo {

class VorloStore;
struct DeletionCandidate;

// The model behind the menu-bar panel: the store's scan and clean activity
// turned into one small state, when the menu scans by itself (at launch,
// when the panel opens on old results, after a wake), the panel's one-click
// clean of safe files, and the notification's "Clean Safe Files" action. It
// owns no scan or clean logic: everything goes through the store. Main actor;
// one per process.
class MenuViewModel {
  public:
    using Clock = std::chrono::system_clock;

    struct Effects {
        std::function<Clock::time_point()> now = Clock::now;
        // The system's power-saving mode: a wake never scans while it is on.
        std::function<bool()> isLowPowerMode = [] {
            return SystemPower::shared().isLowPowerModeEnabled();
        };
        // Starts hearing of wakes; the handler may run on any thread.
        std::function<std::unique_ptr<WakeObservation>(std::function<void()>)> observeWake =
            [](std::function<void()> woke) {
                return SystemPower::shared().observeWake(std::move(woke));
            };
        std::function<void(std::int64_t readyBytes)> notifyScanResult;
        std::function<void(std::int64_t bytesMovedToTrash)> notifyCleaned;
    };

    MenuViewModel();
    explicit MenuViewModel(Effects effects);
    ~MenuViewModel();
    MenuViewModel(const MenuViewModel&) = delete;
    MenuViewModel& operator=(const MenuViewModel&) = delete;

    const MenuState& state() const { return state_; }
    // Whether the last state change asked to be animated.
    bool lastChangeAnimated() const { return lastChangeAnimated_; }
    bool isBusy() const;
    // Called after every change of the state.
    Subscription subscribe(std::function<void()> changed);

    // Once: follows the store's scans and scans now, or (for a windowless
    // review launch) when the panel first opens.
    void attach(VorloStore& store, bool scansAtLaunch);
    // The panel became key.
    void menuDidOpen();
    // The panel window is shown or hidden.
    void setPanelVisible(bool visible) { panelVisible_ = visible; }
    bool isPanelVisible() const { return panelVisible_; }
    // "Clean Safe Files": true when a clean started.
    bool clean();
    // "Scan Caches & Developer Tools".
    void scanNow();
    // The notification's "Clean Safe Files".
    void performCleanFromNotification();
    // The machine woke from sleep.
    void refreshAfterWake();

    // How long the menu trusts results before refreshing them.
    static constexpr std::chrono::seconds staleAfter{3600};
    static constexpr std::chrono::milliseconds scanDebounce{200};
    static constexpr std::chrono::milliseconds progressInterval{120};
    static constexpr std::chrono::milliseconds cleanedShownFor{1800};

  private:
    void registerWakeObserver();
    void observeStoreScans();
    void storeScanningChanged(bool scanning);
    void runScan(bool forced, bool rescan);
    MainTask<void> scanTask(bool rescan);
    void resolveAfterScan(bool animated);
    void resolveFromCache(bool animated);
    void settleOnCleanableBytes();
    void setState(MenuState state, bool animated);
    void startBackgroundRefresh();
    MainTask<void> backgroundRefresh();
    void cancelBackgroundRefresh();
    MainTask<void> runClean(std::vector<DeletionCandidate> candidates);
    void mirrorCleaningProgress(std::int64_t bytes);
    bool isCachesScanInFlight() const;
    bool resultsAreStale() const;

    Effects effects_;
    MenuState state_;
    bool lastChangeAnimated_ = false;
    bool panelVisible_ = false;
    bool menuScanArmed_ = false;
    bool cleanFromNotification_ = false;
    bool notificationCleanAwaitsScan_ = false;
    VorloStore* store_ = nullptr;
    bool hasAttached_ = false;
    TaskHandle activeWorkTask_;
    TaskHandle backgroundRefreshTask_;
    bool hasSessionScan_ = false;
    bool storeScanWasInFlight_ = false;
    bool launchScanPending_ = false;
    // The store's scan flag as last seen and as last acted on (debounced).
    bool observedScanning_ = false;
    bool deliveredScanning_ = false;
    ScheduledWork scanDebounceTimer_;
    Subscription storeToken_;
    std::unique_ptr<WakeObservation> wakeObserver_;
    // Wakes heard on another thread reach the model only while it exists.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    ObserverList<> observers_;
    // Declared last: its tasks go before the state they use.
    std::unique_ptr<TaskScope> tasks_ = std::make_unique<TaskScope>();
};

}  // namespace vorlo
