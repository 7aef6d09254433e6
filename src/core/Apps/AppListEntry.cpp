/*
 * Answers for an entry by testing for a suite first and reading the single app once that is ruled
 * out.
 */
#include "core/Apps/AppListEntry.hpp"

namespace vorlo {

std::string AppListEntry::id() const {
    if (const auto* group = std::get_if<Group>(&value_)) {
        // The prefix keeps a suite's id apart from a plain path.
        return "group:" + group->group.id;
    }
    return std::get<InstalledApp>(value_).id();
}

std::vector<InstalledApp> AppListEntry::apps() const {
    if (const auto* group = std::get_if<Group>(&value_)) {
        return group->members;
    }
    return {std::get<InstalledApp>(value_)};
}

// The reference points into this entry and must not outlive it.
const std::string& AppListEntry::sortName() const {
    if (const auto* group = std::get_if<Group>(&value_)) {
        return group->group.name;
    }
    return std::get<InstalledApp>(value_).name;
}

const AppSuiteGroup* AppListEntry::group() const {
    // Gives a null pointer for a single app.
    const auto* group = std::get_if<Group>(&value_);
    return group ? &group->group : nullptr;
}

}  // namespace vorlo
