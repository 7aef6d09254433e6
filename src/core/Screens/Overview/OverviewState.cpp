/*
 * Derives what the Overview shows from a disk breakdown, the store and two pieces of its own
 * state, the highlighted and the selected segment. Segments and rows are tied together by string
 * id, so the ids given to the bar's segments must match those the rows ask about. The bar's full
 * segment list is the base for the filled one, whose largest entry sets the scale for the bubbles.
 * The rest turns store and schedule figures into sections, footnotes and app paths.
 */
#include "core/Screens/Overview/OverviewState.hpp"

#include <cmath>
#include <ctime>

#include "core/Screens/Overview/OverviewCategoryStyle.hpp"
#include "core/Store/VorloStore.hpp"
#include "core/Utilities/ByteFormatter.hpp"
#include "core/Utilities/RelativeDateText.hpp"
#include "platform/Bundle/Bundle.hpp"

namespace vorlo {

namespace {

std::string tr(const char* text) {
    return Bundle::localizedString(text);
}

// The time of day in the short style ("3:05 PM").
std::string shortTime(OverviewState::TimePoint date) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(date);
    std::tm parts{};
    localtime_r(&seconds, &parts);
    char minutes[16];
    std::strftime(minutes, sizeof minutes, ":%M %p", &parts);
    // Hours 0 and 12 both read as 12, and 15:05 gives "3:05 PM". The hour is written by hand to
    // avoid a leading zero.
    const int hour = parts.tm_hour % 12 == 0 ? 12 : parts.tm_hour % 12;
    return std::to_string(hour) + minutes;
}

constexpr std::size_t radarAppCount = 6;

}  // namespace

void OverviewState::selectStorageSegment(const std::string& id) {
    // Selecting the selected segment again clears the selection.
    if (selectedStorageID_ == id) {
        selectedStorageID_.reset();
    } else {
        selectedStorageID_ = id;
    }
}

OverviewLinkedRowState OverviewState::linkedRowState(const std::string& id) const {
    // A highlight takes precedence over the selection, so rows follow one id at a time. With
    // neither set, no id matches and the row stays normal.
    const auto& active = highlightedID_ ? highlightedID_ : selectedStorageID_;
    return active == id ? OverviewLinkedRowState::emphasized : OverviewLinkedRowState::normal;
}

bool OverviewState::isSegmentMarked(const std::string& id) const {
    // Unlike the rows, segments heed both ids, so two can be marked at once.
    return highlightedID_ == id || selectedStorageID_ == id;
}

std::vector<OverviewState::Section> OverviewState::sections(const OverviewBreakdown& breakdown,
                                                            bool hasFootnotes) const {
    std::vector<Section> result;
    if (storageFirst_) {
        result = {Section::storageAnalyzer, Section::categoriesCard};
    } else {
        result = {Section::scanHero, Section::categoriesCard, Section::storageMap,
                  Section::storageHero};
    }
    result.push_back(Section::drives);
    // Without a disk size the two cards about the rest of the disk are left out, while the drives
    // stay.
    if (breakdown.totalBytes >= 1) {
        result.push_back(Section::restOfDiskCard);
        result.push_back(Section::systemDataCard);
    }
    if (hasFootnotes) {
        result.push_back(Section::footnotes);
    }
    return result;
}

std::vector<OverviewDiskBar::Segment> OverviewState::barSegments(
    const OverviewBreakdown& breakdown) {
    std::vector<OverviewDiskBar::Segment> segments;
    // Categories without bytes are kept in this list, which therefore has the same segments in the
    // same order for any breakdown.
    for (OverviewCategory category : allOverviewCategories()) {
        segments.push_back({std::string(rawValue(category)), OverviewCategoryStyle::name(category),
                            breakdown.bytes(category), OverviewCategoryStyle::color(category)});
    }
    // Sorted bytes above the used ones would make this negative, so it is cut to 0.
    const std::int64_t rest = breakdown.usedBytes - breakdown.sortedBytes();
    segments.push_back(
        {"everythingElse", tr("Everything else"), rest < 1 ? 0 : rest, "everythingElse"});
    // The blocks kept back are part of the disk the figures are shares of, so
    // the bar gives them their room too.
    segments.push_back(
        {"reserved", tr("Reserved by the file system"), breakdown.reservedBytes, "reserved"});
    segments.push_back({"free", tr("Free"), breakdown.freeBytes, "freeSpace"});
    return segments;
}

std::vector<OverviewDiskBar::Segment> OverviewState::filledSegments(
    const OverviewBreakdown& breakdown) {
    std::vector<OverviewDiskBar::Segment> filled;
    for (auto& segment : barSegments(breakdown)) {
        if (segment.bytes > 0) {
            filled.push_back(std::move(segment));
        }
    }
    return filled;
}

double OverviewState::bubbleDiameter(std::int64_t bytes, std::int64_t scale) {
    const double ratio = scale > 0 ? static_cast<double>(bytes) / static_cast<double>(scale) : 0;
    // The square root softens the differences: a segment equal to the scale gets 109, a quarter of
    // it 90.5, and an empty one 72, the smallest diameter.
    return std::sqrt(std::max(0.0, ratio)) * 37 + 72;
}

std::int64_t OverviewState::bubbleScale(const std::vector<OverviewDiskBar::Segment>& filled) {
    std::int64_t scale = 0;
    for (const auto& segment : filled) {
        scale = std::max(scale, segment.bytes);
    }
    // An empty list gives 1, so the scale is still fit to divide by.
    return filled.empty() ? 1 : scale;
}

std::vector<std::string> OverviewState::footnoteLines(TimePoint now, const FootnoteInputs& inputs) {
    std::vector<std::string> lines;
    if (inputs.trashAccess == TrashAccess::readable && inputs.trashBytes >= trashFootnoteBytes) {
        lines.push_back(formatBytes(inputs.trashBytes) +
                        tr(" of the used space is already in the Trash, including iCloud Drive. "
                           "Emptying it in Finder frees it."));
    }
    if (inputs.isScheduleEnabled) {
        // A missing or past due date counts as now, so the line never names a time gone by.
        TimePoint next = inputs.dueDate.value_or(now);
        if (next < now) {
            next = now;
        }
        lines.push_back(tr("Next scheduled clean: ") + relativeDateText(next, now) + tr(" at ") +
                        shortTime(next));
    }
    return lines;
}

bool OverviewState::isHeroScanning(const VorloStore& store) {
    return store.scanQueue().isRunningCategoryScan() || store.isScanningAll();
}

std::vector<std::string> OverviewState::heroAppPaths(const VorloStore& store) {
    std::vector<std::string> paths;
    for (const auto& app : store.installedApps()) {
        // Stops at the limit, taking the first apps in the store's own order; fewer apps give a
        // shorter list.
        if (paths.size() == radarAppCount) {
            break;
        }
        paths.push_back(app.bundleURL);
    }
    return paths;
}

}  // namespace vorlo
