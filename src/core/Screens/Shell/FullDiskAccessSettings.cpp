#include "core/Screens/Shell/FullDiskAccessSettings.hpp"

#include <mutex>
#include <utility>

#include "core/Utilities/ProcessCaches.hpp"
#include "core/Utilities/ProcessRunner.hpp"
#include "platform/Locations/Locations.hpp"

namespace vorlo::FullDiskAccessSettings {

namespace {

std::mutex openerMutex;
std::function<void(const std::string&)>& urlOpener() {
    static std::function<void(const std::string&)> opener;
    return opener;
}

const ProcessCaches::Registration forget("the replaced settings opener", [] {
    std::lock_guard lock(openerMutex);
    urlOpener() = nullptr;
});

}  // namespace

void open() {
    std::function<void(const std::string&)> opener;
    {
        std::lock_guard lock(openerMutex);
        opener = urlOpener();
    }
    if (opener) {
        opener(url);
        return;
    }
    // The desktop has no such pane: the opener fails quietly, as the request
    // would where the link cannot be opened.
    (void)ProcessRunner::runAsync(Locations::resolve("/usr/bin/xdg-open"), {url}, 30);
}

void setURLOpenerForTesting(std::function<void(const std::string&)> opener) {
    std::lock_guard lock(openerMutex);
    urlOpener() = std::move(opener);
}

}  // namespace vorlo::FullDiskAccessSettings
