#pragma once

#include <chrono>
#include <functional>
#include <set>
#include <stop_token>
#include <string>

namespace vorlo {
class UserDefaults;
}

namespace vorlo::OrphanLeftoverScanPolicy {

// Whether a leftover has been left alone since a cut-off.
struct ContentAge {
    enum class Kind {
        // Nothing that counts changed since the cut-off; `date` is the newest
        // modification found.
        untouchedSince,
        // Something that counts changed at or after the cut-off.
        recent,
        // Unreadable, too large, cancelled, interrupted, or no usable date.
        unknown,
    };
    Kind kind = Kind::unknown;
    std::chrono::system_clock::time_point date{};

    static ContentAge untouchedSince(std::chrono::system_clock::time_point date) {
        return {Kind::untouchedSince, date};
    }
    static ContentAge recent() { return {Kind::recent, {}}; }
    static ContentAge unknown() { return {Kind::unknown, {}}; }

    friend bool operator==(const ContentAge& a, const ContentAge& b) {
        return a.kind == b.kind && (a.kind != Kind::untouchedSince || a.date == b.date);
    }
};

// ".DS_Store" and ".com.apple.containermanagerd.metadata.plist": their writing
// never makes their folder count as changed.
const std::set<std::string>& contentAgeIgnoredNames();

// The staleness threshold in days, never below 30: 30 when the setting is
// absent or off, else the larger of the setting's days (read by
// `settingDays`, the developer-tools threshold) and 30.
int effectiveStaleDays(const UserDefaults& userDefaults,
                       const std::function<int(const UserDefaults&)>& settingDays);
// `now` moved back by that many whole days.
std::chrono::system_clock::time_point staleCutoff(int days,
                                                  std::chrono::system_clock::time_point now);

// Walks the item (links not followed, hidden entries and package insides
// included; metadata only) and answers at the first recent file. At most
// `entryLimit` entries are examined; more, an unreadable entry or folder, a
// missing date or a stop request answers `unknown`.
ContentAge contentAge(const std::string& path, std::chrono::system_clock::time_point cutoff,
                      long long entryLimit, std::stop_token stop = {});

}  // namespace vorlo::OrphanLeftoverScanPolicy
