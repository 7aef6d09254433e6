#include <algorithm>
#include <limits>

#include "core/Protection/VirusScanner.hpp"
#include "core/Utilities/PathContainment.hpp"
#include "platform/Trash/Trash.hpp"

namespace vorlo {

namespace {

// The file is still the regular file that was detected: no link on its way
// and the same volume, number, size and modification date.
bool isUnchanged(const VirusScanner::Detection& detection) {
    if (PathContainment::resolved(detection.file) != detection.file) {
        return false;
    }
    const auto now = VirusScanner::FileSnapshot::of(detection.file);
    return now && *now == detection.snapshot;
}

}  // namespace

Expected<std::int64_t, VirusScanner::Failure> VirusScanner::moveToTrash(
    const Detection& detection) const {
    if (!isUnchanged(detection)) {
        return unexpected(Failure::changed());
    }
    Cancellation confirming;
    auto report = scan(detection.file, confirming);
    if (!report) {
        return unexpected(report.error());
    }
    const bool confirmed =
        std::any_of(report->detections.begin(), report->detections.end(), [&](const auto& found) {
            return found.file == detection.file && found.signature == detection.signature;
        });
    // The file may have changed while the confirming scan ran.
    if (!confirmed || !isUnchanged(detection)) {
        return unexpected(Failure::changed());
    }
    Trash& target = trash != nullptr ? *trash : Trash::live();
    auto moved = target.moveToTrash(detection.file);
    if (!moved) {
        return unexpected(Failure::platformError(moved.error().error));
    }
    constexpr auto largest = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    return static_cast<std::int64_t>(std::min(detection.snapshot.size, largest));
}

}  // namespace vorlo
