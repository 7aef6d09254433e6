/*
 * Identifies an app by its standardized bundle path and hashes it by folding its fields into one
 * seed, each step building on the one before.
 */
#include "core/Apps/InstalledApp.hpp"

#include "core/Utilities/PathContainment.hpp"

namespace vorlo {

std::string InstalledApp::id() const {
    return PathContainment::standardized(bundleURL);
}

}  // namespace vorlo

namespace {

void combine(std::size_t& seed, std::size_t value) {
    // The shifted seed makes the order of the calls count, so equal values in different fields do
    // not simply cancel out.
    seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

}  // namespace

std::size_t std::hash<vorlo::InstalledApp>::operator()(
    const vorlo::InstalledApp& app) const noexcept {
    std::size_t seed = std::hash<std::string>{}(app.name);
    combine(seed, std::hash<std::string>{}(app.bundleURL));
    // An absent optional value is mixed in as 0, which still changes the seed. It may collide with
    // a value whose own hash is 0, which a hash is allowed to do.
    combine(seed, app.bundleID ? std::hash<std::string>{}(*app.bundleID) : 0);
    combine(seed, std::hash<std::int64_t>{}(app.bundleSizeBytes));
    combine(seed, app.isRunning ? 1 : 0);
    combine(seed, app.lastOpened
                      ? std::hash<std::int64_t>{}(app.lastOpened->time_since_epoch().count())
                      : 0);
    combine(seed, app.homebrewCask ? std::hash<vorlo::HomebrewCask>{}(*app.homebrewCask) : 0);
    combine(seed, app.volumeName ? std::hash<std::string>{}(*app.volumeName) : 0);
    return seed;
}
