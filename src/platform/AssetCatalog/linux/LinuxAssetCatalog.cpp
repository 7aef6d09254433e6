#include "platform/AssetCatalog/AssetCatalog.hpp"

namespace vorlo {

namespace {

// The private asset framework exists only on macOS: loading it fails here,
// and so does every call that loads it first.
class LinuxAssetCatalog final : public AssetCatalog {
  public:
    std::optional<Failure> load() override { return missing(); }
    Result<std::optional<std::string>> assetType(const std::string&) override { return missing(); }
    Result<nlohmann::json> makeSubscription(
        const std::string&, const std::map<std::string, std::map<std::string, std::string>>&,
        const std::map<std::string, std::string>&) override {
        return missing();
    }
    Result<SendResult> send(const nlohmann::json&, double) override { return missing(); }

  private:
    static Failure missing() {
        return std::string("UnifiedAssetFramework is missing on this macOS");
    }
};

}  // namespace

std::unique_ptr<AssetCatalog> AssetCatalog::live() {
    return std::make_unique<LinuxAssetCatalog>();
}

}  // namespace vorlo
