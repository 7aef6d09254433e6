/*
 * Finds editor storage folders whose project no longer exists. `definitions` walks the editor
 * table, `orphanedEntries` lists each root, and `isOrphaned` decides per folder by taking the
 * project path from `workspace.json` and probing it on disk. Doubt on the way, such as a malformed
 * record, an absent volume or a path that may not be read, counts as not orphaned. `isEntryPath`
 * works from the same table, so the entries found and the entries allowed share their roots.
 */
#include "core/Developer/EditorWorkspaceStoragePolicy.hpp"

#include <sys/stat.h>

#include <cerrno>

#include <nlohmann/json.hpp>

#include "core/Safety/ProtectedLocations.hpp"
#include "core/Utilities/DirectoryListing.hpp"
#include "core/Utilities/FileURL.hpp"
#include "core/Utilities/PathContainment.hpp"
#include "platform/FileSystem/BoundedFile.hpp"
#include "platform/FileSystem/BoundedJSON.hpp"
#include "platform/FileSystem/FileExistence.hpp"
#include "platform/Locations/Locations.hpp"

namespace vorlo::EditorWorkspaceStoragePolicy {

namespace {

// A workspace's `workspace.json` names one folder or workspace file.
constexpr std::size_t maxWorkspaceRecordBytes = 1u << 20;

}  // namespace

const std::vector<RelativeRoot>& relativeRoots() {
    static const std::vector<RelativeRoot> table = {
        {"VS Code", "Library/Application Support/Code/User/workspaceStorage"},
        {"Cursor", "Library/Application Support/Cursor/User/workspaceStorage"},
    };
    return table;
}

std::vector<std::string> roots(const std::string& home) {
    std::vector<std::string> out;
    for (const auto& row : relativeRoots()) {
        out.push_back(home + "/" + row.relative);
    }
    return out;
}

bool isEntryPath(const std::string& path, const std::string& home) {
    for (const auto& root : roots(home)) {
        if (!PathContainment::isInside(path, root)) {
            continue;
        }
        // Drops the root and the slash after it, so `path` has to begin with the root's exact
        // text. What remains must be a single name: `ab12` passes, `ab12/state.db` contains a
        // slash and is refused.
        const std::string rest = path.substr(root.size() + 1);
        return !rest.empty() && rest.find('/') == std::string::npos;
    }
    return false;
}

std::optional<std::string> projectURL(const std::string& entry) {
    auto text = BoundedFile::read(entry + "/workspace.json", maxWorkspaceRecordBytes);
    if (!text) {
        return std::nullopt;
    }
    // A parse failure becomes a JSON null, which the object check below turns away together with
    // arrays and plain values.
    nlohmann::json json = BoundedJSON::parse(*text).value_or(nlohmann::json());
    if (!json.is_object()) {
        return std::nullopt;
    }
    const nlohmann::json* uri = nullptr;
    // The first key holding a string wins; a `folder` of another type is passed over and
    // `workspace` is still tried.
    for (const char* key : {"folder", "workspace"}) {
        auto it = json.find(key);
        if (it != json.end() && it->is_string()) {
            uri = &*it;
            break;
        }
    }
    if (uri == nullptr) {
        return std::nullopt;
    }
    return FileURL::path(uri->get_ref<const std::string&>());
}

bool isConfirmedMissing(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0) {
        return false;
    }
    // `errno` must be read straight after the failed `lstat`, since another call in between could
    // overwrite it. ENOTDIR means that a parent in the path is not a folder, so nothing can exist
    // below it.
    return errno == ENOENT || errno == ENOTDIR;
}

bool isOrphaned(const std::string& entry, ScanAccess access, const std::string& home) {
    auto project = projectURL(entry);
    if (!project) {
        return false;
    }
    if (project->rfind("/Volumes/", 0) == 0) {
        if (access == ScanAccess::limited) {
            return false;
        }
        // Splits on slashes and skips empty parts: `/Volumes/Disk/app` gives `Volumes`, `Disk`,
        // `app`, so `pieces[1]` is the volume's name. A bare `/Volumes/` gives one piece and ends
        // as not orphaned.
        std::vector<std::string> pieces;
        std::size_t start = 0;
        while (start < project->size()) {
            auto slash = project->find('/', start);
            auto end = slash == std::string::npos ? project->size() : slash;
            if (end > start) {
                pieces.push_back(project->substr(start, end - start));
            }
            start = end + 1;
        }
        // An unmounted volume proves nothing about the project.
        if (pieces.size() < 2 || !targetExists(Locations::resolve("/Volumes/" + pieces[1]))) {
            return false;
        }
    }
    // Comes before the probe, so a project path that this access level may not read is never
    // touched on disk and its entry is kept.
    if (!ProtectedLocations::isReadable(*project, access, home)) {
        return false;
    }
    return isConfirmedMissing(*project);
}

std::vector<std::string> orphanedEntries(const std::string& root, ScanAccess access,
                                         const std::string& home) {
    std::vector<std::string> out;
    if (!ProtectedLocations::isReadable(root, access, home)) {
        return out;
    }
    auto names = directoryEntryNames(root);
    if (!names) {
        return out;
    }
    for (const auto& name : *names) {
        if (name.empty() || name[0] == '.') {
            continue;
        }
        const std::string entry = root + "/" + name;
        if (itemIsFolder(entry) && isOrphaned(entry, access, home)) {
            out.push_back(PathContainment::standardized(entry));
        }
    }
    return out;
}

std::vector<ToolDefinition> definitions(const std::string& rawHome, ScanAccess access) {
    // Standardized once here, so the roots, the read checks and the project checks below all work
    // with the same home text.
    const std::string home = PathContainment::standardized(rawHome);
    std::vector<ToolDefinition> out;
    for (const auto& row : relativeRoots()) {
        auto entries = orphanedEntries(home + "/" + row.relative, access, home);
        if (!entries.empty()) {
            out.push_back({row.editor + " Old Workspace Data", std::move(entries)});
        }
    }
    return out;
}

}  // namespace vorlo::EditorWorkspaceStoragePolicy
