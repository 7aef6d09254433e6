#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

namespace vorlo {

// The system's private asset framework and its subscription service, as the
// asset worker uses them: look up a set's automatic-asset type, build a
// subscription, send a configuration to the service. Only the asset worker
// talks to it.
class AssetCatalog {
  public:
    // An error the framework or the service reports, as the system's error
    // objects carry it.
    struct SystemError {
        std::string domain;
        long long code = 0;
        std::string description;
        std::optional<std::string> failureReason;
        // The other user-info entries, in order, with their values as text.
        std::vector<std::pair<std::string, std::string>> userInfo;
    };
    // A failure: a text of the worker's own (a missing piece of the
    // framework) or the system's error.
    using Failure = std::variant<std::string, SystemError>;

    template <class T>
    using Result = std::variant<T, Failure>;

    // How a configuration sent to the service ended.
    struct SendResult {
        // The service (or the connection) answered within the time-out.
        bool answered = false;
        // Its error, when it answered with one.
        std::optional<SystemError> error;
    };

    virtual ~AssetCatalog() = default;

    // Loads the framework; the failure when it cannot be loaded.
    virtual std::optional<Failure> load() = 0;
    // The automatic-asset type of the named set; nothing when the system does
    // not know the set or gives no text.
    virtual Result<std::optional<std::string>> assetType(const std::string& assetSet) = 0;
    // A validated subscription object, in the form the service takes.
    virtual Result<nlohmann::json> makeSubscription(
        const std::string& name,
        const std::map<std::string, std::map<std::string, std::string>>& assetSetUsages,
        const std::map<std::string, std::string>& usageAliases) = 0;
    // Sends one configuration and waits at most `timeout` seconds.
    virtual Result<SendResult> send(const nlohmann::json& configuration, double timeout) = 0;

    // This machine's framework. On Linux there is none: every call fails
    // with the missing-framework text.
    static std::unique_ptr<AssetCatalog> live();
};

}  // namespace vorlo
