/*
 * Keeps the state behind removing and re-downloading models: the latest reading, the installed
 * blocks, the last outcome and a persisted download request. readLatest does the slow reading off
 * the main actor, then stores the result, lets noteArrivals judge a pending request and notifies
 * observers. The judging itself is done by static functions that take times and readings as
 * arguments and leave the store untouched. The system is reached mainly through Services, whose
 * functions can be replaced. Changes to the request and the removed names go through setters that
 * also save them.
 */
#include "core/AppleIntelligence/AppleIntelligenceModelStore.hpp"

#include <algorithm>
#include <cmath>

#include "core/AppleIntelligence/AppleIntelligenceAccounts.hpp"
#include "core/AppleIntelligence/AppleIntelligenceAliasLanguage.hpp"
#include "core/AppleIntelligence/AppleIntelligenceCatalog.hpp"
#include "core/AppleIntelligence/AppleIntelligenceDownloadBlock.hpp"
#include "core/AppleIntelligence/AppleIntelligenceModelReader.hpp"
#include "core/AppleIntelligence/VolumeRawCapacityReader.hpp"
#include "core/Deletion/VolumeCapacityReader.hpp"
#include "core/Records/CleanupHistoryStore.hpp"
#include "core/Utilities/BackgroundWork.hpp"
#include "platform/Locations/Locations.hpp"
#include "platform/StandardFolders/StandardFolders.hpp"

namespace vorlo {

namespace {

using Store = AppleIntelligenceModelStore;
using Kind = AppleIntelligenceOutcome::Kind;

// Seconds between 1970 and the reference date the stored request counts from (2001).
constexpr double referenceDateOffset = 978'307'200;

double secondsBetween(Store::Clock::time_point from, Store::Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

std::vector<std::string> presentNames(const AppleIntelligenceReading& reading) {
    std::vector<std::string> names;
    for (const auto& set : reading.present()) {
        names.push_back(set.set.name);
    }
    return names;
}

bool contains(const std::vector<std::string>& list, const std::string& value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

}  // namespace

// --- DownloadRequest ---

Store::DownloadRequest::DownloadRequest(Clock::time_point requestedAt,
                                        const std::vector<AppleIntelligenceSetReading>& readings)
    : requestedAt(requestedAt) {
    // A snapshot of every set at the time of the request, which hasArrivals later compares with
    // new readings.
    for (const auto& reading : readings) {
        sets.push_back(
            {reading.set.name, reading.recordsOnDisk, reading.latestBytes, reading.isPresent()});
    }
}

nlohmann::json Store::DownloadRequest::encoded() const {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& set : sets) {
        nlohmann::json entry = {
            {"name", set.name}, {"recordsOnDisk", set.recordsOnDisk}, {"isPresent", set.isPresent}};
        // An unknown size is left out of the entry, and decode reads its absence as unknown again.
        if (set.latestBytes) {
            entry["latestBytes"] = *set.latestBytes;
        }
        list.push_back(std::move(entry));
    }
    // Stored relative to the reference date: 978,307,260 seconds since 1970 are written as 60, and
    // decode adds the offset back.
    const double seconds =
        std::chrono::duration<double>(requestedAt.time_since_epoch()).count() - referenceDateOffset;
    return {{"requestedAt", seconds}, {"sets", list}};
}

// All or nothing: one malformed part rejects the whole request, so no later comparison runs on
// half a snapshot.
std::optional<Store::DownloadRequest> Store::DownloadRequest::decode(const nlohmann::json& value) {
    if (!value.is_object()) {
        return std::nullopt;
    }
    const auto at = value.find("requestedAt");
    const auto list = value.find("sets");
    if (at == value.end() || !at->is_number() || list == value.end() || !list->is_array()) {
        return std::nullopt;
    }
    DownloadRequest request;
    const double seconds = at->get<double>() + referenceDateOffset;
    // Rejects infinite, NaN and absurdly distant times before they are converted to clock ticks.
    if (!std::isfinite(seconds) || std::fabs(seconds) > 1e11) {
        return std::nullopt;
    }
    request.requestedAt = Clock::time_point(
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds)));
    for (const auto& entry : *list) {
        if (!entry.is_object()) {
            return std::nullopt;
        }
        const auto name = entry.find("name");
        const auto records = entry.find("recordsOnDisk");
        const auto present = entry.find("isPresent");
        const auto bytes = entry.find("latestBytes");
        // latestBytes alone may be absent or null; the other three fields must be present with the
        // right type.
        if (name == entry.end() || !name->is_string() || records == entry.end() ||
            !records->is_number_integer() || present == entry.end() || !present->is_boolean() ||
            (bytes != entry.end() && !bytes->is_null() && !bytes->is_number_integer())) {
            return std::nullopt;
        }
        SetAtRequest set;
        set.name = name->get<std::string>();
        set.recordsOnDisk = records->get<int>();
        set.isPresent = present->get<bool>();
        if (bytes != entry.end() && !bytes->is_null()) {
            set.latestBytes = bytes->get<std::int64_t>();
        }
        request.sets.push_back(std::move(set));
    }
    return request;
}

