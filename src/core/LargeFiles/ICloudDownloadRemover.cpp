/*
 * Removes the local copies of iCloud files in three passes and reports the outcome. The first pass
 * drops repeated paths and keeps those the policy calls removable; the second looks for open
 * files, evaluates again and asks for eviction; the third reads the evicted files back until their
 * disk space is gone or the attempts run out. For an evicted file, the last reading decides
 * whether it is reported as removed. State reading, eviction, the open-file listing, the clock and
 * the pause are all functions handed to the constructor.
 */
#include "core/LargeFiles/ICloudDownloadRemover.hpp"

#include <condition_variable>
#include <mutex>
#include <set>

#include "core/Deletion/OpenFileCheck.hpp"
#include "core/Utilities/PathContainment.hpp"
#include "platform/Bundle/Bundle.hpp"
#include "platform/CloudItems/CloudItems.hpp"

namespace vorlo {

namespace {

bool interruptibleSleep(std::chrono::milliseconds interval, std::stop_token stop) {
    std::mutex lock;
    std::condition_variable_any wake;
    std::unique_lock guard(lock);
    // The predicate stays false, so a spurious wake-up goes back to waiting; the wait ends when
    // the interval is over or a stop is requested.
    return !wake.wait_for(guard, stop, interval, [] { return false; });
}

}  // namespace

std::string ICloudDownloadSkip::localizedReason() const {
    return Bundle::localizedString(reasonKey);
}

std::int64_t ICloudDownloadReport::bytesFreed() const {
    std::int64_t total = 0;
    for (const auto& removal : removed) {
        total += removal.bytesFreed;
    }
    return total;
}

ICloudDownloadRemover::ICloudDownloadRemover(std::string home)
    : ICloudDownloadRemover(
          std::move(home), ICloudDownloadState::read,
          [](const std::string& path, std::string& error) {
              return CloudItems::shared().evict(path, error);
          },
          OpenFileCheck::liveListing, [] { return std::chrono::system_clock::now(); }, 6,
          std::chrono::milliseconds(500)) {}

ICloudDownloadRemover::ICloudDownloadRemover(std::string home,
                                             ICloudDownloadPolicy::StateReader readState,
                                             Evict evict, ListOpenFiles listOpenFiles, Now now,
                                             int settleAttempts,
                                             std::chrono::milliseconds settleInterval, Sleep sleep)
    : home_(std::move(home)),
      readState_(std::move(readState)),
      evict_(std::move(evict)),
      listOpenFiles_(std::move(listOpenFiles)),
      now_(std::move(now)),
      settleAttempts_(settleAttempts),
      settleInterval_(settleInterval),
      sleep_(sleep ? std::move(sleep) : Sleep(interruptibleSleep)) {}

std::pair<ICloudDownloadDecision, std::optional<ICloudDownloadState>>
ICloudDownloadRemover::evaluate(const std::string& path) const {
    return ICloudDownloadPolicy::evaluate(path, home_, now_(), readState_);
}

ICloudDownloadReport ICloudDownloadRemover::removeDownloads(const std::vector<std::string>& paths,
                                                            std::stop_token stop) const {
    ICloudDownloadReport report;
    report.id = UUID::random();

    // Sorting the request.
    std::set<std::string> seen;
    std::vector<std::string> eligible;
    for (const auto& raw : paths) {
        const std::string path = PathContainment::standardized(raw);
        // Spellings that standardize to the same path are handled once; the repeat gets no entry
        // in the report.
        if (!seen.insert(path).second) {
            continue;
        }
        // Paths not reached before a stop are listed neither as removed nor as skipped.
        if (stop.stop_requested()) {
            break;
        }
        const auto [decision, state] = evaluate(path);
        if (decision == ICloudDownloadDecision::removable) {
            eligible.push_back(path);
        } else {
            report.skipped.push_back({path, skipReasonKey(decision)});
        }
    }

    // Acting on the eligible files.
    struct Evicted {
        std::string path;
        std::int64_t before = 0;
        std::optional<std::int64_t> after;
    };
    std::vector<Evicted> evicted;
    if (!eligible.empty()) {
        // One listing serves the whole batch. If it cannot be had, the eligible files are skipped,
        // since there is no telling which are in use.
        const std::optional<std::string> listing = listOpenFiles_();
        for (const auto& path : eligible) {
            if (stop.stop_requested()) {
                break;
            }
            if (!listing) {
                report.skipped.push_back({path, kCannotCheckOpenFiles});
                continue;
            }
            const auto spellings = OpenFileCheck::spellings(path);
            if (!OpenFileCheck::holders(*listing, {spellings.begin(), spellings.end()}).empty()) {
                report.skipped.push_back({path, kFileIsOpen});
                continue;
            }
            // The file may have changed since the first pass, so it is evaluated again right
            // before eviction; this reading also supplies the size that the read-back is compared
            // with.
            const auto [decision, state] = evaluate(path);
            if (decision != ICloudDownloadDecision::removable) {
                report.skipped.push_back({path, skipReasonKey(decision)});
                continue;
            }
            std::string error;
            if (!evict_(path, error)) {
                report.skipped.push_back({path, kEvictionFailed});
                continue;
            }
            evicted.push_back({path, state ? state->allocatedBytes : 0, std::nullopt});
        }
    }

    // Settling: read the evicted files back until their local copies are gone.
    for (int attempt = 1; !evicted.empty(); ++attempt) {
        bool pending = false;
        for (auto& item : evicted) {
            auto state = readState_(item.path);
            // An item that can no longer be found has no size and is not waited for.
            item.after = state ? std::optional<std::int64_t>(state->allocatedBytes) : std::nullopt;
            pending = pending || (item.after && *item.after != 0);
        }
        if (!pending || attempt >= settleAttempts_) {
            break;
        }
        sleep_(settleInterval_, stop);
    }

    for (const auto& item : evicted) {
        // A copy still on disk after the last read-back was not given up, even
        // though the system accepted the request: report it as failed.
        if (item.after && *item.after > 0 && *item.after >= item.before) {
            report.skipped.push_back({item.path, kEvictionFailed});
            continue;
        }
        // With 4,096 bytes before, 0 after frees 4,096 and 1,024 after frees 3,072, while 4,096
        // after was skipped above. An item without a last reading counts as removed with 0 bytes
        // freed.
        std::int64_t freed = item.after ? item.before - *item.after : 0;
        report.removed.push_back({item.path, freed < 0 ? 0 : freed});
    }
    report.date = now_();
    return report;
}

}  // namespace vorlo
