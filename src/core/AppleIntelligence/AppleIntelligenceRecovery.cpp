#include "core/AppleIntelligence/AppleIntelligenceRecovery.hpp"

namespace vorlo {

std::map<std::string, std::string> AppleIntelligenceRecovery::resolvedUsageAliases(
    const std::function<std::string(const std::string&)>& language) const {
    std::map<std::string, std::string> resolved;
    for (const auto& [key, value] : usageAliases) {
        resolved[key] = value.kind == AliasValue::Kind::fixed ? value.text : language(key);
    }
    return resolved;
}

}  // namespace vorlo
