#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

namespace vorlo {

// A user as the password database knows them. Shared by the helper daemon
// (the user behind a request) and the app (the current user).
struct UserRecord {
    std::string name;
    gid_t primaryGID = 0;
    // The home folder, standardized.
    std::string home;

    // The record of a user id; nothing for an unknown id or an entry without a
    // name or home folder.
    static std::optional<UserRecord> lookUp(uid_t uid);
};

}  // namespace vorlo
