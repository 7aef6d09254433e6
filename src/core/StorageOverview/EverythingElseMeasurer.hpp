#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/Safety/ScanAccess.hpp"
#include "core/Scanning/ScanStream.hpp"
#include "core/StorageOverview/EverythingElseMeasureEvent.hpp"
#include "core/StorageOverview/EverythingElseRootPlan.hpp"

namespace vorlo {

// Walks the places that fill the disk outside the cleanable categories and
// reports, root by root and in plan order, what each top-level folder holds,
// as a stream of events. At most three roots are measured at a time; each
// root's folders are sized in-process in one call (allocated blocks, each
// hard link once), staying on the folder's volume.
class EverythingElseMeasurer {
  public:
    using Stream = ScanStream<EverythingElseMeasureEvent>;

    // What the walk asks of other areas, passed in by the store.
    struct Environment {
        // The paired command-line tools of the home folder: folder -> name.
        std::function<std::vector<std::pair<std::string, std::string>>(const std::string& home)>
            pairedTools;
        // The bytes in use on the system volume; absent: the disk utility.
        std::function<std::optional<std::int64_t>()> systemVolumeUsedBytes;
        // Folder names a walk without Full Disk Access never enters.
        std::set<std::string> unreadableFolderNames;
    };

    struct Request {
        ScanAccess access = ScanAccess::limited;
        // Each, when given, replaces its discovery.
        std::optional<std::string> home;
        std::optional<std::vector<std::string>> steamLibraries;
        std::optional<std::vector<std::string>> otherUserHomes;
        std::optional<std::string> usersFolder;
        bool readsSystemVolume = true;
    };

    explicit EverythingElseMeasurer(Environment environment = {});

    std::unique_ptr<Stream> measureStream(const Request& request, Stream::OnEvent onEvent,
                                          Stream::OnFinish onFinish = {}) const;

    // The games of a Steam "common" folder, by their manifests in name order.
    static std::vector<SteamGame> steamGames(const std::string& commonFolder);
    // The disk utility's "CapacityInUse" of the system volume.
    static std::optional<std::int64_t> systemVolumeUsedBytes();
    static std::optional<std::int64_t> parseSystemVolumeUsedBytes(std::string_view output);

    // One root's folders and loose bytes; nothing when it cannot be listed or
    // the walk was stopped.
    static std::optional<EverythingElseMeasuredRoot> measureChildren(
        const EverythingElseMeasureRoot& root, const EverythingElseRootPlan::Context& context,
        const std::function<void(double)>& progress, std::stop_token stop);

  private:
    static std::vector<EverythingElseMeasureEvent> measure(
        const EverythingElseMeasureRoot& root, const EverythingElseRootPlan::Context& context,
        const std::function<void(EverythingElseMeasureEvent)>& send, std::stop_token stop);
    static std::vector<std::string> steamLibraries(const EverythingElseRootPlan::Context& context);

    Environment environment_;
};

}  // namespace vorlo
