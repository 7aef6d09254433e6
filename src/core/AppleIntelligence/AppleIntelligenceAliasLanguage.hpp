#pragma once

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

// Picks the language value a usage alias of the asset service is subscribed
// with.
namespace vorlo::AppleIntelligenceAliasLanguage {

// Where the system lists the values it defines for each alias.
inline constexpr const char* usageAliasesDirectory =
    "/System/Library/UnifiedAssetFramework/UsageAliases";

// The Siri session language of the current user ("Session Language" of the
// domain "com.apple.assistant.backedup"); nothing when unset or not a text.
std::optional<std::string> siriLanguage();

// The alias values worth trying for a locale identifier, best first
// ("en-GB": "language_en_GB", "language_en"); empty without a language code.
std::vector<std::string> candidates(const std::string& localeIdentifier);

// The first candidate of the Siri language that the system defines for the
// alias; "language_en" without a Siri language or a defined candidate.
std::string value(const std::string& aliasKey, const std::optional<std::string>& siriLanguage,
                  const std::function<std::set<std::string>(const std::string&)>& definedValues);

// The names, without ".plist", of the ".plist" files in `directory`/`aliasKey`;
// empty when that folder cannot be listed.
std::set<std::string> defined(const std::string& aliasKey, const std::string& directory);

}  // namespace vorlo::AppleIntelligenceAliasLanguage
