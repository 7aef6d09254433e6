/*
 * Lists the tools that Homebrew and cargo installed, and holds the helpers with which the listings
 * for the other managers are built too. A listing reads folder names or a JSON ledger, drops
 * whatever fails the manager's name check, and turns the rest into records through tool() and
 * environment(). Missing folders and unreadable or oddly shaped files shorten the result instead
 * of ending the scan. The manager program is looked up separately, so a tool is listed even when
 * nothing can remove it.
 */
#include "core/CommandLineTools/PackageManagerToolScanner.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "core/Utilities/DirectoryListing.hpp"
#include "core/Utilities/PathContainment.hpp"
#include "platform/FileSystem/BoundedFile.hpp"
#include "platform/FileSystem/BoundedJSON.hpp"
#include "platform/Locations/Locations.hpp"

namespace vorlo::PackageManagerToolScanner {

namespace {

// An install receipt or cargo's ledger of installed crates: a few KiB to a
// few hundred KiB.
constexpr std::size_t maxRecordBytes = 16u << 20;

// Gives nothing when the file can't be read. The parsed value may be of any JSON type, so callers
// check is_object() before they use find().
std::optional<nlohmann::json> readJSON(const std::string& path) {
    const auto text = BoundedFile::read(path, maxRecordBytes);
    if (!text) {
        return std::nullopt;
    }
    return BoundedJSON::parse(*text);
}

// Splits at blanks only, and a run of blanks yields no empty word. "ripgrep 14.1.0 (source)" gives
// "ripgrep", "14.1.0" and "(source)"; cargoInstalls takes the first as the crate name.
std::vector<std::string> words(std::string_view text) {
    std::vector<std::string> result;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(' ', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        if (end > start) {
            result.emplace_back(text.substr(start, end - start));
        }
        // At the last word end is text.size(), so start becomes size + 1 and the loop ends.
        start = end + 1;
    }
    return result;
}

}  // namespace

Roots Roots::live(const std::string& home) {
    return Roots{home, {Locations::resolve("/opt/homebrew"), Locations::resolve("/usr/local")}};
}

std::vector<std::string> directoryNames(const std::string& folder) {
    std::vector<std::string> names;
    const auto entries = directoryEntryNames(folder);
    if (!entries) {
        return names;
    }
    for (const std::string& name : *entries) {
        if (name.starts_with(".")) {
            continue;
        }
        struct stat info {};
        // lstat does not follow links, so a link to a folder is left out here; stat would let it
        // in.
        if (::lstat((folder + "/" + name).c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
            names.push_back(name);
        }
    }
    // directoryEntryNames sorts by plain comparison already; kept explicit
    // because the order is part of every listing's contract.
    std::sort(names.begin(), names.end());
    return names;
}

std::optional<std::string> executableIfPresent(const std::string& path) {
    // A folder with its search bit set is no program to run.
    struct stat info {};
    // stat follows links, so a linked program counts, while a dangling link fails here. The
    // returned path is the link's own, not its target.
    if (::stat(path.c_str(), &info) != 0 || S_ISDIR(info.st_mode) ||
        ::access(path.c_str(), X_OK) != 0) {
        return std::nullopt;
    }
    return path;
}

std::optional<std::string> firstExecutable(const std::vector<std::string>& candidates) {
    for (const std::string& candidate : candidates) {
        if (auto found = executableIfPresent(candidate)) {
            return found;
        }
    }
    return std::nullopt;
}

PackageManagerTool tool(PackageManager manager, const std::string& name,
                        std::vector<std::string> locations, std::optional<std::string> context,
                        std::optional<std::string> executable, Environment environment) {
    PackageManagerTool result;
    result.manager = manager;
    result.name = name;
    result.locations = std::move(locations);
    result.context = std::move(context);
    result.executable = std::move(executable);
    const auto& prefix = commandPrefix(manager);
    // Skips the program word, so the prefix must hold at least one word. For wget, "brew",
    // "uninstall", "--formula" becomes "uninstall", "--formula", "wget". The name has to stay
    // last, because the uninstaller refuses a tool whose last argument differs from its name.
    result.arguments.assign(prefix.begin() + 1, prefix.end());
    result.arguments.push_back(name);
    result.environment = std::move(environment);
    result.sizeBytes = 0;
    return result;
}

// Reads only the home folder from `roots`. With `path` holding "/opt/homebrew/bin", PATH becomes
// "/opt/homebrew/bin:/usr/bin:/bin:/usr/sbin:/sbin".
Environment environment(const Roots& roots, const std::vector<std::string>& path,
                        const Environment& extra) {
    Environment result;
    result["HOME"] = roots.home;
    std::string searchPath;
    std::vector<std::string> folders = path;
    for (const char* system : {"/usr/bin", "/bin", "/usr/sbin", "/sbin"}) {
        folders.emplace_back(system);
    }
    for (const std::string& folder : folders) {
        // No colon goes in front of the first folder, since an empty PATH element means the
        // current directory.
        if (!searchPath.empty()) {
            searchPath += ':';
        }
        searchPath += folder;
    }
    result["PATH"] = searchPath;
    result["LANG"] = "en_US.UTF-8";
    for (const char* name : {"USER", "LOGNAME", "TMPDIR"}) {
        // A variable this process lacks is left out rather than set to an empty text.
        if (const char* value = std::getenv(name)) {
            result[name] = value;
        }
    }
    for (const auto& [name, value] : extra) {
        result[name] = value;
    }
    return result;
}

Environment homebrewEnvironment(const std::string& prefix, const std::string& home) {
    // The temporary Roots serves only to carry the home folder. The extra variables keep brew from
    // updating itself, printing hints or cleaning up other things during a removal.
    return environment(Roots{home, {prefix}}, {prefix + "/bin"},
                       {{"HOMEBREW_NO_AUTO_UPDATE", "1"},
                        {"HOMEBREW_NO_ENV_HINTS", "1"},
                        {"HOMEBREW_NO_INSTALL_CLEANUP", "1"},
                        {"NONINTERACTIVE", "1"}});
}

std::vector<PackageManagerTool> homebrewFormulae(const Roots& roots) {
    std::vector<PackageManagerTool> result;
    for (const std::string& prefix : roots.homebrewPrefixes) {
        const std::string cellar = prefix + "/Cellar";
        // Looked up once per prefix, so a formula is paired with the brew of its own prefix.
        // Without one the formulae are still listed, with no executable.
        const auto brew = executableIfPresent(prefix + "/bin/brew");
        for (const std::string& name : directoryNames(cellar)) {
            if (!isValidPackageName(PackageManager::homebrew, name)) {
                continue;
            }
            const std::string formula = cellar + "/" + name;
            if (!isInstalledOnRequest(formula)) {
                continue;
            }
            result.push_back(tool(PackageManager::homebrew, name,
                                  {PathContainment::standardized(formula)}, std::nullopt, brew,
                                  homebrewEnvironment(prefix, roots.home)));
        }
    }
    return result;
}

// A formula may have several version folders, and one receipt with the flag set is enough. A
// missing or malformed receipt only passes over its version. Formulae that came in purely as
// dependencies have no such flag set and stay unlisted.
bool isInstalledOnRequest(const std::string& formulaFolder) {
    for (const std::string& version : directoryNames(formulaFolder)) {
        const auto receipt = readJSON(formulaFolder + "/" + version + "/INSTALL_RECEIPT.json");
        if (!receipt || !receipt->is_object()) {
            continue;
        }
        const auto flag = receipt->find("installed_on_request");
        // The type is tested before get<bool>(), which would throw on a value that is no boolean.
        if (flag != receipt->end() && flag->is_boolean() && flag->get<bool>()) {
            return true;
        }
    }
    return false;
}

// Walks the "installs" object, whose keys start with the crate name and whose values list the
// installed programs under "bins". A key is listed only if at least one of those programs is still
// in the bin folder, so a stale ledger entry yields no tool.
std::vector<PackageManagerTool> cargoInstalls(const Roots& roots) {
    std::vector<PackageManagerTool> result;
    const std::string cargoHome = roots.home + "/.cargo";
    const std::string bin = cargoHome + "/bin";
    const auto ledger = readJSON(cargoHome + "/.crates2.json");
    if (!ledger || !ledger->is_object()) {
        return result;
    }
    const auto installs = ledger->find("installs");
    if (installs == ledger->end() || !installs->is_object()) {
        return result;
    }
    const auto cargo = executableIfPresent(bin + "/cargo");
    // nlohmann's objects iterate their keys in ascending byte order already.
    std::vector<std::string> keys;
    for (const auto& [key, value] : installs->items()) {
        keys.push_back(key);
    }
    std::sort(keys.begin(), keys.end());
    for (const std::string& key : keys) {
        const auto pieces = words(key);
        if (pieces.empty()) {
            continue;
        }
        const std::string& crate = pieces.front();
        if (!isValidPackageName(PackageManager::cargo, crate)) {
            continue;
        }
        // The key was taken from this same object, so the lookup on the constant value finds it.
        const nlohmann::json& install = (*installs)[key];
        if (!install.is_object()) {
            continue;
        }
        const auto bins = install.find("bins");
        // One entry that is no string drops the whole install; this check is what lets get_ref
        // below run without throwing. An empty array passes here and is dropped later for having
        // no locations.
        if (bins == install.end() || !bins->is_array() ||
            !std::all_of(bins->begin(), bins->end(),
                         [](const nlohmann::json& item) { return item.is_string(); })) {
            continue;
        }
        std::vector<std::string> locations;
        for (const nlohmann::json& item : *bins) {
            const std::string& binName = item.get_ref<const std::string&>();
            // "." and ".." would name the bin folder or cargo's home itself.
            if (binName.empty() || binName.find('/') != std::string::npos || binName == "." ||
                binName == "..") {
                continue;
            }
            const std::string path = bin + "/" + binName;
            struct stat info {};
            // Programs that are gone are left out of the locations. With "bins" naming "a" and "b"
            // and only "b" on disk, "b" becomes the first location and so gives the tool its
            // identity.
            if (::stat(path.c_str(), &info) == 0) {
                locations.push_back(PathContainment::standardized(path));
            }
        }
        if (locations.empty()) {
            continue;
        }
        result.push_back(tool(PackageManager::cargo, crate, std::move(locations), std::nullopt,
                              cargo, environment(roots, {bin}, {{"CARGO_HOME", cargoHome}})));
    }
    return result;
}

}  // namespace vorlo::PackageManagerToolScanner
