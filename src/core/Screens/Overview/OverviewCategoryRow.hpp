#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "core/LargeFiles/LargeFileFilterSnapshot.hpp"
#include "core/Screens/Overview/OverviewLinkedRowState.hpp"
#include "core/Store/ScanStep.hpp"

namespace vorlo {

class VorloStore;
enum class OverviewCategoryPhase;
struct ScanRecord;

// One row of the Overview's "Scan results" card: the category's status line,
// and on the right its share and size, or the one control its phase wants.
struct OverviewCategoryRow {
    using TimePoint = std::chrono::system_clock::time_point;
    enum class Trailing { none, lock, scanButton, changeFilterButton, figures };

    OverviewCategory category = OverviewCategory::appCaches;
    OverviewCategoryPhase phase{};
    bool isRecorded = false;
    std::string name;
    std::string statusText;
    bool showsBadge = false;  // "Review first"
    Trailing trailing = Trailing::none;
    std::string shareText;
    std::string sizeText;
    // "total" when the status line quotes the safe part of the size, so the
    // two figures are told apart; empty otherwise.
    std::string sizeCaption;
    bool shimmers = false;
    // "Scanned 3h ago", or empty for no tooltip.
    std::string tooltip;
    OverviewLinkedRowState linkedState = OverviewLinkedRowState::normal;

    static OverviewCategoryRow make(VorloStore& store, OverviewCategory category,
                                    std::int64_t bytes, double share, TimePoint now,
                                    const LargeFileFilterSnapshot& filter,
                                    OverviewLinkedRowState linkedState);

    static std::string cacheDetail(std::int64_t safeBytes);
    static std::string recordedDetail(OverviewCategory category, const ScanRecord& record,
                                      const LargeFileFilterSnapshot& filter);

    // A click on the row: the access sheet while access is missing, else the
    // category's screen.
    static void open(VorloStore& store, OverviewCategory category);
    // The "Scan" button: the category's scan step, ahead of the others.
    static void scan(VorloStore& store, OverviewCategory category);
    // "Change filter".
    static void changeFilter(VorloStore& store);

    static constexpr std::chrono::seconds notOpenedSpan{7'776'000};
};

}  // namespace vorlo
