#pragma once

#include <map>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/AssetCatalog/AssetCatalog.hpp"

// The asset worker's only contact with the system: the asset catalogue's calls,
// each loading the framework first, with the worker's own failure texts.
// Every operation throws `CallError` or `SystemError` on failure.
namespace vorlo::UnifiedAssetCalls {

inline constexpr const char* serviceName = "com.apple.siri.uaf.subscription.service";

// A failure of the worker's own, carrying only its text.
struct CallError {
    std::string description;
};

// A failure the system reported (the validator's, the service's or the
// connection's error).
struct SystemError {
    AssetCatalog::SystemError error;
};

void load(AssetCatalog& catalog);
std::optional<std::string> assetType(AssetCatalog& catalog, const std::string& assetSet);
nlohmann::json makeSubscription(
    AssetCatalog& catalog, const std::string& name,
    const std::map<std::string, std::map<std::string, std::string>>& assetSetUsages,
    const std::map<std::string, std::string>& usageAliases);
// Sends `configuration` and waits at most `timeout` seconds for the answer.
void send(AssetCatalog& catalog, const nlohmann::json& configuration, double timeout);

}  // namespace vorlo::UnifiedAssetCalls
