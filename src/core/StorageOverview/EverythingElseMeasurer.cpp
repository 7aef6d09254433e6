/*
 * Turns a request into a plan of roots, sizes them a few at a time and yields what it finds as
 * events. The stream's body first settles the home folder, Steam libraries and other homes, yields
 * the plan, then the tools and system volume, and only then starts the roots. Each root passes
 * through one function that decides between a skip, a single block and a listing of children.
 * Progress goes straight to the stream, while finished results are held back until the roots
 * before them are out. A stop request is checked between the expensive steps and leaves a root
 * without events.
 */
#include "core/StorageOverview/EverythingElseMeasurer.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "core/Safety/ProtectedLocations.hpp"
#include "core/StorageOverview/SteamLibraryFolders.hpp"
#include "core/Utilities/Executor.hpp"
#include "core/Utilities/FolderSizing.hpp"
#include "core/Utilities/PathContainment.hpp"
#include "core/Utilities/PathText.hpp"
#include "core/Utilities/ProcessRunner.hpp"
#include "platform/FileSystem/BoundedFile.hpp"
#include "platform/Locations/Locations.hpp"
#include "platform/PropertyList/PropertyList.hpp"
#include "platform/StandardFolders/StandardFolders.hpp"

namespace vorlo {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kRootsAtOnce = 3;
// A game's manifest or the list of libraries: a few KiB, some hundred KiB
// for a library of thousands of games.
constexpr std::size_t maxSteamRecordBytes = 16u << 20;

// A missing or unreachable path counts as no directory instead of throwing; a link to a directory
// counts as one.
bool isDirectory(const std::string& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

// A folder that cannot be opened gives an empty list. The names come in whatever order the file
// system returns, so callers that need a stable order sort them.
std::vector<std::string> entryNames(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        names.push_back(it->path().filename().string());
    }
    return names;
}

// Follows links, so a link reports the volume its target is on.
std::optional<dev_t> volumeOf(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return std::nullopt;
    }
    return info.st_dev;
}

// Avoids a doubled slash: "/" and "Users" give "/Users", "/Users" and "Shared" give
// "/Users/Shared".
std::string joined(const std::string& folder, const std::string& name) {
    return folder.empty() || folder.back() != '/' ? folder + "/" + name : folder + name;
}

}  // namespace

EverythingElseMeasurer::EverythingElseMeasurer(Environment environment)
    : environment_(std::move(environment)) {}

std::optional<std::int64_t> EverythingElseMeasurer::parseSystemVolumeUsedBytes(
    std::string_view output) {
    std::optional<nlohmann::json> plist = PropertyList::parse(output);
    if (!plist || !plist->is_object()) {
        return std::nullopt;
    }
    auto found = plist->find("CapacityInUse");
    if (found == plist->end() || !found->is_number()) {
        return std::nullopt;
    }
    // A value written as a real number loses its fraction; an integer is read directly and keeps
    // its full precision.
    return found->is_number_integer() ? found->get<std::int64_t>()
                                      : static_cast<std::int64_t>(found->get<double>());
}

// A tool that does not run or reports failure gives nothing, and the stream then sends no macOS
// event rather than a zero.
std::optional<std::int64_t> EverythingElseMeasurer::systemVolumeUsedBytes() {
    auto output =
        ProcessRunner::run(Locations::resolve("/usr/sbin/diskutil"), {"info", "-plist", "/"}, 30);
    if (!output || !output->succeeded()) {
        return std::nullopt;
    }
    return parseSystemVolumeUsedBytes(output->stdout_);
}

std::vector<SteamGame> EverythingElseMeasurer::steamGames(const std::string& commonFolder) {
    const fs::path common(commonFolder);
    const fs::path steamapps = common.parent_path();
    // This is called for each root whose children were measured, so the path's shape sorts out the
    // ones that are not Steam folders before any disk access. "/x/steamapps/common" passes,
    // "/x/common" does not, and neither does a path with a trailing slash, whose last component is
    // empty.
    if (common.filename() != "common" || steamapps.filename() != "steamapps") {
        return {};
    }
    std::error_code ec;
    if (!fs::is_directory(steamapps, ec)) {
        return {};
    }
    std::vector<std::string> manifests;
    for (const auto& name : entryNames(steamapps.string())) {
        if (PathText::beginsWith(name, "appmanifest_") && PathText::endsWith(name, ".acf")) {
            manifests.push_back(name);
        }
    }
    // Directory order is not fixed; sorting keeps the list of games the same from one walk to the
    // next.
    std::sort(manifests.begin(), manifests.end());
    std::vector<SteamGame> games;
    for (const auto& name : manifests) {
        auto text = BoundedFile::readPathText((steamapps / name).string(), maxSteamRecordBytes);
        // An unreadable or unparsable manifest costs only its own game.
        if (!text) {
            continue;
        }
        if (auto game = SteamGame::parse(*text, commonFolder)) {
            games.push_back(std::move(*game));
        }
    }
    return games;
}

