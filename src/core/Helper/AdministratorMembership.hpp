#pragma once

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

// Whether a user belongs to the group "admin". Shared by the helper daemon and
// the app.
namespace vorlo::AdministratorMembership {

// The user's groups as getgrouplist gives them into a list of `capacity`
// entries: the groups, or the count it needs when the list is too small.
struct GroupList {
    std::vector<gid_t> groups;
    bool tooSmall = false;
    int needed = 0;
};
using GroupListReader =
    std::function<GroupList(const std::string& userName, gid_t primaryGID, int capacity)>;

// True when the group "admin" exists and is among the user's groups (primary
// or secondary). The list grows from 32 entries; past 4,096 the answer is no.
bool includes(const std::string& userName, gid_t primaryGID);
bool includes(const std::string& userName, gid_t primaryGID, std::optional<gid_t> adminGroup,
              const GroupListReader& readGroups);

// The group id of "admin", or nothing.
std::optional<gid_t> adminGroupID();

// `includes` for the record of the process's real user id; false without one.
bool currentUserIsAdministrator();

}  // namespace vorlo::AdministratorMembership
