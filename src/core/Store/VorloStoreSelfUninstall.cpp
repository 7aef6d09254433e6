/*
 * Builds the uninstaller that removes the app itself, opens it as a sheet and ties its running
 * state to the scan queue. The model is loaded first and stored in selfUninstall_ only afterwards,
 * while a hook stops the scans when an uninstall starts and brings them back when it ends.
 */
#include <memory>

#include "core/SelfUninstall/AdminHelperPart.hpp"
#include "core/SelfUninstall/CleanupReminderPart.hpp"
#include "core/SelfUninstall/DeletedAppsWatcherPart.hpp"
#include "core/SelfUninstall/FinderServicePart.hpp"
#include "core/SelfUninstall/LiveSelfUninstallFileMover.hpp"
#include "core/SelfUninstall/LoginItemPart.hpp"
#include "core/SelfUninstall/SelfUninstaller.hpp"
#include "core/Store/VorloStore.hpp"
#include "core/Utilities/TestHost.hpp"

namespace vorlo {

namespace {

// Tells the store whether an uninstall runs: while one does, no scan runs and
// no last-scan snapshot is written.
std::function<void(bool)> runningHook(VorloStore& store) {
    // The hook can outlive the store, so it checks this lifetime token before it uses the raw
    // pointer.
    std::weak_ptr<bool> alive = store.lifetime();
    VorloStore* target = &store;
    return [alive, target](bool running) {
        if (!alive.lock()) {
            return;
        }
        // The flag changes first: once set it keeps the queue from starting, and it must be
        // cleared before the launch scans are requested or their loop would not start.
        target->setUninstallingVorlo(running);
        if (running) {
            target->stopScans();
            target->holdLastScanWrites();
        } else {
            target->startLaunchScans();
        }
    };
}

}  // namespace

std::shared_ptr<SelfUninstaller> SelfUninstaller::live(VorloStore& store) {
    // Under a test host the uninstaller gets no parts and an inert mover.
    if (TestHost::isActive()) {
        return std::make_shared<SelfUninstaller>(
            std::vector<std::shared_ptr<SelfUninstallPartControl>>{},
            makeInertSelfUninstallFileMover(), runningHook(store));
    }
    auto mover = std::make_shared<LiveSelfUninstallFileMover>();
    auto findCopies = mover->options().otherCopies;
    return std::make_shared<SelfUninstaller>(
        std::vector<std::shared_ptr<SelfUninstallPartControl>>{
            std::make_shared<DeletedAppsWatcherPart>(), std::make_shared<AdminHelperPart>(),
            std::make_shared<FinderServicePart>(), std::make_shared<CleanupReminderPart>(),
            std::make_shared<LoginItemPart>()},
        mover, runningHook(store),
        [findCopies]() -> MainTask<std::vector<std::string>> { co_return findCopies(); });
}

void VorloStore::setSelfUninstall(std::shared_ptr<SelfUninstaller> model) {
    assign(selfUninstall_, std::move(model));
}

MainTask<void> VorloStore::openSelfUninstall(std::shared_ptr<SelfUninstaller> model) {
    if (isAnotherSheetOpen() || selfUninstall_ || isPreparingSelfUninstall_) {
        co_return;
    }
    // This covers the time spent loading, when selfUninstall_ is still empty and a second call
    // would otherwise get through.
    assign(isPreparingSelfUninstall_, true);
    auto uninstaller = model ? std::move(model) : SelfUninstaller::live(*this);
    co_await uninstaller->load();
    assign(isPreparingSelfUninstall_, false);
    // Another sheet may have opened during the load; the loaded model is then dropped.
    if (!isAnotherSheetOpen() && !selfUninstall_) {
        assign(selfUninstall_, std::move(uninstaller));
    }
}

void VorloStore::presentSelfUninstall() {
    tasks_.spawn(openSelfUninstall());
}

}  // namespace vorlo
