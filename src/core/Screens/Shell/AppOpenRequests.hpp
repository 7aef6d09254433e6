#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vorlo {

// What the arguments of a launch (this one, or a later one handed over to
// the running app) ask for. Everything in them is untrusted: what is not
// understood is listed in `ignored` and does nothing.
struct AppOpenRequests {
    // Absolute paths of existing files and folders, in the given order: one
    // uninstall request for all of them.
    std::vector<std::string> files;
    // How many removed-apps URLs came ("glimbrook://removed-apps" and the
    // watch agent's "glimbrook-vavez-orvell://removed-apps"); each only
    // drains the hand-off records the watch agent left.
    int removedAppsURLs = 0;
    std::vector<std::string> ignored;

    // Sorts launch arguments. "-key value" pairs belong to the settings and
    // are skipped. A "file://" URL or an absolute path names a file, which
    // must exist; anything else must be a URL whose scheme is exactly
    // "glimbrook" or "glimbrook-vavez-orvell" and whose host (or, without a
    // host, whose path without its outer slashes) is exactly "removed-apps".
    static AppOpenRequests route(const std::vector<std::string>& arguments);

    // The arguments of a launch as the running app can read them: relative
    // file paths made absolute against `workingDirectory`; settings pairs and
    // URLs unchanged.
    static std::vector<std::string> absolutized(const std::vector<std::string>& arguments,
                                                std::string_view workingDirectory);
};

}  // namespace vorlo
