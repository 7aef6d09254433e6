/*
 * Answers cloud questions on a system without iCloud, through a fixed live service unless a
 * replacement is set.
 */
#include "platform/CloudItems/CloudItems.hpp"

#include <atomic>

namespace vorlo {

namespace {
// Not owned: whoever sets it must keep the object alive while it may be used.
std::atomic<const CloudItems*> replacement{nullptr};
}

const CloudItems& CloudItems::shared() {
    // Loaded once, so the pointer tested is the one returned.
    if (const CloudItems* items = replacement.load()) {
        return *items;
    }
    static const LinuxCloudItems live;
    return live;
}

void CloudItems::setSharedForTesting(const CloudItems* items) {
    replacement.store(items);
}

std::optional<CloudItemValues> LinuxCloudItems::values(const std::string&) const {
    return CloudItemValues{false, false, false, false};
}

bool LinuxCloudItems::hasPurgeableFlag(const std::string&) const {
    return false;
}

bool LinuxCloudItems::evict(const std::string&, std::string& error) const {
    error = "This system keeps no files in iCloud.";
    return false;
}

}  // namespace vorlo
