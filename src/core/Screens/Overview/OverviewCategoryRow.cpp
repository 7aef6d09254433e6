/*
 * Builds one results row from the store and carries out its clicks. make() first fixes the phase,
 * the recorded flag and the record, then derives the status, control, badge, caption and tooltip
 * from them. Live totals feed a ready row, and the saved record feeds one that is not scanned but
 * has a recorded figure. open(), scan() and changeFilter() need no row and act on the store
 * directly.
 */
#include "core/Screens/Overview/OverviewCategoryRow.hpp"

#include <algorithm>

#include "core/Screens/Overview/OverviewCategoryStyle.hpp"
#include "core/Screens/Overview/OverviewLargeFilesLine.hpp"
#include "core/Store/VorloStore.hpp"
#include "core/Utilities/ByteFormatter.hpp"
#include "core/Utilities/CountedText.hpp"
#include "core/Utilities/RelativeDateText.hpp"
#include "platform/Bundle/Bundle.hpp"

namespace vorlo {

namespace {

std::string counted(const char* key, std::int64_t count) {
    return Bundle::localizedFormat(key, {std::to_string(count)});
}

std::string itemCount(std::int64_t count) {
    return countedText(count, "1 item", "%lld items", {std::to_string(count)});
}

std::string appCount(std::int64_t count) {
    return countedText(count, "1 app", "%lld apps", {std::to_string(count)});
}

// A count below 1 gets the sentence without a number. Live and recorded rows share this wording.
std::string leftoversDetail(std::int64_t count) {
    return count < 1 ? Bundle::localizedString("Nothing left behind") : itemCount(count);
}

std::string liveDetail(VorloStore& store, OverviewCategory category,
                       OverviewCategoryRow::TimePoint now, const LargeFileFilterSnapshot& filter) {
    switch (category) {
        case OverviewCategory::appCaches:
        case OverviewCategory::devTools:
            // A missing safe size counts as 0 here, which cacheDetail() words as "Nothing safe to
            // clean". recordedDetail() instead falls back to an item count.
            return OverviewCategoryRow::cacheDetail(store.safeCleanupBytes(category).value_or(0));
        case OverviewCategory::largeFiles:
            return OverviewLargeFilesLine::text(store.largeFilesTotals().count, filter);
        case OverviewCategory::apps: {
            const auto& apps = store.installedApps();
            // An app without a last-opened date is left out, as nothing shows how long it has been
            // unused. The span of 7,776,000 s is 90 days of 86,400 s, and the comparison is
            // strict, so an app opened exactly 90 days ago isn't counted.
            const auto notOpened = std::count_if(apps.begin(), apps.end(), [&](const auto& app) {
                return app.lastOpened && now - *app.lastOpened > OverviewCategoryRow::notOpenedSpan;
            });
            // Unused apps take precedence over the total: with 3 of 40 apps unused the line speaks
            // of the 3, and the 40 appears only when there are none.
            if (notOpened > 0) {
                return counted("%lld not opened in 90 days", notOpened);
            }
            return appCount(store.appsTotals().count);
        }
        case OverviewCategory::leftovers:
            break;
    }
    return leftoversDetail(store.leftoversTotals().count);
}

}  // namespace

std::string OverviewCategoryRow::cacheDetail(std::int64_t safeBytes) {
    if (safeBytes < 1) {
        return Bundle::localizedString("Nothing safe to clean");
    }
    return Bundle::localizedFormat("%@ safe to clean", {formatBytes(safeBytes)});
}

std::string OverviewCategoryRow::recordedDetail(OverviewCategory category, const ScanRecord& record,
                                                const LargeFileFilterSnapshot& filter) {
    switch (category) {
        case OverviewCategory::largeFiles:
            return OverviewLargeFilesLine::text(record.count, filter);
        case OverviewCategory::apps:
            return appCount(record.count);
        case OverviewCategory::leftovers:
            return leftoversDetail(record.count);
        case OverviewCategory::appCaches:
        case OverviewCategory::devTools:
            break;
    }
    // The two cache categories end here. A recorded safe size of 0 is still a value and reads
    // "Nothing safe to clean"; only a record without one shows its item count.
    return record.safeBytes ? cacheDetail(*record.safeBytes) : itemCount(record.count);
}

OverviewCategoryRow OverviewCategoryRow::make(VorloStore& store, OverviewCategory category,
                                              std::int64_t bytes, double share, TimePoint now,
                                              const LargeFileFilterSnapshot& filter,
                                              OverviewLinkedRowState linkedState) {
    using Phase = OverviewCategoryPhase;
    OverviewCategoryRow row;
    row.category = category;
    row.phase = store.overviewPhase(category);
    row.isRecorded = store.isShowingRecordedFigure(category);
    row.name = OverviewCategoryStyle::name(category);
    row.linkedState = linkedState;
    // One copy of the record serves the status, control, caption and tooltip, so these parts of a
    // row can't draw on different scans.
    const std::optional<ScanRecord> record = store.applicableRecord(category);

    switch (row.phase) {
        case Phase::needsAccess:
            row.statusText = Bundle::localizedString("Needs Full Disk Access");
            break;
        case Phase::scanning:
            // The apps scan has two texts: "Scanning…" while the installed apps are being listed,
            // then the measuring text when that has ended but the phase is still scanning.
            row.statusText = category == OverviewCategory::apps && !store.isScanningInstalledApps()
                                 ? Bundle::localizedString("Measuring each app and its files…")
                                 : Bundle::localizedString("Scanning…");
            break;
        case Phase::waiting:
            row.statusText = Bundle::localizedString("Up next");
            break;
        case Phase::ready:
            row.statusText = liveDetail(store, category, now, filter);
            break;
        case Phase::notScanned:
            // The record is dereferenced here, so its presence is tested along with the flag.
            row.statusText = record && row.isRecorded ? recordedDetail(category, *record, filter)
                                                      : Bundle::localizedString("Not scanned yet");
            break;
    }

    const bool showsFigure =
        row.phase == Phase::ready || row.phase == Phase::scanning || row.isRecorded;
    // Only a ready count or a recorded one can mark the large files as empty. During a scan the
    // flag stays false, so the row keeps its figures instead of offering the filter button on an
    // unfinished count.
    bool isEmptyLargeFiles = false;
    if (category == OverviewCategory::largeFiles) {
        if (row.phase == Phase::ready) {
            isEmptyLargeFiles = store.largeFilesTotals().count == 0;
        } else if (row.phase == Phase::notScanned && row.isRecorded) {
            isEmptyLargeFiles = record && record->count == 0;
        }
    }

    // The order matters: missing access wins even over a recorded figure. Waiting and not-scanned
    // rows give up their figures only when nothing is recorded. Everything else, scanning
    // included, shows figures, or the filter button when the large files came out empty.
    if (row.phase == Phase::needsAccess) {
        row.trailing = Trailing::lock;
    } else if (row.phase == Phase::waiting && !row.isRecorded) {
        row.trailing = Trailing::none;
    } else if (row.phase == Phase::notScanned && !row.isRecorded) {
        row.trailing = Trailing::scanButton;
    } else {
        row.trailing = isEmptyLargeFiles ? Trailing::changeFilterButton : Trailing::figures;
    }
    row.showsBadge = OverviewCategoryStyle::isReview(category) && showsFigure && !isEmptyLargeFiles;
    row.shareText = OverviewCategoryStyle::shareText(share);
    row.sizeText = formatStorageBytes(bytes);
    // The caption must follow the same source as the status line: the live safe size when ready,
    // the record's when not scanned. In the other phases the status quotes no safe size, so this
    // stays empty.
    std::optional<std::int64_t> quotedSafeBytes;
    if (category == OverviewCategory::appCaches || category == OverviewCategory::devTools) {
        if (row.phase == Phase::ready) {
            quotedSafeBytes = store.safeCleanupBytes(category);
        } else if (row.phase == Phase::notScanned && row.isRecorded && record) {
            quotedSafeBytes = record->safeBytes;
        }
    }
    // The threshold of 1 matches cacheDetail(), which quotes no size below it. With 2 GB safe out
    // of 5 GB, the status names the 2 GB and the 5 GB is captioned "total".
    if (row.trailing == Trailing::figures && quotedSafeBytes.value_or(0) >= 1) {
        row.sizeCaption = Bundle::localizedString("total");
    }
    row.shimmers = row.phase == Phase::scanning;
    // During a rescan the tooltip remains only while the row still shows its recorded figure.
    if ((row.phase == Phase::ready || row.isRecorded) && record) {
        row.tooltip =
            Bundle::localizedFormat("Scanned %@", {compactAgoText(record->completedAt, now)});
    }
    return row;
}

void OverviewCategoryRow::open(VorloStore& store, OverviewCategory category) {
    // The access check returns early, so a click on a locked row presents the sheet without going
    // on to choose a screen.
    if (store.overviewPhase(category) == OverviewCategoryPhase::needsAccess) {
        store.setLookDeeperPresented(true);
        return;
    }
    switch (category) {
        case OverviewCategory::appCaches:
        case OverviewCategory::devTools:
            store.openFromOverview(category);
            break;
        case OverviewCategory::largeFiles:
            store.setSelectedTab(VorloStore::Tab::largeFiles);
            break;
        case OverviewCategory::apps:
            // The section is set before the tab, so the uninstaller is already on the right
            // section when it is selected. The leftovers case keeps the same order.
            store.setUninstallSection(UninstallSection::installedApps);
            store.setSelectedTab(VorloStore::Tab::uninstaller);
            break;
        case OverviewCategory::leftovers:
            store.setUninstallSection(store.overviewLeftoversSection());
            store.setSelectedTab(VorloStore::Tab::uninstaller);
            break;
    }
}

void OverviewCategoryRow::scan(VorloStore& store, OverviewCategory category) {
    store.requestScan({step(category)});
}

void OverviewCategoryRow::changeFilter(VorloStore& store) {
    // This opens the same tab as a click on the large files row; the filter itself is left
    // unchanged here.
    store.setSelectedTab(VorloStore::Tab::largeFiles);
}

}  // namespace vorlo
