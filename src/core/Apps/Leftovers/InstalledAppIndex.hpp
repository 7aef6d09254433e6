#pragma once

#include <optional>
#include <set>
#include <string>

#include "core/Apps/InstalledCodeEvidence.hpp"
#include "core/Apps/Leftovers/LeftoverOwner.hpp"

namespace vorlo::OrphanLeftoverScanPolicy {

// A snapshot of everything that proves an app is installed: the bundles in
// the app folders, the apps remembered on detached drives and what installed
// code claims. Built once per use, never updated.
struct InstalledAppIndex {
    // Lower case: the app folders' bundles and the remembered drive apps.
    std::set<std::string> diskBundleIDs;
    // Lower case: display and bundle names of the same apps.
    std::set<std::string> diskAppNames;
    // False when an existing app folder could not be walked.
    bool rootsReadable = true;
    InstalledCodeEvidence evidence;
    // Distinct identifiers found in the app folders themselves.
    std::optional<int> onDiskAppCount;

    int appCount() const;
    // Readable roots and at least five apps: only then may anything be called
    // an orphan.
    bool looksComplete() const;
    // The identifier, or one of its dotted prefixes of two or more pieces, is
    // on disk, claimed by code, or known to the system's app registry.
    bool owns(const std::string& bundleID) const;
    // Owned when groups cannot be judged, when the group or its team is
    // claimed, or when the rest after the team is an owned identifier.
    bool owns(const std::string& appGroup, const std::string& teamID) const;
};

// Builds the index for the home folder (writes the drive-app memory).
InstalledAppIndex makeInstalledAppIndex(const std::string& home);
InstalledAppIndex makeInstalledAppIndex();

// Never for an empty name, Apple's or a protected identifier, or this app.
bool isOrphan(const LeftoverOwner& owner, const InstalledAppIndex& installed);
bool isOrphanBundleID(const std::string& bundleID, const InstalledAppIndex& installed);
// An installed app is named so, or so followed by a space and more.
bool installedAppSharesName(const std::string& name, const InstalledAppIndex& installed);
// An app with exactly this identifier runs now or is known to the system's
// app registry (asked of the system, not the index).
bool isOwnerPresent(const std::string& bundleID);

}  // namespace vorlo::OrphanLeftoverScanPolicy
