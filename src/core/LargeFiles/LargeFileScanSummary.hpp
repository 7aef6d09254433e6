#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/LargeFiles/LargeFile.hpp"

namespace vorlo {

// What a large-file scan saw besides its rows: the floor, the roots it
// checked or could not read, the files that live only in cloud storage (per
// provider) and the media libraries it measured and left alone.
struct LargeFileScanSummary {
    struct UnreadableRoot {
        std::string path;  // the root as the walk list gave it
        std::string reason;
        std::string name() const { return rootName(path); }
        friend bool operator==(const UnreadableRoot&, const UnreadableRoot&) = default;
    };

    // Whose storage holds a cloud-only file.
    struct CloudProvider {
        enum class Case { iCloudDrive, oneDrive, dropbox, googleDrive, box, other, unknown };
        Case kind = Case::unknown;
        std::string otherName;  // `other` only

        static CloudProvider of(Case kind) { return {kind, {}}; }
        static CloudProvider other(std::string name) { return {Case::other, std::move(name)}; }

        std::string displayName() const;
        int sortRank() const;
        friend bool operator==(const CloudProvider&, const CloudProvider&) = default;

        // The storage folder under "~/Library/CloudStorage" names the provider;
        // elsewhere an iCloud item is iCloud Drive, anything else unknown.
        static CloudProvider provider(const std::string& path, bool isUbiquitous,
                                      const std::string& home);
    };

    struct CloudGroup {
        CloudProvider provider;
        int count = 0;
        std::int64_t bytes = 0;
        friend bool operator==(const CloudGroup&, const CloudGroup&) = default;
    };

    struct SkippedLibrary {
        std::string path;
        std::int64_t bytes = 0;
        // The library extensions the walk measures and does not enter.
        static const std::set<std::string, std::less<>>& extensions();
        friend bool operator==(const SkippedLibrary&, const SkippedLibrary&) = default;
    };

    LargeFileScanSummary() = default;
    explicit LargeFileScanSummary(std::int64_t minBytes) : minBytes(minBytes) {}

    std::int64_t minBytes = 0;
    std::vector<std::string> checkedRoots;
    std::vector<UnreadableRoot> unreadableRoots;
    // Ordered by the providers' rank; equal ranks keep their first-added order.
    std::vector<CloudGroup> cloudOnly;
    std::vector<SkippedLibrary> skippedLibraries;

    int cloudOnlyCount() const;
    void addCloudOnly(const CloudProvider& provider, std::int64_t bytes);

    // "iCloud Drive" for the iCloud Drive folder, else the last component.
    static std::string rootName(const std::string& path);

    friend bool operator==(const LargeFileScanSummary&, const LargeFileScanSummary&) = default;
};

// One event of a large-file scan: a row, final when sent, or the summary that
// ends a scan that was not cancelled.
struct LargeFileScanEvent {
    std::variant<LargeFile, LargeFileScanSummary> value;

    const LargeFile* file() const { return std::get_if<LargeFile>(&value); }
    const LargeFileScanSummary* finished() const {
        return std::get_if<LargeFileScanSummary>(&value);
    }
};

}  // namespace vorlo
