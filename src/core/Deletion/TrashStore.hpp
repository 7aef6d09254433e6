#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/Utilities/FolderSizing.hpp"
#include "platform/FileEvents/FileEvents.hpp"
#include "platform/FileSystem/PlatformError.hpp"
#include "platform/MainActor/MainActor.hpp"
#include "platform/SerialQueue/SerialQueue.hpp"
#include "platform/Subscription/ObserverList.hpp"

namespace vorlo {

// What the screens may say about the Trash's size.
enum class TrashAccess {
    measuring,   // no conclusive measurement yet
    readable,    // listed and measured; trashBytes is the total
    unreadable,  // the system refused to list a Trash folder; trashBytes is 0
};

// The app-wide monitor of how much the Trash holds: it measures the user's
// Trash and the iCloud Drive Trash, watches both for changes (re-measuring
// 0.4 s after the last change), retries inconclusive measurements after 1.2 s
// and re-measures every 30 s while the app is active. Belongs to the main
// actor; listing and sizing run on the store's own background queue.
class TrashStore {
  public:
    // Sizes folders: standardized path -> bytes; a folder without a figure is
    // absent. Called off the main actor.
    using MeasureSizes = std::function<FolderSizing::Sizes(const std::vector<std::string>&)>;

    static constexpr std::chrono::milliseconds debounce{400};
    static constexpr std::chrono::milliseconds retryDelay{1200};
    static constexpr std::chrono::seconds activePollInterval{30};

    // One folder's reading.
    struct LocationReading {
        enum class Kind { counted, missing, permissionDenied, failed };
        Kind kind = Kind::counted;
        // For `counted`: the number of entries and, when sized, the bytes.
        std::int64_t entries = 0;
        std::optional<std::int64_t> bytes;

        static LocationReading counted(std::int64_t entries, std::optional<std::int64_t> bytes) {
            return {Kind::counted, entries, bytes};
        }
        static LocationReading missing() { return {Kind::missing, 0, std::nullopt}; }
        static LocationReading permissionDenied() {
            return {Kind::permissionDenied, 0, std::nullopt};
        }
        static LocationReading failed() { return {Kind::failed, 0, std::nullopt}; }
        friend bool operator==(const LocationReading&, const LocationReading&) = default;
    };

    // All folders together.
    struct TrashReading {
        enum class Listing { counted, permissionDenied, failed };
        Listing listing = Listing::counted;
        // The total number of entries, for `counted`.
        std::int64_t entries = 0;
        std::optional<std::int64_t> measuredBytes;
        friend bool operator==(const TrashReading&, const TrashReading&) = default;
    };

    // What a pass concludes.
    struct TrashMeasurement {
        enum class Kind { measured, permissionDenied, inconclusive };
        Kind kind = Kind::inconclusive;
        std::int64_t bytes = 0;  // for `measured`
        friend bool operator==(const TrashMeasurement&, const TrashMeasurement&) = default;
    };

    // The platform effects the store uses; the defaults are the live ones.
    struct Environment {
        MainActor* mainActor = nullptr;    // MainActor::shared() when not given
        FileEvents* fileEvents = nullptr;  // FileEvents::live() when not given
        // Whether the app is the active application (asked by the poll).
        std::function<bool()> isApplicationActive;
        // Opens a folder in the desktop's file manager.
        std::function<void(const std::string&)> openURL;
        // Lists the Trash folders afresh before each pass (a drive's Trash
        // appears with the first item moved there); the folders stay as given
        // when absent.
        std::function<std::vector<std::string>()> listTrashFolders;
    };

    TrashStore(std::vector<std::string> trashURLs,
               MeasureSizes measureSizes = defaultMeasureSizes(), bool pollsWhileActive = true);
    TrashStore(std::vector<std::string> trashURLs, MeasureSizes measureSizes, bool pollsWhileActive,
               Environment environment);
    // Stops watching and polling; a pass still running finishes off the main
    // actor, and its result is dropped.
    ~TrashStore();
    TrashStore(const TrashStore&) = delete;
    TrashStore& operator=(const TrashStore&) = delete;

