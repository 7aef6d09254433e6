#pragma once

#include "core/Deletion/FileDeleter.hpp"
#include "core/Safety/DeletionSafetyRules.hpp"

// The one place that wires the live answers and effects of one area into
// another: the deletion gate's feature rules and the deleter's effects.
namespace vorlo::Composition {

// The gate's questions answered by the areas that own them.
DeletionSafetyPolicy::FeatureRules liveSafetyRules();

// The deleter's live effects: its removal routes in order (installer
// leftovers, simulator runtimes, simulator devices), the deletion gate with
// the agent folders' boundaries, the installer-leftover rule, the Trash, the
// simulator tool, the AI model, large-file, uninstall and command-line tool
// eligibility of picked items, the home folder, its volume's capacity and
// folder sizing. The app-bundle rules of the privileged fallback are wired
// here when their area exists; until then they deny.
FileDeleter::Effects liveDeleterEffects();

// Puts the live core services (`CoreServices::live()`) in service: the gate
// with its live feature rules, the command-line tool pairing the AI model
// stores' roots and the app dot-folder catalogue's folders, the developer scan
// the Chromium cache finder, and the cache scan the developer scan's claimed
// folders. Every program calls it once before it asks any of them; until then
// the gate admits nothing.
void installLive();

}  // namespace vorlo::Composition
