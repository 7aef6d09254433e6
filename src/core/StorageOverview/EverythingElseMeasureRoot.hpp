#pragma once

#include <set>
#include <string>

#include "core/StorageOverview/EverythingElseGroup.hpp"

namespace vorlo {

// One folder the everything-else walk measures, the group its bytes belong
// to, how it is measured, and whether it stays unread for lack of access.
struct EverythingElseMeasureRoot {
    struct Kind {
        enum class Case {
            // Each immediate subfolder, plus the loose files and links directly in it.
            children,
            // The folder as one block.
            whole,
            // Only the hidden immediate subfolders (apart from the ignored ones).
            hiddenChildren,
            // Each immediate subfolder whose lower-cased name is not in `names`.
            childrenExcept,
        };
        Case value = Case::children;
        // Lower-case names, for `childrenExcept`.
        std::set<std::string> names;

        static Kind children() { return {Case::children, {}}; }
        static Kind whole() { return {Case::whole, {}}; }
        static Kind hiddenChildren() { return {Case::hiddenChildren, {}}; }
        static Kind childrenExcept(std::set<std::string> lowerCaseNames) {
            return {Case::childrenExcept, std::move(lowerCaseNames)};
        }
        friend auto operator<=>(const Kind&, const Kind&) = default;
    };

    EverythingElseGroup group = EverythingElseGroup::otherApps;
    std::string url;
    Kind kind;
    bool isLockedWithoutAccess = false;

    // The normalized path the breakdown claims the root under.
    std::string path() const;

    friend auto operator<=>(const EverythingElseMeasureRoot&,
                            const EverythingElseMeasureRoot&) = default;
};

}  // namespace vorlo
