/*
 * Resolves per-user base folders, preferring an environment variable and falling back to a fixed
 * path or one built on the home folder. Environment values count only when absolute, and trailing
 * slashes are cut before they are returned. Nothing here creates a folder or checks that it
 * exists.
 */
#include "platform/StandardFolders/StandardFolders.hpp"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace vorlo::StandardFolders {

namespace {

std::optional<std::string> absoluteEnvironmentValue(const char* name) {
    const char* value = std::getenv(name);
    // An empty value fails here too, since its first character is the terminator, so it counts as
    // unset.
    if (value == nullptr || value[0] != '/') {
        return std::nullopt;
    }
    return std::string(value);
}

std::string withoutTrailingSlashes(std::string path) {
    // The size test keeps the root: "/home/a//" becomes "/home/a", while "///" stops at "/".
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

std::optional<std::string> passwordDatabaseHome() {
    // sysconf gives -1 when the system states no limit, hence the fixed size below.
    long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 16384);
    passwd entry{};
    passwd* result = nullptr;
    // A user without an entry yields 0 with a null result, so both are tested.
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &result) != 0 ||
        result == nullptr || result->pw_dir == nullptr || result->pw_dir[0] != '/') {
        return std::nullopt;
    }
    // pw_dir points into the local buffer, so the text is copied out before that goes.
    return std::string(result->pw_dir);
}

}  // namespace

std::string home() {
    if (auto value = absoluteEnvironmentValue("HOME")) {
        return withoutTrailingSlashes(*value);
    }
    if (auto value = passwordDatabaseHome()) {
        return withoutTrailingSlashes(*value);
    }
    return "/";
}

std::optional<std::string> applicationSupport() {
    if (auto value = absoluteEnvironmentValue("XDG_DATA_HOME")) {
        return withoutTrailingSlashes(*value);
    }
    std::string base = home();
    // Also taken when HOME itself is "/", not just when every lookup failed.
    if (base == "/") {
        return std::nullopt;
    }
    return base + "/.local/share";
}

std::string cache() {
    if (auto value = absoluteEnvironmentValue("XDG_CACHE_HOME")) {
        return withoutTrailingSlashes(*value);
    }
    return home() + "/.cache";
}

std::string temporary() {
    if (auto value = absoluteEnvironmentValue("TMPDIR")) {
        return withoutTrailingSlashes(*value);
    }
    return "/tmp";
}

}  // namespace vorlo::StandardFolders
