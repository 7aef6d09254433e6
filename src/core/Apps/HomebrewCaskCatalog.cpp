/*
 * Finds which app bundles belong to a Homebrew cask by walking each prefix's Caskroom and
 * following the app links in it. For each acceptable token folder, installedCasks gathers the link
 * targets below its version folders and records the cask only if they come down to one bundle. The
 * order of prefixes and tokens matters, because the first cask recorded for a bundle stays.
 */
#include "core/Apps/HomebrewCaskCatalog.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>

#include "core/Utilities/DirectoryListing.hpp"
#include "core/Utilities/PathContainment.hpp"
#include "core/Utilities/PathText.hpp"
#include "platform/FileSystem/FileExistence.hpp"
#include "platform/Locations/Locations.hpp"

namespace vorlo::HomebrewCaskCatalog {

namespace {

constexpr std::size_t maxTokenLength = 214;
// Version folders and one level of subfolders below them.
constexpr int linkDepth = 2;

bool isExecutableFile(const std::string& path) {
    struct stat item {};
    // The stat call follows links, so a linked brew counts. The regular file test is needed
    // because folders can pass the X_OK check too.
    return ::stat(path.c_str(), &item) == 0 && S_ISREG(item.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

// Non-hidden entries that are folders themselves (links not followed), sorted.
std::vector<std::string> folderNames(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& name : directoryEntryNames(folder).value_or(std::vector<std::string>{})) {
        struct stat item {};
        if (!PathText::beginsWith(name, ".") &&
            ::lstat((folder + "/" + name).c_str(), &item) == 0 && S_ISDIR(item.st_mode)) {
            names.push_back(name);
        }
    }
    return names;
}

std::optional<std::string> linkTarget(const std::string& link, const std::string& folder) {
    char buffer[PATH_MAX];
    const ssize_t length = ::readlink(link.c_str(), buffer, sizeof buffer);
    // When the target is too long, readlink cuts it without an error, so a completely filled
    // buffer is treated as unusable.
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof buffer) {
        return std::nullopt;
    }
    std::string target(buffer, static_cast<std::size_t>(length));
    // A relative target counts from the folder that holds the link: "../X.app" in "/c/1.0" is
    // joined to "/c/1.0/../X.app" before it is standardized.
    if (!PathText::beginsWith(target, "/")) {
        target = folder + "/" + target;
    }
    return PathContainment::standardized(target);
}

// The depth counts down from 2 in a version folder to 1 in its subfolders; at 0 the walk stops.
void collectAppLinks(const std::string& folder, int depth, std::vector<std::string>& targets) {
    if (depth < 1) {
        return;
    }
    for (const auto& name : directoryEntryNames(folder).value_or(std::vector<std::string>{})) {
        if (PathText::beginsWith(name, ".")) {
            continue;
        }
        const std::string path = folder + "/" + name;
        struct stat item {};
        if (::lstat(path.c_str(), &item) != 0) {
            continue;
        }
        // Only links are evidence. A real folder ending in ".app" is neither collected nor
        // entered, so links inside a bundle are not picked up.
        if (S_ISLNK(item.st_mode)) {
            if (!PathText::endsWith(name, ".app")) {
                continue;
            }
            const auto target = linkTarget(path, folder);
            // The target must itself be named as an app and exist as a folder, which drops
            // dangling links.
            if (target && PathText::endsWith(*target, ".app") && targetIsFolder(*target)) {
                targets.push_back(*target);
            }
        } else if (S_ISDIR(item.st_mode) && !PathText::endsWith(name, ".app")) {
            collectAppLinks(path, depth - 1, targets);
        }
    }
}

std::vector<std::string> appLinkTargets(const std::string& caskFolder) {
    std::vector<std::string> targets;
    for (const auto& version : folderNames(caskFolder)) {
        collectAppLinks(caskFolder + "/" + version, linkDepth, targets);
    }
    return targets;
}

}  // namespace

std::vector<std::string> defaultPrefixes() {
    return {Locations::resolve("/opt/homebrew"), Locations::resolve("/usr/local")};
}

bool isValidToken(std::string_view token) {
    const auto allowedFirst = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    };
    // The stricter rule for the first character refuses a leading hyphen, with which the token
    // would read as an option in cleanupArguments, and a leading dot.
    if (token.empty() || token.size() > maxTokenLength || !allowedFirst(token.front())) {
        return false;
    }
    return std::all_of(token.begin(), token.end(), [&](char c) {
        return allowedFirst(c) || c == '@' || c == '+' || c == '.' || c == '_' || c == '-';
    });
}

CaskMap installedCasks(const std::vector<std::string>& prefixes) {
    CaskMap casks;
    for (const auto& prefix : prefixes) {
        // The empty token is never used; this object only serves to build the brew path.
        const HomebrewCask probe{"", prefix};
        if (!isExecutableFile(probe.brewExecutable())) {
            continue;
        }
        const std::string caskroom = PathContainment::standardized(prefix) + "/Caskroom";
        for (const auto& token : folderNames(caskroom)) {
            if (!isValidToken(token)) {
                continue;
            }
            auto targets = appLinkTargets(caskroom + "/" + token);
            std::sort(targets.begin(), targets.end());
            // Only neighbours are compared, hence the sort before. Version folders 1.0 and 1.1
            // that link the same app leave one target, while a cask linking two different apps
            // leaves two and is passed over.
            targets.erase(std::unique(targets.begin(), targets.end()), targets.end());
            if (targets.size() == 1) {
                casks.try_emplace(targets.front(), HomebrewCask{token, prefix});
            }
        }
    }
    return casks;
}

std::vector<std::string> cleanupArguments(const HomebrewCask& cask) {
    return {"cleanup", "--scrub", cask.token};
}

}  // namespace vorlo::HomebrewCaskCatalog
