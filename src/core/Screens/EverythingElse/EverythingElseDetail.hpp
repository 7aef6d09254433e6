#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/StorageOverview/EverythingElseBreakdown.hpp"
#include "core/StorageOverview/EverythingElseFolderHint.hpp"
#include "core/StorageOverview/EverythingElseItem.hpp"

namespace vorlo {

// The panel a clicked group or row of the everything-else map opens: what it
// is, its size, why the app leaves it alone, and what the user can do.
// Nothing here removes anything.
struct EverythingElseDetail {
    enum class Actions { none, openTrash, smallerList, folder };
    struct SmallerRow {
        std::string path;
        std::string name;
        std::string sizeText;
        std::string tooltip;
    };

    std::string title;
    std::int64_t bytes = 0;
    std::string sizeText;
    EverythingElseBucket bucket = EverythingElseBucket::managedInApps;
    std::string bucketName;
    std::string bucketExplanation;
    std::string bucketColor;
    // The group's name, shown only for a row named otherwise.
    std::optional<std::string> badge;
    std::string badgeTooltip;
    std::string note;
    Actions actions = Actions::none;
    // A folder row: its path and why it is not cleaned.
    std::string folderPath;
    std::string whyNotCleanable;
    // A folder row whose hint offers an action: the action and its button title.
    std::optional<EverythingElseFolderHint::Action> hintAction;
    std::string hintActionTitle;
    // A smaller row: the first six of its biggest folders, and "and 3 more".
    std::vector<SmallerRow> smallerRows;
    std::string moreLine;

    static constexpr std::size_t smallerRowsShown = 6;

    // `hint`: the store's advice for a folder row (none for other rows).
    static EverythingElseDetail make(const EverythingElseBreakdown& breakdown,
                                     EverythingElseGroup group,
                                     const std::optional<EverythingElseItem>& item,
                                     const std::optional<EverythingElseFolderHint>& hint = {});
};

}  // namespace vorlo
