/*
 * Maps each package manager to its stored identifier, its display name, the start of its uninstall
 * command and the pattern its package names must match. Homebrew formulae and casks are separate
 * cases because their commands differ, though they share a display name and a name pattern. The
 * patterns and commands are function-local statics, built on first use and returned by reference,
 * so callers may keep the reference while the program runs.
 */
#include "core/CommandLineTools/PackageManager.hpp"

#include <regex>

#include "core/Utilities/RawValue.hpp"

namespace vorlo {

namespace {

// Package-name patterns are plain ASCII, so a name longer than this many
// bytes either has more characters than allowed or holds a character no
// pattern accepts; counting bytes is then the same as counting characters.
constexpr std::size_t maxPackageNameLength = 214;

// Each pattern starts with a letter or digit, or with "@" for an npm scope, so a name such as
// "--force" can't pass as a package. A slash is accepted only after an npm scope: "@scope/tool"
// matches, "@scope" alone doesn't.
const std::regex& namePattern(PackageManager manager) {
    // std::regex's "$" (ECMAScript, no multiline) matches only at the very end,
    // so "wget\n" is refused.
    static const std::regex homebrew("^[a-z0-9][a-z0-9@+._-]*$");
    static const std::regex npm("^(@[A-Za-z0-9][A-Za-z0-9._~-]*/)?[A-Za-z0-9][A-Za-z0-9._~-]*$");
    static const std::regex python("^[A-Za-z0-9][A-Za-z0-9._-]*$");
    static const std::regex cargo("^[A-Za-z0-9][A-Za-z0-9_-]*$");
    switch (manager) {
        case PackageManager::homebrew:
        case PackageManager::homebrewCask:
            return homebrew;
        case PackageManager::npm:
            return npm;
        case PackageManager::pipx:
        case PackageManager::uv:
            return python;
        case PackageManager::cargo:
            return cargo;
    }
    // Reached only by a value outside the enumeration; a function returning a reference still has
    // to return something.
    return cargo;
}

}  // namespace

// These texts differ for every manager, which lets packageManagerFromRawValue tell them apart.
// Changing one breaks the reading of values saved under the old text.
std::string_view rawValue(PackageManager manager) {
    switch (manager) {
        case PackageManager::homebrew:
            return "homebrew";
        case PackageManager::homebrewCask:
            return "homebrewCask";
        case PackageManager::npm:
            return "npm";
        case PackageManager::pipx:
            return "pipx";
        case PackageManager::uv:
            return "uv";
        case PackageManager::cargo:
            return "cargo";
    }
    return "";
}

std::optional<PackageManager> packageManagerFromRawValue(std::string_view raw) {
    return caseWithRawValue(allPackageManagers, raw);
}

std::string_view displayName(PackageManager manager) {
    switch (manager) {
        case PackageManager::homebrew:
        case PackageManager::homebrewCask:
            return "Homebrew";
        case PackageManager::npm:
            return "npm";
        case PackageManager::pipx:
            return "pipx";
        case PackageManager::uv:
            return "uv";
        case PackageManager::cargo:
            return "Cargo";
    }
    return "";
}

// The command comes as separate words without the package name, which the caller has to add. For
// Homebrew the flag settles whether a formula or a cask is meant when both carry the same name.
const std::vector<std::string>& commandPrefix(PackageManager manager) {
    static const std::vector<std::string> formula{"brew", "uninstall", "--formula"};
    static const std::vector<std::string> cask{"brew", "uninstall", "--cask"};
    static const std::vector<std::string> npm{"npm", "uninstall", "-g"};
    static const std::vector<std::string> pipx{"pipx", "uninstall"};
    static const std::vector<std::string> uv{"uv", "tool", "uninstall"};
    static const std::vector<std::string> cargo{"cargo", "uninstall"};
    switch (manager) {
        case PackageManager::homebrew:
            return formula;
        case PackageManager::homebrewCask:
            return cask;
        case PackageManager::npm:
            return npm;
        case PackageManager::pipx:
            return pipx;
        case PackageManager::uv:
            return uv;
        case PackageManager::cargo:
            return cargo;
    }
    return cargo;
}

// The length is checked first, so the regular expression never runs on very long input. An empty
// name fails, as each pattern needs at least one character.
bool isValidPackageName(PackageManager manager, std::string_view name) {
    if (name.size() > maxPackageNameLength) {
        return false;
    }
    // regex_search accepts a match anywhere in the text; it is the "^" and "$" in each pattern
    // that make it cover the whole name.
    return std::regex_search(name.begin(), name.end(), namePattern(manager));
}

}  // namespace vorlo
