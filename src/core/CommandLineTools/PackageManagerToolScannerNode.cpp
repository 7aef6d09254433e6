// npm's global packages of every Node installation, pipx's venvs and uv's
// tools: managers whose installs are told by folder layout alone.

#include <algorithm>

#include "core/CommandLineTools/PackageManagerToolScanner.hpp"
#include "core/Utilities/NumericTextOrder.hpp"
#include "core/Utilities/PathContainment.hpp"
#include "core/Utilities/TextLines.hpp"
#include "platform/Bundle/Bundle.hpp"
#include "platform/FileSystem/BoundedFile.hpp"

namespace vorlo::PackageManagerToolScanner {

namespace {

// npm's settings file holds a handful of lines.
constexpr std::size_t maxNpmSettingsBytes = 1u << 20;

// Expects a path with a slash in it, as the callers' candidates have. "/opt/homebrew/bin/uv" gives
// "/opt/homebrew/bin", and "/uv" gives "/" instead of an empty text.
std::string parentFolder(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

const std::unordered_set<std::string>& npmBundledPackages() {
    // Built once on the first call and kept for the life of the process, so the returned reference
    // stays valid.
    static const std::unordered_set<std::string> packages = {"npm", "corepack"};
    return packages;
}

std::vector<PackageManagerTool> tools(const Roots& roots) {
    std::vector<PackageManagerTool> result = homebrewFormulae(roots);
    // The braces evaluate their calls from left to right, and the lists are appended in that
    // order, which fixes the order of the whole result.
    for (auto&& list :
         {npmGlobals(roots), pipxVenvs(roots), uvTools(roots), cargoInstalls(roots)}) {
        result.insert(result.end(), list.begin(), list.end());
    }
    return result;
}

std::vector<NodePrefix> nodePrefixes(const Roots& roots) {
    std::vector<NodePrefix> prefixes;
    for (const std::string& prefix : roots.homebrewPrefixes) {
        prefixes.push_back({prefix, std::nullopt});
    }
    const std::string nvmVersions = roots.home + "/.nvm/versions/node";
    std::vector<std::string> versions = directoryNames(nvmVersions);
    // directoryNames sorts byte by byte, which puts "v18.0.0" before "v9.11.2"; this second sort
    // compares the numbers. Being stable, it leaves names that compare equal in their earlier
    // order.
    std::stable_sort(versions.begin(), versions.end(),
                     [](const std::string& a, const std::string& b) {
                         return NumericTextOrder::compare(a, b) < 0;
                     });
    for (const std::string& name : versions) {
        // Only the label loses the "v": the folder "v20.11.1" keeps its name in the prefix and
        // reads "Node 20.11.1".
        const std::string version = name.starts_with("v") ? name.substr(1) : name;
        prefixes.push_back(
            {nvmVersions + "/" + name, Bundle::localizedFormat("Node %@", {version})});
    }
    if (auto npmrc = npmrcPrefix(roots.home)) {
        // Both sides are compared in standardized form, so another spelling of a known prefix does
        // not list its packages twice. The entry already present wins and keeps its context.
        const std::string standard = PathContainment::standardized(*npmrc);
        const bool listed =
            std::any_of(prefixes.begin(), prefixes.end(), [&](const NodePrefix& known) {
                return PathContainment::standardized(known.prefix) == standard;
            });
        if (!listed) {
            prefixes.push_back({*npmrc, std::nullopt});
        }
    }
    return prefixes;
}

// Goes through the lines until one gives a usable value. Later lines are not looked at after that,
// and a file that is missing or no valid UTF-8 gives nothing.
std::optional<std::string> npmrcPrefix(const std::string& home) {
    const auto text = BoundedFile::readPathText(home + "/.npmrc", maxNpmSettingsBytes);
    if (!text || !isValidUTF8(*text)) {
        return std::nullopt;
    }
    for (const std::string& line : nonEmptyLines(*text)) {
        // Only the first "=" splits the line, so further ones belong to the value. "prefix =
        // ~/.npm-global" gives "prefix" and "~/.npm-global", which becomes the home folder plus
        // "/.npm-global".
        const std::size_t equals = line.find('=');
        std::vector<std::string_view> pieces;
        const std::string_view whole(line);
        for (const std::string_view piece :
             {whole.substr(0, equals == std::string::npos ? whole.size() : equals),
              equals == std::string::npos ? std::string_view() : whole.substr(equals + 1)}) {
            if (!piece.empty()) {
                pieces.push_back(trimmingSpacesAndTabs(piece));
            }
        }
        // A line without "=" or with nothing on one side of it leaves fewer than two pieces.
        // "prefix=" is passed over this way.
        if (pieces.size() != 2 || pieces[0] != "prefix") {
            continue;
        }
        const std::string_view value = pieces[1];
        if (value.starts_with("/")) {
            return std::string(value);
        }
        // A value of another form, such as a relative path, sets nothing, and the search goes on
        // with the next line.
        if (value.starts_with("~/")) {
            return home + "/" + std::string(value.substr(2));
        }
    }
    return std::nullopt;
}

// npm is itself a script that node runs, so npm alone could not remove anything.
bool hasNodeAndNpm(const std::string& prefix) {
    return executableIfPresent(prefix + "/bin/node").has_value() &&
           executableIfPresent(prefix + "/bin/npm").has_value();
}

std::vector<std::string> npmPackageNames(const std::string& nodeModulesFolder) {
    std::vector<std::string> names;
    for (const std::string& name : directoryNames(nodeModulesFolder)) {
        // A scope folder is no package itself; its subfolders are. "@types" holding "node" gives
        // "@types/node".
        if (name.starts_with("@")) {
            for (const std::string& package : directoryNames(nodeModulesFolder + "/" + name)) {
                names.push_back(name + "/" + package);
            }
        } else if (!npmBundledPackages().contains(name)) {
            names.push_back(name);
        }
    }
    // Checked after the scope and name are joined, because the npm pattern covers the whole
    // "@scope/name".
    std::erase_if(names, [](const std::string& name) {
        return !isValidPackageName(PackageManager::npm, name);
    });
    return names;
}

// Lists the packages of every prefix and picks the npm that removes them: the prefix's own if it
// has both programs, else the first complete one found. If no prefix is complete, the packages are
// still listed, without an executable.
std::vector<PackageManagerTool> npmGlobals(const Roots& roots) {
    std::vector<PackageManagerTool> result;
    const std::vector<NodePrefix> prefixes = nodePrefixes(roots);
    std::optional<std::string> fallback;
    for (const NodePrefix& prefix : prefixes) {
        if (hasNodeAndNpm(prefix.prefix)) {
            fallback = prefix.prefix;
            break;
        }
    }
    for (const NodePrefix& prefix : prefixes) {
        const std::string packages = prefix.prefix + "/lib/node_modules";
        // Packages left in a prefix whose Node is gone are removed by another
        // installed npm, told through npm_config_prefix which prefix to work on.
        const std::optional<std::string> runner =
            hasNodeAndNpm(prefix.prefix) ? std::optional(prefix.prefix) : fallback;
        std::vector<std::string> path;
        std::optional<std::string> executable;
        if (runner) {
            // The runner's bin folder leads PATH so that npm finds the node installed beside it,
            // even when the packages lie under another prefix.
            path.push_back(*runner + "/bin");
            executable = *runner + "/bin/npm";
        }
        // npm_config_prefix names the prefix being listed, not the runner's. If an nvm version has
        // lost its node, Homebrew's npm may run, but it still works on the nvm folder. One
        // environment serves all packages of the prefix.
        const Environment env = environment(
            roots, path,
            {{"npm_config_prefix", prefix.prefix}, {"npm_config_update_notifier", "false"}});
        for (const std::string& name : npmPackageNames(packages)) {
            result.push_back(tool(PackageManager::npm, name,
                                  {PathContainment::standardized(packages + "/" + name)},
                                  prefix.context, executable, env));
        }
    }
    return result;
}

// Searches two possible pipx homes with one pipx program, the user's own before those of the
// Homebrew prefixes.
std::vector<PackageManagerTool> pipxVenvs(const Roots& roots) {
    std::vector<PackageManagerTool> result;
    std::vector<std::string> candidates{roots.home + "/.local/bin/pipx"};
    for (const std::string& prefix : roots.homebrewPrefixes) {
        candidates.push_back(prefix + "/bin/pipx");
    }
    const auto pipx = firstExecutable(candidates);
    std::vector<std::string> path;
    if (pipx) {
        path.push_back(parentFolder(*pipx));
    }
    for (const std::string& pipxHome :
         {roots.home + "/.local/pipx", roots.home + "/Library/Application Support/pipx"}) {
        // Built anew for each home, since PIPX_HOME tells pipx which of the two holds the venv.
        // With the wrong one it would not find the package.
        const Environment env = environment(roots, path, {{"PIPX_HOME", pipxHome}});
        const std::string venvs = pipxHome + "/venvs";
        for (const std::string& name : directoryNames(venvs)) {
            if (!isValidPackageName(PackageManager::pipx, name)) {
                continue;
            }
            result.push_back(tool(PackageManager::pipx, name,
                                  {PathContainment::standardized(venvs + "/" + name)}, std::nullopt,
                                  pipx, env));
        }
    }
    return result;
}

// Takes the subfolders of uv's tools folder as tool names. The program is sought in the user's
// folders first, then in the Homebrew prefixes; the tools are listed even if it is found nowhere.
std::vector<PackageManagerTool> uvTools(const Roots& roots) {
    std::vector<PackageManagerTool> result;
    const std::string toolsFolder = roots.home + "/.local/share/uv/tools";
    std::vector<std::string> candidates{roots.home + "/.local/bin/uv",
                                        roots.home + "/.cargo/bin/uv"};
    for (const std::string& prefix : roots.homebrewPrefixes) {
        candidates.push_back(prefix + "/bin/uv");
    }
    const auto uv = firstExecutable(candidates);
    std::vector<std::string> path;
    if (uv) {
        path.push_back(parentFolder(*uv));
    }
    // UV_TOOL_DIR is set to the very folder scanned here, so the removal looks where the listing
    // looked.
    const Environment env =
        environment(roots, path, {{"UV_TOOL_DIR", toolsFolder}, {"UV_NO_PROGRESS", "1"}});
    for (const std::string& name : directoryNames(toolsFolder)) {
        if (!isValidPackageName(PackageManager::uv, name)) {
            continue;
        }
        result.push_back(tool(PackageManager::uv, name,
                              {PathContainment::standardized(toolsFolder + "/" + name)},
                              std::nullopt, uv, env));
    }
    return result;
}

}  // namespace vorlo::PackageManagerToolScanner
