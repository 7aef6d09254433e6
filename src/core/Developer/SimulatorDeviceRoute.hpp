#pragma once

#include "core/Deletion/RemovalRoute.hpp"

namespace vorlo {

// Simulator devices (a UUID-named folder in "CoreSimulator/Devices") that the
// gate let through: the simulator tool deletes them.
class SimulatorDeviceRoute final : public RemovalRoute {
  public:
    Stage stage() const override { return Stage::afterGate; }
    bool claims(const RemovalItem& item, const RemovalRun& run) const override;
    void remove(const RemovalItem& item, RemovalRun& run) const override;
};

}  // namespace vorlo