// --- services ---

Store::Services Store::Services::live() {
    // Paths are resolved inside the functions, so that happens at each call and not once at
    // construction.
    Services services;
    services.read = [] { return AppleIntelligenceModelReader::read(); };
    services.installedBlocks = [] {
        return AppleIntelligenceDownloadBlock::installedBlocks(
            Locations::resolve(AppleIntelligenceDownloadBlock::managedPreferencesPath));
    };
    services.runWorker = [](const std::string& operation, const nlohmann::json& payload,
                            double timeout) {
        return AppleIntelligenceWorker::run(operation, payload, timeout);
    };
    services.siriLanguage = [] { return AppleIntelligenceAliasLanguage::siriLanguage(); };
    services.definedAliasValues = [](const std::string& key) {
        return AppleIntelligenceAliasLanguage::defined(
            key, Locations::resolve(AppleIntelligenceAliasLanguage::usageAliasesDirectory));
    };
    services.recordRemoval = [](const std::vector<AppleIntelligenceModelSet>& removed,
                                const AppleIntelligenceReading& before,
                                std::optional<std::int64_t> freed) {
        (void)CleanupHistoryStore::shared().appendAppleIntelligenceRemoval(removed, before, freed);
    };
    services.otherAccounts = [] { return AppleIntelligenceAccounts::others(); };
    // Nothing on this desktop installs configuration profiles or shows a
    // Profiles pane; the guide panel still tells the user what is awaited.
    services.open = [](const std::string&) { return false; };
    services.showGuide = [](SettingsGuidePanelGuide, std::function<void()>) {};
    services.hideGuide = [] {};
    services.availableBytes = [] { return VolumeCapacityReader::homeAvailableBytes(); };
    services.rawAvailableBytes = [] {
        return VolumeRawCapacityReader::readAvailableBytes(StandardFolders::home());
    };
    services.profileDirectory = [] { return AppleIntelligenceDownloadBlock::profileDirectory(); };
    services.now = [] { return Clock::now(); };
    return services;
}

// --- construction ---

Store::AppleIntelligenceModelStore(UserDefaults& defaults, Services services)
    : AppleIntelligenceModelStore(defaults, std::move(services), Environment{}) {}

// Whatever the environment leaves unset gets a default: the shared main actor, this system's
// support answer and a background worker owned by the store.
Store::AppleIntelligenceModelStore(UserDefaults& defaults, Services services,
                                   Environment environment)
    : defaults_(defaults),
      services_(std::move(services)),
      actor_(environment.actor != nullptr ? *environment.actor : MainActor::shared()),
      supported_(environment.supported.value_or(isSupported())),
      settleInterval_(environment.settleIntervalSeconds),
      self_(std::make_shared<AppleIntelligenceModelStore*>(this)) {
    if (environment.offMain) {
        offMain_ = std::move(environment.offMain);
    } else {
        ownWork_ = std::make_unique<BackgroundWork>();
        // The function holds a plain pointer to the worker, so it may only be called while
        // ownWork_ exists.
        offMain_ = [work = ownWork_.get()](std::function<void()> job) {
            work->run([job = std::move(job)](std::stop_token) { job(); });
        };
    }
    // Quiet time is counted from now until a first reading arrives.
    lastArrivalChange_ = services_.now();
    // Restoring the request lets a download that was asked for in an earlier run still be
    // followed.
    downloadRequest_ = loadDownloadRequest(defaults_);
    removedSetNames_ = loadRemovedSetNames(defaults_);
}

