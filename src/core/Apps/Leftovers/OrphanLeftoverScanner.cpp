/*
 * Runs one scan for orphaned leftovers and streams them as uninstall items. The stream calls run,
 * which takes a snapshot of the installed apps and the owner ledger, lists the Library roots,
 * judges the entries in parallel and then accepts them one after the other. Catalogued home
 * folders follow, and everything accepted is measured in one pass before the first item is
 * yielded. The parallel part writes only to its own slots of a presized vector; the set of seen
 * paths is touched by the sequential steps alone. A stop request ends the run without further
 * items.
 */
#include "core/Apps/Leftovers/OrphanLeftoverScanner.hpp"

#include <algorithm>
#include <chrono>
#include <optional>
#include <unordered_set>

#include "core/Apps/AppUninstallScanPolicy.hpp"
#include "core/Apps/Leftovers/ContentAge.hpp"
#include "core/Apps/Leftovers/OrphanCandidates.hpp"
#include "core/Records/LeftoverOwnerLedgerStore.hpp"
#include "core/Safety/ExcludedPathsStore.hpp"
#include "core/Utilities/DirectoryListing.hpp"
#include "core/Utilities/Executor.hpp"
#include "core/Utilities/FolderSizing.hpp"
#include "core/Utilities/PathContainment.hpp"

