/*
 * Finds code bundles nested inside other bundles by walking many folder trees at once. Each round
 * takes a slice of waiting folders from every unfinished walk, lists them in parallel, then
 * applies the results on the calling thread in queue order. Listing touches no shared state; only
 * the apply step changes a walk's queue, budget and results. That split, with sorted listings,
 * keeps the outcome independent of thread timing.
 */
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <thread>

#include "core/Apps/InstalledCodeEvidence.hpp"
#include "core/Utilities/ConcurrentMap.hpp"
#include "core/Utilities/PathText.hpp"

namespace vorlo {

namespace {

constexpr int walkBudget = 20000;
constexpr std::size_t foldersPerPass = 128;

// `queue` is never shortened: `index` marks the next folder to list, and folders found later go to
// the end, which makes the walk breadth first.
struct NestedWalk {
    std::vector<std::string> queue;
    int budget = walkBudget;
    std::size_t index = 0;
    std::vector<std::string> result;
};

struct NestedWalkEntry {
    std::string url;
    bool descends = false;
    bool isOwnerCode = false;
};

// Holds its own copy of the folder path, because the queue it came from grows, and may reallocate,
// while results are applied.
struct Job {
    std::size_t walk;
    std::string folder;
    int budget;
};

bool contains(const std::vector<std::string>& list, const std::string& value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// Some file systems report no entry type, and lstat settles those. Symbolic links count as
// non-directories either way, so the walk does not follow a link it finds or loop through one.
NestedWalkEntry classify(const std::string& folder, const std::string& name, unsigned char type) {
    NestedWalkEntry entry{folder + "/" + name, false, false};
    bool isDirectory = type == DT_DIR;
    if (type == DT_UNKNOWN) {
        struct stat item {};
        isDirectory = ::lstat(entry.url.c_str(), &item) == 0 && S_ISDIR(item.st_mode);
    }
    if (!isDirectory) {
        return entry;
    }
    const std::string extension = PathText::asciiLowercased(PathText::pathExtension(name));
    // Folder names must match exactly, but extensions are compared in lower case: "A.dSYM" is
    // skipped through "dsym", while a folder named "headers" is still entered.
    if (contains(InstalledCodeEvidence::skippedFolderNames(), name) ||
        contains(InstalledCodeEvidence::skippedFolderExtensions(), extension)) {
        return entry;
    }
    entry.descends = true;
    entry.isOwnerCode = contains(InstalledCodeEvidence::ownerCodeExtensions(), extension);
    return entry;
}

// The folder's first `budget` visible entries in name order; nothing when it
// cannot be listed.
std::optional<std::vector<NestedWalkEntry>> list(const Job& job) {
    DIR* dir = ::opendir(job.folder.c_str());
    if (dir == nullptr) {
        return std::nullopt;
    }
    std::vector<std::pair<std::string, unsigned char>> names;
    while (const dirent* item = ::readdir(dir)) {
        if (item->d_name[0] != '.') {
            names.emplace_back(item->d_name, item->d_type);
        }
    }
    ::closedir(dir);
    // readdir promises no order, so the cut to the budget comes after the sort; otherwise the
    // entries kept could differ between runs.
    std::sort(names.begin(), names.end());
    if (names.size() > static_cast<std::size_t>(std::max(job.budget, 0))) {
        names.resize(static_cast<std::size_t>(std::max(job.budget, 0)));
    }
    std::vector<NestedWalkEntry> entries;
    entries.reserve(names.size());
    for (const auto& [name, type] : names) {
        entries.push_back(classify(job.folder, name, type));
    }
    return entries;
}

// The job's budget dates from the start of the round, so this is where the real limit applies.
// With 100 left and two folders of 80 entries, both are listed in full; the first leaves 20, and
// the 20th entry of the second ends the walk.
void take(NestedWalk& walk, const std::optional<std::vector<NestedWalkEntry>>& entries) {
    if (walk.budget <= 0) {
        return;
    }
    // Advances even when the folder could not be listed; otherwise the next round would pick the
    // same folder again without end.
    ++walk.index;
    if (!entries) {
        return;
    }
    for (const auto& entry : *entries) {
        if (--walk.budget == 0) {
            return;
        }
        if (entry.descends) {
            // A code bundle is recorded and also queued, so code nested inside it is found too.
            // The starting bundle is not in the result, as only listed entries get here.
            if (entry.isOwnerCode) {
                walk.result.push_back(entry.url);
            }
            walk.queue.push_back(entry.url);
        }
    }
}

}  // namespace

const std::vector<std::string>& InstalledCodeEvidence::ownerCodeExtensions() {
    static const std::vector<std::string> names = {"app", "appex", "xpc", "systemextension"};
    return names;
}

const std::vector<std::string>& InstalledCodeEvidence::skippedFolderExtensions() {
    static const std::vector<std::string> names = {"lproj", "nib",      "storyboardc", "dsym",
                                                   "momd",  "xcassets", "scnassets",   "car"};
    return names;
}

const std::vector<std::string>& InstalledCodeEvidence::skippedFolderNames() {
    static const std::vector<std::string> names = {
        "_CodeSignature", "Headers",     "PrivateHeaders", "Modules",
        "node_modules",   "__pycache__", "site-packages"};
    return names;
}

std::vector<std::vector<std::string>> InstalledCodeEvidence::nestedCodeBundleURLs(
    const std::vector<std::string>& bundles) {
    std::vector<NestedWalk> walks;
    for (const auto& bundle : bundles) {
        NestedWalk walk;
        walk.queue.push_back(bundle);
        walks.push_back(std::move(walk));
    }
    for (;;) {
        std::vector<Job> jobs;
        for (std::size_t w = 0; w < walks.size(); ++w) {
            const auto& walk = walks[w];
            // A walk drops out once its queue is used up or its budget is spent; the loop ends
            // when no walk gives a job.
            if (walk.index >= walk.queue.size() || walk.budget <= 0) {
                continue;
            }
            const std::size_t end = std::min(walk.queue.size(), walk.index + foldersPerPass);
            for (std::size_t i = walk.index; i < end; ++i) {
                jobs.push_back(Job{w, walk.queue[i], walk.budget});
            }
        }
        if (jobs.empty()) {
            break;
        }
        const auto results =
            ConcurrentMap::values(jobs, std::max(1u, std::thread::hardware_concurrency()), list);
        for (std::size_t i = 0; i < jobs.size(); ++i) {
            take(walks[jobs[i].walk], results[i]);
        }
    }
    std::vector<std::vector<std::string>> found;
    for (auto& walk : walks) {
        found.push_back(std::move(walk.result));
    }
    return found;
}

std::vector<std::string> InstalledCodeEvidence::nestedCodeBundleURLs(const std::string& bundle) {
    // One input gives exactly one list, so front() has an element even when nothing was found.
    return nestedCodeBundleURLs(std::vector<std::string>{bundle}).front();
}

}  // namespace vorlo
