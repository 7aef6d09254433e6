/*
 * Turns the state of the snapshot store into one row: a detail line and at most one control. The
 * detail comes from the removal outcome if there is one, else from the last reading, and days are
 * named relative to the given time in the local time zone. The control is chosen separately from
 * the detail, so a count and an outcome can each appear beside either button. The store is only
 * read here; removing is left to the caller.
 */
#include "core/Screens/Overview/OverviewSnapshotRow.hpp"

#include <ctime>

#include "core/StorageOverview/LocalSnapshotStore.hpp"
#include "core/Utilities/ByteFormatter.hpp"
#include "core/Utilities/CalendarArithmetic.hpp"
#include "platform/Bundle/Bundle.hpp"

namespace vorlo {

namespace {

std::tm localParts(OverviewSnapshotRow::TimePoint date) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(date);
    std::tm parts{};
    localtime_r(&seconds, &parts);
    return parts;
}

// Compares the year as well as the day of the year, so the same date in two years doesn't match.
bool sameDay(const std::tm& a, const std::tm& b) {
    return a.tm_year == b.tm_year && a.tm_yday == b.tm_yday;
}

std::string outcomeLine(const SnapshotRemovalOutcome& outcome) {
    using Kind = SnapshotRemovalOutcome::Kind;
    switch (outcome.kind) {
        case Kind::removed: {
            std::string line =
                outcome.count == 1
                    ? Bundle::localizedString("Removed 1")
                    : Bundle::localizedFormat("Removed %lld", {std::to_string(outcome.count)});
            // The freed amount is optional, and without it the line goes straight on to what was
            // kept: "Removed 3, kept the newest".
            if (outcome.freedBytes) {
                line +=
                    Bundle::localizedFormat(" and freed %@", {formatBytes(*outcome.freedBytes)});
            }
            return line + Bundle::localizedString(", kept the newest");
        }
        case Kind::someLeft:
            return Bundle::localizedFormat(
                "Removed %lld, but %lld couldn't be removed",
                {std::to_string(outcome.count), std::to_string(outcome.left)});
        case Kind::noneRemoved:
            return Bundle::localizedString(
                "These couldn't be removed. Try again, or use Disk Utility.");
        // Leaves the switch for the shared line below, which claims neither success nor failure.
        case Kind::unverified:
            break;
    }
    return Bundle::localizedString("Couldn't check what was removed. Try again in a moment.");
}

}  // namespace

std::string OverviewSnapshotRow::dayText(TimePoint date, TimePoint now) {
    const std::tm day = localParts(date);
    if (sameDay(day, localParts(now))) {
        return Bundle::localizedString("today");
    }
    // Goes by calendar day, not by 24 hours: a snapshot from 23:50 seen at 00:10 is from
    // yesterday, though only 20 minutes old. If the day can't be worked out, the month and day are
    // used.
    if (auto yesterday = CalendarArithmetic::addingDays(now, -1);
        yesterday && sameDay(day, localParts(*yesterday))) {
        return Bundle::localizedString("yesterday");
    }
    char month[16];
    std::strftime(month, sizeof month, "%b", &day);
    // The day number is added by hand so that it has no padding, as in "Mar 5".
    return std::string(month) + " " + std::to_string(day.tm_mday);
}

std::string OverviewSnapshotRow::confirmationTitle(std::int64_t count) {
    return count == 1 ? Bundle::localizedString("Remove 1 Time Machine snapshot?")
                      : Bundle::localizedFormat("Remove %lld Time Machine snapshots?",
                                                {std::to_string(count)});
}

const std::string& OverviewSnapshotRow::info() {
    // Localized once, on the first call, and kept, so the returned reference stays valid for later
    // callers.
    static const std::string text = Bundle::localizedString(
        "Time Machine saves a snapshot every hour so you can get files back without your "
        "backup disk. Old ones keep deleted files around and count as System Data. Remove "
        "keeps the newest and the one from your last backup, which Time Machine may still "
        "need.");
    return text;
}

OverviewSnapshotRow OverviewSnapshotRow::make(const LocalSnapshotStore& store, TimePoint now) {
    OverviewSnapshotRow row;
    // The other fields are filled in even when the row is not to be shown.
    row.shown = store.isAvailable();
    const auto& snapshots = store.snapshots();
    if (snapshots) {
        row.removable = snapshots->removable();
    }
    row.isRemoving = store.isRemoving();
    row.removeTitle =
        row.isRemoving ? Bundle::localizedString("Removing...") : Bundle::localizedString("Remove");
    const std::optional<SnapshotRemovalOutcome> outcome = store.currentRemovalOutcome();
    // The order matters: an outcome hides the counts, a missing reading is handled before anything
    // is dereferenced, and the count of 0 is ruled out before the oldest snapshot's date is used.
    if (outcome) {
        row.detail = outcomeLine(*outcome);
    } else if (!snapshots) {
        row.detail = store.hasTriedReading() ? Bundle::localizedString("Couldn't check right now")
                                             : Bundle::localizedString("Checking...");
    } else if (snapshots->count() == 0) {
        row.detail = Bundle::localizedString("None on this Mac right now");
    } else if (snapshots->count() == 1) {
        row.detail = Bundle::localizedFormat("1 on this Mac, from %@, kept for the next backup",
                                             {dayText(*snapshots->oldest(), now)});
    } else {
        row.detail = Bundle::localizedFormat(
            "%lld on this Mac, the oldest from %@",
            {std::to_string(snapshots->count()), dayText(*snapshots->oldest(), now)});
    }
    using Kind = SnapshotRemovalOutcome::Kind;
    bool showsDiskUtility = false;
    // After a removal that left something behind, Disk Utility is on offer whatever the snapshots'
    // age. Otherwise it depends on the newest one being old, which needs a reading.
    if (outcome && (outcome->kind == Kind::someLeft || outcome->kind == Kind::noneRemoved)) {
        showsDiskUtility = true;
    } else if (snapshots) {
        showsDiskUtility = snapshots->newestIsOld(now);
    }
    // Removing comes first: while it runs the button stays, even with an empty list, to carry the
    // "Removing..." title. Disk Utility gets the place only when there is nothing to remove.
    if (!row.removable.empty() || row.isRemoving) {
        row.trailing = Trailing::removeButton;
    } else if (showsDiskUtility) {
        row.trailing = Trailing::openDiskUtility;
    }
    return row;
}

}  // namespace vorlo