namespace vorlo {

namespace {

// One find of a run, before it is measured.
struct Candidate {
    std::string url;
    UninstallCategory category;
    std::string appName;
    MatchReason evidence;
    // The bundle identifiers of the owner that is gone; they end up in the item.
    std::vector<std::string> ownerBundleIDs;
    std::chrono::system_clock::time_point modified;
};

// An entry of a root, before it is judged.
struct Entry {
    std::string url;
    UninstallCategory category;
};

// Entries one task judges.
constexpr std::size_t kEntriesPerTask = 8;

}  // namespace

OrphanLeftoverScanner::OrphanLeftoverScanner(std::string home, const UserDefaults& defaults,
                                             ThresholdReader thresholdDays,
                                             IndexBuilder installedApps, LedgerReader ledger,
                                             AppDotFolderCatalog catalog)
    : home_(std::move(home)),
      defaults_(defaults),
      thresholdDays_(std::move(thresholdDays)),
      installedApps_(std::move(installedApps)),
      ledger_(std::move(ledger)),
      catalog_(std::move(catalog)) {}

OrphanLeftoverScanPolicy::InstalledAppIndex OrphanLeftoverScanner::liveIndex() {
    return OrphanLeftoverScanPolicy::makeInstalledAppIndex();
}

LeftoverOwnerLedger OrphanLeftoverScanner::liveLedger(const std::string& home) {
    return LeftoverOwnerLedgerStore::shared().current(home);
}

std::unique_ptr<OrphanLeftoverScanner::Stream> OrphanLeftoverScanner::orphanStream(
    Stream::OnEvent onEvent, Stream::OnFinish onFinish) const {
    // Read before the stream exists, so a later change of the setting does not alter a run already
    // under way.
    const int staleDays = OrphanLeftoverScanPolicy::effectiveStaleDays(defaults_, thresholdDays_);
    return std::make_unique<Stream>(
        std::move(onEvent), std::move(onFinish),
        [scanner = *this, staleDays](ScanContinuation<UninstallItem>& out, std::stop_token stop) {
            scanner.run(staleDays, out, std::move(stop));
        });
}

void OrphanLeftoverScanner::run(int staleDays, ScanContinuation<UninstallItem>& out,
                                std::stop_token stop) const {
    namespace Policy = OrphanLeftoverScanPolicy;
    const Policy::InstalledAppIndex installed = installedApps_();
    const LeftoverOwnerLedger ledger = ledger_(home_);
    // With apps missing from the index, their files would pass for orphans, so the run ends with
    // no items rather than with wrong ones.
    if (!installed.looksComplete()) {
        return;
    }
    // One cutoff is fixed for the whole run, so all entries are measured against the same moment.
    const auto cutoff = Policy::staleCutoff(staleDays, std::chrono::system_clock::now());
    const Policy::LibraryIdentifierClues clues = Policy::LibraryIdentifierClues::gather(home_);
    std::unordered_set<std::string> seen;
    std::vector<Candidate> candidates;
    // The insert comes last on purpose: it records the path, and a path refused by the policy or
    // by the user's exclusions must not be recorded. A second spelling of the same standardized
    // path fails here.
    const auto admissible = [&](const std::string& url) {
        return AppUninstallScanPolicy::isEligibleForUninstallDeletion(url, home_, catalog_) &&
               !ExcludedPathsStore::isExcluded(url) &&
               seen.insert(PathContainment::standardized(url)).second;
    };

    // Every entry of the roots first; each is judged (its owner, its
    // content's age: a walk of it) side by side with others, then taken in
    // root and listing order, so the first path to reach a folder keeps it.
    std::vector<Entry> entries;
    for (const auto& root : Policy::orphanRoots(home_)) {
        if (stop.stop_requested()) {
            return;
        }
        const auto names = directoryEntryNames(root.url);
        // A root without a listing is skipped; the others are still scanned.
        if (!names) {
            continue;
        }
        for (const std::string& name : *names) {
            // Hidden entries of the roots are left out.
            if (name.front() != '.') {
                entries.push_back({root.url + "/" + name, root.category});
            }
        }
    }
    // Sized up front, one slot for each entry, so tasks can write side by side without a lock and
    // without the vector moving.
    std::vector<std::optional<Policy::OrphanCandidate>> judged(entries.size());
    std::vector<std::size_t> starts;
    // Twenty entries give the starts 0, 8 and 16; the last task takes entries 16 to 19.
    for (std::size_t start = 0; start < entries.size(); start += kEntriesPerTask) {
        starts.push_back(start);
    }
    runBounded(
        starts, Executor::shared().workerCount(), stop,
        [&](std::size_t start, std::stop_token token) {
            const std::size_t end = std::min(entries.size(), start + kEntriesPerTask);
            for (std::size_t i = start; i < end && !token.stop_requested(); ++i) {
                judged[i] = Policy::orphanCandidate(entries[i].url, entries[i].category, installed,
                                                    cutoff, home_, ledger, clues, token);
            }
            // The answers already lie in judged, so the task's own result carries nothing.
            return true;
        },
        [](std::size_t, bool) { return true; });
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // A stop can leave slots unjudged, so the run ends here instead of taking a partial
        // result.
        if (stop.stop_requested()) {
            return;
        }
        auto& found = judged[i];
        const std::string& url = entries[i].url;
        // An empty slot is tested first; otherwise a rejected entry would claim its path in the
        // seen set.
        if (!found || !admissible(url)) {
            continue;
        }
        // A name that came with the finding wins; otherwise one is made from the owner's display
        // name and the path.
        std::string appName = found->appName
                                  ? *found->appName
                                  : Policy::friendlyName(found->owner.displayName(), url);
        candidates.push_back({url, entries[i].category, std::move(appName), found->evidence,
                              std::move(found->ownerBundleIDs), found->lastModified});
    }
    // Taken after the Library entries and through the same check, so a folder already accepted
    // there keeps its first category and evidence.
    for (auto& folder : Policy::dotFolderCandidates(catalog_, home_, installed, cutoff, stop)) {
        if (stop.stop_requested()) {
            return;
        }
        if (!admissible(folder.url)) {
            continue;
        }
        candidates.push_back({folder.url,
                              UninstallCategory::homeFolderData,
                              folder.entry.displayName,
                              MatchReason::dotFolderCatalog,
                              {folder.entry.bundleID},
                              folder.lastModified});
    }

    std::vector<std::string> paths;
    for (const Candidate& candidate : candidates) {
        paths.push_back(candidate.url);
    }
    const FolderSizing::Sizes sizes =
        FolderSizing::directorySizes(paths, FolderSizing::Split::fine, false, {}, {}, stop);
    for (Candidate& candidate : candidates) {
        if (stop.stop_requested()) {
            return;
        }
        UninstallItem item;
        // The sizes are looked up by standardized path, while the candidate keeps its path as
        // found. This must come before the path is moved into the item below.
        const auto size = sizes.find(PathContainment::standardized(candidate.url));
        // A folder without a measured size is still offered, with 0 bytes.
        item.sizeBytes = size == sizes.end() ? 0 : size->second;
        item.safetyInfo = Policy::safetyInfo(candidate.appName, candidate.category);
        item.path = std::move(candidate.url);
        item.category = candidate.category;
        item.matchReason = candidate.evidence;
        item.isSelected = false;
        item.lastModified = candidate.modified;
        item.ownerBundleIDs = std::move(candidate.ownerBundleIDs);
        out.yield(std::move(item));
    }
}

}  // namespace vorlo
