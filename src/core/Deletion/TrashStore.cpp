/*
 * Measures the Trash folders in passes and publishes one total with an access state. Watch events,
 * the poll, the retry timer and callers all end in refresh, which counts requests so that passes
 * run one at a time. A pass relists the folders on the main actor, lists and sizes them on the
 * background queue through readTrash, then returns to the main actor, where apply updates the
 * figure and missing watches are set up. Work that comes back later reaches the store through a
 * weak handle, so the mutable state stays on the main actor and outlives no store.
 */
#include "core/Deletion/TrashStore.hpp"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <set>
#include <utility>

#include "core/Utilities/PathContainment.hpp"
#include "core/Utilities/ProcessRunner.hpp"
#include "platform/Locations/Locations.hpp"
#include "platform/StandardFolders/StandardFolders.hpp"
#include "platform/Trash/Trash.hpp"

namespace vorlo {

namespace fs = std::filesystem;

namespace {

// What listing one folder gave.
struct LocationListing {
    enum class Kind { entries, missing, permissionDenied, failed };
    Kind kind = Kind::entries;
    // Meaningful for entries only; the other kinds carry 0.
    std::int64_t count = 0;
};

// Counts the direct children of a folder without descending. An error at opening or halfway
// through discards the partial count and is then sorted into missing, denied or failed.
LocationListing listing(const std::string& folder, int pass) {
    std::error_code ec;
    std::int64_t count = 0;
    fs::directory_iterator it(folder, ec);
    for (fs::directory_iterator end; !ec && it != end; it.increment(ec)) {
        ++count;  // hidden entries count too
    }
    if (!ec) {
        return {LocationListing::Kind::entries, count};
    }
    // Asked without following links, so a link whose target is gone is not reported as missing.
    // The first error stays in ec for the checks below.
    std::error_code existsError;
    if (fs::symlink_status(folder, existsError).type() == fs::file_type::not_found) {
        return {LocationListing::Kind::missing, 0};
    }
    if (TrashStore::isPermissionDenial(PlatformError::posix(ec.value()))) {
        return {LocationListing::Kind::permissionDenied, 0};
    }
    std::fprintf(stderr, "TrashStore: pass %d cannot list %s: %s\n", pass, folder.c_str(),
                 ec.message().c_str());
    return {LocationListing::Kind::failed, 0};
}

// The folder a listing of `folder` reads: a link to a folder is followed, so
// its target is what gets measured.
std::string listedFolder(const std::string& folder) {
    std::error_code ec;
    if (!fs::is_symlink(folder, ec)) {
        return folder;
    }
    // When the link cannot be resolved, the path is returned as given.
    const fs::path real = fs::canonical(folder, ec);
    return ec ? folder : real.string();
}

// The nearest folder of `folder`'s ancestors that exists, and the name of its
// entry on the way down to `folder`; nothing when no ancestor can be read.
std::optional<std::pair<std::string, std::string>> nearestExisting(const std::string& folder) {
    // Climbs one level at a time. For /a/b/c/d with only /a existing, it passes /a/b/c and /a/b,
    // then returns /a with the entry name b. The root is its own parent, which ends the loop.
    fs::path below(folder);
    for (fs::path above = below.parent_path(); !above.empty() && above != below;
         below = above, above = above.parent_path()) {
        std::error_code ec;
        if (fs::is_directory(above, ec)) {
            return std::pair(above.string(), below.filename().string());
        }
    }
    return std::nullopt;
}

}  // namespace

TrashStore::TrashStore(std::vector<std::string> trashURLs, MeasureSizes measureSizes,
                       bool pollsWhileActive)
    : TrashStore(std::move(trashURLs), std::move(measureSizes), pollsWhileActive, Environment{}) {}

// The main actor and the file events are kept as references, so those passed in must outlive the
// store.
TrashStore::TrashStore(std::vector<std::string> trashURLs, MeasureSizes measureSizes,
                       bool pollsWhileActive, Environment environment)
    : trashURLs_(std::move(trashURLs)),
      measureSizes_(std::move(measureSizes)),
      actor_(environment.mainActor ? *environment.mainActor : MainActor::shared()),
      fileEvents_(environment.fileEvents ? *environment.fileEvents : FileEvents::live()),
      isApplicationActive_(std::move(environment.isApplicationActive)),
      openURL_(std::move(environment.openURL)),
      listTrashFolders_(std::move(environment.listTrashFolders)),
      self_(std::make_shared<TrashStore*>(this)) {
    if (!isApplicationActive_) {
        // Without a way to ask, the app counts as active: the poll measures.
        isApplicationActive_ = [] { return true; };
    }
    if (!openURL_) {
        openURL_ = [](const std::string& path) {
            ProcessRunner::runAsync(Locations::resolve("/usr/bin/xdg-open"), {path}, 30);
        };
    }
    // Holds the store weakly, as all posted work here does, so a store destroyed before this runs
    // is left alone.
    actor_.post([weak = std::weak_ptr<TrashStore*>(self_)] {
        if (auto self = weak.lock()) {
            (*self)->refresh("start");
        }
    });
    startWatchingIfNeeded();
    if (pollsWhileActive) {
        startPolling();
    }
}

TrashStore::~TrashStore() {
    // Goes first: from here on, every weak handle in posted or scheduled work fails to lock,
    // including the one a running pass uses to deliver its reading.
    self_.reset();
    debounceWork_.cancel();
    retryWork_.cancel();
    pollWork_.cancel();
    watchers_.clear();
    standIns_.clear();
}

std::vector<std::string> TrashStore::trashDirectories() {
    std::vector<std::string> folders;
    std::vector<std::string> trashes = Trash::live().trashFolders();
    // Takes the first folder reported as the home Trash. It leads the list because
    // openTrashInFinder opens the front entry; the rest follow after the iCloud folder.
    if (!trashes.empty()) {
        folders.push_back(PathContainment::standardized(trashes.front() + "/files"));
    }
    folders.push_back(PathContainment::standardized(StandardFolders::home() +
                                                    "/Library/Mobile Documents/.Trash"));
    for (std::size_t i = 1; i < trashes.size(); ++i) {
        folders.push_back(PathContainment::standardized(trashes[i] + "/files"));
    }
    return folders;
}

TrashStore::MeasureSizes TrashStore::defaultMeasureSizes() {
    return [](const std::vector<std::string>& folders) {
        return FolderSizing::directorySizes(folders, FolderSizing::Split::coarse, false);
    };
}

Subscription TrashStore::subscribe(std::function<void()> observer) {
    return observers_.subscribe(std::move(observer));
}

void TrashStore::notify() {
    observers_.notify();
}

std::vector<std::string> TrashStore::watchedFolders() const {
    std::vector<std::string> folders;
    for (const auto& [folder, watch] : watchers_) {
        folders.push_back(folder);
    }
    return folders;
}

std::vector<std::string> TrashStore::standInFolders() const {
    std::vector<std::string> folders;
    for (const auto& [folder, standIn] : standIns_) {
        // Gives the folder being watched, not the missing one it stands for. Two missing Trash
        // folders with the same nearest ancestor list it twice.
        folders.push_back(standIn.folder);
    }
    return folders;
}

void TrashStore::startWatchingIfNeeded() {
    for (const std::string& folder : trashURLs_) {
        if (watchers_.contains(folder)) {
            standIns_.erase(folder);
            continue;
        }
        // The callback captures the actor and a weak handle rather than this, so it touches no
        // member itself and leaves the change to the main actor.
        MainActor* actor = &actor_;
        auto weak = std::weak_ptr<TrashStore*>(self_);
        auto watch = fileEvents_.watch({folder}, [actor, weak, folder](const auto& events) {
            // One batch of events leads to one post, however many entries changed.
            bool gone = false;
            for (const FileEvent& event : events) {
                gone = gone || event.folderGone;
            }
            actor->post([weak, folder, gone] {
                if (auto self = weak.lock()) {
                    (*self)->folderChanged(folder, gone);
                }
            });
        });
        if (watch) {
            watchers_.emplace(folder, std::move(watch));
            loggedWatcherFailures_.erase(folder);
            standIns_.erase(folder);
            continue;
        }
        // Logs the first failure only, since a missing folder fails again on every pass. A
        // successful watch clears the mark, so a later loss is logged once more.
        if (loggedWatcherFailures_.insert(folder).second) {
            std::fprintf(stderr, "TrashStore: cannot watch %s\n", folder.c_str());
        }
        watchStandIn(folder);
    }
}

// A Trash folder that does not exist yet (no item was ever trashed) is
// watched through its nearest existing ancestor, for the one entry on the way
// down, so the first item moved to the Trash is measured at once.
void TrashStore::watchStandIn(const std::string& folder) {
    const auto nearest = nearestExisting(folder);
    if (!nearest) {
        standIns_.erase(folder);
        return;
    }
    const auto& [base, next] = *nearest;
    // The same base also means the same next entry, because both come from one path, so the
    // running watch is kept. A different base replaces it below.
    if (auto known = standIns_.find(folder);
        known != standIns_.end() && known->second.folder == base) {
        return;
    }
    MainActor* actor = &actor_;
    auto weak = std::weak_ptr<TrashStore*>(self_);
    auto watch = fileEvents_.watch(
        {base}, [actor, weak, folder, next = next](const std::vector<FileEvent>& events) {
            // The base can be a busy folder, so changes to its other entries are ignored. An
            // overflow counts as relevant because the awaited entry may be among the lost events.
            bool relevant = false;
            for (const FileEvent& event : events) {
                relevant = relevant || event.name == next || event.folderGone || event.overflow;
            }
            if (!relevant) {
                return;
            }
            actor->post([weak, folder] {
                if (auto self = weak.lock()) {
                    (*self)->standInChanged(folder);
                }
            });
        });
    if (watch) {
        standIns_[folder] = StandIn{base, std::move(watch)};
    } else {
        standIns_.erase(folder);
    }
}

void TrashStore::standInChanged(const std::string& folder) {
    standIns_.erase(folder);
    // Watches the folder itself now, or the next step of the way down.
    startWatchingIfNeeded();
    scheduleRefresh();
}

void TrashStore::folderChanged(const std::string& folder, bool folderGone) {
    if (folderGone) {
        // The folder went away or moved; the next pass watches its path again.
        watchers_.erase(folder);
    }
    scheduleRefresh();
}

void TrashStore::scheduleRefresh() {
    // Restarts the wait on each change. Changes at 0, 300 and 600 ms give one request, at 1000 ms.
    debounceWork_.cancel();
    debounceWork_ = actor_.postAfter(debounce, [weak = std::weak_ptr<TrashStore*>(self_)] {
        if (auto self = weak.lock()) {
            (*self)->refresh("change");
        }
    });
}

void TrashStore::scheduleRetry() {
    // Keeps at most one retry pending, so repeated inconclusive passes do not pile up timers.
    retryWork_.cancel();
    retryWork_ = actor_.postAfter(retryDelay, [weak = std::weak_ptr<TrashStore*>(self_)] {
        if (auto self = weak.lock()) {
            (*self)->refresh("retry");
        }
    });
}

void TrashStore::startPolling() {
    pollWork_.cancel();
    // Cancelling the timer does not reach a completion already waiting for a pass to end. The new
    // generation makes that one stop instead of starting a second chain of polls.
    ++pollGeneration_;
    schedulePoll();
}

void TrashStore::schedulePoll() {
    const int generation = pollGeneration_;
    pollWork_ = actor_.postAfter(
        activePollInterval, [weak = std::weak_ptr<TrashStore*>(self_), generation] {
            auto self = weak.lock();
            if (!self || (*self)->pollGeneration_ != generation) {
                return;
            }
            TrashStore* store = *self;
            if (!store->isApplicationActive_()) {
                store->schedulePoll();  // keeps ticking without measuring
                return;
            }
            // The next wait starts once this request is answered, so a slow measurement never has
            // polls queueing behind it.
            store->refresh("poll", [weak, generation] {
                if (auto again = weak.lock(); again && (*again)->pollGeneration_ == generation) {
                    (*again)->schedulePoll();
                }
            });
        });
}

void TrashStore::refresh(const std::string& trigger, std::function<void()> completion) {
    (void)trigger;
    // With no folders there is nothing to measure: the completion runs at once, inside this call,
    // and the figure and access state stay as they are.
    if (trashURLs_.empty()) {
        if (completion) {
            completion();
        }
        return;
    }
    ++requestedPasses_;
    if (completion) {
        waiters_.push_back(std::move(completion));
    }
    // While a run is active the raised count is enough; runPasses sees it when the current pass
    // ends.
    if (!passRunning_) {
        passRunning_ = true;
        actor_.post([weak = std::weak_ptr<TrashStore*>(self_)] {
            if (auto self = weak.lock()) {
                (*self)->runPasses();
            }
        });
    }
}

void TrashStore::runPasses() {
    if (answeredPasses_ < requestedPasses_) {
        // Fixed before the pass starts, so requests arriving during it stay unanswered. If the
        // pass starts at 1 and three more requests arrive, the count is 4 and one further pass
        // answers all three.
        const int target = requestedPasses_;
        // The plain this is reached only through measureOnce, which calls back on the main actor
        // after finding the store alive.
        measureOnce([this, target] {
            answeredPasses_ = target;
            runPasses();
        });
        return;
    }
    // The flag is cleared and the list emptied before the calls, because a waiter may call refresh
    // again. That request then starts its own run and does not alter the list being walked.
    passRunning_ = false;
    // Every request of this run is answered now; they return together.
    std::vector<std::function<void()>> waiters = std::exchange(waiters_, {});
    for (auto& waiter : waiters) {
        waiter();
    }
}

void TrashStore::relistFolders() {
    if (!listTrashFolders_) {
        return;
    }
    trashURLs_ = listTrashFolders_();
    const std::set<std::string> listed(trashURLs_.begin(), trashURLs_.end());
    // Drops the watches of folders no longer listed. Newly listed ones get theirs after the pass,
    // in startWatchingIfNeeded.
    std::erase_if(watchers_, [&](const auto& entry) { return !listed.contains(entry.first); });
    std::erase_if(standIns_, [&](const auto& entry) { return !listed.contains(entry.first); });
}

void TrashStore::measureOnce(std::function<void()> done) {
    relistFolders();
    const int pass = ++passNumber_;
    MainActor* actor = &actor_;
    // The background part works on copies of the folder list and the sizing function, so it reads
    // no member while the main actor may change them.
    background_.async([actor, urls = trashURLs_, pass, measure = measureSizes_,
                       weak = std::weak_ptr<TrashStore*>(self_), done = std::move(done)] {
        TrashReading reading = readTrash(urls, pass, measure);
        // The order matters: done may run the waiters, which should find the new figure applied
        // and the watches in place.
        actor->post([weak, reading, done] {
            auto self = weak.lock();
            if (!self) {
                return;
            }
            (*self)->apply(resolveMeasurement(reading));
            (*self)->startWatchingIfNeeded();
            done();
        });
    });
}

void TrashStore::apply(const TrashMeasurement& measurement) {
    // Kept for the comparison at the end, so a pass that finds the same total and access notifies
    // nobody.
    const std::int64_t oldBytes = trashBytes_;
    const TrashAccess oldAccess = access_;
    switch (measurement.kind) {
        case TrashMeasurement::Kind::measured:
            retryWork_.cancel();
            access_ = TrashAccess::readable;
            trashBytes_ = measurement.bytes;
            break;
        case TrashMeasurement::Kind::permissionDenied:
            // A refusal is a conclusive answer, so no retry follows; a later change, poll or
            // request measures again.
            retryWork_.cancel();
            access_ = TrashAccess::unreadable;
            trashBytes_ = 0;
            break;
        case TrashMeasurement::Kind::inconclusive:
            // The last figure stays on screen; a retry follows.
            if (trashBytes_ > 0) {
                access_ = TrashAccess::readable;
            }
            scheduleRetry();
            break;
    }
    if (trashBytes_ != oldBytes || access_ != oldAccess) {
        notify();
    }
}

void TrashStore::openTrashInFinder() {
    if (!trashURLs_.empty()) {
        openURL_(trashURLs_.front());
    }
}

// The listings and the resolved paths stay parallel to urls, one element each per folder, so the
// second loop can match them by index.
TrashStore::TrashReading TrashStore::readTrash(const std::vector<std::string>& urls, int pass,
                                               const MeasureSizes& measureSizes) {
    std::vector<LocationListing> listings;
    std::vector<std::string> listed;
    std::vector<std::string> nonEmpty;
    for (const std::string& url : urls) {
        listings.push_back(listing(url, pass));
        listed.push_back(listedFolder(url));
        if (listings.back().kind == LocationListing::Kind::entries && listings.back().count > 0) {
            nonEmpty.push_back(listed.back());
        }
    }
    // The disk-usage tool runs only for folders that hold something.
    FolderSizing::Sizes sizes;
    if (!nonEmpty.empty() && measureSizes) {
        sizes = measureSizes(nonEmpty);
    }
    std::vector<LocationReading> readings;
    for (std::size_t i = 0; i < urls.size(); ++i) {
        switch (listings[i].kind) {
            case LocationListing::Kind::missing:
                readings.push_back(LocationReading::missing());
                break;
            case LocationListing::Kind::permissionDenied:
                readings.push_back(LocationReading::permissionDenied());
                break;
            case LocationListing::Kind::failed:
                readings.push_back(LocationReading::failed());
                break;
            case LocationListing::Kind::entries: {
                std::optional<std::int64_t> bytes;
                if (listings[i].count == 0) {
                    // Looked up under the same resolved path that was passed for sizing. A folder
                    // without a figure stays unsized, which makes the whole pass inconclusive.
                    bytes = 0;
                } else if (auto found = sizes.find(listed[i]); found != sizes.end()) {
                    bytes = found->second;
                }
                readings.push_back(LocationReading::counted(listings[i].count, bytes));
                break;
            }
        }
    }
    return combine(readings);
}

// One refused folder decides the result, then one failed folder, since a total without them would
// be too low. Missing folders add nothing, so if all are missing the result is 0 entries and 0
// bytes.
TrashStore::TrashReading TrashStore::combine(const std::vector<LocationReading>& readings) {
    using Kind = LocationReading::Kind;
    for (const LocationReading& reading : readings) {
        if (reading.kind == Kind::permissionDenied) {
            return {TrashReading::Listing::permissionDenied, 0, std::nullopt};
        }
    }
    for (const LocationReading& reading : readings) {
        if (reading.kind == Kind::failed) {
            return {TrashReading::Listing::failed, 0, std::nullopt};
        }
    }
    TrashReading combined{TrashReading::Listing::counted, 0, 0};
    for (const LocationReading& reading : readings) {
        if (reading.kind != Kind::counted) {
            continue;
        }
        combined.entries += reading.entries;
        if (combined.measuredBytes && reading.bytes) {
            *combined.measuredBytes += *reading.bytes;
        } else {
            // Once empty, the total stays empty. Folders with 2 entries of 100 bytes and 3 entries
            // unsized give 5 entries and no byte count.
            combined.measuredBytes.reset();
        }
    }
    return combined;
}

TrashStore::TrashMeasurement TrashStore::resolveMeasurement(const TrashReading& reading) {
    using Kind = TrashMeasurement::Kind;
    if (reading.listing == TrashReading::Listing::permissionDenied) {
        return {Kind::permissionDenied, 0};
    }
    // Also catches a failed listing from combine, which carries no bytes.
    if (!reading.measuredBytes) {
        return {Kind::inconclusive, 0};
    }
    if (*reading.measuredBytes > 0) {
        return {Kind::measured, *reading.measuredBytes};
    }
    if (reading.listing == TrashReading::Listing::failed) {
        return {Kind::inconclusive, 0};
    }
    if (reading.entries != 0) {
        return {Kind::inconclusive, 0};  // a Trash with entries but 0 bytes is not believed
    }
    // Reached only with no entries and 0 bytes: an empty or absent Trash, which is a real
    // measurement and replaces an older figure.
    return {Kind::measured, 0};
}

// A code counts only within its own domain, so EACCES under the Cocoa domain is not a denial.
bool TrashStore::isPermissionDenial(const PlatformError& error) {
    if (error.domain == PlatformError::cocoaDomain && error.code == 257) {
        return true;
    }
    return error.domain == PlatformError::posixDomain &&
           (error.code == EACCES || error.code == EPERM);
}

}  // namespace vorlo