Store::~AppleIntelligenceModelStore() {
    *self_ = nullptr;
}

// Created on first use and never destroyed, so no destructor runs for it at exit.
Store& Store::shared() {
    static auto* store =
        new AppleIntelligenceModelStore(UserDefaults::standard(), Services::live());
    return *store;
}

// --- derived state ---

bool Store::isSupported() {
    // The models ship only with macOS 27 on Apple silicon; no other system runs them.
    return false;
}

// The rule on its own, with the system's details passed in; both must match exactly, so a later
// major version is not accepted.
bool Store::isSupported(int macOSMajorVersion, const std::string& machine) {
    return macOSMajorVersion == 27 && machine == "arm64";
}

bool Store::isWaitingInSettings(Phase phase) {
    return phase == Phase::waitingForProfileInstall || phase == Phase::waitingForProfileRemoval;
}

// Only these two phases can be stopped; stop does nothing in the others.
bool Store::canStop(Phase phase) {
    return phase == Phase::checking || phase == Phase::releasing;
}

bool Store::offersRemove() const {
    return offers(reading_, isProfileInstalled()).remove;
}

bool Store::offersDownloadAgain() const {
    return offers(reading_, isProfileInstalled()).downloadAgain;
}

bool Store::isRelevant() const {
    return supported_ && isRelevant(reading_, isProfileInstalled(), lastOutcome_);
}

// A request counts as downloading only once no block is left, because a blocked type's downloads
// lead nowhere.
bool Store::isDownloading() const {
    return lastOutcome_ && lastOutcome_->kind == Kind::downloadRequested &&
           installedBlocks_.empty();
}

// Polls three times less often once a download is judged not started, and not at all for other
// outcomes.
std::optional<double> Store::arrivalPollInterval() const {
    if (isDownloading()) {
        return 20.0;
    }
    if (lastOutcome_ && lastOutcome_->kind == Kind::downloadNotStarted) {
        return 60.0;
    }
    return std::nullopt;
}

// --- pure rules ---

Store::Offers Store::offers(const std::optional<AppleIntelligenceReading>& reading,
                            bool isProfileInstalled) {
    Offers result;
    // Without a reading neither action is offered, unless a profile is installed. With a profile
    // and some models present, both are offered.
    result.remove = reading && reading->isAnythingPresent();
    result.downloadAgain = isProfileInstalled || (reading && !reading->isAnythingPresent());
    return result;
}

bool Store::isRelevant(const std::optional<AppleIntelligenceReading>& reading,
                       bool isProfileInstalled,
                       const std::optional<AppleIntelligenceOutcome>& lastOutcome) {
    return (reading && reading->isAnythingPresent()) || isProfileInstalled ||
           lastOutcome.has_value();
}

// True as soon as one set shows more records, more bytes or a new presence than at the time of the
// request.
bool Store::hasArrivals(const std::vector<DownloadRequest::SetAtRequest>& since,
                        const std::vector<AppleIntelligenceSetReading>& now) {
    for (const auto& reading : now) {
        const auto before = std::find_if(since.begin(), since.end(), [&](const auto& set) {
            return set.name == reading.set.name;
        });
        // A set that was not in the snapshot counts only if it is present now.
        if (before == since.end()) {
            if (reading.isPresent()) {
                return true;
            }
            continue;
        }
        // Unknown sizes count as 0. Going from unknown to 500 bytes is therefore an arrival, while
        // going from 500 to unknown is not.
        if (reading.recordsOnDisk > before->recordsOnDisk ||
            reading.latestBytes.value_or(0) > before->latestBytes.value_or(0) ||
            (reading.isPresent() && !before->isPresent)) {
            return true;
        }
    }
    return false;
}

// Judges by age alone: after 600 seconds the request still counts as running, after 1,000 as not
// started, and once stale it gives nothing.
std::optional<AppleIntelligenceOutcome> Store::pendingOutcome(Clock::time_point requestedAt,
                                                              Clock::time_point now) {
    if (isStale(requestedAt, now)) {
        return std::nullopt;
    }
    return AppleIntelligenceOutcome::of(secondsBetween(requestedAt, now) < 900
                                            ? Kind::downloadRequested
                                            : Kind::downloadNotStarted);
}

