#include "core/LastScan/LastScanPathSweep.hpp"

#include <algorithm>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/Safety/ProtectedLocations.hpp"
#include "core/Utilities/Executor.hpp"

namespace vorlo {

namespace {

// The part of `path` before its last step: the folder a check looks its item
// up in when the path is a plain one. Counting by it for other paths only
// reads a folder no check asks about.
std::string_view folderPart(std::string_view path) {
    while (path.size() > 1 && path.back() == '/') {
        path.remove_suffix(1);
    }
    const std::size_t slash = path.rfind('/');
    if (slash == std::string_view::npos) {
        return {};
    }
    return path.substr(0, slash == 0 ? 1 : slash);
}

// The folders that hold at least LastScanPathCheck::kLooksBeforeListing of
// `paths`, with the folders they resolve to (a check looks items up there
// too), each with an empty listing to read.
LastScanPathCheck::Listings foldersToRead(const std::vector<const std::string*>& paths,
                                          const std::string& home) {
    LastScanPathCheck::Listings folders;
    std::unordered_map<std::string_view, int> looks;
    // Paths of one folder mostly come one after another.
    std::string_view last;
    int* lastLooks = nullptr;
    for (const std::string* path : paths) {
        const std::string_view folder = folderPart(*path);
        if (folder.empty()) {
            continue;
        }
        if (lastLooks == nullptr || folder != last) {
            last = folder;
            lastLooks = &looks[last];
        }
        if (++*lastLooks == LastScanPathCheck::kLooksBeforeListing) {
            folders.try_emplace(std::string(last));
        }
    }
    std::vector<std::string> resolved;
    for (const auto& [folder, listing] : folders) {
        std::optional<std::string> readable = ProtectedLocations::readablePath(folder, home);
        if (readable && *readable != folder) {
            resolved.push_back(std::move(*readable));
        }
    }
    for (std::string& folder : resolved) {
        folders.try_emplace(std::move(folder));
    }
    return folders;
}

}  // namespace

void LastScanPathSweep::removeRows(LastScanSnapshot& snapshot, const std::string& home,
                                   const std::set<std::string>& excluded, const Drops& drops,
                                   std::size_t pathsPerTask) {
    // Every path, where it lies in the snapshot, in the order removeRows
    // asks: nothing is dropped yet, so every one is asked about.
    std::vector<const std::string*> paths;
    snapshot.removeRows([&paths](const std::string& path) {
        paths.push_back(&path);
        return false;
    });
    if (paths.size() <= pathsPerTask) {
        LastScanPathCheck check(home, excluded);
        snapshot.removeRows([&](const std::string& path) { return drops(check, path); });
        return;
    }
    LastScanPathCheck::Listings listings = foldersToRead(paths, home);
    {
        TaskGroup reading;
        for (auto& [folder, listing] : listings) {
            // Bound by name: clang 14 cannot capture a structured binding.
            reading.run(
                [&folder = folder, &listing = listing] { listing = FolderListing::read(folder); });
        }
        reading.wait();
    }
    std::vector<char> dropped(paths.size(), 0);
    {
        const std::size_t tasks =
            std::max<std::size_t>(1, std::min(Executor::shared().workerCount(),
                                              (paths.size() + pathsPerTask - 1) / pathsPerTask));
        const std::size_t share = (paths.size() + tasks - 1) / tasks;
        TaskGroup asking;
        for (std::size_t begin = 0; begin < paths.size(); begin += share) {
            const std::size_t end = std::min(paths.size(), begin + share);
            asking.run([&, begin, end] {
                LastScanPathCheck check(home, excluded);
                check.shareListings(listings);
                for (std::size_t at = begin; at < end; ++at) {
                    dropped[at] = drops(check, *paths[at]) ? 1 : 0;
                }
            });
        }
        asking.wait();
    }
    // The removal asks about the same strings in the same order, leaving out
    // those of rows already dropped (a project with its root). A path not
    // found so is asked about here.
    std::size_t next = 0;
    std::optional<LastScanPathCheck> late;
    snapshot.removeRows([&](const std::string& path) {
        while (next < paths.size() && paths[next] != &path) {
            ++next;
        }
        if (next < paths.size()) {
            return dropped[next++] != 0;
        }
        if (!late) {
            late.emplace(home, excluded);
            late->shareListings(listings);
        }
        return drops(*late, path);
    });
}

}  // namespace vorlo
