/*
 * Updates the uninstaller tab's navigation state and opens an app from its bundle path. Each
 * setter replaces one field through `assign`, while opening uses the `openApplication_` callback
 * if one is set and otherwise starts the bundle's executable directly.
 */
#include <utility>

#include "core/Apps/CodeSignature.hpp"
#include "core/Store/VorloStore.hpp"
#include "core/Utilities/ProcessRunner.hpp"
#include "platform/Locations/Locations.hpp"
#include "platform/Log/Log.hpp"

namespace vorlo {
namespace {

// Starts the bundle's program in a session of its own, so it outlives
// neither a wait of ours nor our own end.
void startBundle(const std::string& bundlePath) {
    const auto executable = CodeSignature::bundleExecutable(bundlePath);
    // Without an executable the request ends with a log entry; the caller gets no result and the
    // user sees no message from here.
    if (!executable) {
        Log::Logger{"local.glimbrook.vavez.orvell.app", "uninstaller"}.error(
            "no program to open in " + bundlePath);
        return;
    }
    (void)ProcessRunner::runAsync(Locations::resolve("/usr/bin/setsid"), {"-f", *executable}, 30);
}

}  // namespace

void VorloStore::setUninstallSection(UninstallSection section) {
    assign(uninstallerNavigation_.section, section);
}

void VorloStore::setUninstallerFocus(std::optional<UninstallerFocus> focus) {
    assign(uninstallerNavigation_.focus, std::move(focus));
}

void VorloStore::setOpenGridAppGroupID(std::optional<std::string> id) {
    assign(uninstallerNavigation_.openGridAppGroupID, std::move(id));
}

void VorloStore::setExpandedListAppGroupIDs(std::set<std::string> ids) {
    assign(uninstallerNavigation_.expandedListAppGroupIDs, std::move(ids));
}

void VorloStore::openSuiteUninstaller(const std::string& bundlePath) {
    // The open plan is dismissed before either route is tried, so it is gone even if nothing can
    // be started.
    dismissUninstallPlan();
    if (openApplication_) {
        openApplication_(bundlePath);
    } else {
        startBundle(bundlePath);
    }
}

}  // namespace vorlo
