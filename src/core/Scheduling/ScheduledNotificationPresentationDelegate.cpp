/*
 * Routes the user's answers to notifications from the bus thread to two replaceable actions on the
 * main actor. `install` registers the handler, which copies each answer into a main-actor task,
 * and `didReceive` picks the action there.
 */
#include "core/Scheduling/ScheduledNotificationPresentationDelegate.hpp"

#include "core/Utilities/ProcessCaches.hpp"
#include "platform/MainActor/MainActor.hpp"
#include "platform/Notifications/Notifications.hpp"

namespace vorlo {
namespace {

ScheduledNotificationPresentationDelegate& instance() {
    static ScheduledNotificationPresentationDelegate delegate;
    return delegate;
}

// Empties the two actions but keeps the object, since the handler set by `install` still points at
// it.
const ProcessCaches::Registration forgetDelegateActions("the notification delegate's actions", [] {
    instance().onCleanAction = nullptr;
    instance().onActivate = nullptr;
});

}  // namespace

ScheduledNotificationPresentationDelegate& ScheduledNotificationPresentationDelegate::shared() {
    return instance();
}

void ScheduledNotificationPresentationDelegate::install(Notifications& notifications) {
    notifications.setResponseHandler(
        [this](const std::string& identifier, const std::string& actionIdentifier) {
            // Answers arrive on the bus thread; an app that is gone hears none.
            MainActor::postIfInstalled(
                [this, identifier, actionIdentifier] { didReceive(identifier, actionIdentifier); });
        });
}

void ScheduledNotificationPresentationDelegate::didReceive(const std::string&,
                                                           const std::string& actionIdentifier) {
    if (actionIdentifier == cleanActionIdentifier) {
        // The clean action ends here even with no handler set; it never falls back to
        // `onActivate`.
        if (onCleanAction) {
            onCleanAction();
        }
        return;
    }
    if (onActivate) {
        onActivate();
    }
}

}  // namespace vorlo
