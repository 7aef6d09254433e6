#pragma once

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/Apps/AppListEntry.hpp"
#include "core/Apps/AppSuiteGroup.hpp"
#include "core/Apps/InstalledApp.hpp"
#include "core/Apps/PartialSuite.hpp"

// Recognises suites among the installed apps (apps of one signing team in one
// folder of an app root), picks each suite's uninstaller, tells which
// removals leave a suite partly installed, and folds suites into single list
// entries. Pure functions of their arguments.
namespace vorlo::AppSuiteGrouping {

using TeamIDReader = std::function<std::optional<std::string>(const std::string& bundleURL)>;

// The suites, by folder path. Team identifiers are read only for members of
// folders holding two or more apps.
std::vector<AppSuiteGroup> groups(const std::vector<InstalledApp>& apps,
                                  const std::vector<std::string>& roots,
                                  const TeamIDReader& teamID);

// "<root>/<first folder>" (or "<root>/Utilities/<second folder>") of the
// longest root holding the app; nothing for an app directly in a root.
std::optional<std::string> groupKey(const std::string& appPath,
                                    const std::vector<std::string>& roots);

// The member (by bundle path) whose name or identifier contains "uninstall".
std::optional<InstalledApp> uninstaller(const std::vector<InstalledApp>& apps);

std::vector<PartialSuite> partialSuites(const std::set<std::string>& removingIDs,
                                        const std::vector<AppSuiteGroup>& groups,
                                        const std::vector<InstalledApp>& apps);

// The list: a suite with two or more listed members stands, once, where its
// first member stands; every other app stands for itself.
std::vector<AppListEntry> entries(const std::vector<InstalledApp>& apps,
                                  const std::vector<AppSuiteGroup>& groups);

}  // namespace vorlo::AppSuiteGrouping
