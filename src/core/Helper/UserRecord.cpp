/*
 * Reads one user's entry from the password database with the reentrant call and copies the kept
 * parts into strings that own their text.
 */
#include "core/Helper/UserRecord.hpp"

#include <pwd.h>
#include <unistd.h>

#include <vector>

#include "core/Utilities/PathContainment.hpp"

namespace vorlo {

std::optional<UserRecord> UserRecord::lookUp(uid_t uid) {
    long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    if (suggested < 1) {
        suggested = 16384;
    }
    // The name and folder pointers in entry point into this buffer, so it has to live until both
    // are copied.
    std::vector<char> buffer(static_cast<std::size_t>(suggested), '\0');
    passwd entry{};
    passwd* found = nullptr;
    // An unknown id can return 0 with found left null, so both are tested.
    if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr ||
        entry.pw_name == nullptr || entry.pw_dir == nullptr) {
        return std::nullopt;
    }
    UserRecord record;
    record.name = entry.pw_name;
    record.primaryGID = entry.pw_gid;
    record.home = PathContainment::standardized(entry.pw_dir);
    return record;
}

}  // namespace vorlo
