/*
 * Decides whether a user is an administrator by finding the id of the group "admin" and searching
 * the user's group list for it. Both lookups start with a modest size and retry with more room
 * while the system reports too little, up to a fixed cap. A failed lookup or an exceeded cap ends
 * as "not a member", never as an error.
 */
#include "core/Helper/AdministratorMembership.hpp"

#include <grp.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "core/Helper/UserRecord.hpp"

namespace vorlo::AdministratorMembership {

namespace {

constexpr long fallbackBufferSize = 16384;
constexpr long maxGroupBufferSize = 1048576;
constexpr int initialGroupCount = 32;
constexpr int maxGroupCount = 4096;

GroupList systemGroupList(const std::string& userName, gid_t primaryGID, int capacity) {
    std::vector<gid_t> groups(static_cast<std::size_t>(capacity));
    // Goes in as the room available and comes back as the number of groups, which the resize below
    // trims the list to.
    int count = capacity;
    GroupList list;
    if (::getgrouplist(userName.c_str(), primaryGID, groups.data(), &count) < 0) {
        list.tooSmall = true;
        list.needed = count;
        return list;
    }
    groups.resize(static_cast<std::size_t>(std::max(count, 0)));
    list.groups = std::move(groups);
    return list;
}

}  // namespace

std::optional<gid_t> adminGroupID() {
    long size = ::sysconf(_SC_GETGR_R_SIZE_MAX);
    if (size <= 0) {
        size = fallbackBufferSize;
    }
    if (size > maxGroupBufferSize) {
        return std::nullopt;
    }
    for (;;) {
        std::vector<char> buffer(static_cast<std::size_t>(size), '\0');
        group entry{};
        group* found = nullptr;
        const int status = ::getgrnam_r("admin", &entry, buffer.data(), buffer.size(), &found);
        if (status == ERANGE) {
            // From 16384 bytes, six doublings reach the cap of 1048576, which is still tried; the
            // next one gives up.
            size *= 2;
            if (size > maxGroupBufferSize) {
                return std::nullopt;
            }
            continue;
        }
        // A status of 0 with no entry means the group does not exist.
        if (status != 0 || found == nullptr) {
            return std::nullopt;
        }
        // The id is copied out by value; the entry's text fields point into the buffer, which ends
        // with this pass.
        return entry.gr_gid;
    }
}

bool includes(const std::string& userName, gid_t primaryGID, std::optional<gid_t> adminGroup,
              const GroupListReader& readGroups) {
    if (!adminGroup) {
        return false;
    }
    int capacity = initialGroupCount;
    for (;;) {
        const GroupList list = readGroups(userName, primaryGID, capacity);
        if (!list.tooSmall) {
            return std::find(list.groups.begin(), list.groups.end(), *adminGroup) !=
                   list.groups.end();
        }
        // Doubling guarantees progress even when the reported need is no larger: 32 with a need of
        // 100 becomes 100, with a need of 0 it becomes 64.
        capacity = std::max(capacity * 2, list.needed);
        if (capacity > maxGroupCount) {
            return false;
        }
    }
}

bool includes(const std::string& userName, gid_t primaryGID) {
    return includes(userName, primaryGID, adminGroupID(), systemGroupList);
}

bool currentUserIsAdministrator() {
    const auto record = UserRecord::lookUp(::getuid());
    return record && includes(record->name, record->primaryGID);
}

}  // namespace vorlo::AdministratorMembership
