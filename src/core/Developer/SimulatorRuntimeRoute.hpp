#pragma once

#include "core/Deletion/RemovalRoute.hpp"

namespace vorlo {

// Simulator runtimes (items the batch names a runtime identifier for): the
// simulator tool deletes them, by identifier, without the deletion gate.
class SimulatorRuntimeRoute final : public RemovalRoute {
  public:
    Stage stage() const override { return Stage::beforeGate; }
    bool claims(const RemovalItem& item, const RemovalRun& run) const override;
    void remove(const RemovalItem& item, RemovalRun& run) const override;
};

}  // namespace vorlo
