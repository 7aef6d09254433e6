/*
 * Finds project folders below ".cursor/projects" whose names mark them as throwaway and which
 * nothing seems to use, and checks such paths again before deletion. LiveContext gathers the
 * evidence of use: open windows, empty-window ids, working directories of Cursor processes, and
 * how far each source could be read. A folder's name is an encoded workspace path, so the code
 * encodes known paths and compares the results instead of decoding names. agentLeftoverDefinitions
 * joins these findings with the orphaned worktrees into the groups to offer.
 */
#include "core/Developer/CursorAgentLeftoverScanPolicy.hpp"

#include <sys/stat.h>

#include <array>
#include <cctype>
#include <utility>

#include <nlohmann/json.hpp>

#include "core/Developer/AgentWorktreeScanPolicy.hpp"
#include "core/Utilities/DirectoryListing.hpp"
#include "core/Utilities/FileURL.hpp"
#include "core/Utilities/PathContainment.hpp"
#include "core/Utilities/PathText.hpp"
#include "core/Utilities/ProcessWorkingDirectories.hpp"
#include "core/Utilities/TextLines.hpp"
#include "platform/FileSystem/BoundedFile.hpp"
#include "platform/FileSystem/BoundedJSON.hpp"
#include "platform/FileSystem/FileExistence.hpp"
#include "platform/StandardFolders/StandardFolders.hpp"
#include "platform/Workspace/Workspace.hpp"

