#pragma once

namespace vorlo {

// Why the app cannot move itself: it runs from a read-only volume, from a
// temporary (translocated) copy, it could not confirm the bundle is its own,
// or the system refused the move.
enum class SelfUninstallMoveProblem { readOnlyVolume, translocated, notThisApp, refusedByMacOS };

}  // namespace vorlo
