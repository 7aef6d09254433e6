#pragma once

#include <optional>

#include "core/Apps/InstalledApp.hpp"
#include "core/Apps/Leftovers/UninstallItem.hpp"
#include "core/Caches/CacheItem.hpp"
#include "core/Developer/DevTool.hpp"
#include "core/Developer/ProjectModels.hpp"
#include "core/Developer/SimulatorDevice.hpp"
#include "core/Developer/SimulatorRuntime.hpp"
#include "core/LastScan/SavedCacheItem.hpp"
#include "core/LastScan/SavedDevTool.hpp"
#include "core/LastScan/SavedInstalledApp.hpp"
#include "core/LastScan/SavedLeftover.hpp"
#include "core/LastScan/SavedProjectGroup.hpp"
#include "core/LastScan/SavedSimulatorDevice.hpp"
#include "core/LastScan/SavedSimulatorRuntime.hpp"

// Live result rows and their saved forms in the last-scan file, both ways.
// Pure functions of one row: no file, no setting. Nothing is recomputed; a
// restored row is unselected and carries the figures of the scan that saved
// it. A saved row that can no longer stand for a live row restores to nothing.
// A saved row handed over as a temporary gives its texts to the live row.
namespace vorlo::LastScanRowConversion {

SavedCacheItem saved(const CacheItem& item);
SavedDevTool saved(const DevTool& tool);
SavedSimulatorDevice saved(const SimulatorDevice& device);
SavedSimulatorRuntime saved(const SimulatorRuntime& runtime);
SavedProjectGroup saved(const ProjectGroup& group);
// `removableBytes` is what an uninstall of the app would free, when measured.
SavedInstalledApp saved(const InstalledApp& app, std::optional<std::int64_t> removableBytes);
SavedLeftover saved(const UninstallItem& leftover);

// Nothing without locations.
std::optional<CacheItem> restored(SavedCacheItem item);
// Nothing without paths, or when paths and standardized paths differ in number.
std::optional<DevTool> restored(SavedDevTool tool);
SimulatorDevice restored(SavedSimulatorDevice device);
SimulatorRuntime restored(SavedSimulatorRuntime runtime);
// Unknown project types and artefacts of unknown kind are left out; nothing
// when no artefact is left.
std::optional<ProjectGroup> restored(SavedProjectGroup group);
// Not running, on no other drive; a cask only when token and prefix are both
// saved. The saved removable bytes are not part of the app.
InstalledApp restored(SavedInstalledApp app);
// Nothing when the category or the match reason is no longer known.
std::optional<UninstallItem> restored(SavedLeftover leftover);

}  // namespace vorlo::LastScanRowConversion
