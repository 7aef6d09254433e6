/*
 * Tells whether the owner of a leftover is still installed. makeInstalledAppIndex gathers
 * identifiers, names and code evidence from the app folders and from remembered drive apps;
 * isOrphan and installedAppSharesName judge against that index. Identifiers, groups and names are
 * added in lower case and team IDs in upper case, and the lookups convert the same way, so both
 * sides must change together. Where the evidence cannot judge an app group, the group counts as
 * owned.
 */
#include "core/Apps/Leftovers/InstalledAppIndex.hpp"

#include <chrono>

#include "core/Apps/AppFolders.hpp"
#include "core/Apps/AppUninstallScanPolicy.hpp"
#include "core/Apps/AppUninstallScanner.hpp"
#include "core/Apps/DriveAppMemory.hpp"
#include "core/Apps/OrphanLeftoverScanPolicy.hpp"
#include "core/Helper/AppBundleReach.hpp"
#include "core/Safety/DeletionSafetyPolicy.hpp"
#include "core/Utilities/PathText.hpp"
#include "core/Utilities/TestHost.hpp"
#include "platform/FileSystem/FileExistence.hpp"
#include "platform/StandardFolders/StandardFolders.hpp"
#include "platform/Workspace/Workspace.hpp"

namespace vorlo::OrphanLeftoverScanPolicy {

namespace {

std::string lower(std::string_view text) {
    return PathText::asciiLowercased(text);
}

bool registryKnows(const std::string& bundleID) {
    return !Workspace::shared().urlsForApplications(bundleID).empty();
}

// Adds the scanner's display name and the two names in the Info.plist. A bundle that does not open
// as a folder gives the first one alone, worked out without the plist.
void addNames(InstalledAppIndex& index, const std::string& bundle) {
    const nlohmann::json info = AppBundleReach::readInfoPlist(bundle);
    const bool opened = targetIsFolder(bundle);
    index.diskAppNames.insert(lower(AppUninstallScanner::displayName(
        bundle, opened ? std::optional<nlohmann::json>(info) : std::nullopt)));
    if (!opened) {
        return;
    }
    for (const char* key : {"CFBundleName", "CFBundleDisplayName"}) {
        const auto value = info.find(key);
        if (value != info.end() && value->is_string() && !value->get<std::string>().empty()) {
            index.diskAppNames.insert(lower(value->get<std::string>()));
        }
    }
}

}  // namespace

int InstalledAppIndex::appCount() const {
    // onDiskAppCount leaves out the drive apps, whose identifiers are also in diskBundleIDs.
    return onDiskAppCount.value_or(static_cast<int>(diskBundleIDs.size()));
}

bool InstalledAppIndex::looksComplete() const {
    // The minimum is five distinct identifiers, not five bundles, so two copies of one app count
    // once.
    return rootsReadable && appCount() >= 5;
}

// An app also owns what extends its identifier. "com.acme.editor.helper" is tried whole, then as
// "com.acme.editor", then as "com.acme"; the loop ends before "com" alone, which would match far
// too much. Empty parts are dropped, so "com..acme" reads as "com.acme".
bool InstalledAppIndex::owns(const std::string& bundleID) const {
    std::vector<std::string> pieces;
    std::string current;
    for (char c : lower(bundleID)) {
        if (c == '.') {
            if (!current.empty()) {
                pieces.push_back(current);
            }
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty()) {
        pieces.push_back(current);
    }
    while (pieces.size() >= 2) {
        std::string candidate;
        for (const std::string& piece : pieces) {
            candidate += (candidate.empty() ? "" : ".") + piece;
        }
        if (diskBundleIDs.count(candidate) > 0 || evidence.bundleIDs.count(candidate) > 0 ||
            registryKnows(candidate)) {
            return true;
        }
        pieces.pop_back();
    }
    return false;
}

// A group is owned when it is known itself, when installed code has the same team, or when the
// part after the team is an owned identifier.
bool InstalledAppIndex::owns(const std::string& appGroup, const std::string& teamID) const {
    if (!evidence.canJudgeAppGroups()) {
        return true;
    }
    if (evidence.appGroups.count(lower(appGroup)) > 0 ||
        evidence.teamIDs.count(PathText::asciiUppercased(teamID)) > 0) {
        return true;
    }
    // Drops the team and its dot: with team "AB12", "AB12.com.acme.editor" leaves
    // "com.acme.editor". The size check avoids a substr past the end, which would throw.
    const std::size_t prefix = teamID.size() + 1;
    const std::string rest = prefix >= appGroup.size() ? std::string() : appGroup.substr(prefix);
    return looksLikeBundleID(rest) && owns(rest);
}

InstalledAppIndex makeInstalledAppIndex(const std::string& home) {
    InstalledAppIndex index;
    std::vector<std::string> bundles;
    for (const std::string& root : AppFolders::roots(home)) {
        // A missing app folder leaves rootsReadable alone; one that exists but cannot be listed
        // clears it, and looksComplete then says no.
        if (!itemExists(root)) {
            continue;
        }
        const auto found = AppFolders::appBundleURLs(root, home);
        if (!found) {
            index.rootsReadable = false;
            continue;
        }
        for (const std::string& bundle : *found) {
            bundles.push_back(bundle);
            if (auto id = AppBundleReach::bundleID(bundle)) {
                index.diskBundleIDs.insert(lower(*id));
            }
            addNames(index, bundle);
        }
    }
    DriveAppMemory::record(bundles, home, std::chrono::system_clock::now(), TestHost::isActive());
    // This assignment replaces the whole evidence, so what the drive apps add to it must come
    // afterwards.
    index.evidence = InstalledCodeEvidence::gather(bundles);
    // Counted while diskBundleIDs holds just what the app folders gave; the loop below adds to the
    // set.
    index.onDiskAppCount = static_cast<int>(index.diskBundleIDs.size());
    for (const DriveAppMemory::Entry& entry : DriveAppMemory::presentEntries()) {
        if (entry.bundleID) {
            index.diskBundleIDs.insert(lower(*entry.bundleID));
        }
        index.diskAppNames.insert(lower(entry.name));
        for (const std::string& id : entry.codeIDs) {
            index.evidence.bundleIDs.insert(lower(id));
        }
        for (const std::string& team : entry.teamIDs) {
            index.evidence.teamIDs.insert(PathText::asciiUppercased(team));
        }
        for (const std::string& group : entry.appGroups) {
            index.evidence.appGroups.insert(lower(group));
        }
    }
    return index;
}

InstalledAppIndex makeInstalledAppIndex() {
    return makeInstalledAppIndex(StandardFolders::home());
}

// The refusals come first and hold whatever the index says, so a protected identifier is not an
// orphan even when no app is found for it.
bool isOrphan(const LeftoverOwner& owner, const InstalledAppIndex& installed) {
    const std::string name = owner.displayName();
    const std::string lowered = lower(name);
    if (name.empty() || isAppleIdentifier(lowered) ||
        DeletionSafetyPolicy::isProtectedContainerBundleID(name)) {
        return false;
    }
    for (const std::string& protectedID : AppUninstallScanPolicy::protectedBundleIDs()) {
        if (lower(protectedID) == lowered) {
            return false;
        }
    }
    return owner.kind == LeftoverOwner::Kind::appGroup ? !installed.owns(owner.name, owner.teamID)
                                                       : !installed.owns(owner.name);
}

bool isOrphanBundleID(const std::string& bundleID, const InstalledAppIndex& installed) {
    return isOrphan(LeftoverOwner::bundleID(bundleID), installed);
}

bool installedAppSharesName(const std::string& name, const InstalledAppIndex& installed) {
    const std::string lowered = lower(name);
    if (lowered.empty()) {
        return false;
    }
    for (const std::string& appName : installed.diskAppNames) {
        // The space makes the shared part end at a word: "acme" is shared by "acme editor" but not
        // by "acmeworks". An app called "acme" does not share the longer name "acme editor".
        if (appName == lowered || PathText::beginsWith(appName, lowered + " ")) {
            return true;
        }
    }
    return false;
}

// Asks the running system instead of an index built earlier. Running apps are compared exactly,
// letter case included, and no shorter identifier is tried as in owns.
bool isOwnerPresent(const std::string& bundleID) {
    if (bundleID.empty()) {
        return false;
    }
    for (const RunningApplication& app : Workspace::shared().runningApplications()) {
        if (app.bundleIdentifier == bundleID) {
            return true;
        }
    }
    return registryKnows(bundleID);
}

}  // namespace vorlo::OrphanLeftoverScanPolicy
