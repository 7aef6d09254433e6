#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/LargeFiles/LargeFileCategoryFilter.hpp"
#include "core/LargeFiles/LargeFileFilters.hpp"
#include "core/Safety/SelectAllTriState.hpp"
#include "core/Screens/Lists/FilterChip.hpp"
#include "core/Screens/Lists/OffMainListStep.hpp"
#include "core/Screens/Lists/SortOption.hpp"
#include "core/Screens/Shell/ScanWaitStatus.hpp"
#include "core/Store/VorloStore.hpp"

namespace vorlo {

class UserDefaults;

// One category chip of the Large Files tab.
struct LargeFileChip {
    std::string id;
    std::string title;
    std::string symbol;
    std::int64_t count = 0;
    FilterChipTier tier = FilterChipTier::neutral;
    bool isSelected = false;
    friend bool operator==(const LargeFileChip&, const LargeFileChip&) = default;
};

// The figure of the last large-file scan shown until a scan of this run of
// the app has finished: from the scan record of the current settings.
struct LargeFilesLastScan {
    struct Kind {
        LargeFileCategory category = LargeFileCategory::other;
        std::int64_t count = 0;
        friend bool operator==(const Kind&, const Kind&) = default;
    };
    std::int64_t count = 0;
    std::int64_t bytes = 0;
    std::chrono::system_clock::time_point scannedAt;
    std::vector<Kind> kinds;

    // At most eight skeleton rows stand for the rows of the last scan.
    std::size_t rowCount() const {
        return static_cast<std::size_t>(std::min<std::int64_t>(count, 8));
    }
    static const std::vector<int>& titleWidths();
    // "Last scan: 12 files, 3 GB, 2 days ago".
    std::string subtitle(std::chrono::system_clock::time_point now) const;
    // The capsule's title for the scan step's status.
    static std::string title(const ScanWaitStatus& status);
};

// What fills the area under the tab's controls.
enum class LargeFilesContent { results, emptyFilterState, placeholder, lastScanBanner, emptyState };

// The Large Files tab: what it shows and what its controls do, derived from
// the store, the window's search text and the stored settings on every read.
class LargeFilesState {
  public:
    static constexpr const char* sortKey = "sort.largeFiles";

    LargeFilesState(VorloStore& store, UserDefaults& defaults);

    // Given by the window.
    std::string searchQuery;
    bool duplicatesOnly = false;
    // Set by a view that refreshes on it: a list of `backgroundSortRows` rows
    // or more then takes a new sort off the main actor, and this runs on the
    // main actor once the new order is in. Until then the rows keep the order
    // they had; an order asked for rows or a sort replaced since is dropped.
    std::function<void()> onSortReady;
    std::size_t backgroundSortRows = 20'000;
    bool isSorting() const { return sortStep_.isPending(); }

    SortOption currentSort() const;
    void setSort(SortOption sort);
    LargeFileSizeThreshold sizeThreshold() const;
    LargeFileAgeThreshold ageThreshold() const;
    std::optional<LargeFileSizeThreshold> lowerSizeThreshold() const;
    // Each stores the threshold and asks for a large-files scan, even when
    // it did not change.
    void chooseSize(LargeFileSizeThreshold threshold);
    void chooseAge(LargeFileAgeThreshold threshold);
    void tryLowerThreshold();

    bool hasActiveQuery() const;
    std::string activeCategoryFilter() const;
    bool isDuplicatesFilterActive() const;
    bool isICloudFilterActive() const;
    std::vector<LargeFileCategoryFilter::Section> duplicateSections() const;
    std::vector<std::size_t> visibleIndices() const;
    std::vector<std::string> visibleIDs() const;
    std::vector<LargeFileChip> chips() const;

    void selectCategory(const std::string& id);
    void toggleSelectAll();
    void toggleSelection(const std::string& fileID);
    SelectAllTriState selectAllState() const;
    SelectAllTriState selectAllState(const std::vector<std::string>& visibleIDs) const;
    // The same, for the visible rows' positions in the store's list.
    SelectAllTriState selectAllStateAt(const std::vector<std::size_t>& visibleIndices) const;
    // Keeping one copy of each set can do something: a set matches the search.
    bool canKeepOneOfEach() const;
    void keepOneOfEach();
    void removeSelectedDownloads();

    bool isAwaitingFirstScan() const;
    ScanWaitStatus scanWaitStatus() const;
    std::optional<LargeFilesLastScan> lastScan() const;
    LargeFilesContent content() const;
    // The same, when the caller has the visible rows at hand already.
    LargeFilesContent content(bool hasVisibleRows) const;
    bool showsControls() const { return !isAwaitingFirstScan(); }
    bool showsCleaningOverlay() const;
    std::optional<std::string> lastScanLine(std::chrono::system_clock::time_point now) const;
    // The two lines under "Nothing here.".
    std::string emptyFilterDetail() const;
    // The label of the step-down button of the empty state, when there is one.
    std::optional<std::string> lowerThresholdButtonTitle() const;

  private:
    // The positions of all the store's rows in the order of `sort`; kept while
    // the rows and the sort stay the same, so a filter or a search only picks
    // from it.
    const std::vector<std::size_t>& sortedPositions(SortOption sort) const;
    void sortOffMainActor(SortOption sort) const;
    // Whether each of the store's rows matches the search text; kept while
    // the rows and the text stay the same, so the chips' counts and the list
    // share one pass.
    const std::vector<char>& searchMatches() const;
    // Whether each of the store's rows is a copy of a duplicate set that
    // matches the search text.
    std::vector<char> duplicateMembers() const;
    void requestScan();
    VorloStore& store_;
    UserDefaults& defaults_;
    struct SortedPositions {
        std::int64_t revision = -1;
        SortOption sort = SortOption::sizeDesc;
        std::vector<std::size_t> positions;
    };
    mutable SortedPositions sorted_;
    struct SearchMatches {
        std::int64_t revision = -1;
        std::string query;
        std::vector<char> matches;
    };
    mutable SearchMatches matches_;
    struct SortAsked {
        std::int64_t revision = -1;
        SortOption sort = SortOption::sizeDesc;
        friend bool operator==(const SortAsked&, const SortAsked&) = default;
    };
    // Last, so it is the first to go: it waits for a sort under way.
    mutable OffMainListStep<SortAsked, std::vector<std::size_t>> sortStep_;
};

}  // namespace vorlo