std::vector<std::string> EverythingElseMeasurer::steamLibraries(
    const EverythingElseRootPlan::Context& context) {
    const std::string vdf = SteamLibraryFolders::vdfURL(context.home);
    // Asked before the file is opened, so a walk with limited access does not touch a list it may
    // not read.
    if (!ProtectedLocations::isReadable(vdf, context.access, context.home)) {
        return {};
    }
    auto text = BoundedFile::readPathText(vdf, maxSteamRecordBytes);
    const auto homeVolume = volumeOf(context.home);
    // Without the home's volume there is nothing to compare the libraries with, so none are taken.
    if (!text || !homeVolume) {
        return {};
    }
    std::vector<std::string> libraries;
    for (const auto& root : SteamLibraryFolders::libraryRoots(*text)) {
        std::error_code ec;
        // Resolves links and fails for a path that does not exist, so a listed library on a
        // detached disk drops out here.
        const fs::path resolved = fs::canonical(root, ec);
        if (ec) {
            continue;
        }
        // Keeps libraries on the home's volume, leaving out those on other disks. If the library's
        // own volume cannot be read, the empty value differs from the known one and the library is
        // dropped too.
        if (volumeOf(resolved.string()) == homeVolume) {
            libraries.push_back(resolved.string());
        }
    }
    return libraries;
}

// Lists the root once, sorting entries into folders to size and loose bytes, then sizes the
// folders together. Which entries count depends on the root's kind; loose bytes are gathered for
// plain children only, so the two narrower kinds report 0 loose bytes.
std::optional<EverythingElseMeasuredRoot> EverythingElseMeasurer::measureChildren(
    const EverythingElseMeasureRoot& root, const EverythingElseRootPlan::Context& context,
    const std::function<void(double)>& progress, std::stop_token stop) {
    using Case = EverythingElseMeasureRoot::Kind::Case;
    const Case kind = root.kind.value;
    std::error_code ec;
    fs::directory_iterator it(root.url, ec);
    if (ec) {
        return std::nullopt;
    }
    std::vector<std::string> folders;
    std::int64_t loose = 0;
    for (fs::directory_iterator end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        const bool hidden = !name.empty() && name.front() == '.';
        // Hidden and visible names are split strictly between the kinds. The home folder is
        // planned once for each side, so ".cache" falls to the hidden root and "Games" to the
        // other, and neither is counted twice.
        if (kind == Case::hiddenChildren) {
            if (!hidden || EverythingElseRootPlan::ignoredHiddenFolders().count(name) != 0) {
                continue;
            }
        } else if (hidden) {
            continue;
        }
        // The excluded names are stored in lower case, so the entry's name has to be lowered as
        // well: "Documents" matches "documents".
        if (kind == Case::childrenExcept &&
            root.kind.names.count(PathText::asciiLowercased(name)) != 0) {
            continue;
        }
        const std::string path = joined(root.url, name);
        struct stat info {};
        // Looks at the entry itself rather than a link's target; otherwise a link to a folder
        // would be sized as if its contents were here.
        if (::lstat(path.c_str(), &info) != 0) {
            continue;
        }
        if (S_ISLNK(info.st_mode)) {
            if (kind == Case::children) {
                loose += info.st_size;
            }
        } else if (S_ISDIR(info.st_mode)) {
            // With limited access a refused folder is left out entirely; its bytes do not turn up
            // as loose bytes either.
            if (context.access == ScanAccess::full ||
                EverythingElseRootPlan::isReadableByLimitedWalk(path, context)) {
                folders.push_back(path);
            }
        } else if (kind == Case::children) {
            // Allocated blocks are counted in units of 512 bytes: a file of 100 bytes in 8 blocks
            // counts as 4096. A file with no blocks falls back to its length.
            loose += info.st_blocks > 0 ? static_cast<std::int64_t>(info.st_blocks) * 512
                                        : static_cast<std::int64_t>(info.st_size);
        }
    }
    if (stop.stop_requested()) {
        return std::nullopt;
    }
    const FolderSizing::Sizes sizes = FolderSizing::directorySizes(
        folders, FolderSizing::Split::fine, true, {},
        [&progress](int done, int all) {
            if (progress) {
                // The floor of 1 keeps an empty batch from dividing by zero; 3 folders of 12
                // report 0.25.
                progress(static_cast<double>(done) / std::max(all, 1));
            }
        },
        stop);
    // A stop during sizing discards whatever came back, so partial sizes are not reported as a
    // result.
    if (stop.stop_requested()) {
        return std::nullopt;
    }
    std::vector<OverviewSizedItem> measured;
    for (const auto& folder : folders) {
        // Sizes are looked up by the standardized path while the item is built from the joined
        // one. A folder without a size is omitted, not reported as zero.
        auto found = sizes.find(PathContainment::standardized(folder));
        if (found != sizes.end()) {
            measured.emplace_back(folder, std::max<std::int64_t>(found->second, 0));
        }
    }
    return EverythingElseMeasuredRoot(root, std::move(measured), loose);
}

