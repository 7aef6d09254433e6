#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/AppleIntelligence/AppleIntelligenceAccount.hpp"
#include "core/AppleIntelligence/AppleIntelligenceOutcome.hpp"
#include "core/AppleIntelligence/AppleIntelligenceReading.hpp"
#include "core/AppleIntelligence/AppleIntelligenceWorker.hpp"
#include "core/AppleIntelligence/SettingsGuidePanelGuide.hpp"
#include "core/Utilities/MainTask.hpp"
#include "platform/MainActor/MainActor.hpp"
#include "platform/Subscription/ObserverList.hpp"
#include "platform/Subscription/Subscription.hpp"
#include "platform/UserDefaults/UserDefaults.hpp"

namespace vorlo {

// The one observable object behind everything the app shows and does about
// the on-device model assets: the newest reading, what an installed
// download-block profile blocks, the other accounts, the phase of a running
// removal or Download Again and the outcome of the last one. It remembers a
// pending Download Again request and the sets it removed, and after a
// Download Again it watches the models come back. Lives on the main actor.
class AppleIntelligenceModelStore {
  public:
    using Clock = std::chrono::system_clock;

    enum class Phase {
        idle,
        checking,
        waitingForProfileInstall,
        releasing,
        measuring,
        waitingForProfileRemoval,
        requestingDownload,
    };

    // A Download Again request, with what each set looked like when it was made.
    struct DownloadRequest {
        struct SetAtRequest {
            std::string name;
            int recordsOnDisk = 0;
            std::optional<std::int64_t> latestBytes;
            bool isPresent = false;
            friend bool operator==(const SetAtRequest&, const SetAtRequest&) = default;
        };
        Clock::time_point requestedAt;
        std::vector<SetAtRequest> sets;

        DownloadRequest() = default;
        DownloadRequest(Clock::time_point requestedAt,
                        const std::vector<AppleIntelligenceSetReading>& readings);

        nlohmann::json encoded() const;
        // Nothing when a required key is missing or of the wrong kind.
        static std::optional<DownloadRequest> decode(const nlohmann::json& value);
        friend bool operator==(const DownloadRequest&, const DownloadRequest&) = default;
    };

    // The store's effects on the system; `live()` gives the real ones.
    struct Services {
        // Thread-safe; run off the main actor.
        std::function<AppleIntelligenceReading()> read;
        std::function<std::vector<std::string>()> installedBlocks;
        // Blocking; run off the main actor.
        std::function<AppleIntelligenceWorker::Outcome(
            const std::string& operation, const nlohmann::json& payload, double timeout)>
            runWorker;
        std::function<std::optional<std::string>()> siriLanguage;
        std::function<std::set<std::string>(const std::string& aliasKey)> definedAliasValues;
        std::function<void(const std::vector<AppleIntelligenceModelSet>& removed,
                           const AppleIntelligenceReading& before,
                           std::optional<std::int64_t> freedShownBytes)>
            recordRemoval;
        // Blocking; run off the main actor.
        std::function<std::vector<AppleIntelligenceAccount>()> otherAccounts;
        // Hands a file or an address to the desktop; false when nothing opened it.
        std::function<bool(const std::string&)> open;
        std::function<void(SettingsGuidePanelGuide, std::function<void()> onCancel)> showGuide;
        std::function<void()> hideGuide;
        // The free space shown to the user, and the volume's raw free space, of
        // the home folder's volume.
        std::function<std::optional<std::int64_t>()> availableBytes;
        std::function<std::optional<std::int64_t>()> rawAvailableBytes;
        std::function<std::string()> profileDirectory;
        std::function<Clock::time_point()> now;

        static Services live();
    };

    struct Environment {
        MainActor* actor = nullptr;  // MainActor::shared() when not given
        // Runs blocking work off the main actor (a thread of the store's own by default).
        std::function<void(std::function<void()>)> offMain;
        // Whether this machine runs the models (isSupported() when not given).
        std::optional<bool> supported;
        // The pause between two free-space readings after a release.
        double settleIntervalSeconds = 1;
    };

