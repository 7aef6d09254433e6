#include "core/Screens/Shell/HelperPreference.hpp"

#include "core/Apps/PrivilegedHelperPreferenceStore.hpp"

namespace vorlo {

std::shared_ptr<void> HelperPreferenceSource::subscribe(std::function<void()> callback) {
    const int token = nextToken_++;
    observers_->emplace(token, std::move(callback));
    std::weak_ptr<std::map<int, std::function<void()>>> weak = observers_;
    return std::shared_ptr<void>(nullptr, [weak, token](void*) {
        if (auto observers = weak.lock()) {
            observers->erase(token);
        }
    });
}

void HelperPreferenceSource::publish(const HelperPreference& before,
                                     const HelperPreference& after) {
    if (before == after) {
        return;
    }
    // A copy: an observer may unsubscribe while being told.
    const auto observers = *observers_;
    for (const auto& [token, callback] : observers) {
        if (callback) {
            callback();
        }
    }
}

ServiceHelperPreference::ServiceHelperPreference()
    : ServiceHelperPreference(PrivilegedHelperPreferenceStore::shared()) {}

ServiceHelperPreference::ServiceHelperPreference(PrivilegedHelperPreferenceStore& store)
    : store_(store) {
    token_ = store_.subscribe([this] { update(); });
    update();
}

void ServiceHelperPreference::update() {
    const HelperPreference before = current_;
    current_.isEnabled = store_.isEnabled();
    current_.needsApproval = store_.needsApproval();
    current_.isUnresponsive = store_.isEnabled() && store_.isUnresponsive();
    publish(before, current_);
}

void ServiceHelperPreference::refresh() {
    store_.refresh();
    update();
}

void ServiceHelperPreference::setEnabled(bool enabled) {
    store_.setEnabled(enabled);
}

}  // namespace vorlo
