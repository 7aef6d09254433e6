// The developer scan's tool rows: the definitions of every source turned
// into unsized rows, their grouping by definition key, their automatic
// verdicts, and the measurement of their folders.

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "core/Developer/CursorAgentLeftoverScanPolicy.hpp"
#include "core/Developer/DevScanner.hpp"
#include "core/Developer/EditorWorkspaceStoragePolicy.hpp"
#include "core/Developer/OldToolVersionScanPolicy.hpp"
#include "core/Developer/PlaywrightBuildScanPolicy.hpp"
#include "core/Developer/ReinstallSafetyEvaluator.hpp"
#include "core/Safety/ExcludedPathsStore.hpp"
#include "core/Safety/ProtectedLocations.hpp"
#include "core/Safety/SafetyInfoExplanations.hpp"
#include "core/Safety/UserOverridesStore.hpp"
#include "core/Utilities/FolderSizing.hpp"
#include "core/Utilities/PathContainment.hpp"
#include "platform/Bundle/Bundle.hpp"
#include "platform/FileSystem/FileExistence.hpp"
#include "platform/StandardFolders/StandardFolders.hpp"

namespace vorlo {

namespace fs = std::filesystem;

namespace {}  // namespace

const std::map<std::string, std::string>& DevScanner::toolExplanationKeys() {
    static const std::map<std::string, std::string> keys = {
        {"Xcode Derived Data", "DerivedData"},
        {"Xcode Device Support", "xcode-device-support"},
        {"Xcode Archives", "xcode-archives"},
        {"Xcode Caches", "xcode-app"},
        {"Homebrew Cache", "homebrew-cache"},
        {"Gradle Cache", "gradle-global-cache"},
        {"Docker Desktop", "docker"},
        {"npm Cache", "npm-cache"},
        {"pnpm Store", "pnpm-store"},
        {"Yarn Cache", "yarn-cache"},
        {"CocoaPods", "cocoapods-spec-repos"},
        {"Android Build Cache", "android-sdk"},
        {"VS Code Cache", "vscode"},
        {"Cursor Cache", "cursor"},
        {"JetBrains Cache", "jetbrains"},
        {"Zed Cache", "zed"},
        {"Go Module Cache", "go"},
        {"Maven Cache", "maven"},
        {"SBT Cache", "sbt"},
        {"Ruby Gems", "rubygems"},
        {"Bundler Cache", "bundler"},
        {"Composer Cache", "composer"},
        {"Cargo Registry", "cargo"},
        {"Terraform Cache", "terraform"},
        {"GitHub Actions Cache", "githubactions"},
        {"Vagrant Cache", "vagrant"},
        {"Zsh Cache", "zsh"},
        {"Electron App Caches", "electron"},
        {"Unused Playwright Browsers", "playwright-unused-builds"},
        {"npm npx Cache", "npm-npx-cache"},
        {"npm Logs", "npm-logs"},
        {"Xcode Documentation Cache", "xcode-docs-cache"},
        {"Corepack Cache", "corepack-cache"},
        {"Cursor Agent Leftovers", "cursor-agent-leftover"},
        {"Orphaned Git Worktrees", "orphaned-git-worktree"},
        {"Deno Cache", "deno-cache"},
        {"Simulator Caches", "coresimulator-caches"},
        {"Xcode Test Devices", "xctest-devices"},
        {"Old Claude Code Versions", "old-cli-versions"},
        {"Old Cursor Agent Versions", "old-cli-versions"},
        {"Old Grok Versions", "old-cli-versions"},
        {"Cursor Agent Install Leftovers", "cursor-agent-install-leftovers"},
        {"Old Claude Code Downloads", "claude-code-downloads"},
        {"Unused Android System Images", "android-system-images"},
        {"Old Figma Profiles", "old-figma-profiles"},
        {"Dart Pub Cache", "pub-cache"},
        {"pre-commit Environments", "pre-commit-cache"},
        {"Prisma Engines", "prisma-nodejs"},
        {"Expo Cache", "expo-cache"},
        {"pyenv and rbenv Downloads", "version-manager-downloads"},
        {"Oh My Zsh Cache", "oh-my-zsh-cache"},
        {"opam Download Cache", "opam-download-cache"},
        {"Puppeteer Browsers", "puppeteer-browsers"},
        {"Conda Package Cache", "conda-packages"},
        {"Dart Analysis Cache", "dart-analysis-cache"},
        {"Hermes Agent Cache", "hermes-agent-cache"},
        {"Antigravity Browser Cache", "antigravity-browser-cache"},
        {"Bun Cache", "bun-cache"},
        {"nvm Download Cache", "nvm-download-cache"},
        {"giget Template Cache", "giget-cache"},
        {"Firebase Emulators", "firebase-emulators"},
        {"Gradle Logs and Temp Files", "gradle-leftovers"},
        {"Clang Module Cache", "clang-module-cache"},
        {"VS Code Old Workspace Data", "orphaned-editor-workspace-storage"},
        {"Cursor Old Workspace Data", "orphaned-editor-workspace-storage"},
    };
    return keys;
}

std::string DevScanner::definitionKey(const std::string& label) {
    const auto& keys = toolExplanationKeys();
    const auto found = keys.find(label);
    return found == keys.end() ? label : found->second;
}

SafetyInfo DevScanner::automaticSafetyInfo(const std::string& label,
                                           const std::optional<std::string>& primaryPath) {
    if (const auto version = OldToolVersionScanPolicy::ndkVersion(label)) {
        SafetyInfo info = SafetyInfoExplanations::fromExplanationDatabase(
            "android-ndk-version", label, std::nullopt, primaryPath);
        info.headline = Bundle::localizedFormat("Android NDK %@", {*version});
        return info;
    }
    SafetyInfo info = SafetyInfoExplanations::fromExplanationDatabase(definitionKey(label), label,
                                                                      std::nullopt, primaryPath);
    // An archives folder without archives holds nothing that cannot be made
    // again. One that cannot be read all through might hold archives, which
    // cannot be recreated, so it keeps the looked-up verdict.
    if (label == "Xcode Archives" && primaryPath && !UserOverridesStore::read(*primaryPath) &&
        !folderContainsXCArchive(*primaryPath)) {
        info.level = SafetyLevel::safe;
    }
    return info;
}

ReinstallSafetyStatus DevScanner::reinstallRollup(const std::vector<std::string>& paths) {
    if (paths.empty()) {
        return ReinstallSafetyStatus::notApplicable;
    }
    bool allNotApplicable = true;
    for (const auto& path : paths) {
        const auto status = ReinstallSafetyEvaluator::evaluateByFolderNameDeleting(path);
        if (status == ReinstallSafetyStatus::missingLockfile) {
            return ReinstallSafetyStatus::missingLockfile;
        }
        if (status != ReinstallSafetyStatus::notApplicable) {
            allNotApplicable = false;
        }
    }
    return allNotApplicable ? ReinstallSafetyStatus::notApplicable
                            : ReinstallSafetyStatus::reinstallable;
}

DevTool DevScanner::mergeDevTools(const std::string& definitionKey,
                                  const std::vector<DevTool>& members) {
    if (members.size() == 1) {
        return members.front();
    }
    const DevTool* base = &members.front();
    for (const auto& member : members) {
        if (member.paths().size() > base->paths().size()) {
            base = &member;
        }
    }
    std::vector<std::string> taken;
    std::set<std::string> seen;
    for (const auto& member : members) {
        for (const auto& path : member.paths()) {
            if (seen.insert(PathContainment::standardized(path)).second) {
                taken.push_back(path);
            }
        }
    }
    std::vector<std::string> kept;
    DevTool::SizesByPath sizes;
    std::int64_t total = 0;
    for (const auto& path : taken) {
        if (!targetExists(path)) {
            continue;
        }
        const std::string key = PathContainment::standardized(path);
        kept.push_back(key);
        std::int64_t bytes = 0;
        for (const auto& member : members) {
            const auto found = member.pathSizeBytesByPath.find(key);
            if (found != member.pathSizeBytesByPath.end()) {
                bytes = found->second;
                break;
            }
        }
        sizes[key] = bytes;
        total += bytes;
    }
    DevTool::TimePoint latest = members.front().lastModified;
    bool anySelected = false;
    for (const auto& member : members) {
        latest = std::max(latest, member.lastModified);
        anySelected = anySelected || member.isSelected;
    }
    const bool detected = !kept.empty();
    const ReinstallSafetyStatus reinstall = reinstallRollup(kept);
    return DevTool(definitionKey, base->toolName, std::move(kept), total, std::move(sizes), latest,
                   anySelected, detected, base->safetyInfo, reinstall);
}

std::vector<DevTool> DevScanner::groupDevToolsByDefinitionKey(const std::vector<DevTool>& tools) {
    std::vector<std::string> order;
    std::map<std::string, std::vector<DevTool>> groups;
    for (const auto& tool : tools) {
        auto [it, inserted] = groups.try_emplace(tool.definitionKey());
        if (inserted) {
            order.push_back(tool.definitionKey());
        }
        it->second.push_back(tool);
    }
    std::vector<DevTool> merged;
    merged.reserve(order.size());
    for (const auto& key : order) {
        merged.push_back(mergeDevTools(key, groups.at(key)));
    }
    std::stable_sort(merged.begin(), merged.end(),
                     [](const DevTool& a, const DevTool& b) { return a.sizeBytes > b.sizeBytes; });
    return merged;
}

std::vector<ToolDefinition> DevScanner::allToolDefinitions(
    ScanAccess access, const std::string& home, const ChromiumUserDataCacheFinder& chromiumFinder) {
    std::vector<ToolDefinition> definitions = globalCacheDefinitions(chromiumFinder);
    auto append = [&definitions](std::vector<ToolDefinition> more) {
        for (auto& definition : more) {
            definitions.push_back(std::move(definition));
        }
    };
    append(EditorWorkspaceStoragePolicy::definitions(home, access));
    append(oldCLIVersionDefinitions(home));
    append(OldToolVersionScanPolicy::definitions(home, std::chrono::system_clock::now()));
    append(PlaywrightBuildScanPolicy::definitions(home, access, std::chrono::system_clock::now()));
    if (access == ScanAccess::full) {
        append(CursorAgentLeftoverScanPolicy::agentLeftoverDefinitions(home));
    }
    return definitions;
}

DevScanner::Placeholders DevScanner::scanGlobalCachePlaceholders(
    ScanAccess access, const DeletionGate& gate,
    const ChromiumUserDataCacheFinder& chromiumFinder) {
    const std::string home = PathContainment::standardized(StandardFolders::home());
    std::vector<DevTool> rows;
    for (const auto& definition : allToolDefinitions(access, home, chromiumFinder)) {
        std::vector<std::string> kept;
        for (const auto& path : definition.paths) {
            if (ProtectedLocations::isReadable(path, access, home) && targetExists(path) &&
                gate.isOfferedForCleanup(path) && !ExcludedPathsStore::isExcluded(path)) {
                kept.push_back(path);
            }
        }
        if (kept.empty()) {
            continue;
        }
        SafetyInfo safety = automaticSafetyInfo(definition.label, kept.front());
        const ReinstallSafetyStatus reinstall = reinstallRollup(kept);
        std::vector<std::string> standardized;
        standardized.reserve(kept.size());
        for (const auto& path : kept) {
            standardized.push_back(PathContainment::standardized(path));
        }
        rows.emplace_back(definitionKey(definition.label), definition.label,
                          std::move(standardized), 0, DevTool::SizesByPath{},
                          FolderSizing::distantPast, false, true, std::move(safety), reinstall);
    }
    Placeholders result;
    result.tools = groupDevToolsByDefinitionKey(rows);
    for (const auto& tool : result.tools) {
        result.jobs.push_back({tool.id(), tool.toolName, tool.paths()});
    }
    return result;
}

void DevScanner::runDevToolSizeJobs(const std::vector<DevToolSizeJob>& jobs,
                                    DeveloperScanContinuation& continuation, std::stop_token stop) {
    if (jobs.empty()) {
        return;
    }
    std::vector<std::string> folders;
    for (const auto& job : jobs) {
        folders.insert(folders.end(), job.paths.begin(), job.paths.end());
    }
    const FolderSizing::Sizes measured =
        FolderSizing::directorySizes(folders, FolderSizing::Split::fine, false, {}, {}, stop);
    for (const auto& job : jobs) {
        if (stop.stop_requested()) {
            return;
        }
        DevTool::SizesByPath sizes;
        std::int64_t total = 0;
        TimePoint newest = FolderSizing::distantPast;
        for (const auto& path : job.paths) {
            const std::string key = PathContainment::standardized(path);
            const auto found = measured.find(key);
            const std::int64_t bytes = found == measured.end() ? 0 : found->second;
            sizes[key] = bytes;
            newest = std::max(newest, FolderSizing::contentModificationDate(key));
        }
        for (const auto& [key, bytes] : sizes) {
            total += bytes;
        }
        continuation.yield(
            DeveloperScanEvents::DevToolSizeResolved{job.toolID, std::move(sizes), total, newest});
    }
}

}  // namespace vorlo
