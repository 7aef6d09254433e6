/*
 * Decides which files and folders count as an app's leftovers, which of them may be deleted, and
 * what the user is told about each. A scan passes the entries of leftoverSearchRoots by name to
 * matchReason, puts each match through isEligibleForUninstallDeletion and words the row with
 * safetyInfo; claimant asks whether another app would match the same item. Matching looks at names
 * and the deletion check at paths, so neither can replace the other.
 */
#include <sys/stat.h>

#include "core/Apps/AppFolders.hpp"
#include "core/Apps/AppUninstallScanPolicy.hpp"
#include "core/Apps/OrphanLeftoverScanPolicy.hpp"
#include "core/Helper/AppBundleReach.hpp"
#include "core/Safety/DeletionSafetyPolicy.hpp"
#include "core/Utilities/PathContainment.hpp"
#include "core/Utilities/PathText.hpp"
#include "platform/Bundle/Bundle.hpp"
#include "platform/FileSystem/FileExistence.hpp"
#include "platform/Locations/Locations.hpp"

namespace vorlo::AppUninstallScanPolicy {

namespace {

std::string lowercased(std::string_view text) {
    return PathText::asciiLowercased(text);
}

// The app's identifier in lower case when it has the shape of one: a bare
// "com" or "*" would otherwise claim every "com.*.plist" of other apps.
std::optional<std::string> matchableID(const InstalledApp& app) {
    if (!app.bundleID || !OrphanLeftoverScanPolicy::looksLikeBundleID(*app.bundleID)) {
        return std::nullopt;
    }
    return lowercased(*app.bundleID);
}

// A name that could be a folder's: not empty, no "/", not "." or "..".
bool isMatchableName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

std::optional<MatchReason> dotFolderReason(const std::string& name, const InstalledApp& app,
                                           const AppDotFolderCatalog& catalog) {
    if (!app.bundleID || app.bundleID->empty()) {
        return std::nullopt;
    }
    const std::string id = lowercased(*app.bundleID);
    for (const AppDotFolderCatalog::Entry& entry : catalog.entries) {
        if (lowercased(entry.bundleID) != id) {
            continue;
        }
        for (const std::string& folder : entry.folders) {
            // Only the last part of the catalogue's folder is compared, because just a name is
            // passed in: "~/.config/acme" matches "acme". The full path is checked later by
            // isEligibleOutsideRoots.
            if (PathText::lastComponent(folder) == name) {
                return MatchReason::dotFolderCatalog;
            }
        }
    }
    return std::nullopt;
}

// The categories in which an app's plain name is accepted as evidence. Elsewhere, as in caches or
// preferences, bearing the app's name is not enough.
bool matchesByName(UninstallCategory category) {
    return category == UninstallCategory::applicationSupport ||
           category == UninstallCategory::logs || category == UninstallCategory::other;
}

std::string extensionOf(const std::string& path) {
    return PathText::pathExtension(PathText::lastComponent(path));
}

std::string parentOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool isEligibleOutsideRoots(const std::string& path, const std::string& home,
                            const AppDotFolderCatalog& catalog) {
    if (extensionOf(path) != "app") {
        // Being listed is not enough: behind a link the contents could lie elsewhere, so the path
        // must also resolve to the same place under home.
        return catalog.entry(path, home) && staysInsideHomeWithoutLinks(path, home);
    }
    const nlohmann::json info = AppBundleReach::readInfoPlist(path);
    if (isProtectedApp(path, AppBundleReach::bundleIDIn(info))) {
        return false;
    }
    // The two standard app folders are tried first, with no condition on the disk. An app in one
    // of the further roots below must be on a local disk and not read-only.
    const std::vector<std::string> builtIn = {
        PathContainment::standardized(Locations::resolve("/Applications")),
        PathContainment::standardized(home + "/Applications")};
    if (AppBundleReach::folderDepth(path, builtIn, nullptr)) {
        return true;
    }
    std::vector<std::string> roots;
    for (const std::string& root : installedAppRoots(home)) {
        roots.push_back(PathContainment::standardized(root));
    }
    if (AppFolders::folderDepth(path, roots, home)) {
        return AppFolders::isOnLocalDisk(path) && !AppFolders::isReadOnly(path);
    }
    return false;
}

}  // namespace

// This is also the order in which runLeftoverScan reads the folders and reports its finds. None
// has the category homeFolderData, because those folders come from the catalogue.
std::vector<LeftoverRoot> leftoverSearchRoots(const std::string& home) {
    const std::string library = home + "/Library/";
    return {
        {library + "Application Support", UninstallCategory::applicationSupport},
        {library + "Caches", UninstallCategory::caches},
        {library + "HTTPStorages", UninstallCategory::caches},
        {library + "Preferences", UninstallCategory::preferences},
        {library + "Containers", UninstallCategory::containers},
        {library + "Group Containers", UninstallCategory::groupContainers},
        {library + "Saved Application State", UninstallCategory::savedState},
        {library + "Logs", UninstallCategory::logs},
        {library + "LaunchAgents", UninstallCategory::launchAgents},
        {Locations::resolve("/Library/LaunchDaemons"), UninstallCategory::launchDaemons},
        {Locations::resolve("/Library/Application Support"), UninstallCategory::applicationSupport},
        {Locations::resolve("/Library/LaunchAgents"), UninstallCategory::launchAgents},
    };
}

// Tries the identifier first and the plain name last, so an item that fits both is reported with
// the stronger reason. An app without a usable identifier can still match by name.
std::optional<MatchReason> matchReason(const std::string& leftoverName, UninstallCategory category,
                                       const InstalledApp& app,
                                       const AppDotFolderCatalog& dotFolderCatalog) {
    if (category == UninstallCategory::homeFolderData) {
        return dotFolderReason(leftoverName, app, dotFolderCatalog);
    }
    const std::string lower = lowercased(leftoverName);
    if (const auto id = matchableID(app)) {
        // The name must be equal to its end: for "com.acme.editor", "com.acme.editor.plist"
        // matches and "com.acme.editor2.plist" does not.
        if (lower == *id || lower == *id + ".plist" || lower == *id + ".savedstate" ||
            lower == *id + ".binarycookies") {
            return MatchReason::bundleID;
        }
        const bool launchd = category == UninstallCategory::launchAgents ||
                             category == UninstallCategory::launchDaemons;
        // Catches further jobs of the app, such as "com.acme.editor.helper.plist". The dot after
        // the identifier keeps out "com.acme.editorpro.plist".
        if (launchd && PathText::beginsWith(lower, *id + ".") &&
            PathText::endsWith(lower, ".plist")) {
            return MatchReason::bundleID;
        }
        if (category == UninstallCategory::groupContainers) {
            // The identifier follows a prefix here: "TEAM1.com.acme.editor" ends in
            // ".com.acme.editor". The dot makes it start at a component boundary.
            if (PathText::endsWith(lower, "." + *id)) {
                return MatchReason::groupID;
            }
            return std::nullopt;
        }
    }
    if (matchesByName(category) && isMatchableName(app.matchName()) &&
        lower == lowercased(app.matchName())) {
        return MatchReason::appName;
    }
    return std::nullopt;
}

// Returns the first app in `among`, other than the owner, that would match the same item under the
// same rules as the owner. An empty ownerID skips nobody.
std::optional<InstalledApp> claimant(const std::string& leftoverName, UninstallCategory category,
                                     const std::string& ownerID,
                                     const std::vector<InstalledApp>& among,
                                     const AppGroupClaims& appGroupClaims) {
    for (const InstalledApp& app : among) {
        if (!ownerID.empty() && app.id() == ownerID) {
            continue;
        }
        if (matchReason(leftoverName, category, app, AppDotFolderCatalog::shared()) ||
            (category == UninstallCategory::groupContainers &&
             appGroupClaims.app(app, leftoverName))) {
            return app;
        }
    }
    return std::nullopt;
}

bool staysInsideHomeWithoutLinks(const std::string& path, const std::string& home) {
    const std::string item = PathContainment::standardized(path);
    const std::string base = PathContainment::standardized(home);
    if (!PathContainment::isInside(item, base)) {
        return false;
    }
    // Both sides are resolved, so a home that itself sits behind a link still passes. With home
    // "/Users/a" and item "/Users/a/.tool", rest is "/.tool"; if ".tool" links to
    // "/Volumes/X/tool", the two sides differ. The isInside check must come first, since substr
    // cuts by the length of base.
    const std::string rest = item.substr(base.size());
    return PathContainment::resolved(item) == PathContainment::resolved(base) + rest;
}

// The ending alone proves little: an identifier such as "com.acme.app" gives a plain data folder
// the extension "app" too.
bool isRealAppBundle(const std::string& bundle) {
    return itemExists(bundle + "/Contents/Info.plist");
}

// The first root that contains the path decides, and paths in no root go to
// isEligibleOutsideRoots. Whether the item belongs to the app is not asked here; matchReason does
// that.
bool isEligibleForUninstallDeletion(const std::string& path, const std::string& home,
                                    const AppDotFolderCatalog& dotFolderCatalog) {
    const std::string standardized = PathContainment::standardized(path);
    // The fixed path is tested beside the resolved one, so it stays refused even when Locations
    // maps the system folder elsewhere.
    if (PathText::beginsWith(standardized, "/System/") ||
        PathText::beginsWith(standardized,
                             PathContainment::standardized(Locations::resolve("/System")) + "/")) {
        return false;
    }
    for (const LeftoverRoot& root : leftoverSearchRoots(home)) {
        const std::string rootPath = PathContainment::standardized(root.url);
        // Many apps share a search root, so the root itself must stay even though items in it may
        // go.
        if (standardized == rootPath) {
            return false;
        }
        if (!PathContainment::isInside(standardized, rootPath)) {
            continue;
        }
        if (extensionOf(standardized) != "app") {
            return true;
        }
        // "~/Library/Caches/com.acme.app" can pass as a cache folder if it has no Info.plist,
        // while "~/Library/Application Support/Acme/Tool.app" is refused for its depth alone.
        if (parentOf(standardized) != rootPath) {
            return false;
        }
        return !isRealAppBundle(standardized);
    }
    return isEligibleOutsideRoots(standardized, home, dotFolderCatalog);
}

// Looks at the location alone, so an item that no app claims gets a category too. An app bundle in
// "/Applications" lies in none of the roots and gets nothing.
std::optional<UninstallCategory> leftoverCategory(const std::string& path,
                                                  const std::string& home) {
    const std::string standardized = PathContainment::standardized(path);
    for (const LeftoverRoot& root : leftoverSearchRoots(home)) {
        if (PathContainment::isInside(standardized, PathContainment::standardized(root.url))) {
            return root.category;
        }
    }
    return std::nullopt;
}

// The way the item was matched picks the level and wording: name and catalogue matches ask the
// user to check first. The path matters just for the app bundle.
SafetyInfo safetyInfo(MatchReason reason, UninstallCategory category, const std::string& url,
                      const std::string& appName) {
    const std::string name = displayName(category);
    const std::string lowerName = lowercased(name);
    const std::string rowHeadline = appName + " " + name;
    const std::string recreates =
        Bundle::localizedFormat("%@ recreates what it needs the next time it runs.", {appName});
    switch (reason) {
        case MatchReason::appBundle: {
            const std::string reinstall = Bundle::localizedFormat(
                "Reinstall %@ from its original source if you need it again.", {appName});
            if (DeletionSafetyPolicy::requiresAdminPrivileges(url)) {
                return {SafetyLevel::medium, appName,
                        Bundle::localizedString(
                            "Removing this app needs administrator rights. macOS will ask for "
                            "your password when it moves the app to the Trash."),
                        reinstall, std::nullopt};
            }
            return {SafetyLevel::safe, appName,
                    Bundle::localizedString("The application bundle. Moving it to the Trash "
                                            "removes the app itself."),
                    reinstall, std::nullopt};
        }
        case MatchReason::bundleID:
        case MatchReason::groupID:
            return {SafetyLevel::safe, rowHeadline,
                    Bundle::localizedFormat("A %@ file that belongs to %@, matched by its "
                                            "identifier. Safe to remove with the app.",
                                            {lowerName, appName}),
                    recreates, std::nullopt};
        case MatchReason::dotFolderCatalog:
            return {SafetyLevel::medium, rowHeadline,
                    Bundle::localizedFormat(
                        "A hidden folder in your home folder that %@ is known to keep. It holds "
                        "settings, extensions and history rather than a cache, so check it "
                        "before removing.",
                        {appName}),
                    Bundle::localizedString(
                        "Removed items go to the Trash, so you can put them back until you empty "
                        "it. If you reinstall the app, let it recreate its data."),
                    std::nullopt};
        // These three share the text after the switch. With no default label, a compiler that
        // warns about unhandled cases can point out a reason added later.
        case MatchReason::appName:
        case MatchReason::ownerLedger:
        case MatchReason::libraryCrossEvidence:
            break;
    }
    return {SafetyLevel::medium, rowHeadline,
            Bundle::localizedFormat("This %@ folder is named after %@, but was matched by name "
                                    "rather than identifier. Check it belongs to this app before "
                                    "removing.",
                                    {lowerName, appName}),
            recreates, std::nullopt};
}

}  // namespace vorlo::AppUninstallScanPolicy
