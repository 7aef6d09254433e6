#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "core/Safety/DeletionSafetyDecision.hpp"

namespace vorlo {

// The allow-list gate that stands between every path and its removal. Nothing
// is removable by default: a path is removable only when no protected-location
// test claims it and one allow-list admits it.
namespace DeletionSafetyPolicy {

// The decision and the offer are asked of a `DeletionGate`; these are the
// tests, tables and live refusals it is made of.

// The bundle named by its macOS path is a macOS installer.
bool isMacOSInstallerBundle(const std::string& bundlePath);
// The same test on a bundle at its real location on this machine.
bool isMacOSInstallerBundleAt(const std::string& realBundlePath);
bool isProtectedContainerBundleID(const std::string& bundleID);
std::vector<std::string> whitelistedAbsolutePrefixes(const std::string& home);
std::vector<std::string> neverDeletePrefixes(const std::string& home);
std::vector<std::string> neverDeleteExactPaths(const std::string& home);
std::vector<std::string> chromiumUserDataRoots(const std::string& home);

struct ChromiumUserDataStore {
    std::string relative;
    std::string label;
};
const std::vector<ChromiumUserDataStore>& chromiumUserDataStores();

// The tests the decision is made of, in the order `evaluate` runs them.
bool isProtectedSystemCache(const std::string& path);
bool isProtectedSystemCacheFolderName(const std::string& name);
bool hasProtectedCacheFolderPrefix(const std::string& name);
bool isProtectedAppContainer(const std::string& path);
bool isProtectedLogFolder(const std::string& path);
bool isProtectedJetBrainsCachePath(const std::string& path, const std::string& home);
bool isWhitelistedContainerCachePath(const std::string& path, const std::string& home);
bool isWhitelistedTelegramMediaCachePath(const std::string& path, const std::string& home);
bool isWhitelistedMacOSInstallerPath(const std::string& path);
bool isMacOSInstallerAppName(const std::string& name);

// The tables and name test the general cache scan reads as they are.
const std::unordered_set<std::string>& protectedSystemCacheFolderNames();
const std::unordered_set<std::string>& unfinishedDownloadExtensions();
// The folder names admitted anywhere inside the home folder (build output and
// dependency folders that their projects recreate).
const std::unordered_set<std::string>& whitelistedFolderNames();
const std::unordered_set<std::string>& unfinishedDownloadFolderExtensions();
// Ends with " Framework.framework" and has something before it.
bool isChromiumFrameworkName(const std::string& name);
bool isWhitelistedMacOSInstallLeftoverPath(const std::string& path);
bool isWhitelistedOldCLIVersionPath(const std::string& path, const std::string& home);
bool isWhitelistedClangModuleCachePath(const std::string& path,
                                       const std::vector<std::string>& cachePaths);
std::optional<std::string> darwinUserCacheDirectory();
std::vector<std::string> bothVarSpellings(const std::string& path);
bool isWhitelistedUnfinishedDownloadPath(const std::string& path, const std::string& home);
bool isWhitelistedGemDownloadCachePath(const std::string& path, const std::string& home);

// ---- Special rules: live refusals, shared path tests, admin and contents-only ----

// One running application: the standardized paths of its bundle and executable.
struct RunningProcessPaths {
    std::optional<std::string> bundlePath;
    std::optional<std::string> executablePath;
    bool operator==(const RunningProcessPaths&) const = default;
};

enum class CLIVersionEntry { anyName, grokBinary };
bool accepts(CLIVersionEntry entry, const std::string& name, const std::string& folder);
bool matches(CLIVersionEntry entry, const std::string& name);
bool isGrokBinaryName(const std::string& name);

struct CLIVersionStore {
    std::string versions;
    std::string command;
    std::string label;
    CLIVersionEntry entry;
};
const std::vector<CLIVersionStore>& cliVersionStores();

struct CLIVersionInfo {
    std::string versionsRoot;
    std::string command;
    std::string version;
    CLIVersionEntry entry;
};

enum class GradleLeftover { daemonVersion, tmpFolder };

bool staleBrowserFrameworkRefusesDeletion(const std::string& path);
bool spotifyOfflineMusicRefusesDeletion(const std::string& path);
bool oldCLIVersionRefusesDeletion(const std::string& path);
bool mailRunningRefusesDeletion(const std::string& path);
bool gradleLeftoverRefusesDeletion(const std::string& path, const std::string& home,
                                   std::chrono::system_clock::time_point now,
                                   const std::function<bool(std::int32_t)>& isRunning);
bool requiresAdminPrivileges(const std::string& path);
bool shouldDeleteContentsOnly(const std::string& path);
// The same for the home folder given.
bool shouldDeleteContentsOnlyForHome(const std::string& path, const std::string& home);
bool isWhitelistedStaleBrowserFrameworkPath(const std::string& path);
std::optional<CLIVersionInfo> cliVersion(const std::string& path, const std::string& home);
std::optional<std::string> cliVersionInUse(const std::string& versionsRoot,
                                           const std::string& command);
std::optional<std::set<std::string>> keptCLIVersions(const std::string& versionsRoot,
                                                     const std::string& command,
                                                     CLIVersionEntry entry);
std::optional<GradleLeftover> gradleLeftover(const std::string& path, const std::string& home);
std::optional<std::vector<std::string>> telegramGroupContainerRelativeParts(
    const std::string& path, const std::string& home);
std::optional<std::size_t> telegramMediaSuffixStart(const std::vector<std::string>& parts);
bool isAppRunning(const std::string& bundleID);
bool spotifyHasOfflineTrackFiles(const std::string& home);
bool isGradleDaemonRunning(std::int32_t pid);

// The current user's home folder, read once per process.
const std::string& cachedHomePath();

// ---- Seams for tests (the running applications come from Workspace::shared()) ----

// Forgets the once-per-process home path and tables.
void resetForTesting();

}  // namespace DeletionSafetyPolicy
}  // namespace vorlo
