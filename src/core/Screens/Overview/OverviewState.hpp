#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/Deletion/TrashStore.hpp"
#include "core/Screens/Overview/OverviewDiskBar.hpp"
#include "core/Screens/Overview/OverviewLinkedRowState.hpp"
#include "core/Store/OverviewBreakdown.hpp"

namespace vorlo {

class VorloStore;

// The Overview page's frame: which sections it shows in which order, the disk
// segments its bar, list and map draw, the hover and selection that link a
// segment to the row with the same id, and the footnotes.
class OverviewState {
  public:
    using TimePoint = std::chrono::system_clock::time_point;

    enum class Section {
        scanHero,
        categoriesCard,
        storageMap,
        storageHero,
        storageAnalyzer,
        drives,
        restOfDiskCard,
        systemDataCard,
        footnotes,
    };

    struct FootnoteInputs {
        TrashAccess trashAccess = TrashAccess::measuring;
        std::int64_t trashBytes = 0;
        bool isScheduleEnabled = false;
        // The next scheduled clean as the registrar gives it for `now`.
        std::optional<TimePoint> dueDate;
    };

    static constexpr std::int64_t trashFootnoteBytes = 1'000'000'000;

    explicit OverviewState(bool storageFirst = false) : storageFirst_(storageFirst) {}

    bool storageFirst() const { return storageFirst_; }
    const std::optional<std::string>& highlightedID() const { return highlightedID_; }
    const std::optional<std::string>& selectedStorageID() const { return selectedStorageID_; }
    // The pointer over a bar or a bubble; none when it left.
    void setHighlightedID(std::optional<std::string> id) { highlightedID_ = std::move(id); }
    // A click on a list row or a bubble: selects it, or clears it when it was selected.
    void selectStorageSegment(const std::string& id);
    // Hovering outranks the selection.
    OverviewLinkedRowState linkedRowState(const std::string& id) const;
    // A segment the bubble map and list outline: selected or hovered.
    bool isSegmentMarked(const std::string& id) const;

    std::vector<Section> sections(const OverviewBreakdown& breakdown, bool hasFootnotes) const;

    // The five categories, everything else and free space, in that order.
    static std::vector<OverviewDiskBar::Segment> barSegments(const OverviewBreakdown& breakdown);
    // The segments with bytes: the storage list and map show only these.
    static std::vector<OverviewDiskBar::Segment> filledSegments(const OverviewBreakdown& breakdown);
    // 109 points for the largest segment, shrinking with the square root of
    // its share towards 72.
    static double bubbleDiameter(std::int64_t bytes, std::int64_t scale);
    static std::int64_t bubbleScale(const std::vector<OverviewDiskBar::Segment>& filled);

    static std::vector<std::string> footnoteLines(TimePoint now, const FootnoteInputs& inputs);

    // A category scan or a full scan runs or waits; the everything-else
    // measurement alone does not count.
    static bool isHeroScanning(const VorloStore& store);
    // The first six known apps' bundles, for the radar's tiles.
    static std::vector<std::string> heroAppPaths(const VorloStore& store);

  private:
    bool storageFirst_ = false;
    std::optional<std::string> highlightedID_;
    std::optional<std::string> selectedStorageID_;
};

}  // namespace vorlo
