#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "core/Caches/CacheScanner.hpp"
#include "core/CommandLineTools/CommandLineToolCatalog.hpp"
#include "core/CommandLineTools/CommandLineToolScanPolicy.hpp"
#include "core/Deletion/FileDeleter.hpp"
#include "core/Developer/DevScanner.hpp"
#include "core/Records/CleanupHistoryStore.hpp"
#include "core/Records/CleanupLedgerStore.hpp"
#include "core/Safety/DeletionGate.hpp"
#include "core/Utilities/Executor.hpp"

namespace vorlo::Composition {

// The core's services as one object, built by the composition and handed by
// reference to the store, the scanners and the deleter: the deletion gate, the
// answers one feature area lends another, and the cleanup history and ledger.
// The app builds the live one once and hands it on; a test builds its own
// (from `live()`, then replacing a part) and hands it to what it tests.
struct CoreServices {
    std::shared_ptr<const DeletionGate> gate = std::make_shared<const DeletionGate>();
    // The AI model stores' roots, which the command-line tool pairing avoids.
    CommandLineToolScanPolicy::AIModelRoots aiModelRoots;
    // The app dot-folder catalogue's folders (nothing while it is not loaded).
    AppCatalogFoldersSource appCatalogFolders;
    // The caches of a Chromium user-data folder, for the developer scan.
    DevScanner::ChromiumUserDataCacheFinder chromiumUserDataCacheFinder;
    // The folders the developer scan claims, which the cache scan leaves to
    // it (absent: those of the developer catalogue with this finder).
    std::function<std::set<std::string>()> claimedGlobalCachePaths;
    std::shared_ptr<CleanupHistoryStore> history;
    std::shared_ptr<CleanupLedgerStore> ledger;
    // The pools the work runs on: the scanners' streams on `executor`, the
    // store's blocking jobs on `blockingExecutor` (the process's own pools
    // unless a test hands others; they must outlive whatever runs on them).
    Executor* executor = &Executor::shared();
    Executor* blockingExecutor = &Executor::blocking();

    // The live services: the gate with the feature areas' answers, the
    // areas' live answers, the app's shared history and ledger.
    static CoreServices live();

    // The deleter's live effects, judged by this gate, with the command-line
    // tool pairing borrowing these answers.
    FileDeleter::Effects deleterEffects() const;
    // The cache scan's live dependencies, with this gate (for the offer and
    // the safety tiers' feature answers), claimed folders and executor.
    CacheScanner::Dependencies cacheScannerDependencies() const;
    // A developer scanner that offers what this gate offers, finds Chromium
    // caches with this finder and runs on this executor.
    std::shared_ptr<DevScanner> devScanner() const;
};

}  // namespace vorlo::Composition
