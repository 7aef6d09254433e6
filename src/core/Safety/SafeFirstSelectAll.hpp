#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/Safety/SafetyFilter.hpp"
#include "core/Safety/SelectAllTriState.hpp"

namespace vorlo {

namespace SafeFirstSelectAllTexts {
// "Select All Safe" in safe-first mode until everything is selected, else "Select All".
std::string title(bool safeFirstUntilAllSelected);
// "<Also select|Select> <count> Check First items (<size>)".
std::string checkFirstLinkTitle(bool hasSafeEntries, std::int64_t count, std::int64_t bytes);
}  // namespace SafeFirstSelectAllTexts

// The model behind a list's select-all control. When a list shows every level
// and mixes safe rows with Check First rows, one click selects only the safe
// rows; a separate link then offers the Check First rows. Otherwise it is an
// ordinary select-all. A pure value: the screen applies the changes it gives.
template <typename Key>
struct SafeFirstSelectAll {
    struct Entry {
        Key key;
        bool isSafe = false;  // the row's level is safe; anything else counts as Check First
        bool isSelected = false;
        std::int64_t bytes = 0;
    };

    // The effect of one click.
    struct Change {
        std::vector<Key> select;
        std::vector<Key> deselect;
        friend bool operator==(const Change&, const Change&) = default;
    };

    struct Link {
        std::string title;
        Change change;
    };

    std::vector<Entry> entries;  // in display order
    bool isSafeFirst = false;

    SafeFirstSelectAll(std::vector<Entry> rows, SafetyFilter filter) : entries(std::move(rows)) {
        isSafeFirst = filter == SafetyFilter::all &&
                      std::any_of(entries.begin(), entries.end(),
                                  [](const Entry& entry) { return !entry.isSafe; });
    }

    SelectAllTriState state() const {
        auto selected = std::count_if(entries.begin(), entries.end(),
                                      [](const Entry& entry) { return entry.isSelected; });
        if (selected == 0) {
            return SelectAllTriState::none;
        }
        return static_cast<std::size_t>(selected) == entries.size() ? SelectAllTriState::all
                                                                    : SelectAllTriState::mixed;
    }

    std::string title() const {
        return SafeFirstSelectAllTexts::title(isSafeFirst && state() != SelectAllTriState::all);
    }

    bool isEnabled() const {
        if (entries.empty()) {
            return false;
        }
        if (isSafeFirst && !hasSafeEntries()) {
            return state() != SelectAllTriState::none;
        }
        return true;
    }

    Change toggled() const {
        Change change;
        if (isSafeFirst) {
            if (allSafeSelected()) {
                for (const auto& entry : entries) {
                    if (entry.isSelected) {
                        change.deselect.push_back(entry.key);
                    }
                }
            } else {
                for (const auto& entry : entries) {
                    if (entry.isSafe && !entry.isSelected) {
                        change.select.push_back(entry.key);
                    }
                }
            }
            return change;
        }
        bool everySelected = state() == SelectAllTriState::all;
        for (const auto& entry : entries) {
            if (everySelected) {
                change.deselect.push_back(entry.key);
            } else if (!entry.isSelected) {
                change.select.push_back(entry.key);
            }
        }
        return change;
    }

    std::optional<Link> checkFirstLink() const {
        if (!isSafeFirst || !allSafeSelected()) {
            return std::nullopt;
        }
        Change change;
        std::int64_t bytes = 0;
        for (const auto& entry : entries) {
            if (!entry.isSafe && !entry.isSelected) {
                change.select.push_back(entry.key);
                bytes += entry.bytes;
            }
        }
        if (change.select.empty()) {
            return std::nullopt;
        }
        return Link{SafeFirstSelectAllTexts::checkFirstLinkTitle(
                        hasSafeEntries(), static_cast<std::int64_t>(change.select.size()), bytes),
                    std::move(change)};
    }

  private:
    bool hasSafeEntries() const {
        return std::any_of(entries.begin(), entries.end(),
                           [](const Entry& entry) { return entry.isSafe; });
    }
    // Also true when there are no safe entries.
    bool allSafeSelected() const {
        return std::all_of(entries.begin(), entries.end(),
                           [](const Entry& entry) { return !entry.isSafe || entry.isSelected; });
    }
};

}  // namespace vorlo