    static constexpr const char* downloadRequestKey = "appleIntelligence.downloadRequest";
    static constexpr const char* removedSetsKey = "appleIntelligence.removedSets";
    static constexpr const char* subscriber = "local.glimbrook.vavez.orvell.app";

    AppleIntelligenceModelStore(UserDefaults& defaults, Services services);
    AppleIntelligenceModelStore(UserDefaults& defaults, Services services, Environment environment);
    ~AppleIntelligenceModelStore();
    AppleIntelligenceModelStore(const AppleIntelligenceModelStore&) = delete;
    AppleIntelligenceModelStore& operator=(const AppleIntelligenceModelStore&) = delete;

    // The app's store, with the standard defaults and the live services.
    static AppleIntelligenceModelStore& shared();

    // --- published state ---
    const std::optional<AppleIntelligenceReading>& reading() const { return reading_; }
    bool hasTriedReading() const { return hasTriedReading_; }
    const std::vector<std::string>& installedBlocks() const { return installedBlocks_; }
    const std::vector<AppleIntelligenceAccount>& otherAccounts() const { return otherAccounts_; }
    Phase phase() const { return phase_; }
    const std::optional<AppleIntelligenceOutcome>& lastOutcome() const { return lastOutcome_; }
    bool isStopping() const { return isStopping_; }
    const std::optional<DownloadRequest>& downloadRequest() const { return downloadRequest_; }
    const std::vector<std::string>& removedSetNames() const { return removedSetNames_; }

    // --- derived state ---
    static bool isSupported();
    static bool isSupported(int macOSMajorVersion, const std::string& machine);
    bool supported() const { return supported_; }
    bool isProfileInstalled() const { return !installedBlocks_.empty(); }
    // Waiting for the user in the settings (a profile to install or remove).
    static bool isWaitingInSettings(Phase phase);
    // A step the user may stop runs.
    static bool canStop(Phase phase);
    bool isBusy() const { return phase_ != Phase::idle; }
    bool offersRemove() const;
    bool offersDownloadAgain() const;
    bool isRelevant() const;
    bool isDownloading() const;
    std::optional<double> arrivalPollInterval() const;

    // --- pure rules ---
    struct Offers {
        bool remove = false;
        bool downloadAgain = false;
    };
    static Offers offers(const std::optional<AppleIntelligenceReading>& reading,
                         bool isProfileInstalled);
    static bool isRelevant(const std::optional<AppleIntelligenceReading>& reading,
                           bool isProfileInstalled,
                           const std::optional<AppleIntelligenceOutcome>& lastOutcome);
    static bool hasArrivals(const std::vector<DownloadRequest::SetAtRequest>& since,
                            const std::vector<AppleIntelligenceSetReading>& now);
    static std::optional<AppleIntelligenceOutcome> pendingOutcome(Clock::time_point requestedAt,
                                                                  Clock::time_point now);
    static bool isStale(Clock::time_point requestedAt, Clock::time_point now);
    enum class DownloadWatch { settled, waiting, notStarted };
    static DownloadWatch downloadWatch(bool anythingArrived, double quietFor);
    struct ArrivalOutcome {
        std::optional<AppleIntelligenceOutcome> outcome;
        bool requestDone = false;
    };
    static ArrivalOutcome arrivalOutcome(const std::optional<AppleIntelligenceOutcome>& current,
                                         const DownloadRequest& request,
                                         const std::vector<AppleIntelligenceSetReading>& now,
                                         Clock::time_point lastArrivalChange, Clock::time_point at);
    static std::vector<std::string> forgetting(const std::vector<std::string>& present,
                                               const std::vector<std::string>& from);
    static std::vector<std::string> remembering(const std::vector<std::string>& removed,
                                                const std::vector<std::string>& in);
    static std::vector<AppleIntelligenceModelSet> targets(
        const std::vector<AppleIntelligenceModelSet>& planned,
        const std::vector<AppleIntelligenceModelSet>& present);
    static std::vector<AppleIntelligenceModelSet> setsToRequest(
        const std::vector<std::string>& removed, const std::vector<std::string>& blockedTypes,
        const std::vector<AppleIntelligenceSetReading>& sets);

