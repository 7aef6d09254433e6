#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "core/Apps/HomebrewCask.hpp"

// Which installed apps came from a Homebrew cask, read from the Caskroom's
// folder layout alone (Homebrew itself is never run to list them). Stateless;
// unreadable folders and links contribute nothing.
namespace vorlo::HomebrewCaskCatalog {

// Standardized app bundle path -> the cask that links it.
using CaskMap = std::unordered_map<std::string, HomebrewCask>;

// "/opt/homebrew" and "/usr/local", through the locations table.
std::vector<std::string> defaultPrefixes();

// Every cask of the prefixes (those with an executable "bin/brew") that links
// exactly one app bundle, keyed by that bundle; the first cask found for a
// bundle wins (earlier prefix, then token order).
CaskMap installedCasks(const std::vector<std::string>& prefixes);

// A Caskroom folder name Homebrew could have made: at most 214 characters of
// "a-z0-9@+._-", beginning with a letter or digit.
bool isValidToken(std::string_view token);

// "cleanup", "--scrub", token.
std::vector<std::string> cleanupArguments(const HomebrewCask& cask);

}  // namespace vorlo::HomebrewCaskCatalog
