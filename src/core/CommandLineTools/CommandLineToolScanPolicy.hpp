#pragma once

#include <nlohmann/json.hpp>

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "core/CommandLineTools/CommandLineToolCatalog.hpp"
#include "core/CommandLineTools/CommandLineToolInstall.hpp"
#include "core/CommandLineTools/LaunchAgentJob.hpp"

// Finds the command-line tools that installed themselves into the home
// folder (a launcher in "~/.local/bin" and a hidden tool folder) and says
// exactly which paths belong to each. Everything it answers is a candidate
// for removal, so every rule errs on the side of refusing: shared ecosystem
// folders, folders apps claim, symbolic links, repositories, app bundles and
// AI model stores are never paired.
//
// Stateless: every call reads the file system afresh and any thread may call.
// Paths are standardized path texts; the home folder is given as a path.
namespace vorlo::CommandLineToolScanPolicy {

using Environment = std::map<std::string, std::string>;

// Where one launcher leads.
struct ShimLead {
    // A link: each destination in the order followed, ending with the final
    // file. A script: every absolute or home-relative path it names, in order.
    // All absolute and standardized.
    std::vector<std::string> paths;
    // Read as a script (rather than followed as a link chain).
    bool isScript = false;
    // The program the launcher starts, when one was recognised.
    std::optional<std::string> program;

    friend bool operator==(const ShimLead&, const ShimLead&) = default;
};

// One launcher of "~/.local/bin" with its lead.
struct ShimLeadEntry {
    // The standardized path of the launcher.
    std::string shim;
    ShimLead lead;

    friend bool operator==(const ShimLeadEntry&, const ShimLeadEntry&) = default;
};

// The root folders of the AI model stores for a home folder and an
// environment; no such folder is ever paired as a tool. The model scan knows
// them and the composition hands them over; without them no root is avoided
// (the stores' best-known folders, ".ollama" and ".lmstudio", are shared
// folders and never pair anyway).
using AIModelRoots =
    std::function<std::vector<std::string>(const std::string& home, const Environment&)>;

// --- Tables ---

// "/bin/", "/usr/bin/", "/sbin/", "/usr/sbin/", "/dev/null".
const std::array<std::string_view, 5>& systemPathPrefixes();
// Home-relative names of folders that many tools share or that belong to the
// system, the user's credentials or a language ecosystem.
const std::unordered_set<std::string>& sharedFolders();

// --- File tests (the item itself; a final link is never followed; an error
// --- counts as "no") ---

bool isRegularFile(const std::string& path);
// A regular file the user may execute.
bool isExecutableFile(const std::string& path);
// A directory (not a link to one) inside the home folder, reached without
// passing through a symbolic link.
bool isRealFolder(const std::string& folder, const std::string& home);
// An item named ".git" (file, folder or link) is directly in the folder.
bool holdsRepository(const std::string& folder);
// The path lies in a system command folder ("/bin", "/usr/bin/env") or is
// "/dev/null".
bool isSystemPath(std::string_view path);

// --- Pairing ---

// Every standalone tool: catalogued folders that exist, and folders that a
// launcher leads into; sorted by name in the Finder's order.
std::vector<CommandLineToolInstall> pairedInstalls(const std::string& home,
                                                   const CommandLineToolCatalog& catalog,
                                                   const AppCatalogFolders& appCatalog,
                                                   const Environment& environment,
                                                   const AIModelRoots& aiModelRoots = {});

// The launchers of "~/.local/bin" that lead somewhere, in name order.
std::vector<ShimLeadEntry> shimLeads(const std::string& home);
// Follows a launcher: a link chain (at most eight items inspected) or, for a
// plain file, its script.
std::optional<ShimLead> shimLead(const std::string& shim, const std::string& home);
// The paths a small "#!" script (at most 4096 bytes of UTF-8) names, and the
// program it runs.
std::optional<ShimLead> scriptLead(const std::string& path, const std::string& home);
// Everything the lead names (system commands of a script aside) and its
// program lie inside `folder`, and nothing inside an app bundle.
bool leadsOnlyInto(const ShimLead& lead, const std::string& folder);
// The hidden top-level folder name (with its dot) that the lead stays in and
// whose name the launcher's name matches ("foo" or "foo-server" for ".foo").
std::optional<std::string> pairedTopLevelName(const ShimLead& lead, std::string_view shimName,
                                              const std::string& homePath,
                                              const std::unordered_set<std::string>& denied);
// Lower-cased top-level names never paired: those of the shared folders and
// of the app catalogue's folders.
std::unordered_set<std::string> deniedTopLevelNames(const AppCatalogFolders& appCatalog);

// The paths that may be removed as command-line tools right now: every
// removal path of every install the pairing finds with this process's
// environment. Kept paths never enter it.
std::unordered_set<std::string> eligiblePaths(const std::string& home,
                                              const CommandLineToolCatalog& catalog,
                                              const AppCatalogFolders& appCatalog,
                                              const AIModelRoots& aiModelRoots = {});

// `pairedInstalls` and `eligiblePaths` with the app's shared tool catalogue
// and the app dot-folder catalogue's folders: nothing at all while those are
// unavailable (no hidden folder of an app could be told from a tool's).
std::vector<CommandLineToolInstall> sharedPairedInstalls(
    const std::string& home, const Environment& environment,
    const std::optional<AppCatalogFolders>& appCatalog, const AIModelRoots& aiModelRoots);
std::unordered_set<std::string> sharedEligiblePaths(
    const std::string& home, const std::optional<AppCatalogFolders>& appCatalog,
    const AIModelRoots& aiModelRoots);

// --- Launch agents and settings files ---

// The per-user launch agents whose program lies inside `folder`, in
// property-list file-name order.
std::vector<LaunchAgentJob> launchAgents(const std::string& folder, const std::string& home);
// The program a launch agent's property list starts: "Program", else the first
// of "ProgramArguments"; when that is a system command (a shell, env), the
// second argument unless it is an option.
std::optional<std::string> startedProgram(const nlohmann::json& propertyList);
// Names of the folder's regular files that look like settings or
// credentials, in the Finder's order.
std::vector<std::string> settingsFiles(const std::string& folder);
bool looksLikeSettings(std::string_view name);

}  // namespace vorlo::CommandLineToolScanPolicy
