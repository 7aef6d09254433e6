// Project discovery: a shallow, bounded walk of the usual code folders for
// project roots and, while it goes on, a few projects at a time, their build
// artefacts with verdicts, activity checks and sizes.

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <system_error>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "core/Developer/DevScanner.hpp"
#include "core/Developer/DevToolsStalenessOption.hpp"
#include "core/Developer/ReinstallSafetyEvaluator.hpp"
#include "core/Developer/ResolvedProjectRoot.hpp"
#include "core/Safety/ExcludedPathsStore.hpp"
#include "core/Safety/ProtectedLocations.hpp"
#include "core/Safety/SafetyInfoExplanations.hpp"
#include "core/Safety/UserOverridesStore.hpp"
#include "core/Utilities/CalendarArithmetic.hpp"
#include "core/Utilities/Executor.hpp"
#include "core/Utilities/FileIdentity.hpp"
#include "core/Utilities/FolderSizing.hpp"
#include "core/Utilities/PathContainment.hpp"
#include "core/Utilities/PathText.hpp"
#include "core/Utilities/ProcessWorkingDirectories.hpp"
#include "core/Utilities/ShellQuoting.hpp"
#include "platform/Bundle/Bundle.hpp"
#include "platform/FileSystem/DirectoryStream.hpp"
#include "platform/FileSystem/FileExistence.hpp"
#include "platform/FileSystem/RealPath.hpp"
#include "platform/StandardFolders/StandardFolders.hpp"
#include "platform/UserDefaults/UserDefaults.hpp"