namespace vorlo::CursorAgentLeftoverScanPolicy {

namespace {

using PathText::beginsWith;

constexpr std::string_view namespaceRoot = "/.cursor/projects";
constexpr std::string_view windowStateFile = "User/globalStorage/storage.json";
// The editor's global state (open windows, recent folders) stays within a
// few MiB.
constexpr std::size_t maxWindowStateBytes = 16u << 20;

// Decimal digits (Unicode general category Nd) of every script, as ranges of
// code points.
constexpr std::array<std::pair<char32_t, char32_t>, 64> decimalDigitRanges = {{
    {0x30, 0x39},       {0x660, 0x669},     {0x6F0, 0x6F9},     {0x7C0, 0x7C9},
    {0x966, 0x96F},     {0x9E6, 0x9EF},     {0xA66, 0xA6F},     {0xAE6, 0xAEF},
    {0xB66, 0xB6F},     {0xBE6, 0xBEF},     {0xC66, 0xC6F},     {0xCE6, 0xCEF},
    {0xD66, 0xD6F},     {0xDE6, 0xDEF},     {0xE50, 0xE59},     {0xED0, 0xED9},
    {0xF20, 0xF29},     {0x1040, 0x1049},   {0x1090, 0x1099},   {0x17E0, 0x17E9},
    {0x1810, 0x1819},   {0x1946, 0x194F},   {0x19D0, 0x19D9},   {0x1A80, 0x1A89},
    {0x1A90, 0x1A99},   {0x1B50, 0x1B59},   {0x1BB0, 0x1BB9},   {0x1C40, 0x1C49},
    {0x1C50, 0x1C59},   {0xA620, 0xA629},   {0xA8D0, 0xA8D9},   {0xA900, 0xA909},
    {0xA9D0, 0xA9D9},   {0xA9F0, 0xA9F9},   {0xAA50, 0xAA59},   {0xABF0, 0xABF9},
    {0xFF10, 0xFF19},   {0x104A0, 0x104A9}, {0x10D30, 0x10D39}, {0x11066, 0x1106F},
    {0x110F0, 0x110F9}, {0x11136, 0x1113F}, {0x111D0, 0x111D9}, {0x112F0, 0x112F9},
    {0x11450, 0x11459}, {0x114D0, 0x114D9}, {0x11650, 0x11659}, {0x116C0, 0x116C9},
    {0x11730, 0x11739}, {0x118E0, 0x118E9}, {0x11950, 0x11959}, {0x11C50, 0x11C59},
    {0x11D50, 0x11D59}, {0x11DA0, 0x11DA9}, {0x11F50, 0x11F59}, {0x16A60, 0x16A69},
    {0x16AC0, 0x16AC9}, {0x16B50, 0x16B59}, {0x1D7CE, 0x1D7FF}, {0x1E140, 0x1E149},
    {0x1E2F0, 0x1E2F9}, {0x1E4F0, 0x1E4F9}, {0x1E950, 0x1E959}, {0x1FBF0, 0x1FBF9},
}};

bool isDecimalDigit(char32_t c) {
    for (const auto& [low, high] : decimalDigitRanges) {
        // Both ends belong to the range: U+0669 falls in 0x660 to 0x669 and counts as a digit.
        if (c >= low && c <= high) {
            return true;
        }
    }
    return false;
}

// The UUID at the end of the slug, or nothing.
std::optional<std::string> uuidSuffix(std::string_view slug) {
    constexpr std::size_t length = 36;
    if (slug.size() < length) {
        return std::nullopt;
    }
    std::string_view tail = slug.substr(slug.size() - length);
    for (std::size_t i = 0; i < length; ++i) {
        // The dashes split the 36 characters into groups of 8, 4, 4, 4 and 12. Elsewhere a hex
        // digit of either case is required, and whatever precedes the tail is not examined.
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        const char c = tail[i];
        // The cast is needed because isxdigit is undefined for negative values, which a plain char
        // holding a non-ASCII byte may have.
        if (dash ? c != '-' : !std::isxdigit(static_cast<unsigned char>(c))) {
            return std::nullopt;
        }
    }
    return std::string(tail);
}

// Expects home in standardized form: the root is built from it as given, while the path is folded
// before the comparison.
bool staysInsideIntendedCursorRoot(const std::string& path, const std::string& home) {
    const std::string root = home + std::string(namespaceRoot);
    if (!PathContainment::isSameOrInside(PathContainment::standardized(path), root)) {
        return false;
    }
    return PathContainment::staysInside(root, path, home, true);
}

bool numericNamespacesBlockedByUnavailableWindows(const std::string& home) {
    // With Cursor closed there are no open windows to miss, so the window state is not even read.
    if (!isCursorRunning()) {
        return false;
    }
    return readOpenWindows(home + "/" + std::string(editorSupportFolder)).status ==
           SnapshotStatus::unavailable;
}

// The pointer refers into the given object and is valid only while that object lives unchanged. A
// key holding JSON null yields a pointer, not nullptr, so callers still check the type.
const nlohmann::json* member(const nlohmann::json& object, const char* key) {
    if (!object.is_object()) {
        return nullptr;
    }
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

void addFolderURI(const nlohmann::json* value, std::set<std::string>& folders) {
    if (value == nullptr || !value->is_string()) {
        return;
    }
    // A URI that gives no path adds nothing and does not disturb the other entries.
    if (auto path = FileURL::path(value->get_ref<const std::string&>())) {
        folders.insert(PathContainment::standardized(*path));
    }
}

}  // namespace

OpenWindows readOpenWindows(const std::string& supportFolder) {
    OpenWindows result;
    auto text =
        BoundedFile::read(supportFolder + "/" + std::string(windowStateFile), maxWindowStateBytes);
    // The early returns leave the status at its initial value. It becomes available only once the
    // text has parsed to an object, so callers can tell "no windows" from "could not look".
    if (!text) {
        return result;
    }
    nlohmann::json json = BoundedJSON::parse(*text).value_or(nlohmann::json());
    if (!json.is_object()) {
        return result;
    }
    // From here on, missing or oddly typed parts are skipped one by one without withdrawing the
    // status.
    result.status = SnapshotStatus::available;
    if (const auto* backups = member(json, "backupWorkspaces")) {
        if (const auto* folders = member(*backups, "folders"); folders && folders->is_array()) {
            for (const auto& element : *folders) {
                addFolderURI(member(element, "folderUri"), result.folders);
            }
        }
        if (const auto* empties = member(*backups, "emptyWindows");
            empties && empties->is_array()) {
            for (const auto& element : *empties) {
                const auto* id = member(element, "backupFolder");
                // An empty id is dropped, as it could not name a project folder.
                if (id != nullptr && id->is_string() &&
                    !id->get_ref<const std::string&>().empty()) {
                    result.emptyWindowIDs.insert(id->get<std::string>());
                }
            }
        }
    }
    if (const auto* state = member(json, "windowsState")) {
        if (const auto* opened = member(*state, "openedWindows"); opened && opened->is_array()) {
            for (const auto& element : *opened) {
                const auto* uri = member(element, "folderUri");
                // The fallback applies only when "folderUri" is absent. If the key exists with a
                // value that is not a string, the entry adds no folder from either key.
                addFolderURI(uri != nullptr ? uri : member(element, "workspaceIdentifier"),
                             result.folders);
                // Unlike the two keys above, "folder" is taken as a plain path and is not decoded
                // as a URI.
                const auto* folder = member(element, "folder");
                if (folder != nullptr && folder->is_string()) {
                    result.folders.insert(
                        PathContainment::standardized(folder->get_ref<const std::string&>()));
                }
            }
        }
    }
    return result;
}

bool isCursorRunning() {
    for (const auto& app : Workspace::shared().runningApplications()) {
        if (app.bundleIdentifier == cursorBundleIdentifier) {
            return true;
        }
    }
    return false;
}

LiveContext LiveContext::current(const std::string& home, const ProcessTable& table) {
    // The sources are read one after another, so the context is a close approximation of one
    // moment, not an atomic picture. Each keeps its own status because the scan reacts differently
    // to each failure.
    auto windows = readOpenWindows(home + "/" + std::string(editorSupportFolder));
    auto processes = CursorProcessWorkingDirectories::snapshot(table);
    LiveContext live;
    live.cursorIsRunning = isCursorRunning();
    live.openWorkspacePaths = std::move(windows.folders);
    live.emptyWindowBackupIDs = std::move(windows.emptyWindowIDs);
    live.processWorkingDirectories = std::move(processes.directories);
    live.cursorProcessSnapshot = processes.status;
    live.windowsSnapshot = windows.status;
    live.temporaryDirectory = PathContainment::standardized(StandardFolders::temporary());
    return live;
}

bool isNumericProjectSlug(std::string_view slug) {
    auto points = unicodeScalars(slug);
    // The length is counted in code points, not bytes. "1712345678" has ten digits and passes,
    // while "171234567" has nine and fails; text that cannot be decoded fails as well.
    if (!points || points->size() < 10) {
        return false;
    }
    for (char32_t c : *points) {
        if (!isDecimalDigit(c)) {
            return false;
        }
    }
    return true;
}

bool isJunkProjectSlug(std::string_view slug) {
    if (beginsWith(slug, ".")) {
        return false;
    }
    // The prefix alone is enough here, whereas the tmp forms below also need a UUID at the end.
    // "tmp-notes" is therefore kept as a possible real project.
    if (beginsWith(slug, "var-folders-")) {
        return true;
    }
    if (beginsWith(slug, "tmp-") || beginsWith(slug, "private-tmp-")) {
        return uuidSuffix(slug).has_value();
    }
    return isNumericProjectSlug(slug);
}

// "/Users/me/my_app" becomes "Users-me-my-app". The mapping cannot be reversed, since "/a/b_c" and
// "/a/b-c" both give "a-b-c"; in isLiveJunkProject such a clash can only make a folder look used,
// never unused.
std::string encodedProjectSlug(std::string_view path) {
    std::string slug(beginsWith(path, "/") ? path.substr(1) : path);
    for (char& c : slug) {
        if (c == '/' || c == '_') {
            c = '-';
        }
    }
    return slug;
}

std::optional<std::string> resolvedTemporaryWorkspace(std::string_view slug,
                                                      const LiveContext& live) {
    auto uuid = uuidSuffix(slug);
    if (!uuid) {
        return std::nullopt;
    }
    if (beginsWith(slug, "var-folders-")) {
        // Only the UUID is carried over, so the workspace is assumed to sit directly in the
        // temporary folder. The middle of the slug is ignored because its dashes no longer tell
        // which were slashes.
        return live.temporaryDirectory + "/" + *uuid;
    }
    if (beginsWith(slug, "tmp-") || beginsWith(slug, "private-tmp-")) {
        return live.systemTemporaryDirectory + "/" + *uuid;
    }
    return std::nullopt;
}

// One sign of use is enough. The sets in memory are asked before the disk, and a slug without a
// UUID skips the workspace check.
bool isLiveJunkProject(std::string_view slug, const LiveContext& live) {
    if (live.emptyWindowBackupIDs.count(std::string(slug)) > 0) {
        return true;
    }
    for (const auto& open : live.openWorkspacePaths) {
        if (encodedProjectSlug(open) == slug) {
            return true;
        }
    }
    if (auto workspace = resolvedTemporaryWorkspace(slug, live);
        workspace && targetExists(*workspace)) {
        return true;
    }
    for (const auto& directory : live.processWorkingDirectories) {
        if (encodedProjectSlug(directory) == slug) {
            return true;
        }
    }
    return false;
}

std::vector<std::string> unusedJunkProjectNamespaces(const std::string& rawHome,
                                                     const LiveContext& live) {
    std::vector<std::string> offered;
    // Without a usable process snapshot, a namespace in use could go unnoticed, so nothing is
    // offered.
    if (live.cursorProcessSnapshot == SnapshotStatus::unavailable) {
        return offered;
    }
    const std::string home = PathContainment::standardized(rawHome);
    const std::string root = home + std::string(namespaceRoot);
    auto names = directoryEntryNames(root);
    if (!names) {
        return offered;
    }
    for (const auto& name : *names) {
        if (name.empty() || name[0] == '.') {
            continue;
        }
        const std::string entry = PathContainment::standardized(root + "/" + name);
        if (!itemIsFolder(entry)) {
            continue;
        }
        if (!isJunkProjectSlug(name)) {
            continue;
        }
        // A numeric slug contains no dashes and so never yields a UUID or a temporary workspace to
        // look for. The window state's ids are then the main evidence, and while Cursor runs
        // without a readable state the folder is left alone.
        if (isNumericProjectSlug(name) && live.cursorIsRunning &&
            live.windowsSnapshot == SnapshotStatus::unavailable) {
            continue;
        }
        if (isLiveJunkProject(name, live)) {
            continue;
        }
        offered.push_back(entry);
    }
    return offered;
}

// Expects both paths standardized, since the prefix is compared literally. Unlike the scan, it
// takes no LiveContext and does not ask whether the project is in use.
bool isWhitelistedPath(const std::string& path, const std::string& home) {
    // The spelling is checked before anything on disk is looked at.
    const std::string prefix = home + std::string(namespaceRoot) + "/";
    if (!beginsWith(path, prefix)) {
        return false;
    }
    if (PathContainment::containsSymlinkComponent(path, home)) {
        return false;
    }
    if (!staysInsideIntendedCursorRoot(path, home)) {
        return false;
    }
    const std::string slug = path.substr(prefix.size());
    // A slash in the remainder means something deeper than a project folder, so only direct
    // children of the root can pass.
    if (slug.empty() || slug.find('/') != std::string::npos || !isJunkProjectSlug(slug)) {
        return false;
    }
    // Reads the window state at this moment, so a numeric folder offered earlier is refused if
    // Cursor has since started and its state cannot be read.
    if (isNumericProjectSlug(slug)) {
        return !numericNamespacesBlockedByUnavailableWindows(home);
    }
    return true;
}

// Much wider than isWhitelistedPath: anything below the root matches, at any depth and whatever
// its name. It tells what kind of path this is, not whether it may be deleted.
bool looksLikeCursorLeftoverPath(const std::string& path, const std::string& home) {
    return beginsWith(PathContainment::standardized(path),
                      PathContainment::standardized(home) + std::string(namespaceRoot) + "/");
}

std::vector<ToolDefinition> agentLeftoverDefinitions(const std::string& rawHome,
                                                     const ProcessTable& table) {
    const std::string home = PathContainment::standardized(rawHome);
    std::vector<ToolDefinition> definitions;
    auto projects = AgentWorktreeScanPolicy::claudeCodeProjects(home);
    auto worktreeLive = AgentWorktreeScanPolicy::LiveContext::current(home, table);
    auto worktrees = AgentWorktreeScanPolicy::orphanedWorktrees(home, projects, worktreeLive);
    auto namespaces = unusedJunkProjectNamespaces(home, LiveContext::current(home, table));
    // Empty groups are left out, so each definition returned carries at least one path.
    if (!worktrees.empty()) {
        definitions.push_back({"Orphaned Git Worktrees", std::move(worktrees)});
    }
    if (!namespaces.empty()) {
        definitions.push_back({"Cursor Agent Leftovers", std::move(namespaces)});
    }
    return definitions;
}

}  // namespace vorlo::CursorAgentLeftoverScanPolicy

namespace vorlo::CursorProcessWorkingDirectories {

Snapshot snapshot(const ProcessTable& table) {
    using CursorAgentLeftoverScanPolicy::SnapshotStatus;
    Snapshot result;
    auto pids = ProcessWorkingDirectories::allProcessIDs(table);
    if (!pids) {
        return result;
    }
    std::vector<std::int32_t> kept;
    for (auto pid : *pids) {
        auto executable = ProcessWorkingDirectories::executablePath(pid, table);
        // Matching the bundle folder anywhere in the path also catches helper programs inside it.
        // The leading slash keeps a bundle such as "MyCursor.app" from matching.
        if (executable && executable->find("/Cursor.app/") != std::string::npos) {
            kept.push_back(pid);
        }
    }
    const bool running = CursorAgentLeftoverScanPolicy::isCursorRunning();
    // Cursor is known to run, yet none of its processes was recognized, so the list is incomplete
    // and the status stays at its initial value. With Cursor closed, an empty list is a valid
    // result and ends as available.
    if (running && kept.empty()) {
        return result;
    }
    for (auto pid : kept) {
        // A process whose directory cannot be read is passed over; while Cursor runs, one readable
        // directory is enough for the snapshot to count.
        if (auto directory = ProcessWorkingDirectories::currentWorkingDirectory(pid, table)) {
            result.directories.insert(PathContainment::standardized(*directory));
        }
    }
    if (running && result.directories.empty()) {
        return result;
    }
    result.status = SnapshotStatus::available;
    return result;
}

}  // namespace vorlo::CursorProcessWorkingDirectories
