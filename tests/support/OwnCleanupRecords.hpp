#pragma once

#include <memory>

#include "core/Records/CleanupHistoryStore.hpp"
#include "core/Records/CleanupLedgerStore.hpp"
#include "core/Store/VorloStore.hpp"
#include "platform/StandardFolders/StandardFolders.hpp"

namespace vorlo::testing {

// Gives a store the cleanup history and ledger of the data folder the test
// points at now. Without them the store writes to the process's shared
// records, made for whatever data folder was current when the program started
// (the user's own, or a folder an earlier test has already removed).
inline void useOwnCleanupRecords(VorloStore::Dependencies& deps) {
    deps.history = std::make_shared<CleanupHistoryStore>(CleanupHistoryStore::fileURL());
    deps.ledger = std::make_shared<CleanupLedgerStore>(CleanupLedgerStore::defaultDirectory(),
                                                       StandardFolders::home(),
                                                       CleanupLedgerStore::currentCalendar());
}

}  // namespace vorlo::testing
