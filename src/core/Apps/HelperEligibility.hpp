#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace vorlo {

// Whether an item the user picked is one only the privileged helper can move:
// the user cannot write the folder it lies in, or it is a folder the user
// cannot write itself (moving a folder to another parent rewrites its ".."
// entry). Judged by the user's own ids and the permission bits, never by
// what this process may do: a process with root's powers would pass every
// check, and the user it acts for would not.
class HelperEligibility {
  public:
    // The user the app acts for: its real user id and its groups.
    struct User {
        uid_t uid = 0;
        std::vector<gid_t> groups;

        static User current();
    };

    static bool needsHelper(const std::string& path, const User& user);
    static bool needsHelper(const std::string& path) { return needsHelper(path, User::current()); }
};

}  // namespace vorlo
