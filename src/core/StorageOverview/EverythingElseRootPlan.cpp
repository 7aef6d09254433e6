/*
 * Decides which folders the walk measures, for which group and in what order, and which of them
 * stay locked when access is limited. The name lists feed both the plan and the exclusions, so a
 * folder with a root of its own is kept out of the remainder roots for the home and Library
 * folders. The readability test is used twice: here for whole roots, and by the walk for each
 * subfolder. Building the plan does not check that the folders exist; that is left to the
 * measuring step.
 */
#include "core/StorageOverview/EverythingElseRootPlan.hpp"

#include <algorithm>

#include "core/Safety/ProtectedLocations.hpp"
#include "core/Utilities/PathContainment.hpp"
#include "core/Utilities/PathText.hpp"

namespace vorlo::EverythingElseRootPlan {

namespace {

std::string join(const std::string& base, const std::string& relative) {
    if (!base.empty() && base.back() == '/') {
        return base + relative;
    }
    return base + "/" + relative;
}

// The walk compares these sets with lowered entry names, so "Caches" has to become "caches" or it
// would never match.
std::set<std::string> lowerCased(const std::set<std::string>& names) {
    std::set<std::string> result;
    for (const auto& name : names) {
        result.insert(PathText::asciiLowercased(name));
    }
    return result;
}

}  // namespace

const std::vector<std::string>& documentFolders() {
    static const std::vector<std::string> folders = {"Documents", "Desktop", "Downloads",
                                                     "Movies",    "Music",   "Pictures"};
    return folders;
}

// These lie inside document folders that get roots of their own later in the plan. They also feed
// the limited walk's skips, so a library added here is locked there as well.
const std::vector<std::string>& mediaLibraryFolders() {
    static const std::vector<std::string> folders = {"Pictures/Photos Library.photoslibrary",
                                                     "Pictures/Photo Booth Library",
                                                     "Movies/TV",
                                                     "Movies/iMovie Library.imovielibrary",
                                                     "Movies/iMovie Theater.theater",
                                                     "Music/Music",
                                                     "Music/GarageBand"};
    return folders;
}

const std::vector<std::string>& mailAndMessagesFolders() {
    static const std::vector<std::string> folders = {"Library/Mail", "Library/Messages"};
    return folders;
}

const std::vector<std::string>& appStoreFolders() {
    static const std::vector<std::string> folders = {
        "Library/Application Support/JetBrains/Toolbox/apps",
        "Library/Application Support/itch/apps"};
    return folders;
}

// Candidates are lowered before the lookup, so an entry with a capital letter would never match.
const std::set<std::string>& developerFolderNames() {
    static const std::set<std::string> names = {"developer", "projects",  "code",
                                                "src",       "repos",     "repositories",
                                                "github",    "workspace", "dev"};
    return names;
}

// The Library folders left out of the root for the rest of Library. A Library subfolder that gains
// its own root belongs here too, or its bytes are measured under both.
const std::set<std::string>& libraryFoldersMeasuredElsewhere() {
    static const std::set<std::string> names = {
        "Caches",   "Application Support", "Containers", "Group Containers", "Mail", "Messages",
        "Developer"};
    return names;
}

// Starts from the document folders, so a folder added to that list drops out of the home remainder
// by itself. The names keep their normal spelling and are lowered when the plan is built.
const std::set<std::string>& homeFoldersMeasuredElsewhere() {
    static const std::set<std::string> names = [] {
        std::set<std::string> all(documentFolders().begin(), documentFolders().end());
        all.insert("Library");
        all.insert("Applications");
        return all;
    }();
    return names;
}

// Matched with exact case, unlike the other exclusions.
const std::set<std::string>& ignoredHiddenFolders() {
    static const std::set<std::string> names = {".Trash"};
    return names;
}

const std::vector<std::string>& limitedWalkSkips() {
    static const std::vector<std::string> skips = [] {
        std::vector<std::string> all = mediaLibraryFolders();
        all.insert(all.end(), mailAndMessagesFolders().begin(), mailAndMessagesFolders().end());
        all.push_back("Library/Application Support/AddressBook");
        return all;
    }();
    return skips;
}

// Answers for a limited walk whatever the context's access says, so callers test for full access
// first. A path must pass in turn the protected locations, the listed folders and everything below
// them, the context's folder names in exact case, and the library extensions.
bool isReadableByLimitedWalk(const std::string& path, const Context& context) {
    if (!ProtectedLocations::isReadable(path, ScanAccess::limited, context.home)) {
        return false;
    }
    const std::string base = PathContainment::standardized(context.home);
    for (const auto& entry : limitedWalkSkips()) {
        if (PathContainment::isSameOrInside(path, join(base, entry))) {
            return false;
        }
    }
    const std::string name = PathText::lastComponentIgnoringTrailingSlashes(path);
    if (context.unreadableFolderNames.count(name) != 0) {
        return false;
    }
    // Catches libraries outside the listed places by extension in any case:
    // "Pictures/Old.PhotosLibrary" is refused although no list names it.
    static const std::set<std::string> libraryExtensions = {"photoslibrary", "imovielibrary",
                                                            "tvlibrary", "musiclibrary", "theater"};
    return libraryExtensions.count(PathText::asciiLowercased(PathText::pathExtension(name))) == 0;
}

// Matches without regard to case but keeps the spelling found on disk: "Code" gives a path ending
// in "Code". A plain file named "src" passes too and is skipped later, when the measuring step
// finds no directory.
std::vector<std::string> developerFolders(const std::string& home,
                                          const std::vector<std::string>& names) {
    std::vector<std::string> kept;
    for (const auto& name : names) {
        if (!name.empty() && name.front() != '.' &&
            developerFolderNames().count(PathText::asciiLowercased(name)) != 0) {
            kept.push_back(name);
        }
    }
    // The names come from a directory listing without a fixed order; sorting keeps the plan stable
    // between walks.
    std::sort(kept.begin(), kept.end());
    std::vector<std::string> folders;
    for (const auto& name : kept) {
        folders.push_back(join(home, name));
    }
    return folders;
}

std::vector<std::string> otherUserHomes(const std::string& usersFolder,
                                        const std::vector<std::string>& names,
                                        const std::string& home) {
    // The own home is recognized by its last component alone: "/Users/me/" gives "me", which is
    // then left out of the names.
    const std::string own =
        PathText::lastComponentIgnoringTrailingSlashes(PathContainment::standardized(home));
    std::vector<std::string> kept;
    for (const auto& name : names) {
        if (!name.empty() && name.front() != '.' && name != own) {
            kept.push_back(name);
        }
    }
    std::sort(kept.begin(), kept.end());
    std::vector<std::string> homes;
    for (const auto& name : kept) {
        homes.push_back(join(usersFolder, name));
    }
    return homes;
}

// The order here is the order in which results are reported. Specific places come first and the
// remainders of Library and home after the folders they exclude.
std::vector<EverythingElseMeasureRoot> roots(const Context& context,
                                             const std::vector<std::string>& steamLibraries,
                                             const std::vector<std::string>& otherHomes,
                                             const std::vector<std::string>& homeFolderNames,
                                             const std::string& usersFolder) {
    using Kind = EverythingElseMeasureRoot::Kind;
    using Group = EverythingElseGroup;
    const std::string& home = context.home;
    std::vector<EverythingElseMeasureRoot> plan;
    auto add = [&](Group group, std::string url, Kind kind, bool lockedWhenLimited = false) {
        // With full access nothing is locked. With limited access a root is locked when the caller
        // demands it or when its own path fails the readability test.
        const bool locked = context.access == ScanAccess::limited &&
                            (lockedWhenLimited || !isReadableByLimitedWalk(url, context));
        plan.push_back({group, std::move(url), std::move(kind), locked});
    };
    for (const auto& library : steamLibraries) {
        // This path has the "steamapps/common" ending by which the measuring step recognizes a
        // folder whose games it can name.
        add(Group::otherApps, join(library, "steamapps/common"), Kind::children());
    }
    for (const auto& entry : appStoreFolders()) {
        add(Group::otherApps, join(home, entry), Kind::children());
    }
    add(Group::otherApps, join(usersFolder, "Shared/Epic Games"), Kind::children());
    for (const auto& entry : mediaLibraryFolders()) {
        add(Group::mediaLibraries, join(home, entry), Kind::whole());
    }
    for (const auto& entry : mailAndMessagesFolders()) {
        add(Group::mailAndMessages, join(home, entry), Kind::whole());
    }
    add(Group::protectedCaches, join(home, "Library/Caches"), Kind::children());
    const std::vector<std::string> codeFolders = developerFolders(home, homeFolderNames);
    for (const auto& folder : codeFolders) {
        add(Group::developer, folder, Kind::children());
    }
    add(Group::developer, join(home, "Library/Developer"), Kind::children());
    // The home folder is planned here for its hidden folders and again below for the rest. The
    // differing kinds keep the two roots unequal, so their progress and results stay apart.
    add(Group::developer, home, Kind::hiddenChildren());
    for (const char* entry :
         {"Library/Application Support", "Library/Containers", "Library/Group Containers"}) {
        add(Group::appData, join(home, entry), Kind::children());
    }
    // Locked as a whole when access is limited, even if the path itself would pass the readability
    // test.
    add(Group::appData, join(home, "Library"),
        Kind::childrenExcept(lowerCased(libraryFoldersMeasuredElsewhere())), true);
    for (const auto& entry : documentFolders()) {
        add(Group::documents, join(home, entry), Kind::children());
    }
    std::set<std::string> elsewhere = lowerCased(homeFoldersMeasuredElsewhere());
    // Developer folders found in this home already have roots, so "Projects" is excluded as
    // "projects". Visible home folders that no exclusion names are counted as documents.
    for (const auto& folder : codeFolders) {
        elsewhere.insert(PathText::asciiLowercased(PathText::lastComponent(folder)));
    }
    add(Group::documents, home, Kind::childrenExcept(std::move(elsewhere)));
    for (const auto& other : otherHomes) {
        add(Group::otherUsers, other, Kind::whole());
    }
    return plan;
}

}  // namespace vorlo::EverythingElseRootPlan
