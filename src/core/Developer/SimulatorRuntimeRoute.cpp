/*
 * Carries out the removal of one simulator runtime and books the result in the shared RemovalRun.
 * Both methods look the item up by its key in the run, so remove counts on claims having found an
 * identifier. The item is announced and noted as moving before the remover is called, and the
 * remover's verdict then decides whether it is booked as deleted, skipped or failed.
 */
#include "core/Developer/SimulatorRuntimeRoute.hpp"

#include "core/Deletion/RemovalRun.hpp"
#include "core/Developer/SimulatorRemoval.hpp"

namespace vorlo {

bool SimulatorRuntimeRoute::claims(const RemovalItem& item, const RemovalRun& run) const {
    return run.simulatorRuntimeID(item.key).has_value();
}

void SimulatorRuntimeRoute::remove(const RemovalItem& item, RemovalRun& run) const {
    const std::string identifier = run.simulatorRuntimeID(item.key).value_or("");
    run.progress(DeletionProgressEvent::itemStarted(item.name));
    const std::int64_t expected = run.expectedSize(item.key).value_or(0);
    run.moving({{item.path, expected, item.mappedName, false, std::nullopt}});
    SimulatorRuntimeRemoval removal = run.effects.simulatorRuntimeRemover(identifier, run.stop);
    switch (removal.kind) {
        case SimulatorRuntimeRemoval::Kind::removed: {
            // The figure is worked out from the expected size, the freed space, the download's
            // fate and the image type, so it can differ from the announced size. The total, the
            // moved entry, the deleted item and the finished event all use this one value and so
            // agree.
            const std::int64_t bytes = FileDeleter::runtimeRemovedBytes(
                expected, removal.freed, removal.download, removal.isLegacyImage);
            run.bytesRemovedDirectly += bytes;
            run.moved({item.path, bytes, item.mappedName, false, std::nullopt});
            run.deletedItems.emplace_back(item.path, bytes, item.mappedName, false);
            if (removal.download.kind == RuntimeDownloadAfterRemoval::Kind::kept) {
                run.keptRuntimeDownloads.push_back({item.name, removal.download.bytes});
            }
            run.progress(DeletionProgressEvent::itemFinished(bytes));
            break;
        }
        case SimulatorRuntimeRemoval::Kind::refused:
            SimulatorRemoval::simulatorLog().notice("Skipped simulator runtime " + identifier +
                                                    ": " + removal.text);
            run.safetySkip(item.path, item.mappedName, run.route);
            break;
        case SimulatorRuntimeRemoval::Kind::failed:
            Log::system("Glimbrook: failed to delete simulator runtime " + identifier + " — " +
                        removal.text);
            // The tool's text goes only to the log; the failed item carries the reason unknown and
            // the expected size, which is 0 when the run had none.
            run.failedItems.emplace_back(item.path, item.mappedName, CleanFailureReason::unknown,
                                         expected, run.route);
            break;
    }
}

}  // namespace vorlo
