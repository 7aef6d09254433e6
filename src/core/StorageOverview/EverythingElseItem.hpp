#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "core/StorageOverview/EverythingElseFolder.hpp"
#include "core/StorageOverview/EverythingElseGroup.hpp"

namespace vorlo {

// One row of a group on the everything-else screen: a measured folder, the
// small folders folded into one row, a place that could not be read, or a
// figure the system reports (the Trash, macOS, System Data).
struct EverythingElseItem {
    struct Smaller {
        std::int64_t count = 0;
        // The largest of the folded folders, largest first.
        std::vector<EverythingElseFolder> biggest;
        friend bool operator==(const Smaller&, const Smaller&) = default;
    };
    struct Locked {
        friend bool operator==(const Locked&, const Locked&) = default;
    };
    struct System {
        friend bool operator==(const System&, const System&) = default;
    };
    using Kind = std::variant<EverythingElseFolder, Smaller, Locked, System>;

    EverythingElseGroup group = EverythingElseGroup::otherApps;
    Kind kind = System{};
    std::int64_t bytes = 0;

    // A folder row's path; "smaller.", "locked." or "system." and the group's
    // raw value for the others (paths begin with "/", so they never collide).
    std::string id() const;
    bool isLocked() const { return std::holds_alternative<Locked>(kind); }
    const EverythingElseFolder* folder() const { return std::get_if<EverythingElseFolder>(&kind); }
    const Smaller* smaller() const { return std::get_if<Smaller>(&kind); }
    bool isSystem() const { return std::holds_alternative<System>(kind); }

    friend bool operator==(const EverythingElseItem&, const EverythingElseItem&) = default;
};

}  // namespace vorlo
