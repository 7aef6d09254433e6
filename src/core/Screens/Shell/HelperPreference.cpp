/*
 * Mirrors the shared helper store in a plain value and tells observers when that value really
 * changes. A store notification or a refresh leads to update, which rebuilds the copy and hands
 * the old and new values to publish.
 */
#include "core/Screens/Shell/HelperPreference.hpp"

#include "core/Apps/PrivilegedHelperPreferenceStore.hpp"

namespace vorlo {

Subscription HelperPreferenceSource::subscribe(std::function<void()> callback) {
    return observers_.subscribe(std::move(callback));
}

void HelperPreferenceSource::publish(const HelperPreference& before,
                                     const HelperPreference& after) {
    if (before == after) {
        return;
    }
    observers_.notify();
}

ServiceHelperPreference::ServiceHelperPreference()
    : ServiceHelperPreference(PrivilegedHelperPreferenceStore::shared()) {}

ServiceHelperPreference::ServiceHelperPreference(PrivilegedHelperPreferenceStore& store)
    : store_(store) {
    // The subscription comes before the first read, so a change between the two is not missed.
    token_ = store_.subscribe([this] { update(); });
    update();
}

void ServiceHelperPreference::update() {
    const HelperPreference before = current_;
    current_.isEnabled = store_.isEnabled();
    current_.needsApproval = store_.needsApproval();
    // The unresponsive flag counts only while the helper is enabled; a helper that is off reads as
    // responsive.
    current_.isUnresponsive = store_.isEnabled() && store_.isUnresponsive();
    current_.registrationFailed = store_.lastRegistrationFailed();
    current_.registrationError = store_.lastRegistrationError();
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
