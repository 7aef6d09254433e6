#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "core/LargeFiles/ICloudDownloadPolicy.hpp"
#include "platform/UUID/UUID.hpp"

namespace vorlo {

struct ICloudDownloadRemoval {
    std::string path;  // standardized
    std::int64_t bytesFreed = 0;
    friend bool operator==(const ICloudDownloadRemoval&, const ICloudDownloadRemoval&) = default;
};

struct ICloudDownloadSkip {
    std::string path;  // standardized
    std::string reasonKey;
    // The translation of the key, the key itself when there is none.
    std::string localizedReason() const;
    friend bool operator==(const ICloudDownloadSkip&, const ICloudDownloadSkip&) = default;
};

// The outcome of one remove-download run.
struct ICloudDownloadReport {
    UUID id;
    std::chrono::system_clock::time_point date;
    std::vector<ICloudDownloadRemoval> removed;  // request order
    std::vector<ICloudDownloadSkip> skipped;
    std::int64_t bytesFreed() const;
};

// Frees disk space by letting iCloud Drive files give up their local copy
// while they stay in iCloud. Moves nothing to the Trash. Every file passes
// the download policy twice and an open-file check before it is evicted, and
// counts as removed only once its local copy is seen gone.
class ICloudDownloadRemover {
  public:
    using Evict = std::function<bool(const std::string& path, std::string& error)>;
    using ListOpenFiles = std::function<std::optional<std::string>()>;
    using Now = std::function<std::chrono::system_clock::time_point()>;
    // Waits the interval; returns early (false) when the stop was requested.
    using Sleep = std::function<bool(std::chrono::milliseconds, std::stop_token)>;

    static inline const char* kCannotCheckOpenFiles =
        "Glimbrook couldn't check whether an app has this file open.";
    static inline const char* kFileIsOpen =
        "This file is open in an app. Quit the app, then try again.";
    static inline const char* kEvictionFailed =
        "macOS couldn't remove this file's copy on this Mac.";

    // The live effects: the platform's state reader and eviction, the
    // open-file listing, the clock, 6 read-backs 0.5 s apart.
    explicit ICloudDownloadRemover(std::string home);
    ICloudDownloadRemover(std::string home, ICloudDownloadPolicy::StateReader readState,
                          Evict evict, ListOpenFiles listOpenFiles, Now now, int settleAttempts,
                          std::chrono::milliseconds settleInterval, Sleep sleep = {});

    // Every distinct file given ends as removed or skipped, except those not
    // reached when `stop` is requested. Blocks; call off the main actor.
    ICloudDownloadReport removeDownloads(const std::vector<std::string>& paths,
                                         std::stop_token stop = {}) const;

  private:
    std::pair<ICloudDownloadDecision, std::optional<ICloudDownloadState>> evaluate(
        const std::string& path) const;

    std::string home_;
    ICloudDownloadPolicy::StateReader readState_;
    Evict evict_;
    ListOpenFiles listOpenFiles_;
    Now now_;
    int settleAttempts_ = 6;
    std::chrono::milliseconds settleInterval_{500};
    Sleep sleep_;
};

}  // namespace vorlo
