#pragma once

#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/CommandLineTools/PackageManager.hpp"
#include "core/CommandLineTools/PackageManagerTool.hpp"
#include "core/Utilities/ProcessRunner.hpp"

// Finds the command-line tools that package managers installed (Homebrew
// formulae, npm globals, pipx venvs, uv tools, cargo installs) by reading
// folders and the managers' own bookkeeping files. It never runs a manager:
// for every tool it records the program that can remove it and the complete
// environment of that run. Names that fail the manager's name check are left
// out, so nothing unusual ever reaches a manager's command line.
//
// Pure reads; no state; callable from any thread; nothing throws.
namespace vorlo::PackageManagerToolScanner {

using Environment = ProcessRunner::Environment;

// The places a scan looks.
struct Roots {
    // The user's home folder; "HOME" of every tool environment.
    std::string home;
    // Homebrew installation prefixes, in scan order.
    std::vector<std::string> homebrewPrefixes;

    // The roots of a real scan: `home` and the prefixes "/opt/homebrew" then
    // "/usr/local" (as this machine places them), whether or not they exist.
    static Roots live(const std::string& home);

    friend bool operator==(const Roots&, const Roots&) = default;
};

// One Node installation whose global packages are listed.
struct NodePrefix {
    // Packages in <prefix>/lib/node_modules, programs in <prefix>/bin.
    std::string prefix;
    // "Node <version>" for an nvm installation.
    std::optional<std::string> context;

    friend bool operator==(const NodePrefix&, const NodePrefix&) = default;
};

// Packages that ship with Node itself and are never listed: "npm", "corepack".
const std::unordered_set<std::string>& npmBundledPackages();

// --- Shared probes and builders ---

// Names of the real (not linked), visible subfolders, sorted; none when the
// folder cannot be listed.
std::vector<std::string> directoryNames(const std::string& folder);
// The path when an executable file is there (a link is followed).
std::optional<std::string> executableIfPresent(const std::string& path);
// The first candidate that is an executable file.
std::optional<std::string> firstExecutable(const std::vector<std::string>& candidates);
// A tool record: arguments are the manager's command prefix without its
// program word, then the name; size 0.
PackageManagerTool tool(PackageManager manager, const std::string& name,
                        std::vector<std::string> locations, std::optional<std::string> context,
                        std::optional<std::string> executable, Environment environment);

// The small fixed environment of a manager run: HOME, PATH (`path` first,
// then the system folders), LANG, and USER, LOGNAME and TMPDIR copied from
// this process; `extra` last, replacing any of the same name. Nothing else of
// this process's environment is passed on.
Environment environment(const Roots& roots, const std::vector<std::string>& path,
                        const Environment& extra);
// The environment of a Homebrew run for one prefix.
Environment homebrewEnvironment(const std::string& prefix, const std::string& home);

// --- Homebrew and cargo ---

// Formulae installed on request, per prefix in name order.
std::vector<PackageManagerTool> homebrewFormulae(const Roots& roots);
// Some version folder's receipt says "installed_on_request": true.
bool isInstalledOnRequest(const std::string& formulaFolder);
// cargo's installs from "~/.cargo/.crates2.json", one per ledger key.
std::vector<PackageManagerTool> cargoInstalls(const Roots& roots);

// --- Node, pipx and uv ---

// Everything: Homebrew formulae, npm globals, pipx, uv, then cargo.
std::vector<PackageManagerTool> tools(const Roots& roots);
std::vector<PackageManagerTool> npmGlobals(const Roots& roots);
// The Homebrew prefixes, nvm's Node versions (oldest first) and the prefix
// "~/.npmrc" names.
std::vector<NodePrefix> nodePrefixes(const Roots& roots);
// The absolute or "~/" prefix the first usable "prefix" line of "~/.npmrc" sets.
std::optional<std::string> npmrcPrefix(const std::string& home);
// Both <prefix>/bin/node and <prefix>/bin/npm are executable files.
bool hasNodeAndNpm(const std::string& prefix);
// The package names of a "node_modules" folder, scoped ones as "@scope/name".
std::vector<std::string> npmPackageNames(const std::string& nodeModulesFolder);
std::vector<PackageManagerTool> pipxVenvs(const Roots& roots);
std::vector<PackageManagerTool> uvTools(const Roots& roots);

}  // namespace vorlo::PackageManagerToolScanner