namespace vorlo {

namespace fs = std::filesystem;

namespace {

using PathText::lastComponent;

constexpr std::size_t kMaxListingToDescend = 2000;
constexpr std::size_t kProjectsSizedAtOnce = 4;
// Projects one task checks and sizes in turn: a small project takes less time
// than handing a task to another thread and hearing back from it.
constexpr std::size_t kProjectsPerTask = 8;

// The characters of a path (UTF-8 sequences counted once).
std::size_t characterCount(const std::string& text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

// Folders the walk never enters, besides hidden ones and artefact folders.
bool isNeverWalked(const std::string& name) {
    return name == ".git" || name == "DerivedData" || name == "android" || name == "ios" ||
           ProjectArtifactCatalog::artifactFolderNames().count(name) > 0;
}

// The first sighting of each project folder, by path and by file identity
// (the same folder reached under another name or through another search
// root). A folder whose identity reads is known by it alone, so a project
// costs one identity, not its path, however many are found.
class SeenProjects {
  public:
    bool isFirst(const std::string& path) {
        if (const auto identity = FileIdentity::forPath(path)) {
            return identities_.insert(*identity).second && unidentified_.count(path) == 0;
        }
        return unidentified_.insert(path).second;
    }

  private:
    std::unordered_set<FileIdentity> identities_;
    std::unordered_set<std::string> unidentified_;
};

struct Walk {
    const std::string& home;
    const std::vector<std::string>& protectedRoots;
    const DevScanner::VisitCallback& onDirectory;
    std::stop_token stop;
    // Where the listings of the folders in projects and above them are kept,
    // when they are.
    DirectoryListingMemo::Listings* listings;
    // Folders in protected places are passed over (limited access).
    bool skipsProtected = false;
    // Told each time the walk leaves a project that lies in no other one:
    // that project and those nested in it are found, and their folders listed.
    std::function<void()> onProjectLeft = {};
    std::vector<DevScanner::ProjectRoot> found = {};
    SeenProjects seen = {};
    // A folder the walk is in, with its listing and, once kept, its names.
    struct OpenFolder {
        const std::string* path;
        const std::vector<DevScanner::ListingEntry>* listing;
        DirectoryListingMemo::Names names = nullptr;
    };
    // The folders the walk is in, outermost first.
    std::vector<OpenFolder> open = {};

    void folder(const std::string& path, const std::optional<std::string>& realPath, int depth,
                int budget, bool inProject = false) {
        if (depth > budget || stop.stop_requested()) {
            return;
        }
        if (onDirectory) {
            onDirectory(path);
        }
        const auto listing = DevScanner::listFolder(path);
        auto types = DevScanner::projectTypes(path, listing);
        // A project root lies strictly inside the home folder: a stray marker
        // file in the home folder itself must not offer ~/build or ~/Library.
        const bool opensProject =
            !inProject && !types.empty() && PathContainment::isInside(path, home);
        if (!types.empty() && PathContainment::isInside(path, home)) {
            if (seen.isFirst(path)) {
                found.push_back({path, std::move(types), realPath});
            }
            inProject = true;
            // The project's checks look up its parent folders too. Their
            // names are made once and shared by every batch that needs them.
            for (auto& above : open) {
                if (listings && listings->count(*above.path) == 0) {
                    listings->emplace(*above.path, keep(above));
                }
            }
        }
        OpenFolder here{&path, listing ? &*listing : nullptr, nullptr};
        if (inProject && listings && listing) {
            listings->insert_or_assign(path, keep(here));
        }
        if (depth < budget && listing && listing->size() <= kMaxListingToDescend) {
            open.push_back(std::move(here));
            entries(path, *listing, realPath, depth, budget, inProject);
            open.pop_back();
        }
        if (opensProject && onProjectLeft) {
            onProjectLeft();
        }
    }

    void entries(const std::string& path, const std::vector<DevScanner::ListingEntry>& listing,
                 const std::optional<std::string>& realPath, int depth, int budget,
                 bool inProject) {
        for (const auto& entry : listing) {
            if (entry.name.empty() || entry.name.front() == '.' || isNeverWalked(entry.name)) {
                continue;
            }
            if (!entry.isDirectory || !entry.isSymlink || *entry.isSymlink || !*entry.isDirectory) {
                continue;
            }
            // A folder that is no link lies where its parent really is.
            std::optional<std::string> entryRealPath;
            if (realPath) {
                entryRealPath = (*realPath == "/" ? std::string() : *realPath) + "/" + entry.name;
                if (skipsProtected && ProtectedLocations::isPath(*entryRealPath, protectedRoots)) {
                    continue;
                }
            }
            folder(path + "/" + entry.name, entryRealPath, depth + 1, budget, inProject);
        }
    }

    // The folder's names, in the listing's order (by name, as every reader
    // of a folder's names sorts them), and which are no links, made the
    // first time they are kept.
    static DirectoryListingMemo::Names keep(OpenFolder& folder) {
        if (!folder.names) {
            DirectoryListingMemo::Listing kept;
            kept.names.reserve(folder.listing->size());
            kept.plain.reserve(folder.listing->size());
            for (const auto& entry : *folder.listing) {
                kept.names.push_back(entry.name);
                kept.plain.push_back(entry.isSymlink == false);
            }
            folder.names = std::make_shared<const DirectoryListingMemo::Listing>(std::move(kept));
        }
        return folder.names;
    }
};

// Projects handed on together, with the walk's listings of their folders and
// the folders above them.
struct ProjectBatch {
    std::vector<DevScanner::ProjectRoot> roots;
    DirectoryListingMemo::Listings listings;
};

// Sizes batches of projects as they are handed on, at most
// kProjectsSizedAtOnce batches at a time, and sends each group on from the
// thread that hands batches on, as its batch ends: the walk that finds the
// projects waits only when every sizing slot is taken. A batch's roots and
// listings are let go as soon as it is sized.
class ProjectSizing {
  public:
    ProjectSizing(ScanAccess access, const DevScanner::ProjectListingFilter& filter,
                  const DeletionGate& gate, DeveloperScanContinuation* continuation,
                  std::stop_token stop)
        : access_(access),
          filter_(filter),
          gate_(gate),
          continuation_(continuation),
          group_(Executor::shared(), stop) {}

    void add(ProjectBatch batch) {
        sendFinished();
        while (inFlight_ >= kProjectsSizedAtOnce && !group_.stopRequested()) {
            if (!group_.waitUntil([this] { return hasFinished(); })) {
                return;  // a task threw: finish() rethrows it
            }
            sendFinished();
        }
        if (batch.roots.empty() || group_.stopRequested()) {
            return;
        }
        ++inFlight_;
        auto shared = std::make_shared<ProjectBatch>(std::move(batch));
        group_.run([this, shared](std::stop_token token) {
            std::vector<ProjectGroup> groups = size(*shared, token);
            *shared = {};
            std::lock_guard guard(lock_);
            finished_.push_back(std::move(groups));
        });
    }

    // Waits for every batch and sends the last groups; without a receiver,
    // gives back every group.
    std::vector<ProjectGroup> finish() {
        while (inFlight_ > 0) {
            if (!group_.waitUntil([this] { return hasFinished(); })) {
                break;
            }
            sendFinished();
        }
        group_.wait();
        return std::move(kept_);
    }

  private:
    std::vector<ProjectGroup> size(const ProjectBatch& batch, std::stop_token token) const {
        const DirectoryListingMemo memo(batch.listings);
        const auto settings = DevScanner::ArtifactSettings::current();
        std::vector<ProjectGroup> groups;
        for (const auto& root : batch.roots) {
            if (token.stop_requested()) {
                break;
            }
            if (auto group =
                    DevScanner::sizeProjectGroup(root, access_, filter_, gate_, settings)) {
                groups.push_back(std::move(*group));
            }
        }
        return groups;
    }

    bool hasFinished() {
        std::lock_guard guard(lock_);
        return !finished_.empty();
    }

    void sendFinished() {
        std::deque<std::vector<ProjectGroup>> taken;
        {
            std::lock_guard guard(lock_);
            taken.swap(finished_);
        }
        inFlight_ -= taken.size();
        for (auto& groups : taken) {
            // A group sent on is the receiver's to keep: holding it here too
            // would make the scan's memory grow with the projects it finds.
            for (auto& group : groups) {
                if (continuation_) {
                    continuation_->yield(DeveloperScanEvents::ProjectGroupFound{std::move(group)});
                } else {
                    kept_.push_back(std::move(group));
                }
            }
        }
    }

    const ScanAccess access_;
    const DevScanner::ProjectListingFilter& filter_;
    const DeletionGate& gate_;
    DeveloperScanContinuation* const continuation_;
    std::mutex lock_;
    std::deque<std::vector<ProjectGroup>> finished_;
    std::size_t inFlight_ = 0;
    std::vector<ProjectGroup> kept_;
    TaskGroup group_;
};

// Walks each search root in turn, skipping one that cannot be read with the
// access given, is missing, or was walked already at least as deep.
void walkSearchRoots(Walk& walk, const std::vector<std::string>& roots, ScanAccess access,
                     int maxDepth) {
    std::unordered_map<FileIdentity, int> walked;
    for (const auto& given : roots) {
        if (walk.stop.stop_requested()) {
            continue;
        }
        const std::string root = PathContainment::standardized(given);
        // Resolved once: every folder below is reached through no link.
        std::optional<std::string> realPath;
        if (access == ScanAccess::limited) {
            realPath = ProtectedLocations::readablePath(root, walk.home);
            if (!realPath) {
                continue;
            }
        } else {
            realPath = vorlo::realPath(root);
        }
        if (!targetExists(root)) {
            continue;
        }
        const int budget = root == walk.home ? 1 : maxDepth;
        if (const auto identity = FileIdentity::forPath(root)) {
            const auto previous = walked.find(*identity);
            if (previous != walked.end() && previous->second >= budget) {
                continue;
            }
            walked[*identity] = budget;
        }
        walk.folder(root, realPath, 0, budget);
    }
}

}  // namespace

// ---- Discovery ----

std::unique_ptr<DeveloperScanStream> DevScanner::discoverProjectsStream(
    ScanAccess access, DeveloperScanContinuation::OnEvent onEvent,
    DeveloperScanContinuation::OnFinish onFinish) {
    std::weak_ptr<DevScanner> scanner = weak_from_this();
    return std::make_unique<DeveloperScanStream>(
        std::move(onEvent), std::move(onFinish),
        [scanner, access, gate = gate_](DeveloperScanContinuation& continuation,
                                        std::stop_token stop) {
            if (scanner.expired()) {
                return;
            }
            discoverProjects(access, 4, std::nullopt, StandardFolders::home(), &continuation, {},
                             stop, *gate);
        },
        executor_);
}

std::vector<ProjectGroup> DevScanner::discoverProjects(
    ScanAccess access, int maxDepth, const std::optional<std::vector<std::string>>& roots,
    const std::string& home, DeveloperScanContinuation* continuation,
    const VisitCallback& onDirectory, std::stop_token stop, const DeletionGate& gate,
    const ProcessTable& processes) {
    const std::vector<std::string> searchRoots = roots ? *roots : projectSearchRoots(home);
    ProjectListingFilter filter;
    filter.staleDays = devToolsStalenessThresholdDays(UserDefaults::standard());
    filter.now = std::chrono::system_clock::now();
    filter.live.workingDirectories =
        ProcessWorkingDirectories::allDirectoriesIfReadable(processes).value_or(
            std::set<std::string>{});
    filter.activityEntryLimit = 20000;
    // Each project is sized while the walk goes on, as soon as the walk has
    // left it: its folders are listed by then, and it is checked with the
    // walk's listings (read once), which are let go when it is sized. A
    // project nested in another is handed on just after the one holding it.
    ProjectSizing sizing(access, filter, gate, continuation, stop);
    DirectoryListingMemo::Listings listings;
    const std::string homePath = PathContainment::standardized(home);
    const std::vector<std::string> protectedRoots = ProtectedLocations::resolvedRootPaths(homePath);
    Walk walk{homePath, protectedRoots, onDirectory,
              stop,     &listings,      access == ScanAccess::limited};
    walk.onProjectLeft = [&] {
        if (walk.found.size() >= kProjectsPerTask) {
            sizing.add({std::exchange(walk.found, {}), std::exchange(listings, {})});
        }
    };
    walkSearchRoots(walk, searchRoots, access, maxDepth);
    if (!stop.stop_requested()) {
        sizing.add({std::exchange(walk.found, {}), std::exchange(listings, {})});
    }
    return sizing.finish();
}

std::vector<std::string> DevScanner::projectSearchRoots(const std::string& home) {
    static const char* const names[] = {
        "Developer", "developer", "Development", "development", "Documents", "Desktop",
        "Downloads", "Projects",  "projects",    "Code",        "code",      "Work",
        "work",      "dev",       "Dev",         "src",         "Src",       "repos",
        "Repos",     "GitHub",    "github",      "GitLab",      "gitlab",    "Sites",
        "sites",     "workspace", "Workspace",   "coding",      "Coding",    "apps",
        "Apps"};
    const std::string homePath = PathContainment::standardized(home);
    std::vector<std::string> roots = {homePath};
    for (const char* name : names) {
        roots.push_back(homePath + "/" + name);
    }
    return roots;
}

std::optional<std::vector<DevScanner::ListingEntry>> DevScanner::listFolder(
    const std::string& folder) {
    DirectoryStream stream(folder);
    std::vector<ListingEntry> entries;
    while (const auto found = stream.next()) {
        ListingEntry entry;
        entry.name = std::string(found->name);
        entry.isHidden = entry.name.front() == '.';
        // The listing's own type saves a stat per entry; only a file system
        // that does not give it is asked.
        using Type = DirectoryStream::Type;
        Type type = found->type;
        if (type == Type::unknown) {
            struct stat status {};
            if (::fstatat(stream.fd(), entry.name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0) {
                type = S_ISLNK(status.st_mode)   ? Type::symlink
                       : S_ISDIR(status.st_mode) ? Type::directory
                                                 : Type::regular;
            }
        }
        if (type != Type::unknown) {
            entry.isSymlink = type == Type::symlink;
            entry.isDirectory = type == Type::directory;
        }
        entries.push_back(std::move(entry));
    }
    if (stream.failed()) {
        return std::nullopt;
    }
    std::sort(entries.begin(), entries.end(),
              [](const ListingEntry& a, const ListingEntry& b) { return a.name < b.name; });
    return entries;
}

std::vector<ProjectType> DevScanner::projectTypes(
    const std::string& folder, const std::optional<std::vector<ListingEntry>>& listing) {
    // Each name lowercased once, kept sorted for lookups.
    std::vector<std::string> names;
    if (listing) {
        names.reserve(listing->size());
        for (const auto& entry : *listing) {
            names.push_back(PathText::asciiLowercased(entry.name));
        }
        std::sort(names.begin(), names.end());
    }
    auto exists = [&](const std::string& marker) {
        if (listing && marker.find('/') == std::string::npos) {
            // Named exactly and no link: there is no link to follow.
            const auto named =
                std::lower_bound(listing->begin(), listing->end(), marker,
                                 [](const ListingEntry& entry, const std::string& name) {
                                     return entry.name < name;
                                 });
            if (named != listing->end() && named->name == marker && named->isSymlink == false) {
                return true;
            }
        }
        if (listing) {
            const std::string first = PathText::asciiLowercased(marker.substr(0, marker.find('/')));
            if (!std::binary_search(names.begin(), names.end(), first)) {
                return false;
            }
        }
        return targetExists(folder + "/" + marker);
    };
    auto anyExists = [&](std::initializer_list<const char*> markers) {
        return std::any_of(markers.begin(), markers.end(),
                           [&](const char* marker) { return exists(marker); });
    };

    std::set<ProjectType> types;
    static const std::vector<std::pair<ProjectType, std::vector<const char*>>> markers = {
        {ProjectType::node, {"package.json"}},
        {ProjectType::rust, {"Cargo.toml"}},
        {ProjectType::flutter, {"pubspec.yaml"}},
        {ProjectType::python, {"requirements.txt", "pyproject.toml", "tox.ini"}},
        {ProjectType::elixir, {"mix.exs"}},
        {ProjectType::swiftPackage, {"Package.swift"}},
        {ProjectType::maven, {"pom.xml"}},
        {ProjectType::sbt, {"build.sbt"}},
        {ProjectType::composer, {"composer.json"}},
        {ProjectType::bundler, {"Gemfile"}},
        {ProjectType::haskellStack, {"stack.yaml"}},
        {ProjectType::zig, {"build.zig"}},
        {ProjectType::ocamlDune, {"dune-project"}},
        {ProjectType::cmake, {"CMakeLists.txt"}},
        {ProjectType::godot, {"project.godot"}},
        {ProjectType::unity, {"ProjectSettings/ProjectVersion.txt"}},
        {ProjectType::xcode, {"ios/Podfile"}},
    };
    for (const auto& [type, list] : markers) {
        if (std::any_of(list.begin(), list.end(),
                        [&](const char* marker) { return exists(marker); })) {
            types.insert(type);
        }
    }
    if (anyExists({"build.gradle", "build.gradle.kts", "settings.gradle", "settings.gradle.kts",
                   "android/build.gradle", "android/build.gradle.kts"})) {
        types.insert(ProjectType::androidGradle);
        if (!anyExists({"android/build.gradle", "android/build.gradle.kts",
                        "app/src/main/AndroidManifest.xml"}) &&
            anyExists({"build.gradle", "build.gradle.kts"})) {
            types.insert(ProjectType::gradleJVM);
        }
    }
    if (listing) {
        for (const auto& entry : *listing) {
            if (entry.isHidden) {
                continue;
            }
            const std::string& name = entry.name;
            auto endsWith = [&name](const std::string& suffix) {
                return name.size() >= suffix.size() &&
                       name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
            };
            if (endsWith(".xcodeproj") || endsWith(".xcworkspace")) {
                types.insert(ProjectType::xcode);
            }
            std::string extension = fs::path(name).extension().string();
            if (!extension.empty()) {
                extension = PathText::asciiLowercased(extension.substr(1));
            }
            if (extension == "csproj" || extension == "fsproj" || extension == "vbproj" ||
                extension == "sln") {
                types.insert(ProjectType::dotnet);
            } else if (extension == "cabal") {
                types.insert(ProjectType::haskellCabal);
            } else if (extension == "tf") {
                types.insert(ProjectType::terraform);
            } else if (extension == "uproject") {
                types.insert(ProjectType::unreal);
            }
        }
    }
    std::vector<ProjectType> sorted(types.begin(), types.end());
    std::sort(sorted.begin(), sorted.end(),
              [](ProjectType a, ProjectType b) { return rawValue(a) < rawValue(b); });
    return sorted;
}

std::vector<DevScanner::ProjectRoot> DevScanner::findProjectRoots(
    const std::vector<std::string>& roots, const std::string& home, ScanAccess access, int maxDepth,
    const VisitCallback& onDirectory, std::stop_token stop,
    DirectoryListingMemo::Listings* listings) {
    const std::string homePath = PathContainment::standardized(home);
    const std::vector<std::string> protectedRoots = ProtectedLocations::resolvedRootPaths(homePath);
    Walk walk{homePath, protectedRoots, onDirectory, stop, listings, access == ScanAccess::limited};
    walkSearchRoots(walk, roots, access, maxDepth);
    // The walk keeps the first sighting of each project.
    // Shortest paths first, each path's characters counted once.
    std::vector<std::pair<std::size_t, ProjectRoot>> counted;
    counted.reserve(walk.found.size());
    for (auto& root : walk.found) {
        const std::size_t count = characterCount(root.path);
        counted.emplace_back(count, std::move(root));
    }
    std::stable_sort(counted.begin(), counted.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<ProjectRoot> result;
    result.reserve(counted.size());
    for (auto& [count, root] : counted) {
        result.push_back(std::move(root));
    }
    return result;
}

// ---- Groups ----

std::optional<std::string> DevScanner::reinstallCommand(const ProjectArtifactRule& rule,
                                                        const std::string& root) {
    using Case = ReinstallInstruction::Case;
    switch (rule.reinstall.kind) {
        case Case::command:
            return fillingRootTemplate(rule.reinstall.text, root);
        case Case::guidance:
            return Bundle::localizedString(rule.reinstall.text, rule.reinstall.text);
        case Case::nodePackageManager:
            return commandInFolder(root, installCommand(detectNodePackageManager(root)));
        case Case::cocoaPods: {
            const std::string ios = root + "/ios";
            return commandInFolder(targetExists(ios + "/Podfile") ? ios : root, "pod install");
        }
        case Case::none:
            break;
    }
    return std::nullopt;
}

DevScanner::ArtifactSettings DevScanner::ArtifactSettings::current() {
    return {ExcludedPathsStore::allExcludedPaths(), UserOverridesStore::allEntries()};
}

std::vector<DevScanner::SizedArtifactIntermediate> DevScanner::collectArtifacts(
    const std::string& projectRoot, const std::vector<ProjectType>& types, ScanAccess access,
    const DeletionGate& gate) {
    return collectArtifacts(projectRoot, types, access, gate, ArtifactSettings::current());
}

std::vector<DevScanner::SizedArtifactIntermediate> DevScanner::collectArtifacts(
    const std::string& projectRoot, const std::vector<ProjectType>& types, ScanAccess access,
    const DeletionGate& gate, const ArtifactSettings& settings) {
    const std::string root = PathContainment::standardized(projectRoot);
    const std::string home = PathContainment::standardized(StandardFolders::home());
    std::map<std::string, SizedArtifactIntermediate> byPath;
    for (const auto& rule : ProjectArtifactCatalog::rules()) {
        if (std::find(types.begin(), types.end(), rule.projectType) == types.end() ||
            !DirectoryListingMemo::mayHold(root, rule.folder)) {
            continue;
        }
        // Only a real folder (no link) is offered: most rules' folders are
        // missing, and one look at the folder spares asking for their markers.
        // The one look at the folder: its time goes with it from here.
        const std::string candidate = PathContainment::standardized(root + "/" + rule.folder);
        struct stat status {};
        if (::lstat(candidate.c_str(), &status) != 0 || !S_ISDIR(status.st_mode) ||
            !rule.matchesRoot(root)) {
            continue;
        }
        if (access == ScanAccess::limited && !ProtectedLocations::readablePath(candidate, home)) {
            continue;
        }
        if (rule.refusesArtifact(candidate) || !gate.isOfferedForCleanup(candidate) ||
            ExcludedPathsStore::isExcluded(candidate, settings.excludedPaths)) {
            continue;
        }
        const auto command = reinstallCommand(rule, root);
        byPath.insert_or_assign(
            candidate,
            SizedArtifactIntermediate{rule.kind, candidate, root,
                                      SafetyInfoExplanations::forStaleProjectArtifact(
                                          std::string(explanationKey(rule.kind)), rowTag(rule.kind),
                                          UserOverridesStore::find(settings.overrides, candidate),
                                          command, rule.level, false),
                                      ReinstallSafetyEvaluator::evaluate(rule.kind, candidate),
                                      FolderSizing::contentModificationDate(status),
                                      rule.folder.find('/') == std::string::npos});
    }
    std::vector<SizedArtifactIntermediate> result;
    for (const auto& entry : byPath) {
        const std::string& path = entry.first;
        const bool nested = std::any_of(byPath.begin(), byPath.end(), [&](const auto& other) {
            return other.first != path && PathContainment::isInside(path, other.first);
        });
        if (!nested) {
            result.push_back(entry.second);
        }
    }
    return result;
}

std::optional<ProjectGroup> DevScanner::sizeProjectGroup(const std::string& root,
                                                         const std::vector<ProjectType>& types,
                                                         ScanAccess access,
                                                         const ProjectListingFilter& filter,
                                                         const DeletionGate& gate) {
    return sizeProjectGroup(ProjectRoot{root, types}, access, filter, gate,
                            ArtifactSettings::current());
}

std::optional<ProjectGroup> DevScanner::sizeProjectGroup(const ProjectRoot& found,
                                                         ScanAccess access,
                                                         const ProjectListingFilter& filter,
                                                         const DeletionGate& gate,
                                                         const ArtifactSettings& settings) {
    const std::string root = PathContainment::standardized(found.path);
    const std::vector<ProjectType>& types = found.types;
    const std::string home = PathContainment::standardized(StandardFolders::home());
    if (!PathContainment::isInside(root, home)) {
        return std::nullopt;
    }
    const auto intermediates = collectArtifacts(root, types, access, gate, settings);
    if (intermediates.empty()) {
        return std::nullopt;
    }
    // The root's links (known from the walk when it found it) and its git
    // directory are looked up once, for both checks and its artefacts.
    const ResolvedProjectRoot resolvedRoot(
        root, root == found.path ? found.realPath : std::optional<std::string>());
    const auto git = ProjectActivityPolicy::gitDirectory(root, access, home);
    if (ProjectActivityPolicy::isInUse(root, filter.live, access, home, &resolvedRoot, &git)) {
        return std::nullopt;
    }
    const int window = filter.staleDays == 0 ? 180 : filter.staleDays;
    const auto cutoff = CalendarArithmetic::addingDays(filter.now, -window).value_or(filter.now);
    std::vector<std::string> paths;
    std::vector<ProjectActivityPolicy::SeenArtifact> seen;
    paths.reserve(intermediates.size());
    seen.reserve(intermediates.size());
    for (const auto& intermediate : intermediates) {
        paths.push_back(intermediate.path);
        seen.push_back({intermediate.path, intermediate.modified, intermediate.inRootWithoutLinks});
    }
    const auto activity = ProjectActivityPolicy::activityWithSeenArtifacts(
        cutoff, root, seen, access, home, filter.activityEntryLimit, &resolvedRoot, &git);
    std::optional<ProjectCheckFirstReason> reason;
    switch (activity) {
        case ProjectActivityPolicy::Activity::active:
            if (filter.staleDays != 0) {
                return std::nullopt;
            }
            reason = ProjectCheckFirstReason::usedRecently;
            break;
        case ProjectActivityPolicy::Activity::inactive:
            break;
        case ProjectActivityPolicy::Activity::tooBigToCheck:
            reason = ProjectCheckFirstReason::tooBigToCheck;
            break;
    }
    // Sized by this project's own task: a build folder big enough to pay for
    // more threads shares itself out as it is walked.
    const FolderSizing::Sizes sizes = FolderSizing::directorySizesForChunk(paths);
    std::vector<ProjectCacheArtifact> artifacts;
    artifacts.reserve(intermediates.size());
    for (const auto& intermediate : intermediates) {
        const auto size = sizes.find(PathContainment::standardized(intermediate.path));
        const bool overridden =
            UserOverridesStore::find(settings.overrides, intermediate.path).has_value();
        artifacts.push_back(ProjectCacheArtifact{
            intermediate.kind, intermediate.path, intermediate.projectRoot,
            size == sizes.end() ? 0 : size->second, intermediate.modified, false,
            reason ? SafetyInfoExplanations::heldAtCheckFirst(intermediate.safetyInfo, overridden)
                   : intermediate.safetyInfo,
            intermediate.reinstallSafety, GitWorktreeStatus::unknown, reason});
    }
    std::stable_sort(artifacts.begin(), artifacts.end(),
                     [](const ProjectCacheArtifact& a, const ProjectCacheArtifact& b) {
                         return a.sizeBytes > b.sizeBytes;
                     });
    return ProjectGroup{lastComponent(root), root, types, std::move(artifacts)};
}

std::vector<ProjectGroup> DevScanner::buildProjectGroups(
    const std::vector<ProjectRoot>& roots, ScanAccess access, const ProjectListingFilter& filter,
    const DeletionGate& gate, DeveloperScanContinuation* continuation, std::stop_token stop) {
    ProjectSizing sizing(access, filter, gate, continuation, stop);
    for (std::size_t first = 0; first < roots.size(); first += kProjectsPerTask) {
        const auto end = roots.begin() + static_cast<std::ptrdiff_t>(
                                             std::min(roots.size(), first + kProjectsPerTask));
        sizing.add({{roots.begin() + static_cast<std::ptrdiff_t>(first), end}, {}});
    }
    return sizing.finish();
}

}  // namespace vorlo
