#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/StorageOverview/LocalSnapshots.hpp"

// Lists and deletes Time Machine local snapshots through the backup tool
// ("/usr/bin/tmutil", from the locations table). Where the tool is missing,
// the listing gives nothing and the caller keeps what it had.
namespace vorlo::LocalSnapshotReader {

// A time zone as the stamps are read in: the local zone, or a fixed offset
// east of UTC.
struct TimeZone {
    std::optional<std::chrono::seconds> fixedOffset;
    static TimeZone current() { return {}; }
};

// Whether the backup tool is there to ask (an executable file).
bool toolExists();
// Blocks (call it off the main actor). Nothing when the tool failed to start,
// timed out (10 s) or ended with another status than 0.
std::optional<LocalSnapshots> read();
LocalSnapshots parse(std::string_view output, const TimeZone& zone);
std::optional<std::chrono::system_clock::time_point> date(std::string_view stamp,
                                                          const TimeZone& zone);
// One tool run per stamp, one after another; outcomes are not reported.
void deleteStamps(const std::vector<std::string>& stamps);

}  // namespace vorlo::LocalSnapshotReader
