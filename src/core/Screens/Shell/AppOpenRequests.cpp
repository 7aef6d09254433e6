/*
 * Sorts launch arguments into files to open, a count of removed-apps URLs and a list of ignored
 * ones. Relative paths have to go through `absolutized` first, since `route` has no working
 * directory and ignores them. Both functions walk the list with the same tests for settings keys
 * and URL schemes, so a change to either test affects both.
 */
#include "core/Screens/Shell/AppOpenRequests.hpp"

#include <cctype>
#include <filesystem>
#include <optional>

#include "core/Utilities/FileURL.hpp"
#include "core/Utilities/PathText.hpp"
#include "platform/Log/Log.hpp"

namespace vorlo {
namespace {

const Log::Logger logger{"local.glimbrook.vavez.orvell.app", "open"};

// A lone "-" is not a key, so it does not swallow the argument after it.
bool isSettingsKey(std::string_view argument) {
    return argument.size() > 1 && argument.front() == '-';
}

// The scheme of a URL ("glimbrook" of "glimbrook://x"), or nothing when the
// text does not begin with one.
std::optional<std::string_view> schemeOf(std::string_view text) {
    const auto colon = text.find(':');
    // The colon is looked for first, so an empty text returns before `front()` is read.
    if (colon == std::string_view::npos || colon == 0 ||
        !std::isalpha(static_cast<unsigned char>(text.front()))) {
        return std::nullopt;
    }
    for (char c : text.substr(0, colon)) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') {
            return std::nullopt;
        }
    }
    return text.substr(0, colon);
}

// The host of the URL, or, when it has none, its path without the slashes
// around it; query and fragment left out.
std::string_view urlTarget(std::string_view url, std::size_t schemeLength) {
    std::string_view rest = url.substr(schemeLength + 1);
    rest = rest.substr(0, rest.find_first_of("?#"));
    if (rest.starts_with("//")) {
        rest.remove_prefix(2);
        const auto slash = rest.find('/');
        const std::string_view host = rest.substr(0, slash);
        if (!host.empty()) {
            return host;
        }
        rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash);
    }
    while (!rest.empty() && rest.front() == '/') {
        rest.remove_prefix(1);
    }
    while (!rest.empty() && rest.back() == '/') {
        rest.remove_suffix(1);
    }
    return rest;
}

// The link itself is looked at, not its target, so a dangling symbolic link counts as existing. A
// failed lookup, such as a denied one, counts as absent.
bool exists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::symlink_status(path, ec).type() !=
               std::filesystem::file_type::not_found &&
           !ec;
}

}  // namespace

AppOpenRequests AppOpenRequests::route(const std::vector<std::string>& arguments) {
    AppOpenRequests requests;
    auto ignore = [&](const std::string& argument, std::string_view why) {
        // The log gets only the reason; the argument's text goes to the `ignored` list.
        logger.notice("ignored launch argument (" + std::string(why) + ")");
        requests.ignored.push_back(argument);
    };
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (isSettingsKey(argument)) {
            // A key at the very end has no value; the extra step then just ends the loop.
            ++i;  // the value belongs to the key
            continue;
        }
        // System calls end a path at its first NUL, so the existence check would look at a shorter
        // path than the one stored.
        if (PathText::holdsNul(argument)) {
            ignore(argument, "not text");
            continue;
        }
        if (argument.starts_with("/")) {
            exists(argument) ? requests.files.push_back(argument)
                             : ignore(argument, "no such file");
            continue;
        }
        const auto scheme = schemeOf(argument);
        if (!scheme) {
            ignore(argument, "neither an absolute path nor a URL");
            continue;
        }
        if (*scheme == "file") {
            const auto path = FileURL::path(argument);
            path&& exists(*path) ? requests.files.push_back(*path)
                                 : ignore(argument, "no such file");
            continue;
        }
        if (*scheme != "glimbrook" && *scheme != "glimbrook-vavez-orvell") {
            ignore(argument, "unknown URL scheme");
            continue;
        }
        if (urlTarget(argument, scheme->size()) != "removed-apps") {
            ignore(argument, "unknown URL target");
            continue;
        }
        ++requests.removedAppsURLs;
    }
    return requests;
}

std::vector<std::string> AppOpenRequests::absolutized(const std::vector<std::string>& arguments,
                                                      std::string_view workingDirectory) {
    std::vector<std::string> result;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        result.push_back(argument);
        if (isSettingsKey(argument)) {
            if (i + 1 < arguments.size()) {
                result.push_back(arguments[++i]);
            }
            continue;
        }
        // An empty argument stays empty; joined to the working directory it would name that
        // directory.
        if (argument.empty() || argument.starts_with("/") || schemeOf(argument)) {
            continue;
        }
        // With "/home/u/x" as working directory, "../A.app" becomes "/home/u/A.app"; this works on
        // the text alone and resolves no links.
        result.back() =
            (std::filesystem::path(workingDirectory) / argument).lexically_normal().string();
    }
    return result;
}

}  // namespace vorlo
