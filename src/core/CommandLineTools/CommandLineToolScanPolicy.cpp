/*
 * Pairs hidden home folders with the launchers and launch agents that belong to them, and turns
 * the pairs into the set of removable paths. pairedInstalls fills one table in two passes,
 * catalogue entries first and then launchers, drops folders that hold a model store, and sorts the
 * rest by name. eligiblePaths flattens its result, and the two shared variants supply the app's
 * catalogue or answer with nothing. The catalogue pass has to come first, so that a launcher joins
 * a catalogued row instead of opening its own.
 */
#include "core/CommandLineTools/CommandLineToolScanPolicy.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <unordered_map>

#include "core/Utilities/DirectoryListing.hpp"
#include "core/Utilities/NumericTextOrder.hpp"
#include "core/Utilities/PathContainment.hpp"
#include "core/Utilities/PathText.hpp"
#include "core/Utilities/ProcessRunner.hpp"
#include "platform/FileSystem/FileExistence.hpp"

namespace vorlo::CommandLineToolScanPolicy {

namespace {

// "~/x" resolved against the home folder; nothing for a text that does not
// begin with "~/" or names nothing after it.
std::optional<std::string> homeRelative(const std::string& text, const std::string& homePath) {
    // The size test turns away "~/" alone, which would otherwise resolve to the home folder
    // itself.
    if (!text.starts_with("~/") || text.size() <= 2) {
        return std::nullopt;
    }
    return PathContainment::standardized(homePath + "/" + text.substr(2));
}

// The path lies inside the home folder and resolving its links gives the
// resolved home folder followed by the same remainder: no component below the
// home folder is a symbolic link.
bool staysInsideHomeWithoutLinks(const std::string& path, const std::string& home) {
    const std::string standard = PathContainment::standardized(path);
    const std::string homePath = PathContainment::standardized(home);
    if (!PathContainment::isInside(standard, homePath)) {
        return false;
    }
    // The remainder keeps its leading slash: home "/Users/me" and path "/Users/me/.foo" leave
    // "/.foo". Links in the home path itself are allowed, because both sides of the comparison
    // resolve them.
    const std::string remainder = standard.substr(homePath.size());
    std::string resolvedHome = PathContainment::resolved(homePath);
    // A home path that links to the root resolves to "/"; clearing it keeps the joined text from
    // beginning with two slashes.
    if (resolvedHome == "/") {
        resolvedHome.clear();
    }
    return PathContainment::resolved(standard) == resolvedHome + remainder;
}

// One folder of the pairing table.
struct Pending {
    // The standardized path, whose exact text is also the key of the row in the folder index.
    std::string folder;
    std::string name;
    CommandLineToolInstall::Source source = CommandLineToolInstall::Source::shim;
    std::vector<std::string> shims;
    std::vector<std::string> kept;
};

}  // namespace

const std::array<std::string_view, 5>& systemPathPrefixes() {
    static const std::array<std::string_view, 5> prefixes = {"/bin/", "/usr/bin/", "/sbin/",
                                                             "/usr/sbin/", "/dev/null"};
    return prefixes;
}

const std::unordered_set<std::string>& sharedFolders() {
    static const std::unordered_set<std::string> folders = {
        ".local",       ".local/share",   ".local/bin",
        ".local/state", ".local/lib",     ".config",
        ".cache",       ".Trash",         ".ssh",
        ".gnupg",       ".git",           ".aws",
        ".azure",       ".kube",          ".nvm",
        ".rbenv",       ".pyenv",         ".rustup",
        ".cargo",       ".volta",         ".mise",
        ".asdf",        ".sdkman",        ".nodenv",
        ".goenv",       ".jenv",          ".bun",
        ".deno",        ".npm",           ".npm-global",
        ".yarn",        ".pnpm-store",    ".gem",
        ".bundle",      ".pub-cache",     ".gradle",
        ".m2",          ".ivy2",          ".sbt",
        ".ghcup",       ".cabal",         ".stack",
        ".opam",        ".elan",          ".julia",
        ".juliaup",     ".dotnet",        ".conda",
        ".nimble",      ".wasmtime",      ".wasmer",
        ".gemini",      ".cursor",        ".cursor-server",
        ".vscode",      ".vscode-server", ".vscode-insiders",
        ".claude",      ".codeium",       ".windsurf",
        ".kiro",        ".docker",        ".orbstack",
        ".rd",          ".colima",        ".lmstudio",
        ".ollama",      ".android",
    };
    return folders;
}

bool isRegularFile(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool isExecutableFile(const std::string& path) {
    // access follows links, so the test for a regular file comes first and turns a link away.
    return isRegularFile(path) && ::access(path.c_str(), X_OK) == 0;
}

bool isRealFolder(const std::string& folder, const std::string& home) {
    const std::string standard = PathContainment::standardized(folder);
    struct stat info {};
    if (::lstat(standard.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        return false;
    }
    // lstat speaks only for the last component; a link higher up in the path is caught by this
    // comparison.
    return staysInsideHomeWithoutLinks(standard, home);
}

bool holdsRepository(const std::string& folder) {
    return itemExists(PathContainment::standardized(folder) + "/.git");
}

bool isSystemPath(std::string_view path) {
    // The added slash lets a bare folder match: "/usr/bin" becomes "/usr/bin/", while
    // "/usr/binary" matches neither way.
    const std::string withSlash = std::string(path) + "/";
    for (const std::string_view prefix : systemPathPrefixes()) {
        if (path.starts_with(prefix) || withSlash == prefix) {
            return true;
        }
    }
    return false;
}

std::vector<CommandLineToolInstall> pairedInstalls(const std::string& home,
                                                   const CommandLineToolCatalog& catalog,
                                                   const AppCatalogFolders& appCatalog,
                                                   const Environment& environment,
                                                   const AIModelRoots& aiModelRoots) {
    const std::string homePath = PathContainment::standardized(home);
    // The launchers are read once, and both passes below work from this list.
    const std::vector<ShimLeadEntry> leads = shimLeads(homePath);
    const std::unordered_set<std::string> denied = deniedTopLevelNames(appCatalog);
    std::unordered_set<std::string> homeNames;
    // When the home folder cannot be listed the set stays empty, and the launcher pass then pairs
    // nothing.
    if (auto names = directoryEntryNames(homePath)) {
        homeNames.insert(names->begin(), names->end());
    }

    std::vector<Pending> table;
    // Holds positions in the table rather than pointers, since adding a row may move the others in
    // memory.
    std::unordered_map<std::string, std::size_t> indexByFolder;

    for (const CommandLineToolCatalog::Entry& entry : catalog.entries) {
        const auto folder = homeRelative(entry.folder, homePath);
        // Catalogued folders pass the disk tests only; the denied names are applied in the
        // launcher pass.
        if (!folder || !isRealFolder(*folder, homePath) || holdsRepository(*folder)) {
            continue;
        }
        std::unordered_set<std::string> entryShims;
        for (const std::string& shim : entry.shims) {
            if (auto path = homeRelative(shim, homePath)) {
                entryShims.insert(*path);
            }
        }
        Pending pending{*folder, entry.name, CommandLineToolInstall::Source::catalog, {}, {}};
        for (const ShimLeadEntry& lead : leads) {
            // A catalogued launcher path is just a candidate. It counts when a launcher is there
            // and leads only into this folder, so another program's file of the same name is left
            // out.
            if (entryShims.contains(lead.shim) && leadsOnlyInto(lead.lead, *folder)) {
                pending.shims.push_back(lead.shim);
            }
        }
        for (const std::string& kept : entry.kept) {
            const auto path = homeRelative(kept, homePath);
            if (path && itemExists(*path)) {
                pending.kept.push_back(*path);
            }
        }
        const auto found = indexByFolder.find(*folder);
        if (found != indexByFolder.end()) {
            // When two entries name the same folder, the later one replaces the whole row but
            // keeps its place in the table.
            table[found->second] = std::move(pending);
        } else {
            indexByFolder.emplace(*folder, table.size());
            table.push_back(std::move(pending));
        }
    }

    for (const ShimLeadEntry& lead : leads) {
        const std::string shimName = lead.shim.substr(lead.shim.rfind('/') + 1);
        const auto name = pairedTopLevelName(lead.lead, shimName, homePath, denied);
        // The name has to match a directory entry exactly. On a volume that ignores case, lstat
        // alone would accept another spelling, and one folder could get two rows.
        if (!name || !homeNames.contains(*name)) {
            continue;
        }
        const std::string folder = PathContainment::standardized(homePath + "/" + *name);
        const auto found = indexByFolder.find(folder);
        if (found != indexByFolder.end()) {
            auto& shims = table[found->second].shims;
            // The catalogue pass may have added this launcher already. A row found here keeps its
            // name, source and kept paths; only the launcher list grows.
            if (std::find(shims.begin(), shims.end(), lead.shim) == shims.end()) {
                shims.push_back(lead.shim);
            }
            continue;
        }
        // Folders without a row get here, including catalogued ones turned away above, so the same
        // disk tests are needed again.
        if (!isRealFolder(folder, homePath) || holdsRepository(folder)) {
            continue;
        }
        indexByFolder.emplace(folder, table.size());
        // The name drops the dot, so ".foo" is shown as "foo". Kept paths come only from the
        // catalogue and stay empty here.
        table.push_back(Pending{
            folder, name->substr(1), CommandLineToolInstall::Source::shim, {lead.shim}, {}});
    }

    std::vector<std::string> modelRoots;
    for (const std::string& root :
         aiModelRoots ? aiModelRoots(homePath, environment) : std::vector<std::string>{}) {
        // Roots and folders are both lower-cased for the comparison, so a difference in ASCII case
        // cannot hide a model store.
        modelRoots.push_back(PathText::asciiLowercased(PathContainment::standardized(root)));
    }
    std::vector<CommandLineToolInstall> installs;
    for (Pending& pending : table) {
        const std::string folder = PathText::asciiLowercased(pending.folder);
        // Asks whether a root lies in the folder, not the reverse: removing "~/.foo" would take a
        // store at "~/.foo/models" with it.
        const bool holdsModelStore = std::any_of(
            modelRoots.begin(), modelRoots.end(),
            [&](const std::string& root) { return PathContainment::isSameOrInside(root, folder); });
        if (holdsModelStore) {
            continue;
        }
        CommandLineToolInstall install;
        install.name = std::move(pending.name);
        // Copied rather than moved, because the launch agent search below still needs the folder.
        install.folder = pending.folder;
        install.shims = std::move(pending.shims);
        std::sort(install.shims.begin(), install.shims.end());
        install.launchAgents = launchAgents(pending.folder, homePath);
        install.kept = std::move(pending.kept);
        install.source = pending.source;
        installs.push_back(std::move(install));
    }
    // The stable sort leaves tools whose names compare equal in table order, catalogued rows
    // before those found by a launcher.
    std::stable_sort(installs.begin(), installs.end(),
                     [](const CommandLineToolInstall& a, const CommandLineToolInstall& b) {
                         return NumericTextOrder::compare(a.name, b.name, true) < 0;
                     });
    return installs;
}

std::unordered_set<std::string> eligiblePaths(const std::string& home,
                                              const CommandLineToolCatalog& catalog,
                                              const AppCatalogFolders& appCatalog,
                                              const AIModelRoots& aiModelRoots) {
    std::unordered_set<std::string> paths;
    // The pairing runs anew on each call, so the answer follows the disk as it is now and not an
    // earlier scan.
    for (const CommandLineToolInstall& install : pairedInstalls(
             home, catalog, appCatalog, ProcessRunner::processEnvironment(), aiModelRoots)) {
        for (const std::string& path : install.removalPaths()) {
            paths.insert(PathContainment::standardized(path));
        }
    }
    return paths;
}

std::vector<CommandLineToolInstall> sharedPairedInstalls(
    const std::string& home, const Environment& environment,
    const std::optional<AppCatalogFolders>& appCatalog, const AIModelRoots& aiModelRoots) {
    // This return must come before shared(), which loads once and keeps the result: a first call
    // without the app folders would leave the tool catalogue empty for later callers.
    if (!appCatalog) {
        return {};
    }
    return pairedInstalls(home, CommandLineToolCatalog::shared(appCatalog), *appCatalog,
                          environment, aiModelRoots);
}

std::unordered_set<std::string> sharedEligiblePaths(
    const std::string& home, const std::optional<AppCatalogFolders>& appCatalog,
    const AIModelRoots& aiModelRoots) {
    // An empty set makes no path eligible, so missing app folders block removal rather than widen
    // it.
    if (!appCatalog) {
        return {};
    }
    return eligiblePaths(home, CommandLineToolCatalog::shared(appCatalog), *appCatalog,
                         aiModelRoots);
}

}  // namespace vorlo::CommandLineToolScanPolicy
