// Download Again: the user removes the download-block profile, then the asset
// service is asked to bring the missing sets back.
#include "core/AppleIntelligence/AppleIntelligenceAliasLanguage.hpp"
#include "core/AppleIntelligence/AppleIntelligenceCatalog.hpp"
#include "core/AppleIntelligence/AppleIntelligenceModelStore.hpp"

namespace vorlo {

using Store = AppleIntelligenceModelStore;

MainTask<void> Store::downloadAgain() {
    if (isBusy() || !supported_) {
        co_return;
    }
    phase_ = Phase::measuring;
    lastOutcome_.reset();
    setDownloadRequest(std::nullopt);
    notify();
    const auto first = co_await readLatest();
    const auto wanted = setsToRequest(removedSetNames_, installedBlocks_, first.sets);
    if (isProfileInstalled()) {
        waitCancelled_ = false;
        phase_ = Phase::waitingForProfileRemoval;
        notify();
        openProfilesPane();
        std::weak_ptr<AppleIntelligenceModelStore*> weak = self_;
        services_.showGuide(SettingsGuidePanelGuide::removeProfile, [weak] {
            if (auto self = weak.lock(); self && *self) {
                (*self)->cancelWaiting();
            }
        });
        std::function<bool()> unblocked = [this] { return services_.installedBlocks().empty(); };
        const bool removed = co_await waitUntil(std::move(unblocked), 600);
        services_.hideGuide();
        installedBlocks_ = services_.installedBlocks();
        if (!removed) {
            end(waitCancelled_ ? std::nullopt
                               : std::optional(AppleIntelligenceOutcome::of(
                                     AppleIntelligenceOutcome::Kind::profileStillInstalled)));
            co_return;
        }
    }
    if (wanted.empty()) {
        end(std::nullopt);
        (void)co_await readLatest();
        co_return;
    }
    phase_ = Phase::requestingDownload;
    notify();
    nlohmann::json names = nlohmann::json::array();
    for (const auto& set : AppleIntelligenceCatalog::sets()) {
        names.push_back(set.recovery.name);
    }
    std::string unsubscribeOperation = "unsubscribe";
    nlohmann::json unsubscribePayload = {{"subscriber", subscriber}, {"names", names}};
    (void)co_await runWorker(std::move(unsubscribeOperation), std::move(unsubscribePayload), 60);
    std::string subscribeOperation = "subscribe";
    nlohmann::json subscribePayload = {{"subscriber", subscriber},
                                       {"subscriptions", subscriptions(wanted)}};
    const auto reply =
        co_await runWorker(std::move(subscribeOperation), std::move(subscribePayload), 60);
    lastArrivalChange_ = services_.now();
    if (reply.ok) {
        setDownloadRequest(DownloadRequest(services_.now(), first.sets));
        end(AppleIntelligenceOutcome::of(AppleIntelligenceOutcome::Kind::downloadRequested));
    } else {
        end(AppleIntelligenceOutcome::downloadRequestFailed(reply.problem()));
    }
    (void)co_await readLatest();
}

nlohmann::json Store::subscriptions(const std::vector<AppleIntelligenceModelSet>& sets) const {
    const auto language = services_.siriLanguage();
    const auto defined = services_.definedAliasValues;
    nlohmann::json list = nlohmann::json::array();
    for (const auto& set : sets) {
        const auto aliases = set.recovery.resolvedUsageAliases([&](const std::string& key) {
            return AppleIntelligenceAliasLanguage::value(key, language, defined);
        });
        list.push_back({{"name", set.recovery.name},
                        {"usageAliases", aliases},
                        {"assetSetUsages", set.recovery.assetSetUsages}});
    }
    return list;
}

}  // namespace vorlo
