#pragma once

#include <set>
#include <string>
#include <vector>

#include "core/Safety/ScanAccess.hpp"
#include "core/StorageOverview/EverythingElseMeasureRoot.hpp"

// Which folders the everything-else walk measures, in which order, for which
// group and how; and which of them stay locked without Full Disk Access.
// Touches the disk only through the readability test under limited access.
namespace vorlo::EverythingElseRootPlan {

const std::vector<std::string>& documentFolders();
const std::vector<std::string>& mediaLibraryFolders();
const std::vector<std::string>& mailAndMessagesFolders();
const std::vector<std::string>& appStoreFolders();
const std::set<std::string>& developerFolderNames();
const std::set<std::string>& libraryFoldersMeasuredElsewhere();
const std::set<std::string>& homeFoldersMeasuredElsewhere();
const std::set<std::string>& ignoredHiddenFolders();
const std::vector<std::string>& limitedWalkSkips();

// What the readability test needs besides the home folder: the folder names
// the large-file walk never enters (media libraries), which a walk without
// Full Disk Access treats as unreadable too.
struct Context {
    std::string home;
    ScanAccess access = ScanAccess::limited;
    std::set<std::string> unreadableFolderNames;
};

std::vector<EverythingElseMeasureRoot> roots(const Context& context,
                                             const std::vector<std::string>& steamLibraries,
                                             const std::vector<std::string>& otherUserHomes,
                                             const std::vector<std::string>& homeFolderNames,
                                             const std::string& usersFolder);

std::vector<std::string> developerFolders(const std::string& home,
                                          const std::vector<std::string>& names);
std::vector<std::string> otherUserHomes(const std::string& usersFolder,
                                        const std::vector<std::string>& names,
                                        const std::string& home);
bool isReadableByLimitedWalk(const std::string& path, const Context& context);

}  // namespace vorlo::EverythingElseRootPlan
