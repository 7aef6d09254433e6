#pragma once

#include <string>
#include <variant>
#include <vector>

#include "core/Apps/AppSuiteGroup.hpp"
#include "core/Apps/InstalledApp.hpp"

namespace vorlo {

// One entry of the uninstaller's list: an app, or a suite with its listed members.
class AppListEntry {
  public:
    struct Group {
        AppSuiteGroup group;
        std::vector<InstalledApp> members;
        friend bool operator==(const Group&, const Group&) = default;
    };

    explicit AppListEntry(InstalledApp app) : value_(std::move(app)) {}
    explicit AppListEntry(Group group) : value_(std::move(group)) {}

    bool isGroup() const { return std::holds_alternative<Group>(value_); }
    // The app's id, or "group:" and the suite folder's path.
    std::string id() const;
    std::vector<InstalledApp> apps() const;
    const std::string& sortName() const;
    // The suite of a group entry.
    const AppSuiteGroup* group() const;

    friend bool operator==(const AppListEntry&, const AppListEntry&) = default;

  private:
    std::variant<InstalledApp, Group> value_;
};

}  // namespace vorlo
