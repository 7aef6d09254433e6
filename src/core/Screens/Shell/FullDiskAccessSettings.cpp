/*
 * Opens the system's Full Disk Access settings, or does nothing where that permission is not
 * offered. One mutex guards both replaceable pieces, the opener and the offered answer, and it is
 * held just long enough to read or write them.
 */
#include "core/Screens/Shell/FullDiskAccessSettings.hpp"

#include <mutex>
#include <utility>

#include "core/Utilities/ProcessCaches.hpp"
#include "core/Utilities/ProcessRunner.hpp"
#include "platform/Locations/Locations.hpp"
#include "platform/ScanAccessProbe/ScanAccessProbe.hpp"

namespace vorlo::FullDiskAccessSettings {

namespace {

std::mutex openerMutex;
std::function<void(const std::string&)>& urlOpener() {
    static std::function<void(const std::string&)> opener;
    return opener;
}

std::optional<bool>& offeredOverride() {
    static std::optional<bool> offered;
    return offered;
}

// Puts both replacements back to empty under the lock, so neither the opener nor the override
// outlives the other.
const ProcessCaches::Registration forget("the replaced settings opener", [] {
    std::lock_guard lock(openerMutex);
    urlOpener() = nullptr;
    offeredOverride().reset();
});

}  // namespace

bool isOffered() {
    {
        std::lock_guard lock(openerMutex);
        if (offeredOverride()) {
            return *offeredOverride();
        }
    }
    return ScanAccessProbe::platformGuardsPrivacyFolders();
}

void setOfferedForTesting(std::optional<bool> offered) {
    std::lock_guard lock(openerMutex);
    offeredOverride() = offered;
}

void open() {
    if (!isOffered()) {
        return;
    }
    // The opener is copied under the lock and called after its release. Calling it while locked
    // would deadlock as soon as it replaced itself or asked isOffered, since the mutex is not
    // recursive.
    std::function<void(const std::string&)> opener;
    {
        std::lock_guard lock(openerMutex);
        opener = urlOpener();
    }
    if (opener) {
        opener(url);
        return;
    }
    // The desktop's opener takes the link.
    (void)ProcessRunner::runAsync(Locations::resolve("/usr/bin/xdg-open"), {url}, 30);
}

void setURLOpenerForTesting(std::function<void(const std::string&)> opener) {
    std::lock_guard lock(openerMutex);
    urlOpener() = std::move(opener);
}

}  // namespace vorlo::FullDiskAccessSettings