bool Store::isStale(Clock::time_point requestedAt, Clock::time_point now) {
    const double age = secondsBetween(requestedAt, now);
    // Stale after seven days, or when the request lies more than five minutes in the future, as
    // after the clock was set back. Smaller differences are tolerated.
    return age >= 604'800 || age < -300;
}

// Once something has arrived, five quiet minutes mean it is finished. With no arrival, fifteen
// minutes mean it never started.
Store::DownloadWatch Store::downloadWatch(bool anythingArrived, double quietFor) {
    if (anythingArrived) {
        return quietFor >= 300 ? DownloadWatch::settled : DownloadWatch::waiting;
    }
    return quietFor >= 900 ? DownloadWatch::notStarted : DownloadWatch::waiting;
}

// Decides the next outcome and whether the stored request is done with. It changes nothing itself;
// noteArrivals applies the result.
Store::ArrivalOutcome Store::arrivalOutcome(const std::optional<AppleIntelligenceOutcome>& current,
                                            const DownloadRequest& request,
                                            const std::vector<AppleIntelligenceSetReading>& now,
                                            Clock::time_point lastArrivalChange,
                                            Clock::time_point at) {
    const bool arrived = hasArrivals(request.sets, now);
    const auto pending = pendingOutcome(request.requestedAt, at);
    // An outcome already held wins. Without one, for instance after a restart, the age of the
    // request supplies it, and a stale request is dropped just below.
    const auto state = current ? current : pending;
    if (!state) {
        return {std::nullopt, true};
    }
    if (state->kind == Kind::downloadRequested) {
        if (!arrived && isStale(request.requestedAt, at)) {
            return {std::nullopt, true};
        }
        // Quiet time runs from the last change once something arrived, otherwise from the request.
        // Requested at 0, last changed at 200 and checked at 600 gives 400 quiet seconds, which is
        // settled; with no arrival the same check gives 600 and keeps waiting.
        const auto reference = arrived ? lastArrivalChange : request.requestedAt;
        switch (downloadWatch(arrived, secondsBetween(reference, at))) {
            case DownloadWatch::settled:
                return {std::nullopt, true};
            case DownloadWatch::waiting:
                return {AppleIntelligenceOutcome::of(Kind::downloadRequested), false};
            case DownloadWatch::notStarted:
                return {AppleIntelligenceOutcome::of(Kind::downloadNotStarted), false};
        }
    }
    if (state->kind == Kind::downloadNotStarted) {
        // A late arrival turns the outcome back to requested, and the next pass can then find it
        // settled.
        if (arrived) {
            return {AppleIntelligenceOutcome::of(Kind::downloadRequested), false};
        }
        // With no arrival, the notice stays until the request is stale, then both go.
        if (!pending) {
            return {std::nullopt, true};
        }
        return {AppleIntelligenceOutcome::of(Kind::downloadNotStarted), false};
    }
    // Any other kind of outcome is kept as it is, but it ends the request.
    return {state, true};
}

// The names in `from` that are not present, in their old order; a set that is back on disk no
// longer counts as removed.
std::vector<std::string> Store::forgetting(const std::vector<std::string>& present,
                                           const std::vector<std::string>& from) {
    std::vector<std::string> kept;
    for (const auto& name : from) {
        if (!contains(present, name)) {
            kept.push_back(name);
        }
    }
    return kept;
}

std::vector<std::string> Store::remembering(const std::vector<std::string>& removed,
                                            const std::vector<std::string>& in) {
    std::vector<std::string> names;
    // Walking the catalogue gives a fixed order without repeats, and drops names the catalogue
    // does not know.
    for (const auto& set : AppleIntelligenceCatalog::sets()) {
        if (contains(removed, set.name) || contains(in, set.name)) {
            names.push_back(set.name);
        }
    }
    return names;
}