    // The user's Trash (the home trash's "files" folder) when there is one, then
    // the iCloud Drive Trash "~/Library/Mobile Documents/.Trash", then the
    // "files" folder of each mounted drive's Trash of this user that exists.
    static std::vector<std::string> trashDirectories();
    // Disk-usage sizing in runs of 64 folders, not staying on one volume.
    static MeasureSizes defaultMeasureSizes();

    std::int64_t trashBytes() const { return trashBytes_; }
    TrashAccess access() const { return access_; }
    const std::vector<std::string>& trashURLs() const { return trashURLs_; }

    // Calls `observer` on the main actor after trashBytes or access changed.
    Subscription subscribe(std::function<void()> observer);

    // Asks for a measurement. `completion` runs on the main actor when the run
    // of passes that answers the request has ended: after a pass that started
    // after the request, and after any passes requested meanwhile. `trigger`
    // names the caller in diagnostics only.
    void refresh(const std::string& trigger, std::function<void()> completion = {});

    // Opens the first Trash folder in the file manager.
    void openTrashInFinder();

    // The rules of a pass.
    static TrashReading combine(const std::vector<LocationReading>& readings);
    static TrashMeasurement resolveMeasurement(const TrashReading& reading);
    // A read refused for lack of permission: the Cocoa "no permission to read"
    // (257), or POSIX EACCES (13) or EPERM (1).
    static bool isPermissionDenial(const PlatformError& error);

    // Lists and sizes the folders, as one pass does off the main actor.
    static TrashReading readTrash(const std::vector<std::string>& urls, int pass,
                                  const MeasureSizes& measureSizes);

    // Blocks until the background part of a running pass is done, so a test
    // can then run the main actor to apply it.
    void waitForBackgroundWork() { background_.waitUntilIdle(); }
    // The folders being watched now.
    std::vector<std::string> watchedFolders() const;
    // For a Trash folder that does not exist yet: its nearest folder that does,
    // watched for the next step of the way to appear.
    std::vector<std::string> standInFolders() const;

  private:
    void startWatchingIfNeeded();
    void watchStandIn(const std::string& folder);
    void standInChanged(const std::string& folder);
    void folderChanged(const std::string& folder, bool folderGone);
    void startPolling();
    void schedulePoll();
    void scheduleRefresh();
    void scheduleRetry();
    void runPasses();
    void relistFolders();
    void measureOnce(std::function<void()> done);
    void apply(const TrashMeasurement& measurement);
    void notify();

    std::int64_t trashBytes_ = 0;
    TrashAccess access_ = TrashAccess::measuring;
    std::vector<std::string> trashURLs_;
    MeasureSizes measureSizes_;
    MainActor& actor_;
    FileEvents& fileEvents_;
    std::function<bool()> isApplicationActive_;
    std::function<void(const std::string&)> openURL_;
    std::function<std::vector<std::string>()> listTrashFolders_;

    std::map<std::string, std::unique_ptr<FileEventWatch>> watchers_;
    // Keyed by the missing Trash folder: the existing folder watched for it.
    struct StandIn {
        std::string folder;
        std::unique_ptr<FileEventWatch> watch;
    };
    std::map<std::string, StandIn> standIns_;
    std::set<std::string> loggedWatcherFailures_;
    ScheduledWork debounceWork_;
    ScheduledWork retryWork_;
    ScheduledWork pollWork_;
    int pollGeneration_ = 0;
    bool passRunning_ = false;
    int requestedPasses_ = 0;
    int answeredPasses_ = 0;
    int passNumber_ = 0;
    std::vector<std::function<void()>> waiters_;
    ObserverList<> observers_;
    // Work posted back to the main actor holds this weakly: once the store is
    // gone, it does nothing.
    std::shared_ptr<TrashStore*> self_;
    SerialQueue background_;
};

}  // namespace vorlo
