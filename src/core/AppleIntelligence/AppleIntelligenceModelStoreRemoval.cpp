// The removal of model asset sets: check them, block their re-download with
// the profile the user installs, release them through the worker, measure.
#include <algorithm>

#include "core/AppleIntelligence/AppleIntelligenceDownloadBlock.hpp"
#include "core/AppleIntelligence/AppleIntelligenceModelStore.hpp"
#include "platform/Bundle/Bundle.hpp"

namespace vorlo {

namespace {

using Store = AppleIntelligenceModelStore;

std::vector<AppleIntelligenceModelSet> presentSets(const AppleIntelligenceReading& reading) {
    std::vector<AppleIntelligenceModelSet> sets;
    for (const auto& set : reading.present()) {
        sets.push_back(set.set);
    }
    return sets;
}

// Why sets stayed: a failure other than "still in use" first (by set name),
// else "still in use", else that macOS has not finished.
std::string leftReason(const std::map<std::string, std::string>& reasons, bool stopped) {
    if (stopped) {
        return Bundle::localizedString("you stopped the removal");
    }
    const std::string inUse = Bundle::localizedString("macOS says these are still in use");
    for (const auto& [name, reason] : reasons) {
        if (reason != inUse) {
            return reason;
        }
    }
    if (!reasons.empty()) {
        return reasons.begin()->second;
    }
    return Bundle::localizedString("macOS hasn't finished removing them");
}

}  // namespace

MainTask<void> Store::remove(std::vector<AppleIntelligenceModelSet> sets) {
    if (isBusy() || !supported_) {
        co_return;
    }
    phase_ = Phase::checking;
    isStopping_ = false;
    lastOutcome_.reset();
    setDownloadRequest(std::nullopt);
    notify();
    const auto before = co_await readLatest();
    const auto chosen = targets(sets, presentSets(before));
    if (chosen.empty()) {
        end(std::nullopt);
        co_return;
    }
    for (const auto& set : chosen) {
        if (isStopping_) {
            isStopping_ = false;
            end(std::nullopt);
            co_return;
        }
        std::string operation = "asset-type";
        nlohmann::json payload = {{"assetSet", set.name}};
        const auto reply = co_await runWorker(std::move(operation), std::move(payload), 30);
        const auto type = reply.result.find("assetType");
        if (reply.ok && !reply.result.empty() && type != reply.result.end() && type->is_string() &&
            type->get<std::string>() == set.assetType) {
            continue;
        }
        end(AppleIntelligenceOutcome::notReady(
            reply.ok
                ? Bundle::localizedFormat(
                      "This version of macOS names %@ differently, so Glimbrook left them alone.",
                      {set.title})
                : Bundle::localizedFormat(
                      "Glimbrook couldn't look up %@, so it left them alone: %@",
                      {set.title, reply.problem()})));
        co_return;
    }
    if (isStopping_) {
        isStopping_ = false;
        end(std::nullopt);
        co_return;
    }
    std::vector<std::string> adding;
    for (const auto& set : chosen) {
        adding.push_back(set.assetType);
    }
    const auto types = AppleIntelligenceDownloadBlock::typesToBlock(installedBlocks_, adding);
    const bool needsProfile = std::any_of(types.begin(), types.end(), [&](const auto& type) {
        return std::find(installedBlocks_.begin(), installedBlocks_.end(), type) ==
               installedBlocks_.end();
    });
    if (needsProfile) {
        const bool installed = co_await installProfile(types);
        if (!installed) {
            co_return;
        }
    }

    phase_ = Phase::releasing;
    notify();
    const auto availableBefore = services_.availableBytes();
    const auto rawBefore = services_.rawAvailableBytes();
    std::map<std::string, std::string> reasons;
    std::set<std::string> inUse;
    bool stopped = false;
    for (const auto& set : chosen) {
        stopped = isStopping_;
        if (stopped) {
            break;
        }
        std::string operation = "reset";
        nlohmann::json payload = {{"assetSets", nlohmann::json::array({set.name})}};
        const auto reply = co_await runWorker(std::move(operation), std::move(payload), 120);
        if (reply.ok) {
            continue;
        }
        const auto problem = reply.problem();
        if (problem.find("current locks") != std::string::npos) {
            inUse.insert(set.name);
        } else {
            reasons[set.name] = problem;
        }
    }
    phase_ = Phase::measuring;
    isStopping_ = false;
    notify();
    const auto settled = co_await settledGain(availableBefore);
    const auto after = co_await readLatest();
    const auto rawAfter = services_.rawAvailableBytes();
    std::optional<std::int64_t> rawGain;
    if (rawBefore && rawAfter && *rawAfter - *rawBefore >= 67'108'864) {
        rawGain = *rawAfter - *rawBefore;
    }
    finishRemoval(chosen, before, reasons, inUse, stopped, settled, rawGain, after);
}

MainTask<bool> Store::installProfile(std::vector<std::string> types) {
    const auto written = AppleIntelligenceDownloadBlock::writeProfile(
        AppleIntelligenceDownloadBlock::profileData(types), services_.profileDirectory());
    if (!written) {
        end(AppleIntelligenceOutcome::notReady(Bundle::localizedFormat(
            "Glimbrook couldn't write the profile: %@", {written.error()})));
        co_return false;
    }
    (void)services_.open(written.value());
    waitCancelled_ = false;
    phase_ = Phase::waitingForProfileInstall;
    notify();
    (void)co_await sleepFor(actor_, std::chrono::seconds(1));
    openProfilesPane();
    std::weak_ptr<AppleIntelligenceModelStore*> weak = self_;
    services_.showGuide(SettingsGuidePanelGuide::installProfile, [weak] {
        if (auto self = weak.lock(); self && *self) {
            (*self)->cancelWaiting();
        }
    });
    // Named before the await: the compiler mishandles temporaries with
    // captures inside a co_await expression.
    std::function<bool()> allBlocked = [this, types] {
        const auto blocks = services_.installedBlocks();
        return std::all_of(types.begin(), types.end(), [&](const auto& type) {
            return std::find(blocks.begin(), blocks.end(), type) != blocks.end();
        });
    };
    const bool installed = co_await waitUntil(std::move(allBlocked), 600);
    services_.hideGuide();
    AppleIntelligenceDownloadBlock::removeProfile(written.value());
    installedBlocks_ = services_.installedBlocks();
    if (!installed) {
        end(waitCancelled_ ? std::nullopt
                           : std::optional(AppleIntelligenceOutcome::of(
                                 AppleIntelligenceOutcome::Kind::profileNotInstalled)));
        co_return false;
    }
    co_return true;
}

void Store::finishRemoval(const std::vector<AppleIntelligenceModelSet>& chosen,
                          const AppleIntelligenceReading& before,
                          const std::map<std::string, std::string>& failureReasons,
                          const std::set<std::string>& inUse, bool stopped,
                          std::optional<std::int64_t> settled, std::optional<std::int64_t> rawGain,
                          const AppleIntelligenceReading& after) {
    auto reasons = failureReasons;
    std::vector<AppleIntelligenceModelSet> removed;
    int left = 0;
    for (const auto& set : chosen) {
        const auto reading = std::find_if(after.sets.begin(), after.sets.end(),
                                          [&](const auto& r) { return r.set.name == set.name; });
        if (reading != after.sets.end() && !reading->isPresent()) {
            removed.push_back(set);
            continue;
        }
        ++left;
        if (inUse.contains(set.name)) {
            reasons[set.name] = Bundle::localizedString("macOS says these are still in use");
        }
    }
    const int count = static_cast<int>(removed.size());
    end(left > 0 ? AppleIntelligenceOutcome::someLeft(count, left, leftReason(reasons, stopped))
                 : AppleIntelligenceOutcome::removed(count, settled, rawGain));
    if (removed.empty()) {
        return;
    }
    std::vector<std::string> names;
    for (const auto& set : removed) {
        names.push_back(set.name);
    }
    setRemovedSetNames(remembering(names, removedSetNames_));
    services_.recordRemoval(removed, before, settled);
    notify();
}

}  // namespace vorlo
