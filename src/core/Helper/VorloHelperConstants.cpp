/*
 * Decides by path alone whether the privileged helper may move an item, and holds the definition
 * of the approval right. A path is first standardized, then matched as text against the leftover
 * roots, the app folders or the installer data folder, and last checked on disk for symbolic
 * links. Each of the three location checks has to pass both its text rule and the link rule. The
 * root lists and the right are built once and shared, while the roots under a home folder are
 * worked out anew on each call.
 */
#include "core/Helper/VorloHelperConstants.hpp"

#include <sys/stat.h>

#include <cstdlib>
#include <memory>

#include "core/Helper/AppBundleReach.hpp"
#include "core/Helper/MacOSInstallLeftovers.hpp"
#include "core/Utilities/PathContainment.hpp"
#include "core/Utilities/PathText.hpp"
#include "platform/Locations/Locations.hpp"

namespace vorlo::VorloHelperConstants {

namespace {

// Given a null buffer, realpath allocates its result, so the pointer is released with free.
// Nothing comes back when a part of the path is missing or can't be resolved.
std::optional<std::string> realPath(const std::string& path) {
    std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
    if (!real) {
        return std::nullopt;
    }
    return std::string(real.get());
}

// Both "/" and "/Library" give "/", so a caller that cares about the difference has to test for
// the root itself.
std::string parentOf(const std::string& standardPath) {
    const auto slash = standardPath.rfind('/');
    if (slash == std::string::npos || slash == 0) {
        return "/";
    }
    return standardPath.substr(0, slash);
}

std::string joined(const std::string& folder, const std::string& name) {
    return folder == "/" ? "/" + name : folder + "/" + name;
}

// Compares only the immediate parent: "Library/Caches/x" under the home folder passes, while
// "Library/Caches/x/y" does not. The root is refused first because parentOf gives it back as its
// own parent.
bool isDirectLeftoverEntry(const std::string& standard, const std::string& homeDirectory) {
    if (standard == "/") {
        return false;
    }
    const std::string parent = parentOf(standard);
    for (const std::string& root : leftoverRoots(homeDirectory)) {
        if (parent == root) {
            return true;
        }
    }
    return false;
}

// The extension is compared in lower case, so "Tool.APP" counts as an app. The two roots are
// standardized like the path, because the comparison works on text.
bool isReachableApp(const std::string& standard, const std::string& homeDirectory) {
    if (PathText::asciiLowercased(PathText::pathExtension(PathText::lastComponent(standard))) !=
        "app") {
        return false;
    }
    const std::vector<std::string> roots = {
        PathContainment::standardized(Locations::resolve("/Applications")),
        PathContainment::standardized(
            joined(PathContainment::standardized(homeDirectory), "Applications")),
    };
    return AppBundleReach::folderDepth(standard, roots).has_value();
}

}  // namespace

const std::vector<std::string>& userLeftoverRelativeRoots() {
    static const std::vector<std::string> roots = {
        "Library/Application Support",
        "Library/Caches",
        "Library/HTTPStorages",
        "Library/Preferences",
        "Library/Containers",
        "Library/Group Containers",
        "Library/Saved Application State",
        "Library/Logs",
        "Library/LaunchAgents",
    };
    return roots;
}

const std::vector<std::string>& systemLeftoverRoots() {
    static const std::vector<std::string> roots = {
        "/Library/LaunchDaemons",
        "/Library/Application Support",
        "/Library/LaunchAgents",
    };
    return roots;
}

std::vector<std::string> leftoverRoots(const std::string& homeDirectory) {
    const std::string home = PathContainment::standardized(homeDirectory);
    std::vector<std::string> roots;
    for (const std::string& relative : userLeftoverRelativeRoots()) {
        roots.push_back(PathContainment::standardized(joined(home, relative)));
    }
    for (const std::string& root : systemLeftoverRoots()) {
        roots.push_back(PathContainment::standardized(Locations::resolve(root)));
    }
    return roots;
}

// True does not mean that the item exists: when neither the path nor its parent can be resolved,
// no link was found and the answer is still true.
bool isFreeOfLinks(const std::string& path) {
    const std::string standard = PathContainment::standardized(path);
    // A dangling link has no real path. Without this test it would reach the parent check below
    // and pass as a missing item.
    struct stat st {};
    if (::lstat(standard.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        return false;
    }
    // An item that is gone still has a parent whose links count.
    if (auto real = realPath(standard)) {
        // A link at any level makes the resolved path differ from the standardized one, so one
        // comparison covers all folders above the item too.
        return *real == standard;
    }
    if (standard == "/") {
        return true;
    }
    const std::string parent = parentOf(standard);
    const auto realParent = realPath(parent);
    return !realParent || *realParent == parent;
}

// The place is judged by its text before the file system is looked at: a path
// refused by its place tells nothing of what lies there.
bool isAllowedUninstallLocation(const std::string& path, const std::string& homeDirectory) {
    const std::string standard = PathContainment::standardized(path);
    const bool placed =
        isDirectLeftoverEntry(standard, homeDirectory) || isReachableApp(standard, homeDirectory);
    return placed && isFreeOfLinks(path);
}

bool isAllowedInstallLeftoverLocation(const std::string& path, const std::string& root) {
    return MacOSInstallLeftovers::isEntryPath(PathContainment::standardized(path), root) &&
           isFreeOfLinks(path);
}

// The installer rule is a fallback for paths the uninstall rule refuses. With
// installLeftoverRuleHolds false, that folder's entries are not even looked at.
bool isAllowedMoveSource(const std::string& path, const std::string& homeDirectory,
                         bool installLeftoverRuleHolds) {
    if (isAllowedUninstallLocation(path, homeDirectory)) {
        return true;
    }
    return installLeftoverRuleHolds &&
           isAllowedInstallLeftoverLocation(path, MacOSInstallLeftovers::root());
}

const RightDefinition& removalRightDefinition() {
    static const RightDefinition definition = [] {
        RightDefinition d;
        d.comment =
            "Lets Glimbrook move apps an administrator installed, and their files, to the Trash "
            "of a standard account.";
        // One text serves two spellings of the same language tag, so both prompts stay alike when
        // it changes.
        const std::string chinese = "Glimbrook 想要将管理员安装的应用或文件移到废纸篓。";
        d.defaultPrompt = {
            {"", "Glimbrook wants to move apps or files an administrator installed to the Trash."},
            {"zh-Hans", chinese},
            {"zh_CN", chinese},
        };
        return d;
    }();
    return definition;
}

}  // namespace vorlo::VorloHelperConstants
