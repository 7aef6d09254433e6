/*
 * Builds the notices for a finished menu scan or clean and posts them through one shared path,
 * deliver(). The result notice takes its button from the registered categories, so configure() has
 * to run before notifyScanResult() for the button to appear. Posting is best effort: a failure is
 * logged and callers are not told.
 */
#include "core/EntryPoints/MenuScanNotifier.hpp"

#include "core/Scheduling/ScheduledCleanupNotifier.hpp"
#include "core/Utilities/ByteFormatter.hpp"
#include "core/Utilities/TestHost.hpp"
#include "platform/Bundle/Bundle.hpp"
#include "platform/Log/Log.hpp"
#include "platform/UUID/UUID.hpp"

namespace vorlo::MenuScanNotifier {

namespace {

const Log::Logger logger{"local.glimbrook.vavez.orvell.app", "menu-scan"};

// Built on first use and empty until configure() fills it.
Categories& registered() {
    static Categories categories;
    return categories;
}

// Nothing in a hosted run, nor without the user's consent; a notice the
// service refuses is lost, and nothing depends on it.
void deliver(NotificationContent content) {
    // The hosted-run check comes first, so a hosted run never gets as far as asking for
    // authorization.
    if (TestHost::isActive() || !ScheduledCleanupNotifier::requestAuthorizationIfNeeded()) {
        return;
    }
    if (auto error = Notifications::shared().post(UUID::random().uuidString(), content)) {
        logger.notice("menu scan notice not shown: " + error->localizedDescription);
    }
}

}  // namespace

const Categories& categories() {
    return registered();
}

void configure() {
    registered() = {{categoryIdentifier,
                     {{cleanActionIdentifier, Bundle::localizedString("Clean Safe Files")}}}};
}

void notifyScanResult(std::int64_t readyBytes) {
    NotificationContent content;
    content.title = Bundle::localizedString("Scan complete");
    if (readyBytes < 1) {
        content.body = Bundle::localizedString("You're all clear.");
    } else {
        content.body = Bundle::localizedFormat("%@ ready to clean.", {formatBytes(readyBytes)});
        // With no category registered the notice still goes out, only without its button.
        if (auto found = registered().find(categoryIdentifier); found != registered().end()) {
            content.actions = found->second;
        }
    }
    deliver(std::move(content));
}

void notifyCleaned(std::int64_t bytesMovedToTrash) {
    NotificationContent content;
    content.title = Bundle::localizedFormat("Moved %@ to Trash", {formatBytes(bytesMovedToTrash)});
    content.body = Bundle::localizedString("Empty the trash to reclaim the space.");
    deliver(std::move(content));
}

}  // namespace vorlo::MenuScanNotifier
