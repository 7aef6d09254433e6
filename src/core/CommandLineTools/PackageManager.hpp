#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorlo {

// The package managers whose installs the uninstaller lists and has removed
// by the manager itself.
enum class PackageManager {
    homebrew,
    homebrewCask,
    npm,
    pipx,
    uv,
    cargo,
};

// In declaration order.
inline constexpr std::array<PackageManager, 6> allPackageManagers = {
    PackageManager::homebrew, PackageManager::homebrewCask, PackageManager::npm,
    PackageManager::pipx,     PackageManager::uv,           PackageManager::cargo,
};

// "homebrew", "homebrewCask", "npm", "pipx", "uv", "cargo".
std::string_view rawValue(PackageManager manager);
// Exactly one of the raw values (case-sensitive); nothing otherwise.
std::optional<PackageManager> packageManagerFromRawValue(std::string_view raw);

// The manager's name as the user knows it ("Homebrew" for formulae and casks
// alike, "Cargo", ...).
std::string_view displayName(PackageManager manager);

// The words of the removal command before the package name. The first word
// is the program's name; the rest are the arguments put in front of the name
// ("brew", "uninstall", "--formula").
const std::vector<std::string>& commandPrefix(PackageManager manager);

// The guard every package name passes before it is listed or put on a
// manager's command line: at most 214 characters and the whole name matching
// the manager's name pattern (only ASCII letters, digits and a few
// punctuation marks; npm allows one "@scope/" part). A line break is never
// part of a valid name, also not at its end.
bool isValidPackageName(PackageManager manager, std::string_view name);

}  // namespace vorlo
