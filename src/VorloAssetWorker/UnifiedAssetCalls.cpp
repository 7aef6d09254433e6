/*
 * Turns the failures the asset catalogue returns into exceptions. Each operation goes through
 * `load` first, then passes the catalogue's result to `valueOf`, which hands back the value or
 * ends in `fail`. `send` adds two failures of its own: no answer in time, and an answer that
 * carries an error.
 */
#include "UnifiedAssetCalls.hpp"

#include <cmath>

namespace vorlo::UnifiedAssetCalls {

namespace {

// A plain text becomes a `CallError`; the other alternative, the system's error, is passed on
// whole.
[[noreturn]] void fail(AssetCatalog::Failure failure) {
    if (auto* text = std::get_if<std::string>(&failure)) {
        throw CallError{std::move(*text)};
    }
    throw SystemError{std::get<AssetCatalog::SystemError>(std::move(failure))};
}

template <class T>
T valueOf(AssetCatalog::Result<T> result) {
    if (auto* failure = std::get_if<AssetCatalog::Failure>(&result)) {
        fail(std::move(*failure));
    }
    return std::get<T>(std::move(result));
}

}  // namespace

void load(AssetCatalog& catalog) {
    if (auto failure = catalog.load()) {
        fail(std::move(*failure));
    }
}

std::optional<std::string> assetType(AssetCatalog& catalog, const std::string& assetSet) {
    load(catalog);
    return valueOf(catalog.assetType(assetSet));
}

nlohmann::json makeSubscription(
    AssetCatalog& catalog, const std::string& name,
    const std::map<std::string, std::map<std::string, std::string>>& assetSetUsages,
    const std::map<std::string, std::string>& usageAliases) {
    load(catalog);
    return valueOf(catalog.makeSubscription(name, assetSetUsages, usageAliases));
}

void send(AssetCatalog& catalog, const nlohmann::json& configuration, double timeout) {
    load(catalog);
    const auto result = valueOf(catalog.send(configuration, timeout));
    // Silence is not proof that nothing happened, so the text warns that the request may have run.
    // The seconds are rounded down: 1.9 reads as 1.
    if (!result.answered) {
        const auto seconds = static_cast<long long>(std::floor(timeout));
        throw CallError{std::string("no reply from ") + serviceName + " in " +
                        std::to_string(seconds) + " seconds; the request may still have run"};
    }
    if (result.error) {
        throw SystemError{*result.error};
    }
}

}  // namespace vorlo::UnifiedAssetCalls
