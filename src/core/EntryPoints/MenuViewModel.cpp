/*
 * Runs the panel's state as a small machine over the store: clicks, panel openings, wakes and
 * store scans come in, and setState() passes each real change to the observers. A scan's result
 * arrives either when scanTask() finishes or through the debounced store flag, and both end in
 * resolveAfterScan(). activeWorkTask_ holds the foreground scan or clean, backgroundRefreshTask_ a
 * refresh that leaves the shown figure alone. Nothing scans or cleans until attach() has set the
 * store.
 */
#include "core/EntryPoints/MenuViewModel.hpp"

#include <algorithm>

#include "core/Deletion/DeletionProgressBuffer.hpp"
#include "core/EntryPoints/MenuScanNotifier.hpp"
#include "core/Store/VorloStore.hpp"

namespace vorlo {

namespace {

MainTask<void> mirrorProgress(std::shared_ptr<DeletionProgressBuffer> buffer,
                              std::function<void(std::int64_t)> mirror) {
    while (!currentTaskIsCancelled()) {
        co_await sleepFor(MenuViewModel::progressInterval);
        // Checked again after the sleep, so a clean that ended meanwhile gets no late progress
        // figure.
        if (currentTaskIsCancelled()) {
            co_return;
        }
        mirror(buffer->snapshot().bytesMovedToTrash);
    }
}

}  // namespace

MenuViewModel::MenuViewModel() : MenuViewModel(Effects{}) {}

MenuViewModel::MenuViewModel(Effects effects) : effects_(std::move(effects)) {
    // Only the two notifiers lack a default in Effects; whatever the caller did set is kept.
    if (!effects_.notifyScanResult) {
        effects_.notifyScanResult = MenuScanNotifier::notifyScanResult;
    }
    if (!effects_.notifyCleaned) {
        effects_.notifyCleaned = MenuScanNotifier::notifyCleaned;
    }
}

MenuViewModel::~MenuViewModel() {
    // The wake observer and the timer go first, as their callbacks capture this model; then the
    // running tasks are dropped while the other members still exist.
    wakeObserver_.reset();
    scanDebounceTimer_.cancel();
    tasks_.reset();
}

Subscription MenuViewModel::subscribe(std::function<void()> changed) {
    return observers_.subscribe(std::move(changed));
}

bool MenuViewModel::isBusy() const {
    // Every kind but these two counts as busy, including the initial `checking` before attach().
    // In these two, a deletion started elsewhere in the store also makes the menu busy.
    if (state_.kind == MenuState::Kind::clear || state_.kind == MenuState::Kind::ready) {
        return store_ != nullptr && store_->isDeleting();
    }
    return true;
}

bool MenuViewModel::isCachesScanInFlight() const {
    if (store_ == nullptr) {
        return false;
    }
    const auto& queue = store_->scanQueue();
    return store_->isScanningAll() || queue.active == ScanStep::cachesAndDevTools ||
           queue.isQueued(ScanStep::cachesAndDevTools);
}

// Callers check store_ first. With no completed scan nothing is stale, and results exactly 3600
// seconds old are still trusted.
bool MenuViewModel::resultsAreStale() const {
    const auto completed = store_->lastScanCompletedAt();
    return completed && effects_.now() - *completed > staleAfter;
}

void MenuViewModel::setState(MenuState state, bool animated) {
    if (state == state_) {
        return;
    }
    // Stored before the observers are told, so they read the new state and its animation flag.
    state_ = state;
    lastChangeAnimated_ = animated;
    observers_.notify();
}

void MenuViewModel::attach(VorloStore& store, bool scansAtLaunch) {
    if (hasAttached_) {
        return;
    }
    hasAttached_ = true;
    store_ = &store;
    registerWakeObserver();
    observeStoreScans();
    if (scansAtLaunch) {
        runScan(true, false);
    } else {
        launchScanPending_ = true;
    }
}

void MenuViewModel::registerWakeObserver() {
    std::weak_ptr<bool> alive = alive_;
    wakeObserver_ = effects_.observeWake([this, alive] {
        MainActor::postIfInstalled([this, alive] {
            // Checked after the hop to the main actor, because the model may have been destroyed
            // while the work was waiting.
            if (alive.lock()) {
                refreshAfterWake();
            }
        });
    });
}

// The store's scan flag, debounced and with repeats dropped: any full scan,
// whoever started it, updates the menu once it has ended.
void MenuViewModel::observeStoreScans() {
    const auto seen = [this] {
        const bool scanning = store_->isScanningAll();
        // The store reports changes of many kinds; an unchanged flag must not restart the timer,
        // or frequent changes would keep postponing it.
        if (scanning == observedScanning_ && scanDebounceTimer_) {
            return;
        }
        observedScanning_ = scanning;
        scanDebounceTimer_.cancel();
        scanDebounceTimer_ = MainActor::shared().postAfter(scanDebounce, [this] {
            // A flag that flips and flips back within 200 ms matches what was last delivered, so
            // nothing happens.
            if (observedScanning_ != deliveredScanning_) {
                deliveredScanning_ = observedScanning_;
                storeScanningChanged(deliveredScanning_);
            }
        });
    };
    storeToken_ = store_->subscribe(seen);
    // Picks up a scan already running at attach time, which would send no change for its start.
    seen();
}

void MenuViewModel::storeScanningChanged(bool scanning) {
    if (scanning) {
        storeScanWasInFlight_ = true;
        launchScanPending_ = false;
        return;
    }
    // An end counts only after its start was delivered, so the first "not scanning" reading
    // resolves nothing.
    if (!storeScanWasInFlight_) {
        return;
    }
    storeScanWasInFlight_ = false;
    // While a clean runs or its result is shown, runClean() owns the state and settles it
    // afterwards.
    if (state_.kind != MenuState::Kind::cleaning && state_.kind != MenuState::Kind::cleaned) {
        resolveAfterScan(true);
    }
}

// `forced` lets a scan start from `checking` or `cleaned`, but not during a clean or any store
// deletion.
void MenuViewModel::runScan(bool forced, bool rescan) {
    if (store_ == nullptr || state_.kind == MenuState::Kind::cleaning || store_->isDeleting() ||
        (isBusy() && !forced)) {
        return;
    }
    launchScanPending_ = false;
    cancelBackgroundRefresh();
    activeWorkTask_.cancel();
    setState(MenuState::checking(), true);
    activeWorkTask_ = tasks_->spawn(scanTask(rescan));
}

MainTask<void> MenuViewModel::scanTask(bool rescan) {
    co_await store_->scanThroughQueue(ScanStep::cachesAndDevTools, rescan);
    if (currentTaskIsCancelled()) {
        co_return;
    }
    // Reached only when not cancelled: after a cancel the handle may already belong to the
    // replacement task.
    activeWorkTask_ = {};
    // Otherwise the store subscription resolves the state when its scan ends.
    if (state_.kind == MenuState::Kind::checking && !store_->isScanningAll() &&
        store_->hasSessionResults(ScanStep::cachesAndDevTools)) {
        resolveAfterScan(true);
    }
}

void MenuViewModel::resolveAfterScan(bool animated) {
    if (store_ == nullptr) {
        return;
    }
    hasSessionScan_ = true;
    const auto lastScanned = store_->lastScanCompletedAt().value_or(effects_.now());
    const std::int64_t bytes = store_->safeRecoverableBytes();
    setState(bytes >= 1 ? MenuState::ready(bytes, lastScanned) : MenuState::clear(lastScanned),
             animated);
    // Disarmed even when the panel is visible, so one request yields at most one notice and a
    // later scan does not post it.
    if (std::exchange(menuScanArmed_, false) && !panelVisible_) {
        effects_.notifyScanResult(bytes);
    }
    // Runs after setState(), since the waiting clean needs `ready` or `clear` to act.
    if (std::exchange(notificationCleanAwaitsScan_, false)) {
        performCleanFromNotification();
    }
}

void MenuViewModel::resolveFromCache(bool animated) {
    if (store_ == nullptr || !store_->lastScanCompletedAt()) {
        runScan(false, false);
        return;
    }
    const auto lastScanned = *store_->lastScanCompletedAt();
    const std::int64_t bytes = store_->safeRecoverableBytes();
    setState(bytes >= 1 ? MenuState::ready(bytes, lastScanned) : MenuState::clear(lastScanned),
             animated);
}

// What a clean would really take now: the figure shown after a clean.
void MenuViewModel::settleOnCleanableBytes() {
    if (store_ == nullptr || !store_->lastScanCompletedAt()) {
        resolveFromCache(true);
        return;
    }
    // Sums the candidates clean() itself would ask for, so the figure matches what a click would
    // move.
    std::int64_t total = 0;
    for (const auto& candidate : store_->manualSafeCleanupCandidates(true)) {
        total += candidate.sizeBytes;
    }
    const auto lastScanned = *store_->lastScanCompletedAt();
    setState(total > 0 ? MenuState::ready(total, lastScanned) : MenuState::clear(lastScanned),
             true);
}

void MenuViewModel::menuDidOpen() {
    if (store_ == nullptr) {
        return;
    }
    // Opening the panel cancels a clean the notification left waiting.
    notificationCleanAwaitsScan_ = false;
    // Results exist but no task is left to deliver them, so they are taken over now, without
    // animation as the panel is just opening.
    if (state_.kind == MenuState::Kind::checking && !store_->isScanningAll() && !activeWorkTask_ &&
        !backgroundRefreshTask_ && store_->hasSessionResults(ScanStep::cachesAndDevTools)) {
        launchScanPending_ = false;
        resolveAfterScan(false);
    }
    if (launchScanPending_) {
        runScan(true, false);
        return;
    }
    if (isBusy()) {
        return;
    }
    if (hasSessionScan_ && store_->lastScanCompletedAt()) {
        resolveFromCache(false);
        // The old figure is shown at once and refreshed behind it, so opening the panel does not
        // fall back to `checking`.
        if (resultsAreStale()) {
            startBackgroundRefresh();
        }
        return;
    }
    runScan(false, false);
}

void MenuViewModel::startBackgroundRefresh() {
    if (store_ == nullptr || backgroundRefreshTask_ || store_->isDeleting() ||
        isCachesScanInFlight()) {
        return;
    }
    backgroundRefreshTask_ = tasks_->spawn(backgroundRefresh());
}

// Keeps the figure shown; the store subscription shows the new one.
MainTask<void> MenuViewModel::backgroundRefresh() {
    co_await store_->scanThroughQueue(ScanStep::cachesAndDevTools, true);
    // A cancelled refresh leaves the handle alone, as cancelBackgroundRefresh() has reset it and a
    // newer refresh may hold it.
    if (!currentTaskIsCancelled()) {
        backgroundRefreshTask_ = {};
    }
}

void MenuViewModel::cancelBackgroundRefresh() {
    backgroundRefreshTask_.cancel();
    backgroundRefreshTask_ = {};
}

void MenuViewModel::refreshAfterWake() {
    if (store_ != nullptr && hasSessionScan_ && !isBusy() && store_->lastScanCompletedAt() &&
        resultsAreStale() && !effects_.isLowPowerMode()) {
        startBackgroundRefresh();
    }
}

bool MenuViewModel::clean() {
    if (store_ == nullptr || state_.kind != MenuState::Kind::ready) {
        return false;
    }
    if (store_->isDeleting() || store_->isInteractiveSafeCleanupInProgress()) {
        return false;
    }
    // Asked for anew at the click, because the shown figure may be out of date; if nothing is
    // left, the state is corrected and no clean starts.
    auto candidates = store_->manualSafeCleanupCandidates(true);
    std::int64_t total = 0;
    for (const auto& candidate : candidates) {
        total += candidate.sizeBytes;
    }
    if (candidates.empty() || total <= 0) {
        settleOnCleanableBytes();
        return false;
    }
    cancelBackgroundRefresh();
    activeWorkTask_.cancel();
    setState(MenuState::cleaning(0, total), true);
    activeWorkTask_ = tasks_->spawn(runClean(std::move(candidates)));
    return true;
}

MainTask<void> MenuViewModel::runClean(std::vector<DeletionCandidate> candidates) {
    auto buffer = std::make_shared<DeletionProgressBuffer>();
    const TaskHandle progress = tasks_->spawn(
        mirrorProgress(buffer, [this](std::int64_t bytes) { mirrorCleaningProgress(bytes); }));
    const auto summary = co_await store_->performManualSafeCleanNow(std::move(candidates), buffer);
    progress.cancel();
    // Taken before the cancellation check, so a cancelled clean does not leave the flag set for
    // the next one.
    const bool fromNotification = std::exchange(cleanFromNotification_, false);
    // A cancelled clean was replaced: its replacement owns the state.
    if (currentTaskIsCancelled()) {
        co_return;
    }
    // A clean that moved nothing, was skipped or failed goes straight to the remaining figure
    // without showing `cleaned`.
    if (summary.bytesMovedToTrash >= 1 && !summary.skippedForAnotherClean && !summary.failed) {
        setState(MenuState::cleaned(summary.bytesMovedToTrash), true);
        if (fromNotification && !panelVisible_) {
            effects_.notifyCleaned(summary.bytesMovedToTrash);
        }
        co_await sleepFor(cleanedShownFor);
        if (currentTaskIsCancelled()) {
            co_return;
        }
    }
    settleOnCleanableBytes();
    activeWorkTask_ = {};
}

void MenuViewModel::mirrorCleaningProgress(std::int64_t bytes) {
    if (state_.kind != MenuState::Kind::cleaning) {
        return;
    }
    // Capped so progress cannot pass the promise: with a total of 100, a reading of 130 shows 100.
    const std::int64_t moved = std::min(bytes, state_.total);
    if (moved != state_.bytes) {
        setState(MenuState::cleaning(moved, state_.total), false);
    }
}

void MenuViewModel::scanNow() {
    menuScanArmed_ = true;
    runScan(true, true);
}

void MenuViewModel::performCleanFromNotification() {
    switch (state_.kind) {
        case MenuState::Kind::clear:
        case MenuState::Kind::ready:
            // Set before clean() so the spawned runClean() finds it, and taken back below if no
            // clean started.
            cleanFromNotification_ = true;
            if (clean()) {
                return;
            }
            cleanFromNotification_ = false;
            // clean() may itself have moved the state from `ready` to `clear`; with the panel
            // hidden, a notice is the only answer the user gets.
            if (state_.kind == MenuState::Kind::clear && !panelVisible_) {
                effects_.notifyScanResult(0);
            }
            return;
        case MenuState::Kind::checking:
            // Remembered only while a scan is under way, since resolveAfterScan() is what carries
            // it out.
            if (isCachesScanInFlight()) {
                notificationCleanAwaitsScan_ = true;
            }
            return;
        case MenuState::Kind::cleaning:
        case MenuState::Kind::cleaned:
            return;
    }
}

}  // namespace vorlo
