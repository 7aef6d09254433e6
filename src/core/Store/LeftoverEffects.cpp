/*
 * Binds the leftover effects to the real scanner and system checks, and adapts the scanner's
 * callbacks to an inbox paired with a cancel function.
 */
#include "core/Store/LeftoverEffects.hpp"

#include <memory>

#include "core/Apps/Leftovers/OrphanLeftoverScanner.hpp"
#include "core/Developer/DevToolsStalenessOption.hpp"
#include "core/RemovedAppWatch/RemovedAppPresence.hpp"
#include "platform/UserDefaults/UserDefaults.hpp"

namespace vorlo {

LeftoverEffects LeftoverEffects::live(const std::string& home) {
    LeftoverEffects effects;
    effects.home = home;
    // The lambdas copy `home` because they are stored and run after this call has returned.
    effects.orphanStream = [home] {
        // The scanner reads the staleness setting of the standard defaults,
        // whatever defaults the store was built with.
        return orphanStreamOf(
            OrphanLeftoverScanner(home, UserDefaults::standard(), devToolsStalenessThresholdDays));
    };
    effects.installedAppIndex = [home] {
        return OrphanLeftoverScanPolicy::makeInstalledAppIndex(home);
    };
    effects.isOwnerPresent = OrphanLeftoverScanPolicy::isOwnerPresent;
    effects.revalidate = RemovedAppPresence::revalidate;
    return effects;
}

ScanEventStream<UninstallItem> LeftoverEffects::orphanStreamOf(
    const OrphanLeftoverScanner& scanner) {
    MainEventInbox<UninstallItem> inbox;
    // Both callbacks hold their own copies of the inbox, so the local one can be moved into the
    // result below.
    std::shared_ptr<OrphanLeftoverScanner::Stream> stream = scanner.orphanStream(
        [inbox](UninstallItem item) { inbox.push(std::move(item)); }, [inbox] { inbox.finish(); });
    return {std::move(inbox), [stream]() mutable {
                // Dropping the handle after cancelling makes a second call of the same function do
                // nothing.
                if (stream) {
                    stream->cancel();
                    stream.reset();
                }
            }};
}

}  // namespace vorlo
