/*
 * Posts the reminder notice and turns the asynchronous click and close callbacks into one blocking
 * yes or no. The callbacks and the waiting thread share a small answer object guarded by a mutex.
 * The handlers go in before the notice is posted, so an early answer is not lost.
 */
#include "core/Scheduling/ScheduledCleanReminderPoster.hpp"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>

#include "core/Scheduling/ScheduledCleaningRegistrar.hpp"
#include "platform/Bundle/Bundle.hpp"
#include "platform/Notifications/Notifications.hpp"

namespace vorlo::ScheduledCleanReminderPoster {

bool postAndWaitForOpen(Notifications& notifications, std::chrono::milliseconds timeout) {
    struct Answer {
        std::mutex mutex;
        std::condition_variable changed;
        std::optional<bool> opened;
        void set(bool value) {
            std::lock_guard lock(mutex);
            // The first answer wins: when a click is followed by the notice closing, the result
            // stays true.
            if (!opened) {
                opened = value;
            }
            changed.notify_all();
        }
    };
    // Shared ownership keeps the answer alive for a handler that outlasts this call, for example
    // after a time-out.
    auto answer = std::make_shared<Answer>();
    const std::string identifier = ScheduledCleaningRegistrar::reminderIdentifier;
    notifications.setResponseHandler(
        [answer, identifier](const std::string& id, const std::string&) {
            if (id == identifier) {
                answer->set(true);
            }
        });
    notifications.setClosedHandler([answer, identifier](const std::string& id) {
        if (id == identifier) {
            answer->set(false);
        }
    });

    const auto reminder = ScheduledCleaningRegistrar::reminderContent();
    NotificationContent content;
    content.title = reminder.title;
    content.body = reminder.body;
    content.actions = {
        {Notifications::defaultActionIdentifier, Bundle::localizedString("Open Glimbrook")}};
    if (notifications.post(identifier, content)) {
        return false;
    }
    std::unique_lock lock(answer->mutex);
    // The predicate sees an answer given before the wait began and ignores spurious wake-ups.
    answer->changed.wait_for(lock, timeout, [&] { return answer->opened.has_value(); });
    const bool opened = answer->opened.value_or(false);
    // Released before the handlers are cleared, since a handler still in progress needs this mutex
    // to finish.
    lock.unlock();
    notifications.setResponseHandler(nullptr);
    notifications.setClosedHandler(nullptr);
    return opened;
}

}  // namespace vorlo::ScheduledCleanReminderPoster
