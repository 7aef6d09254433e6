#pragma once

#include "core/Deletion/RemovalRoute.hpp"

namespace vorlo {

// Leftovers of a macOS installation ("macOS Install Data"): each is held once
// the gate lets it through, and at the end of the run all of them go to the
// privileged helper together, only while the installer-leftover rule holds.
class InstallLeftoverRoute final : public RemovalRoute {
  public:
    Stage stage() const override { return Stage::beforeGate; }
    bool claims(const RemovalItem& item, const RemovalRun& run) const override;
    void remove(const RemovalItem& item, RemovalRun& run) const override;
    void finish(RemovalRun& run) const override;
};

}  // namespace vorlo
