/*
 * Builds the sample data that the map and screen tests share: single folders, groups whose bytes
 * are the sum of their folders, and one complete breakdown put together from both. The tests'
 * expected figures are worked out from these sizes, so a change here shifts them too.
 */
#pragma once

#include "core/StorageOverview/EverythingElseBreakdown.hpp"

namespace vorlo::testing {

inline constexpr std::int64_t GB = 1'000'000'000;

inline EverythingElseFolder folderOf(const std::string& path, std::int64_t bytes,
                                     EverythingElseGroup group) {
    return {path, bytes, bytes, group};
}

// A group entry with the given folders, finished.
inline EverythingElseGroupBreakdown groupOf(EverythingElseGroup group,
                                            std::vector<EverythingElseFolder> folders,
                                            bool finished = true) {
    EverythingElseGroupBreakdown entry;
    entry.group = group;
    for (const auto& f : folders) {
        entry.bytes += f.bytes;
    }
    entry.folders = std::move(folders);
    entry.isFinished = finished;
    return entry;
}

// 100 GB of everything else: Documents 30 GB in two folders, Developer 10 GB,
// the Trash 5 GB and macOS 20 GB.
inline EverythingElseBreakdown sampleBreakdown(bool complete) {
    using G = EverythingElseGroup;
    EverythingElseBreakdown b;
    b.everythingElseBytes = 100 * GB;
    b.groups[G::documents] = groupOf(G::documents, {folderOf("/h/Documents", 20 * GB, G::documents),
                                                    folderOf("/h/Desktop", 10 * GB, G::documents)});
    // Only Developer follows the flag. Its 10 GB are in the entry either way, so an unfinished
    // sample checks that code looks at isFinished and not just at bytes.
    b.groups[G::developer] =
        groupOf(G::developer, {folderOf("/h/Code", 10 * GB, G::developer)}, complete);
    b.trashBytes = 5 * GB;
    b.macOSBytes = 20 * GB;
    b.isComplete = complete;
    return b;
}

}  // namespace vorlo::testing
