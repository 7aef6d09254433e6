/*
 * Decides from permission bits whether moving an item is beyond the user's own rights. The folder
 * that holds the item is checked first, then the item itself if it is a folder.
 */
#include "core/Apps/HelperEligibility.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "core/Utilities/PathContainment.hpp"

namespace vorlo {

namespace {

// The permission bits that apply to `user`: the owner's, the group's or the
// others'.
mode_t bitsFor(const struct stat& st, const HelperEligibility::User& user) {
    // Exactly one class applies, with no fallback to a wider one: for mode 0577 the owner gets 5
    // and may not write, although others may.
    if (st.st_uid == user.uid) {
        return (st.st_mode >> 6) & 07;
    }
    if (std::find(user.groups.begin(), user.groups.end(), st.st_gid) != user.groups.end()) {
        return (st.st_mode >> 3) & 07;
    }
    return st.st_mode & 07;
}

bool allows(const struct stat& st, const HelperEligibility::User& user, mode_t wanted) {
    return (bitsFor(st, user) & wanted) == wanted;
}

}  // namespace

HelperEligibility::User HelperEligibility::User::current() {
    User user;
    user.uid = ::getuid();
    const int count = ::getgroups(0, nullptr);
    user.groups.resize(count > 0 ? static_cast<std::size_t>(count) : 0);
    if (count > 0 && ::getgroups(count, user.groups.data()) != count) {
        user.groups.clear();
    }
    // Added separately because getgroups need not list the process's own group; a duplicate does
    // no harm.
    user.groups.push_back(::getgid());
    return user;
}

bool HelperEligibility::needsHelper(const std::string& path, const User& user) {
    const std::string item = PathContainment::standardized(path);
    struct stat parent {};
    if (::stat(PathContainment::standardized(item + "/..").c_str(), &parent) != 0) {
        return false;
    }
    // Removing a name needs write and search on its folder.
    if (!allows(parent, user, 03)) {
        return true;
    }
    struct stat own {};
    // The lstat call judges a link as a link, so the folder it points to is not considered. A
    // missing item needs no helper.
    return ::lstat(item.c_str(), &own) == 0 && S_ISDIR(own.st_mode) && !allows(own, user, 02);
}

}  // namespace vorlo
