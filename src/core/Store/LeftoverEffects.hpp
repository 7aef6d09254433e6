#pragma once

#include <functional>
#include <optional>
#include <set>
#include <string>

#include "core/Apps/Leftovers/InstalledAppIndex.hpp"
#include "core/Apps/Leftovers/RemovedAppLeftoverPlan.hpp"
#include "core/Apps/Leftovers/UninstallItem.hpp"
#include "core/Store/ScanSources.hpp"

namespace vorlo {

class OrphanLeftoverScanner;

// How the store's leftover scans and cleanups reach the disk: the orphan
// scan, the fresh look at the installed apps when a cleanup is confirmed,
// and the re-check of a removed app's review.
struct LeftoverEffects {
    // The user's home folder.
    std::string home;
    // Starts one orphan scan: rows arrive one at a time, then the inbox ends.
    std::function<ScanEventStream<UninstallItem>()> orphanStream;
    // Blocking (called off the main actor): the apps installed now.
    std::function<OrphanLeftoverScanPolicy::InstalledAppIndex()> installedAppIndex;
    // Blocking: an app with the identifier runs or is known to the system now.
    std::function<bool(const std::string&)> isOwnerPresent;
    // Blocking: the confirmed review without what an installed app claims
    // now; nothing when the app is back.
    std::function<std::optional<RemovedAppLeftoverPlan>(const RemovedAppLeftoverPlan&)> revalidate;

    // The live effects for the user's home folder.
    static LeftoverEffects live(const std::string& home);
    // One run of `scanner` as the store reads it.
    static ScanEventStream<UninstallItem> orphanStreamOf(const OrphanLeftoverScanner& scanner);
};

}  // namespace vorlo
