#include "core/Helper/AppBundleReach.hpp"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "core/Utilities/PathContainment.hpp"
#include "core/Utilities/PathText.hpp"
#include "platform/PropertyList/PropertyList.hpp"

namespace vorlo::AppBundleReach {

namespace {

constexpr int deepestEnteredDepth = 31;
constexpr int deepestAppDepth = 32;

enum class Kind { directory, link, other, unknown };

struct Entry {
    std::string name;
    Kind kind = Kind::unknown;
};

// The visible entries of a folder with their kinds, as one listing gives
// them (the kind comes with the listing where the file system supplies it),
// sorted by name so every walk is repeatable. Nothing when it cannot be
// listed.
std::optional<std::vector<Entry>> visibleEntries(const std::string& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) {
        return std::nullopt;
    }
    std::vector<Entry> entries;
    while (true) {
        errno = 0;
        const dirent* item = ::readdir(dir);
        if (item == nullptr) {
            if (errno != 0) {
                ::closedir(dir);
                return std::nullopt;
            }
            break;
        }
        if (item->d_name[0] == '.') {
            continue;
        }
        Kind kind = Kind::unknown;
        switch (item->d_type) {
            case DT_DIR:
                kind = Kind::directory;
                break;
            case DT_LNK:
                kind = Kind::link;
                break;
            case DT_UNKNOWN:
                kind = Kind::unknown;
                break;
            default:
                kind = Kind::other;
                break;
        }
        entries.push_back(Entry{item->d_name, kind});
    }
    ::closedir(dir);
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.name < b.name; });
    return entries;
}

// The kind read from the item itself (links not followed); nothing when it
// cannot be read.
std::optional<Kind> kindOf(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
        return std::nullopt;
    }
    if (S_ISLNK(st.st_mode)) {
        return Kind::link;
    }
    return S_ISDIR(st.st_mode) ? Kind::directory : Kind::other;
}

bool isAppName(std::string_view name) {
    return PathText::pathExtension(name) == "app";
}

// A bundle-named folder is what the system shows as a package, so the
// package test is the name test.
bool isEnterable(const std::string& folder, const Entry& entry, const SkipRule& skipsFolder) {
    if (isBundleFolderName(entry.name)) {
        return false;
    }
    const std::string path = folder + "/" + entry.name;
    std::optional<Kind> kind = entry.kind;
    if (kind == Kind::unknown) {
        kind = kindOf(path);
    }
    if (!kind || *kind != Kind::directory) {
        return false;
    }
    return !(skipsFolder && skipsFolder(path));
}

void walk(const std::string& folder, const std::vector<Entry>& entries, int depth,
          const SkipRule& skipsFolder, std::vector<std::string>& found) {
    for (const auto& entry : entries) {
        const std::string path = folder + "/" + entry.name;
        if (isAppName(entry.name)) {
            found.push_back(path);
            continue;
        }
        if (depth > deepestEnteredDepth || !isEnterable(folder, entry, skipsFolder)) {
            continue;
        }
        const auto children = visibleEntries(path);
        if (children) {
            walk(path, *children, depth + 1, skipsFolder, found);
        }
    }
}

std::string withoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

// A folder name on the way from a root to an app that the walk would not
// enter: hidden, or a bundle or package (a name test here, as in the walk).
bool blocksWalkByName(const std::string& name) {
    return PathText::beginsWith(name, ".") || isBundleFolderName(name);
}

// A folder on the way that the walk would not enter once it is read: a link,
// or one the skip rule refuses.
bool blocksWalkOnDisk(const std::string& folderPath, const SkipRule& skipsFolder) {
    if (kindOf(folderPath) == Kind::link) {
        return true;
    }
    return skipsFolder && skipsFolder(folderPath);
}

}  // namespace

const std::vector<std::string>& bundleFolderExtensions() {
    static const std::vector<std::string> extensions = {
        "app",        "appex",     "bundle", "framework",      "plugin", "xpc",
        "kext",       "pkg",       "mpkg",   "prefpane",       "saver",  "qlgenerator",
        "mdimporter", "component", "wdgt",   "systemextension"};
    return extensions;
}

bool isBundleFolderName(std::string_view name) {
    const std::string extension = PathText::asciiLowercased(PathText::pathExtension(name));
    if (extension.empty()) {
        return false;
    }
    const auto& extensions = bundleFolderExtensions();
    return std::find(extensions.begin(), extensions.end(), extension) != extensions.end();
}

std::optional<std::vector<std::string>> appBundleURLs(const std::string& root,
                                                      const SkipRule& skipsFolder) {
    const std::string folder = withoutTrailingSlashes(root);
    const auto entries = visibleEntries(folder);
    if (!entries) {
        return std::nullopt;
    }
    std::vector<std::string> found;
    walk(folder == "/" ? std::string() : folder, *entries, 0, skipsFolder, found);
    return found;
}

std::optional<int> folderDepth(std::string_view appPath, const std::vector<std::string>& roots,
                               const SkipRule& skipsFolder) {
    if (!isAppName(PathText::lastComponent(appPath))) {
        return std::nullopt;
    }
    const auto root = std::find_if(roots.begin(), roots.end(), [&](const std::string& candidate) {
        return PathContainment::isInside(appPath, candidate);
    });
    if (root == roots.end()) {
        return std::nullopt;
    }
    const std::string base = withoutTrailingSlashes(*root);
    auto folders = PathText::components(appPath.substr(std::min(appPath.size(), base.size())));
    folders.pop_back();
    const int depth = static_cast<int>(folders.size());
    if (depth > deepestAppDepth) {
        return std::nullopt;
    }
    // Every name is judged before any folder is read, so a path its text
    // refuses is never looked up.
    if (std::any_of(folders.begin(), folders.end(),
                    [](const std::string& name) { return blocksWalkByName(name); })) {
        return std::nullopt;
    }
    std::string folderPath = base == "/" ? std::string() : base;
    for (const auto& name : folders) {
        folderPath += "/" + name;
        if (blocksWalkOnDisk(folderPath, skipsFolder)) {
            return std::nullopt;
        }
    }
    return depth;
}

nlohmann::json readInfoPlist(const std::string& bundlePath) {
    auto info = PropertyList::read(bundlePath + "/Contents/Info.plist");
    if (!info || !info->is_object()) {
        return nlohmann::json::object();
    }
    return std::move(*info);
}

std::optional<std::string> bundleID(const std::string& bundlePath) {
    for (const char* relative :
         {"/Contents/Info.plist", "/WrappedBundle/Info.plist", "/Info.plist"}) {
        const auto info = PropertyList::read(bundlePath + relative);
        if (info) {
            if (auto identifier = bundleIDIn(*info)) {
                return identifier;
            }
        }
    }
    return std::nullopt;
}

std::optional<std::string> bundleIDIn(const nlohmann::json& info) {
    auto identifier = PropertyList::string(info, "CFBundleIdentifier");
    if (!identifier || identifier->empty()) {
        return std::nullopt;
    }
    return identifier;
}

}  // namespace vorlo::AppBundleReach
