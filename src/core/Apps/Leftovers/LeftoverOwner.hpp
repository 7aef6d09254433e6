#pragma once

#include <string>

namespace vorlo::OrphanLeftoverScanPolicy {

// Who owned a leftover: an app (or app extension) by bundle identifier, or an
// app group by its folder name and the team that leads it.
struct LeftoverOwner {
    enum class Kind { bundleID, appGroup };
    Kind kind = Kind::bundleID;
    // The bundle identifier, or the group folder's full name as found.
    std::string name;
    // `appGroup` only.
    std::string teamID;

    static LeftoverOwner bundleID(std::string identifier) {
        return {Kind::bundleID, std::move(identifier), {}};
    }
    static LeftoverOwner appGroup(std::string group, std::string teamID) {
        return {Kind::appGroup, std::move(group), std::move(teamID)};
    }

    // The identifier itself, or the group name without its team prefix.
    std::string displayName() const;

    friend bool operator==(const LeftoverOwner&, const LeftoverOwner&) = default;
};

}  // namespace vorlo::OrphanLeftoverScanPolicy
