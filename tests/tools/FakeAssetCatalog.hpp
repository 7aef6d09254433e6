#pragma once

#include <memory>
#include <string>

#include "platform/AssetCatalog/AssetCatalog.hpp"

namespace vorlo {

// An asset catalogue that answers from a JSON description, for tests that run
// the worker's test variant (AssetWorkerTool): in a hosted run only,
// "GLIMBROOK_FAKE_ASSET_CATALOG" names the description file. Its keys (all
// optional):
//   "assetTypes": set name -> automatic-asset type (a set not listed is unknown)
//   "errors": "<Operation>" or "<Operation>:<first asset set>" -> a system error
//             {"domain", "code", "description", "failureReason", "userInfo": [[key, text]]}
//   "noReply": operations the service never answers
//   "rejected": subscription names the validator refuses
//   "removeOnReset": set name -> paths removed when its reset succeeds, as the
//             system removes a released set's files
//   "log": a file each sent configuration is appended to, one JSON line each
class FakeAssetCatalog final : public AssetCatalog {
  public:
    explicit FakeAssetCatalog(nlohmann::json description);

    // The fake a hosted run asks for; nothing otherwise.
    static std::unique_ptr<AssetCatalog> fromEnvironment();

    std::optional<Failure> load() override;
    Result<std::optional<std::string>> assetType(const std::string& assetSet) override;
    Result<nlohmann::json> makeSubscription(
        const std::string& name,
        const std::map<std::string, std::map<std::string, std::string>>& assetSetUsages,
        const std::map<std::string, std::string>& usageAliases) override;
    Result<SendResult> send(const nlohmann::json& configuration, double timeout) override;

  private:
    std::optional<SystemError> errorFor(const std::string& key) const;

    nlohmann::json description_;
};

}  // namespace vorlo
