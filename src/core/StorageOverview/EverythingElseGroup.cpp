/*
 * Holds the fixed facts about each group, its text name and its bucket, in one table indexed by
 * the enumerator's value, and picks out the groups measured by walking. The bucket header is
 * needed for the enumerators, as the group header just declares that enum.
 */
#include "core/StorageOverview/EverythingElseGroup.hpp"

#include "core/StorageOverview/EverythingElseBucket.hpp"

namespace vorlo {

namespace {

struct GroupRow {
    std::string_view raw;
    EverythingElseBucket bucket;
};

// Row order must equal the enum's case order, since row() does no search or range check: documents
// has value 6 and reads the seventh row. A new case needs its row at the same position.
constexpr std::array<GroupRow, 11> kGroups = {{
    {"otherApps", EverythingElseBucket::managedInApps},
    {"mediaLibraries", EverythingElseBucket::managedInApps},
    {"mailAndMessages", EverythingElseBucket::managedInApps},
    {"protectedCaches", EverythingElseBucket::leftAlone},
    {"developer", EverythingElseBucket::yourFiles},
    {"appData", EverythingElseBucket::leftAlone},
    {"documents", EverythingElseBucket::yourFiles},
    {"otherUsers", EverythingElseBucket::managedByMacOS},
    {"trash", EverythingElseBucket::managedInApps},
    {"macOS", EverythingElseBucket::managedByMacOS},
    {"systemData", EverythingElseBucket::managedByMacOS},
}};

const GroupRow& row(EverythingElseGroup group) {
    return kGroups[static_cast<std::size_t>(group)];
}

}  // namespace

std::string_view rawValue(EverythingElseGroup group) {
    return row(group).raw;
}

std::optional<EverythingElseGroup> everythingElseGroupFromRawValue(std::string_view raw) {
    for (EverythingElseGroup group : allEverythingElseGroups) {
        if (rawValue(group) == raw) {
            return group;
        }
    }
    return std::nullopt;
}

EverythingElseBucket bucket(EverythingElseGroup group) {
    return row(group).bucket;
}

// Works by exclusion, so a newly added case counts as measured unless it is named here.
bool isMeasured(EverythingElseGroup group) {
    return group != EverythingElseGroup::trash && group != EverythingElseGroup::macOS &&
           group != EverythingElseGroup::systemData;
}

const std::vector<EverythingElseGroup>& measuredEverythingElseGroups() {
    // Built once on the first call; callers get a reference that stays valid for the rest of the
    // run.
    static const std::vector<EverythingElseGroup> measured = [] {
        std::vector<EverythingElseGroup> groups;
        for (EverythingElseGroup group : allEverythingElseGroups) {
            if (isMeasured(group)) {
                groups.push_back(group);
            }
        }
        return groups;
    }();
    return measured;
}

}  // namespace vorlo