std::vector<AppleIntelligenceModelSet> Store::targets(
    const std::vector<AppleIntelligenceModelSet>& planned,
    const std::vector<AppleIntelligenceModelSet>& present) {
    std::vector<AppleIntelligenceModelSet> result;
    for (const auto& set : planned) {
        // Sets are compared by all their fields, not by name alone, and the planned order is kept.
        if (std::find(present.begin(), present.end(), set) != present.end()) {
            result.push_back(set);
        }
    }
    return result;
}

std::vector<AppleIntelligenceModelSet> Store::setsToRequest(
    const std::vector<std::string>& removed, const std::vector<std::string>& blockedTypes,
    const std::vector<AppleIntelligenceSetReading>& sets) {
    std::vector<AppleIntelligenceModelSet> result;
    for (const auto& reading : sets) {
        if (reading.isPresent()) {
            continue;
        }
        // With neither removed names nor blocked types to go by, every absent set is requested.
        // Otherwise only the absent ones named in either list are: with "a" removed and "b" merely
        // absent and unblocked, only "a".
        if ((removed.empty() && blockedTypes.empty()) || contains(removed, reading.set.name) ||
            contains(blockedTypes, reading.set.assetType)) {
            result.push_back(reading.set);
        }
    }
    return result;
}

// --- persistence ---

std::optional<Store::DownloadRequest> Store::loadDownloadRequest(const UserDefaults& defaults) {
    const auto value = defaults.object(downloadRequestKey);
    // A stored value that cannot be decoded is treated like no request.
    return value ? DownloadRequest::decode(*value) : std::nullopt;
}

void Store::saveDownloadRequest(const std::optional<DownloadRequest>& request,
                                UserDefaults& defaults) {
    if (request) {
        defaults.set(downloadRequestKey, request->encoded());
    } else {
        defaults.removeObject(downloadRequestKey);
    }
}

std::vector<std::string> Store::loadRemovedSetNames(const UserDefaults& defaults) {
    return defaults.stringArrayForKey(removedSetsKey).value_or(std::vector<std::string>{});
}

void Store::saveRemovedSetNames(const std::vector<std::string>& names, UserDefaults& defaults) {
    // An empty list removes the key, which loads as an empty list again.
    if (names.empty()) {
        defaults.removeObject(removedSetsKey);
    } else {
        defaults.setStringArray(removedSetsKey, names);
    }
}

// Memory and defaults change together here; assigning downloadRequest_ directly would leave the
// saved copy behind.
void Store::setDownloadRequest(std::optional<DownloadRequest> request) {
    downloadRequest_ = std::move(request);
    saveDownloadRequest(downloadRequest_, defaults_);
}

void Store::setRemovedSetNames(std::vector<std::string> names) {
    removedSetNames_ = std::move(names);
    saveRemovedSetNames(removedSetNames_, defaults_);
}

// --- operations ---

template <class T>
MainTask<T> Store::offMainValue(std::function<T()> job) {
    // The job is handed to offMain_ and delivers its result through the future, on which the
    // coroutine waits without blocking.
    MainFuture<T> future;
    offMain_([future, job = std::move(job)] { future.set(job()); });
    co_return co_await future;
}

MainTask<AppleIntelligenceReading> Store::readLatest() {
    // Numbers this pass so that overlapping reads can be told apart. If pass 2 starts while pass 1
    // is waiting, pass 1 finds latestPass_ at 2 and leaves the stored state alone.
    const auto pass = ++latestPass_;
    std::function<AppleIntelligenceReading()> read = services_.read;
    auto reading = co_await offMainValue<AppleIntelligenceReading>(std::move(read));
    auto blocks = services_.installedBlocks();
    // Set even for an overtaken pass, since a reading was made.
    hasTriedReading_ = true;
    // The overtaken pass still returns its own reading to its caller.
    if (latestPass_ != pass) {
        notify();
        co_return reading;
    }
    reading_ = reading;
    installedBlocks_ = std::move(blocks);
    noteArrivals(reading);
    // Sets found on disk leave the removed list, which is saved only if that changed it.
    auto kept = forgetting(presentNames(reading), removedSetNames_);
    if (kept != removedSetNames_) {
        setRemovedSetNames(std::move(kept));
    }
    notify();
    co_return reading;
}

