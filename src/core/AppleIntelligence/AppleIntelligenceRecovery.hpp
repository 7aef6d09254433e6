#pragma once

#include <functional>
#include <map>
#include <string>
#include <variant>

namespace vorlo {

// What "Download Again" subscribes again to bring one asset set back.
struct AppleIntelligenceRecovery {
    // The value a usage alias is subscribed with: a fixed text, or the alias's
    // language value, chosen when the request is made.
    struct AliasValue {
        enum class Kind { fixed, language };
        Kind kind = Kind::language;
        std::string text;

        static AliasValue fixed(std::string text) { return {Kind::fixed, std::move(text)}; }
        static AliasValue language() { return {Kind::language, {}}; }
        friend bool operator==(const AliasValue&, const AliasValue&) = default;
    };

    std::string name;
    std::map<std::string, AliasValue> usageAliases;
    std::map<std::string, std::map<std::string, std::string>> assetSetUsages;

    // One entry per usage alias: a fixed value as it is, a language value as
    // `language` answers for the alias key (called once per language alias).
    std::map<std::string, std::string> resolvedUsageAliases(
        const std::function<std::string(const std::string&)>& language) const;

    friend bool operator==(const AppleIntelligenceRecovery&,
                           const AppleIntelligenceRecovery&) = default;
};

}  // namespace vorlo
