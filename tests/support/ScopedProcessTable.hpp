#pragma once

#include "platform/ProcessTable/ProcessTable.hpp"

namespace vorlo::testing {

// Puts a process table in place of the one the system reads for the life of
// the object, then brings back the one it replaced.
class ScopedProcessTable {
  public:
    explicit ScopedProcessTable(const ProcessTable& table)
        : previous_(ProcessTable::setLiveForTesting(&table)) {}
    ~ScopedProcessTable() { ProcessTable::setLiveForTesting(previous_); }
    ScopedProcessTable(const ScopedProcessTable&) = delete;
    ScopedProcessTable& operator=(const ScopedProcessTable&) = delete;

  private:
    const ProcessTable* previous_;
};

}  // namespace vorlo::testing
