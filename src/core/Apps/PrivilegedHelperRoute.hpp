#pragma once

#include <string>

#include "core/Deletion/RemovalRoute.hpp"

namespace vorlo {

// Picked items the Trash refused, in a run whose caller let the privileged
// helper move some of them. Each refused item is held; at the end of the run
// app bundles chosen for removal that the helper may not take get the reason
// that says so (protected by the system, or only the Finder can move them),
// and the failures the helper can take go to it in one request, in order.
class PrivilegedHelperRoute final : public RemovalRoute {
  public:
    Stage stage() const override { return Stage::afterTrash; }
    bool claims(const RemovalItem& item, const RemovalRun& run) const override;
    void remove(const RemovalItem& item, RemovalRun& run) const override;
    void finish(RemovalRun& run) const override;

    // An app bundle chosen for removal, real and inside one of the user's
    // application folders.
    static bool isChosenBundle(const std::string& path, const RemovalRun& run);
    // On the volume of the helper's Trash (the home folder's) and, for a
    // chosen bundle, within reach of the roots the helper itself allows.
    static bool helperCanReach(const std::string& path, const RemovalRun& run);
};

}  // namespace vorlo
