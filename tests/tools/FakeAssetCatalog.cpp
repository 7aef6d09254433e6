/*
 * Answers asset-catalogue calls from a JSON object held in memory, so a worker run needs no system
 * service. The description is read once when the fake is made and never changed afterwards; each
 * call looks up its own key and falls back to a harmless default when that key is absent. Sending
 * does the most work: it logs, then decides between silence, an error and success, and only
 * success removes files.
 */
#include "FakeAssetCatalog.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "core/Utilities/TestHost.hpp"
#include "platform/FileSystem/BoundedJSON.hpp"

namespace vorlo {

FakeAssetCatalog::FakeAssetCatalog(nlohmann::json description)
    : description_(std::move(description)) {}

std::unique_ptr<AssetCatalog> FakeAssetCatalog::fromEnvironment() {
    const char* path = std::getenv("GLIMBROOK_FAKE_ASSET_CATALOG");
    // Both conditions are needed: outside a hosted run the variable has no effect, and the null
    // result makes the tool's main use the live catalogue.
    if (path == nullptr || !TestHost::isActive()) {
        return nullptr;
    }
    std::ifstream in(path);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto description = BoundedJSON::parse(text);
    // A description that is not an object becomes an empty one, because value() throws on other
    // JSON types. The caller still gets a fake, so a bad file does not lead to the live catalogue.
    return std::make_unique<FakeAssetCatalog>(description && description->is_object()
                                                  ? std::move(*description)
                                                  : nlohmann::json::object());
}

std::optional<AssetCatalog::Failure> FakeAssetCatalog::load() {
    if (description_.value("missing", false)) {
        return Failure(std::string("UnifiedAssetFramework is missing on this macOS"));
    }
    return std::nullopt;
}

AssetCatalog::Result<std::optional<std::string>> FakeAssetCatalog::assetType(
    const std::string& assetSet) {
    const auto types = description_.value("assetTypes", nlohmann::json::object());
    const auto found = types.find(assetSet);
    // An unlisted set is a successful result holding no type, not a Failure.
    if (found == types.end() || !found->is_string()) {
        return std::optional<std::string>();
    }
    return std::optional<std::string>(found->get<std::string>());
}

AssetCatalog::Result<nlohmann::json> FakeAssetCatalog::makeSubscription(
    const std::string& name,
    const std::map<std::string, std::map<std::string, std::string>>& assetSetUsages,
    const std::map<std::string, std::string>& usageAliases) {
    for (const auto& rejected : description_.value("rejected", nlohmann::json::array())) {
        if (rejected == name) {
            return Failure(std::string("macOS rejected the subscription ") + name);
        }
    }
    return nlohmann::json{
        {"name", name}, {"assetSets", assetSetUsages}, {"usageAliases", usageAliases}};
}

// The timeout is ignored: a silent operation returns at once instead of waiting.
AssetCatalog::Result<AssetCatalog::SendResult> FakeAssetCatalog::send(
    const nlohmann::json& configuration, double) {
    const std::string operation = configuration.value("Operation", "");
    // Logging comes before any outcome is chosen, so unanswered and failed sends are recorded too.
    if (const auto log = description_.find("log"); log != description_.end() && log->is_string()) {
        std::ofstream(log->get<std::string>(), std::ios::app) << configuration.dump() << '\n';
    }
    for (const auto& silent : description_.value("noReply", nlohmann::json::array())) {
        if (silent == operation) {
            return SendResult{false, std::nullopt};
        }
    }
    std::string firstSet;
    if (const auto sets = configuration.find("AssetSets"); sets != configuration.end() &&
                                                           sets->is_array() && !sets->empty() &&
                                                           sets->front().is_string()) {
        firstSet = sets->front().get<std::string>();
    }
    // The narrower key wins: with errors for "ResetAssetSets:a" and "ResetAssetSets", a reset
    // whose first set is "a" gets the former and one starting with "b" the latter.
    if (auto error = errorFor(operation + ":" + firstSet)) {
        return SendResult{true, error};
    }
    if (auto error = errorFor(operation)) {
        return SendResult{true, error};
    }
    // Reached only when no error matched, so a failed reset leaves the files in place. Only the
    // first set's paths are removed, and removal errors do not change the reply.
    if (operation == "ResetAssetSets") {
        const auto removals = description_.value("removeOnReset", nlohmann::json::object());
        if (const auto paths = removals.find(firstSet); paths != removals.end()) {
            for (const auto& path : *paths) {
                std::error_code ignored;
                std::filesystem::remove_all(path.get<std::string>(), ignored);
            }
        }
    }
    return SendResult{true, std::nullopt};
}

std::optional<AssetCatalog::SystemError> FakeAssetCatalog::errorFor(const std::string& key) const {
    // This local copy must outlive `found`, which points into it.
    const auto errors = description_.value("errors", nlohmann::json::object());
    const auto found = errors.find(key);
    if (found == errors.end() || !found->is_object()) {
        return std::nullopt;
    }
    SystemError error;
    error.domain = found->value("domain", "");
    error.code = found->value("code", 0LL);
    error.description = found->value("description", "");
    // Set only when the key is present, so an absent reason stays distinct from an empty one.
    if (found->contains("failureReason")) {
        error.failureReason = found->value("failureReason", "");
    }
    // Pairs keep their listed order; at() throws on an entry with fewer than two elements.
    for (const auto& entry : found->value("userInfo", nlohmann::json::array())) {
        error.userInfo.emplace_back(entry.at(0).get<std::string>(), entry.at(1).get<std::string>());
    }
    return error;
}

}  // namespace vorlo
