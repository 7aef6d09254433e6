/*
 * Mirrors the helper's registration on the main actor and tells observers when the status, the
 * failure or the unresponsive flag changes. A switch records the wish first, then a posted task
 * registers or unregisters through the manager and reads the status back. A registration that
 * needs approval starts a chain of delayed polls, which a new generation number ends. Posted and
 * delayed tasks hold a weak reference to `alive_` and do nothing once the store is gone.
 */
#include "core/Apps/PrivilegedHelperPreferenceStore.hpp"

#include <utility>

#include "platform/Log/Log.hpp"

namespace vorlo {

namespace {

// With `maxApprovalPolls` at 600, polling lasts about 300 seconds.
constexpr auto pollInterval = std::chrono::milliseconds(500);

// Runs on the main actor when there is one, else at once (no app around it).
void onMain(MainActor::Task task) {
    if (!MainActor::postIfInstalled(task)) {
        task();
    }
}

}  // namespace

PrivilegedHelperPreferenceStore::PrivilegedHelperPreferenceStore(PrivilegedHelperManager& manager)
    : manager_(manager), status_(manager.status()) {
    isUnresponsive_ = manager_.isUnresponsive();
    std::weak_ptr<bool> alive = alive_;
    // The manager calls this on whichever thread set the value, so the change hops to the main
    // actor. The comparison there drops repeats, which the manager also sends.
    unresponsiveToken_ = manager_.subscribeUnresponsive([this, alive](bool value) {
        onMain([this, alive, value] {
            if (alive.lock() && isUnresponsive_ != value) {
                isUnresponsive_ = value;
                publish();
            }
        });
    });
}

PrivilegedHelperPreferenceStore& PrivilegedHelperPreferenceStore::shared() {
    static PrivilegedHelperPreferenceStore store(PrivilegedHelperManager::shared());
    return store;
}

void PrivilegedHelperPreferenceStore::refresh() {
    apply(manager_.status());
}

void PrivilegedHelperPreferenceStore::apply(VavezAppService::Status status) {
    bool changed = false;
    if (status != status_) {
        Log::system("Glimbrook: helper status = " + std::to_string(static_cast<int>(status)));
        status_ = status;
        changed = true;
    }
    // An enabled status clears an earlier failure, however the daemon came to be enabled. Both
    // changes share one publish.
    if (isEnabled() && lastRegistrationFailed_) {
        lastRegistrationFailed_ = false;
        lastRegistrationError_.reset();
        changed = true;
    }
    if (changed) {
        publish();
    }
}

void PrivilegedHelperPreferenceStore::setEnabled(bool enabled) {
    // Set before the task is posted, because applyWish() compares its own value with this one:
    // after a quick on and off, the "on" task finds false and returns.
    desiredEnabled_ = enabled;
    const bool hadFailed = std::exchange(lastRegistrationFailed_, false);
    lastRegistrationError_.reset();
    if (!enabled) {
        pollWork_.cancel();
        ++pollGeneration_;
    }
    // The reason shown for the last failure goes with it.
    if (hadFailed) {
        publish();
    }
    std::weak_ptr<bool> alive = alive_;
    onMain([this, alive, enabled] {
        if (alive.lock()) {
            applyWish(enabled);
        }
    });
}

void PrivilegedHelperPreferenceStore::applyWish(bool enabled) {
    // A later call changed the wish: only the latest does its work.
    if (desiredEnabled_ != enabled) {
        return;
    }
    if (!enabled) {
        manager_.unregister();
        refresh();
        return;
    }
    const auto registration = manager_.register_();
    switch (registration.kind) {
        case PrivilegedHelperManager::Registration::Kind::enabled:
            pollWork_.cancel();
            ++pollGeneration_;
            break;
        case PrivilegedHelperManager::Registration::Kind::requiresApproval:
            // No publish here: the refresh() below publishes if the status changed.
            monitorPendingApproval();
            openLoginItemsSettings();
            break;
        case PrivilegedHelperManager::Registration::Kind::failed:
            pollWork_.cancel();
            ++pollGeneration_;
            lastRegistrationFailed_ = true;
            lastRegistrationError_ = registration.error;
            Log::system("Glimbrook: helper registration failed — " + registration.reason);
            publish();
            break;
    }
    refresh();
}

// Calls applyWish() directly instead of posting it, so unregistering has been attempted by the
// time this returns. The wish must be false first, or applyWish() would return without doing
// anything.
void PrivilegedHelperPreferenceStore::turnOffForUninstall() {
    desiredEnabled_ = false;
    lastRegistrationFailed_ = false;
    lastRegistrationError_.reset();
    pollWork_.cancel();
    ++pollGeneration_;
    applyWish(false);
}

void PrivilegedHelperPreferenceStore::monitorPendingApproval() {
    pollWork_.cancel();
    poll(0, ++pollGeneration_);
}

void PrivilegedHelperPreferenceStore::poll(int count, int generation) {
    std::weak_ptr<bool> alive = alive_;
    const auto check = [this, alive, count, generation] {
        // `alive` is tested first, since the other conditions read members. The generation test
        // stops a check left over from an earlier poll.
        if (!alive.lock() || generation != pollGeneration_ || desiredEnabled_ != true) {
            return;
        }
        apply(manager_.status());
        // Counting starts at 0, so the check with count 599 is the 600th and last.
        if (isEnabled() || !needsApproval() || count + 1 >= maxApprovalPolls) {
            return;
        }
        poll(count + 1, generation);
    };
    if (!MainActor::isOnMainThread()) {
        return;  // no event loop to poll on
    }
    pollWork_ = MainActor::shared().postAfter(pollInterval, check);
}

Subscription PrivilegedHelperPreferenceStore::subscribe(std::function<void()> callback) {
    return observers_.subscribe(std::move(callback));
}

void PrivilegedHelperPreferenceStore::publish() {
    observers_.notify();
}

}  // namespace vorlo
