#pragma once

#include <memory>

#include "core/CommandLineTools/CommandLineToolCatalog.hpp"
#include "core/CommandLineTools/CommandLineToolScanPolicy.hpp"
#include "core/Deletion/FileDeleter.hpp"
#include "core/Safety/DeletionGate.hpp"
#include "core/Safety/DeletionSafetyRules.hpp"

// The one place that wires the live answers and effects of one area into
// another: the deletion gate's feature rules and the deleter's effects.
namespace vorlo::Composition {

// The gate's questions answered by the areas that own them.
DeletionSafetyPolicy::FeatureRules liveSafetyRules();

// The deleter's live effects: its removal routes in order (installer leftovers, simulator runtimes,
// simulator devices, the privileged helper for picked items the Trash refused), the deletion gate
// with the agent folders' boundaries, the installer-leftover rule, the Trash, the simulator tool,
// the AI model, large-file, uninstall and command-line tool eligibility of picked items, the home
// folder, its volume's capacity and folder sizing, and the app-bundle rules the helper's route
// asks. These are those of `CoreServices::live()`: its live gate, with the command-line tool
// pairing borrowing the live app catalogue's folders and model stores' roots.
FileDeleter::Effects liveDeleterEffects();
// The same judged by `gate`, with the command-line tool pairing's borrowed
// answers given.
FileDeleter::Effects liveDeleterEffects(std::shared_ptr<const DeletionGate> gate,
                                        AppCatalogFoldersSource appCatalogFolders,
                                        CommandLineToolScanPolicy::AIModelRoots aiModelRoots);

// The app dot-folder catalogue's folders as shipped; nothing while that
// catalogue cannot be used.
std::optional<AppCatalogFolders> liveAppCatalogFolders();

}  // namespace vorlo::Composition