// Returns the events that close a root, for the caller to put in order; only progress is sent from
// inside. An empty list means the walk was stopped.
std::vector<EverythingElseMeasureEvent> EverythingElseMeasurer::measure(
    const EverythingElseMeasureRoot& root, const EverythingElseRootPlan::Context& context,
    const std::function<void(EverythingElseMeasureEvent)>& send, std::stop_token stop) {
    using Event = EverythingElseMeasureEvent;
    if (stop.stop_requested()) {
        return {};
    }
    // Comes before the first disk access, so a locked root's folder is not even probed.
    if (root.isLockedWithoutAccess) {
        return {{Event::Skipped{root, true}}};
    }
    // The plan names fixed places whether or not they exist, so an absent folder is an ordinary
    // skip and not a locked one.
    if (!isDirectory(root.url)) {
        return {{Event::Skipped{root, false}}};
    }
    if (root.kind.value == EverythingElseMeasureRoot::Kind::Case::whole) {
        auto bytes = FolderSizing::directoryByteSizeIfMeasurable(root.url, true);
        if (!bytes) {
            return {{Event::Skipped{root, false}}};
        }
        return {
            {Event::Measured{EverythingElseMeasuredRoot(root, std::max<std::int64_t>(*bytes, 0))}}};
    }
    auto result = measureChildren(
        root, context,
        [&](double fraction) {
            send({Event::Progress{root, fraction}});
        },
        stop);
    if (!result) {
        // The same empty result has two causes: a stop says nothing about the root, while a folder
        // that could not be listed is reported as skipped.
        return stop.stop_requested() ? std::vector<Event>{}
                                     : std::vector<Event>{{Event::Skipped{root, false}}};
    }
    // The games follow their root's result in the same list, so they leave the stream right after
    // it.
    std::vector<Event> events = {{Event::Measured{std::move(*result)}}};
    if (auto games = steamGames(root.url); !games.empty()) {
        events.push_back({Event::SteamGames{std::move(games)}});
    }
    return events;
}

std::unique_ptr<EverythingElseMeasurer::Stream> EverythingElseMeasurer::measureStream(
    const Request& request, Stream::OnEvent onEvent, Stream::OnFinish onFinish) const {
    return std::make_unique<Stream>(
        std::move(onEvent), std::move(onFinish),
        [request, environment = environment_](Stream::Continuation& out, std::stop_token stop) {
            using Event = EverythingElseMeasureEvent;
            EverythingElseRootPlan::Context context;
            context.home =
                PathContainment::standardized(request.home.value_or(StandardFolders::home()));
            context.access = request.access;
            context.unreadableFolderNames = environment.unreadableFolderNames;
            const std::string usersFolder = request.usersFolder.value_or("/Users");
            const std::vector<std::string> libraries =
                request.steamLibraries ? *request.steamLibraries : steamLibraries(context);
            const std::vector<std::string> others =
                request.otherUserHomes ? *request.otherUserHomes
                                       : EverythingElseRootPlan::otherUserHomes(
                                             usersFolder, entryNames(usersFolder), context.home);
            const auto roots = EverythingElseRootPlan::roots(context, libraries, others,
                                                             entryNames(context.home), usersFolder);
            // Goes out before any finding, because progress is computed against the number of
            // planned roots.
            out.yield({Event::Planned{roots}});

            if (environment.pairedTools) {
                std::map<std::string, std::string> tools;
                for (const auto& [folder, name] : environment.pairedTools(context.home)) {
                    // If two folders normalize to the same path, the first name is kept.
                    tools.emplace(OverviewSizedItem::normalized(folder), name);
                }
                if (!tools.empty()) {
                    out.yield({Event::CommandLineTools{std::move(tools)}});
                }
            }
            if (request.readsSystemVolume) {
                auto used = environment.systemVolumeUsedBytes ? environment.systemVolumeUsedBytes()
                                                              : systemVolumeUsedBytes();
                if (used) {
                    out.yield({Event::MacOS{*used}});
                }
            }

            // Results leave in plan order however the roots finish.
            std::map<std::size_t, std::vector<Event>> waiting;
            // The plan index whose events may leave next. If roots 1 and 2 finish before root 0,
            // both wait; when root 0 arrives, all three leave in one go.
            std::size_t nextDue = 0;
            std::vector<std::size_t> indices(roots.size());
            for (std::size_t i = 0; i < indices.size(); ++i) {
                indices[i] = i;
            }
            auto send = [&out](Event event) { out.yield(std::move(event)); };
            runBounded(
                indices, kRootsAtOnce, stop,
                [&](std::size_t index, std::stop_token rootStop) {
                    return measure(roots[index], context, send, rootStop);
                },
                [&](std::size_t index, std::vector<Event> events) {
                    if (stop.stop_requested()) {
                        return false;
                    }
                    // A root without events is stored too: its empty list still has to fill its
                    // place, or the roots after it would wait forever.
                    waiting.emplace(index, std::move(events));
                    for (auto found = waiting.find(nextDue); found != waiting.end();
                         found = waiting.find(nextDue)) {
                        for (auto& event : found->second) {
                            out.yield(std::move(event));
                        }
                        waiting.erase(found);
                        ++nextDue;
                    }
                    return true;
                });
        });
}

}  // namespace vorlo
