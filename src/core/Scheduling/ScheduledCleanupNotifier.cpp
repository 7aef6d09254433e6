/*
 * Turns the result of a scheduled clean into a desktop notice. Each public notify function picks
 * its localized texts and hands them to `deliver`, which posts them later from the main actor.
 * Nothing is queued or remembered here, so two notices asked for in a row are posted
 * independently, and a failed post ends in a log line.
 */
#include "core/Scheduling/ScheduledCleanupNotifier.hpp"

#include <chrono>

#include "core/Utilities/ByteFormatter.hpp"
#include "core/Utilities/CountedText.hpp"
#include "core/Utilities/TestHost.hpp"
#include "platform/Bundle/Bundle.hpp"
#include "platform/Log/Log.hpp"
#include "platform/MainActor/MainActor.hpp"
#include "platform/Notifications/Notifications.hpp"
#include "platform/UUID/UUID.hpp"

namespace vorlo::ScheduledCleanupNotifier {
namespace {

const Log::Logger logger{"local.glimbrook.vavez.orvell.app", "scheduled-clean"};

void deliver(const std::string& title, const std::string& body) {
    // Checked before anything is scheduled, so a hosted run leaves no delayed work behind on the
    // main actor either.
    if (TestHost::isActive()) {
        return;
    }
    NotificationContent content;
    content.title = title;
    content.body = body;
    const auto delay = std::chrono::duration_cast<MainActor::Duration>(
        std::chrono::duration<double>(deliveryDelaySeconds));
    // The content is copied and the identifier made now, because this function has returned by the
    // time the task runs.
    MainActor::shared().postAfter(delay, [content, identifier = UUID::random().uuidString()] {
        if (auto error = Notifications::shared().post(identifier, content)) {
            // The notice is lost; nothing else depends on it.
            logger.notice("scheduled-clean notice not shown: " + error->localizedDescription);
        }
    });
}

}  // namespace

bool requestAuthorizationIfNeeded() {
    // Passes the answer straight through and keeps none, so a caller that needs it later has to
    // hold on to it.
    return Notifications::shared().requestAuthorization();
}

void notifyScheduledCleanFinished(std::int64_t bytesMovedToTrash, std::int64_t deletedCount) {
    deliver(
        Bundle::localizedString("Scheduled clean finished"),
        countedText(deletedCount,
                    "Moved 1 item to Trash, about %2$@. Empty the trash to reclaim the space.",
                    "Moved %lld items to Trash, about %@. Empty the trash to reclaim the space.",
                    {std::to_string(deletedCount), formatBytes(bytesMovedToTrash)}));
}

void notifyScheduledCleanNotRecorded(std::int64_t bytesMovedToTrash, std::int64_t deletedCount) {
    deliver(Bundle::localizedString("Scheduled clean finished"),
            countedText(deletedCount,
                        "Moved 1 item to Trash, about %2$@. This clean was not recorded in your "
                        "cleaning history, so it will not count in your totals.",
                        "Moved %lld items to Trash, about %@. This clean was not recorded in your "
                        "cleaning history, so it will not count in your totals.",
                        {std::to_string(deletedCount), formatBytes(bytesMovedToTrash)}));
}

void notifyNothingEligible() {
    deliver(
        Bundle::localizedString("Scheduled clean finished"),
        Bundle::localizedString("Nothing matched your safe settings yet. We’ll try again later."));
}

void notifyScheduledCleanFailed() {
    deliver(Bundle::localizedString("Scheduled clean"),
            Bundle::localizedString("Something went wrong during the automated clean. Open "
                                    "Glimbrook when you get a chance to try again."));
}

}  // namespace vorlo::ScheduledCleanupNotifier