    // --- persistence ---
    static std::optional<DownloadRequest> loadDownloadRequest(const UserDefaults& defaults);
    static void saveDownloadRequest(const std::optional<DownloadRequest>& request,
                                    UserDefaults& defaults);
    static std::vector<std::string> loadRemovedSetNames(const UserDefaults& defaults);
    static void saveRemovedSetNames(const std::vector<std::string>& names, UserDefaults& defaults);

    // --- operations (main actor) ---
    // A fresh reading, when the machine runs the models.
    MainTask<void> refresh();
    MainTask<void> refreshAccounts();
    // Asks a running removal to stop before its next look-up or release.
    void stop();
    // Ends a wait for System Settings and hides the guide panel.
    void cancelWaiting();
    // Removes the confirmed sets: checks them, has the user install the
    // download-block profile, releases them through the worker, measures.
    MainTask<void> remove(std::vector<AppleIntelligenceModelSet> sets);
    // Has the user remove the profile, then asks for the missing sets again.
    MainTask<void> downloadAgain();
    // Runs an operation in a task of the store's own, which outlives its caller.
    TaskHandle launch(MainTask<void> task) { return tasks_.spawn(std::move(task)); }

    // Calls `observer` on the main actor after the published state changed,
    // while the returned subscription lives.
    Subscription subscribe(std::function<void()> observer);

  private:
    MainTask<AppleIntelligenceReading> readLatest();
    void noteArrivals(const AppleIntelligenceReading& reading);
    void openProfilesPane();
    MainTask<bool> waitUntil(std::function<bool()> condition, double limit);
    MainTask<AppleIntelligenceWorker::Outcome> runWorker(std::string operation,
                                                         nlohmann::json payload, double timeout);
    template <class T>
    MainTask<T> offMainValue(std::function<T()> job);
    // The free-space gain since `before` once it has settled (nothing below the noise floor).
    MainTask<std::optional<std::int64_t>> settledGain(std::optional<std::int64_t> before);
    // Waits for the user to install the profile blocking `types`; false when
    // the wait did not end that way (the outcome is set then).
    MainTask<bool> installProfile(std::vector<std::string> types);
    void finishRemoval(const std::vector<AppleIntelligenceModelSet>& targets,
                       const AppleIntelligenceReading& before,
                       const std::map<std::string, std::string>& reasons,
                       const std::set<std::string>& inUse, bool stopped,
                       std::optional<std::int64_t> settled, std::optional<std::int64_t> rawGain,
                       const AppleIntelligenceReading& after);
    nlohmann::json subscriptions(const std::vector<AppleIntelligenceModelSet>& sets) const;
    void end(std::optional<AppleIntelligenceOutcome> outcome);
    void setDownloadRequest(std::optional<DownloadRequest> request);
    void setRemovedSetNames(std::vector<std::string> names);
    void notify();

    UserDefaults& defaults_;
    Services services_;
    MainActor& actor_;
    std::function<void(std::function<void()>)> offMain_;
    bool supported_ = false;
    double settleInterval_ = 1;

    std::optional<AppleIntelligenceReading> reading_;
    bool hasTriedReading_ = false;
    std::vector<std::string> installedBlocks_;
    std::vector<AppleIntelligenceAccount> otherAccounts_;
    Phase phase_ = Phase::idle;
    std::optional<AppleIntelligenceOutcome> lastOutcome_;
    bool isStopping_ = false;
    std::uint64_t latestPass_ = 0;
    bool waitCancelled_ = false;
    std::optional<std::vector<AppleIntelligenceSetReading>> previousSets_;
    Clock::time_point lastArrivalChange_;
    std::optional<DownloadRequest> downloadRequest_;
    std::vector<std::string> removedSetNames_;

    ObserverList<> observers_;
    std::shared_ptr<AppleIntelligenceModelStore*> self_;
    std::unique_ptr<class BackgroundWork> ownWork_;
    TaskScope tasks_;
};

}  // namespace vorlo
