/*
 * Claims items whose path yields a simulator device UDID and has the simulator tool delete them.
 * The removal is announced to the run before the tool starts and confirmed only after it succeeds.
 * A failure ends as a failed item and adds nothing to the removed bytes or deleted items.
 */
#include "core/Developer/SimulatorDeviceRoute.hpp"

#include "core/Deletion/RemovalRun.hpp"
#include "core/Developer/SimulatorRemoval.hpp"

namespace vorlo {

bool SimulatorDeviceRoute::claims(const RemovalItem& item, const RemovalRun&) const {
    return FileDeleter::coreSimulatorDeviceUDID(item.path).has_value();
}

void SimulatorDeviceRoute::remove(const RemovalItem& item, RemovalRun& run) const {
    const std::string udid = FileDeleter::coreSimulatorDeviceUDID(item.path).value_or("");
    const RemovedPath removed{item.path, item.size, item.mappedName, false, std::nullopt};
    run.moving({removed});
    SimulatorDeviceRemoval removal = run.effects.simulatorDeviceRemover(udid, item.path);
    if (removal.kind == SimulatorDeviceRemoval::Kind::failed) {
        // The tool's detail goes to the log only; the failed item carries the classified reason.
        SimulatorRemoval::simulatorLog().error("simctl could not delete simulator " + udid + ": " +
                                               removal.detail);
        run.failedItems.emplace_back(item.path, item.mappedName, removal.reason, item.size,
                                     run.route);
        return;
    }
    run.moved(removed);
    run.bytesRemovedDirectly += item.size;
    run.deletedItems.emplace_back(item.path, item.size, item.mappedName, false);
    run.progress(DeletionProgressEvent::itemFinished(item.size));
}

}  // namespace vorlo