void Store::noteArrivals(const AppleIntelligenceReading& reading) {
    // The first reading counts as a change too, since there is nothing to compare it with. Any
    // difference between two readings restarts the quiet time, shrinking included.
    if (!previousSets_ || *previousSets_ != reading.sets) {
        lastArrivalChange_ = services_.now();
    }
    // Updated even without a pending request, so a later one is compared with a current reading.
    previousSets_ = reading.sets;
    if (!downloadRequest_) {
        return;
    }
    const auto result = arrivalOutcome(lastOutcome_, *downloadRequest_, reading.sets,
                                       lastArrivalChange_, services_.now());
    // The outcome is stored before the request is cleared, and readLatest notifies afterwards, so
    // observers see both changes at once.
    lastOutcome_ = result.outcome;
    if (result.requestDone) {
        setDownloadRequest(std::nullopt);
    }
}

MainTask<void> Store::refresh() {
    if (!supported_) {
        co_return;
    }
    (void)co_await readLatest();
}

MainTask<void> Store::refreshAccounts() {
    // Copied out of services_ so that the job owns the function it runs.
    std::function<std::vector<AppleIntelligenceAccount>()> list = services_.otherAccounts;
    otherAccounts_ = co_await offMainValue<std::vector<AppleIntelligenceAccount>>(std::move(list));
    notify();
}

// Only raises a flag and tells observers; the phase stays as it is.
void Store::stop() {
    if (canStop(phase_)) {
        isStopping_ = true;
        notify();
    }
}

void Store::cancelWaiting() {
    // waitUntil looks at this flag once per turn, so a wait can go on for about a second longer.
    waitCancelled_ = true;
    services_.hideGuide();
}

void Store::openProfilesPane() {
    for (const auto& url : AppleIntelligenceDownloadBlock::profilesPaneURLs()) {
        // Stops at the first address that opens. If none does, the function returns without
        // reporting it.
        if (services_.open(url)) {
            return;
        }
    }
}

MainTask<bool> Store::waitUntil(std::function<bool()> condition, double limit) {
    // `waited` counts one-second pauses, not measured time, so time spent in the condition is not
    // included. A limit of 3 checks the condition at 0, 1 and 2, then answers false; a limit of 0
    // never calls it.
    for (double waited = 0;; waited += 1) {
        // Tested before the condition, so a cancelled wait answers false even if the condition has
        // just become true.
        if (waited >= limit || waitCancelled_) {
            co_return false;
        }
        if (condition()) {
            co_return true;
        }
        (void)co_await sleepFor(actor_, std::chrono::seconds(1));
    }
}

MainTask<AppleIntelligenceWorker::Outcome> Store::runWorker(std::string operation,
                                                            nlohmann::json payload,
                                                            double timeout) {
    // Not a coroutine itself: the request is captured whole before anything suspends.
    auto run = services_.runWorker;
    // Everything is captured by value, including the service function, so the job does not touch
    // the store from another thread.
    std::function<AppleIntelligenceWorker::Outcome()> job =
        [run, operation = std::move(operation), payload = std::move(payload), timeout] {
            return run(operation, payload, timeout);
        };
    return offMainValue<AppleIntelligenceWorker::Outcome>(std::move(job));
}

MainTask<std::optional<std::int64_t>> Store::settledGain(std::optional<std::int64_t> before) {
    // A gain needs a starting value; without one the answer is unknown, not 0.
    if (!before) {
        co_return std::nullopt;
    }
    // The reader and the interval are copied for the same reason as in runWorker: the job runs off
    // the main actor.
    auto read = services_.availableBytes;
    const auto interval = VavezDuration::seconds(settleInterval_);
    std::function<std::optional<std::int64_t>()> settle = [read, before, interval] {
        return VolumeCapacityReader::settledGain(before, 15, interval, read);
    };
    co_return co_await offMainValue<std::optional<std::int64_t>>(std::move(settle));
}

// Phase and outcome are both set before observers are told, so none of them sees an idle store
// with the old outcome. Passing nothing clears the last outcome.
void Store::end(std::optional<AppleIntelligenceOutcome> outcome) {
    phase_ = Phase::idle;
    lastOutcome_ = std::move(outcome);
    notify();
}

Subscription Store::subscribe(std::function<void()> observer) {
    return observers_.subscribe(std::move(observer));
}

void Store::notify() {
    observers_.notify();
}

}  // namespace vorlo
