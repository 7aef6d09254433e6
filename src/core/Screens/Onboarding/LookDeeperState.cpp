/*
 * Drives the Full Disk Access request from the first probe to the revealed findings. One spawned
 * task probes, hands each answer to the store and, on a grant, goes on to handle it, so cancelling
 * `poll_` during the scan also drops the scan's result. Outside onboarding a grant ends the flow
 * at once; in onboarding the findings wait until finish() is called.
 */
#include "core/Screens/Onboarding/LookDeeperState.hpp"

#include "core/Screens/Onboarding/OnboardingComponents.hpp"
#include "core/Screens/Shell/FullDiskAccessSettings.hpp"
#include "core/Store/VorloStore.hpp"

namespace vorlo {

LookDeeperState::LookDeeperState(VorloStore& store, UserDefaults& defaults, Context context,
                                 bool reduceMotion, Actions actions, Effects effects)
    : store_(store),
      defaults_(defaults),
      context_(context),
      reduceMotion_(reduceMotion),
      actions_(std::move(actions)),
      effects_(std::move(effects)) {
    // The default effects may capture `this` because the class can be neither copied nor moved, so
    // the pointer stays right for as long as `effects_` exists.
    if (!effects_.probe) {
        effects_.probe = [this] { return store_.probeFullDiskAccess(); };
    }
    if (!effects_.scanLockedPlaces) {
        effects_.scanLockedPlaces = [this] { return LockedPlaces::scan(store_); };
    }
    if (!effects_.openSettings) {
        effects_.openSettings = [] { FullDiskAccessSettings::open(); };
    }
    if (!effects_.now) {
        effects_.now = [] { return VavezClock::now(); };
    }
}

LookDeeperState::~LookDeeperState() {
    poll_.cancel();
}

void LookDeeperState::changed() {
    if (onChange_) {
        onChange_();
    }
}

void LookDeeperState::appear() {
    // A repeated call while the task is unfinished starts no second poll, which would double the
    // probes and could handle one grant twice.
    if (poll_ && !poll_.isFinished()) {
        return;
    }
    poll_ = tasks_.spawn(pollUntilGranted());
}

void LookDeeperState::disappear() {
    poll_.cancel();
}

MainTask<void> LookDeeperState::pollUntilGranted() {
    MainActor& timers = effects_.timers != nullptr ? *effects_.timers : MainActor::shared();
    while (!currentTaskIsCancelled()) {
        const bool granted = co_await effects_.probe();
        ++probeCount_;
        // The view may have left while the probe was suspended; a late answer must not reach the
        // store or start a scan.
        if (currentTaskIsCancelled()) {
            co_return;
        }
        store_.applyFullDiskAccess(granted);
        if (granted) {
            co_await handleGrant();
            co_return;
        }
        if (!co_await sleepFor(timers, pollInterval)) {
            co_return;
        }
    }
}

MainTask<void> LookDeeperState::handleGrant() {
    (void)store_.consumeFullDiskAccessGrant(defaults_);
    if (!context_.onboarding) {
        // The tab is selected before the callback, so the Overview is already chosen when the
        // owner reacts to the end.
        store_.setSelectedTab(VorloStore::Tab::overview);
        if (actions_.onFinished) {
            actions_.onFinished();
        }
        co_return;
    }
    phase_ = Phase::scanning;
    changed();
    const auto started = effects_.now();
    LockedPlacesFindings findings = co_await effects_.scanLockedPlaces();
    // Time still owed to the minimum: a scan of 0.4 s leaves 1.1 s to wait, one of 2 s leaves -0.5
    // s and skips the wait.
    const VavezDuration left =
        VavezDuration::milliseconds(minimumScanDuration.count()) - (effects_.now() - started);
    if (left.value > 0) {
        MainActor& timers = effects_.timers != nullptr ? *effects_.timers : MainActor::shared();
        // An interrupted wait is ignored; the check below decides.
        (void)co_await sleepFor(timers, std::chrono::duration_cast<MainActor::Duration>(
                                            std::chrono::duration<double>(left.value)));
    }
    // Both the scan and the wait can end early through cancellation, so this is checked after
    // both; otherwise an incomplete result would be revealed.
    if (currentTaskIsCancelled()) {
        co_return;
    }
    // The findings are stored before the phase changes, so an observer that sees the revealed
    // phase can rely on them being set.
    findings_ = std::move(findings);
    phase_ = Phase::revealed;
    changed();
}

// The hint flag changes and notifies on the first press only, but the settings open on every
// press. The phase stays as it is, since the grant is noticed by the poll.
void LookDeeperState::letVorloIn() {
    if (!didOpenSettings_) {
        didOpenSettings_ = true;
        changed();
    }
    if (actions_.onOpenSettings) {
        actions_.onOpenSettings();
    }
    effects_.openSettings();
}

void LookDeeperState::notNow() {
    if (actions_.onNotNow) {
        actions_.onNotNow();
    }
}

void LookDeeperState::finish() {
    // Without findings nothing has been revealed yet, so the call does nothing.
    if (!findings_) {
        return;
    }
    if (context_.onboarding && findings_->isWorthLeadingWith()) {
        // Only the first category decides the tab: developer artifacts lead to the developer
        // tools, anything else, including an empty list, to the app caches. Below the threshold
        // the selected tab is left alone.
        const bool developer =
            !findings_->categories.empty() &&
            findings_->categories.front().kind == OnboardingResultsCategory::Kind::devArtifacts;
        store_.setSelectedTab(developer ? VorloStore::Tab::devTools : VorloStore::Tab::appCaches);
    }
    if (actions_.onFinished) {
        actions_.onFinished();
    }
}

const std::vector<LookDeeperState::Item>& LookDeeperState::tiles() {
    static const std::vector<Item> items = {
        {"square.stack.3d.up", "App Store app caches"},
        {"doc.text.magnifyingglass", "Big forgotten files"},
        {"shippingbox", "Deleted apps' leftovers"},
    };
    return items;
}

const std::vector<LookDeeperState::Item>& LookDeeperState::promises() {
    static const std::vector<Item> items = {
        {"eye", "Only cleans when you say"},
        {"icloud.slash", "Nothing leaves your Mac"},
        {"trash", "Everything goes to the Trash"},
    };
    return items;
}

std::string LookDeeperState::leadText() const {
    if (context_.onboarding && context_.didClean) {
        return "That was the easy part. More clutter hides in folders macOS keeps locked.";
    }
    return "Some clutter hides in folders macOS keeps locked.";
}

std::string LookDeeperState::finishTitle() const {
    // Shares its threshold with finish(), so "Show me" appears only when finish() will select a
    // tab.
    return findings_ && findings_->isWorthLeadingWith() ? "Show me" : "Continue";
}

std::string LookDeeperState::smallFindingsMessage(const LockedPlacesFindings& findings) {
    // Tested before the byte count, so an unsettled scan with 0 bytes does not claim that nothing
    // was hiding.
    if (findings.isPartial) {
        return "Large Files and the uninstaller are ready. Glimbrook is still checking your "
               "projects, so more may turn up.";
    }
    if (findings.bytes > 0) {
        return "Large Files and the uninstaller are ready, and Glimbrook found a little more to "
               "clean too.";
    }
    return "Large Files and the uninstaller are ready. Nothing big was hiding in the locked "
           "folders.";
}

}  // namespace vorlo
