#include "core/RemovedApps/RemovedAppHandoff.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "core/Apps/HandoffStateFile.hpp"
#include "core/Utilities/PathContainment.hpp"
#include "platform/FileSystem/AtomicFile.hpp"
#include "platform/FileSystem/BoundedFile.hpp"
#include "platform/Log/Log.hpp"
#include "platform/UUID/UUID.hpp"

namespace vorlo::RemovedAppHandoff {

namespace {

// 2001-01-01 00:00:00 UTC in Unix seconds: the dates of both files count from it.
constexpr double referenceDateOffset = 978307200.0;
// A record is a few hundred bytes; a larger file is no record of ours.
constexpr std::size_t maxRecordBytes = 64 * 1024;
constexpr const char* kPendingName = "pending-removals";
constexpr const char* kIgnoreName = "ignored-removals.json";

const Log::Logger& logger() {
    static const Log::Logger log{"local.glimbrook.vavez.orvell.app", "removed-apps"};
    return log;
}

double referenceSeconds(Clock::time_point date) {
    return std::chrono::duration<double>(date.time_since_epoch()).count() - referenceDateOffset;
}

Clock::time_point dateFromReferenceSeconds(double seconds) {
    return Clock::time_point(std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(seconds + referenceDateOffset)));
}

std::optional<Clock::time_point> decodeDate(const nlohmann::json& value) {
    if (!value.is_number()) {
        return std::nullopt;
    }
    const double seconds = value.get<double>();
    // Far beyond any real date: the time point could not hold it.
    if (!(seconds > -1e11 && seconds < 1e11)) {
        return std::nullopt;
    }
    return dateFromReferenceSeconds(seconds);
}

// A pending file: its place, and its modification date (the distant past
// when it cannot be read).
struct PendingFile {
    std::string path;
    Clock::time_point modified;
};

// Reads the whole plain file `name` of the open folder without following a
// link; the bytes only when every one of them was read.
std::optional<std::string> readWhole(int folder, const std::string& name) {
    const int fd = ::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return std::nullopt;
    }
    std::optional<std::string> bytes = BoundedFile::readOpen(fd, maxRecordBytes);
    ::close(fd);
    return bytes;
}

// The record files of the pending folder, oldest first (equal dates keep the
// listing order). Hidden entries are passed over; every other entry that is
// not a plain file named like a record is logged and left alone.
std::vector<PendingFile> listPending(int folder) {
    std::vector<PendingFile> files;
    const int listing = ::dup(folder);
    if (listing < 0) {
        return files;
    }
    DIR* dir = ::fdopendir(listing);
    if (dir == nullptr) {
        ::close(listing);
        return files;
    }
    const std::string base = pendingFolder() + "/";
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.empty() || name[0] == '.') {
            continue;
        }
        struct stat info {};
        if (::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
            continue;
        }
        if (!S_ISREG(info.st_mode) || !isRecordFileName(name)) {
            logger().notice("hand-off: leaving alone " + base + name + ", which is no record");
            continue;
        }
        const auto modified = Clock::time_point(std::chrono::duration_cast<Clock::duration>(
            std::chrono::seconds(info.st_mtim.tv_sec) +
            std::chrono::nanoseconds(info.st_mtim.tv_nsec)));
        files.push_back({name, modified});
    }
    ::closedir(dir);
    std::stable_sort(files.begin(), files.end(), [](const PendingFile& a, const PendingFile& b) {
        return a.modified < b.modified;
    });
    return files;
}

void remove(int folder, const std::string& name) {
    if (::unlinkat(folder, name.c_str(), 0) != 0 && errno != ENOENT) {
        logger().notice("hand-off: could not delete " + pendingFolder() + "/" + name + ": " +
                        std::strerror(errno));
    }
}

struct LoadedRecord {
    std::string name;
    Record record;
};

// The valid pending records, oldest first; deletes records that expired and
// record files read whole that hold no record.
std::vector<LoadedRecord> loadPending(int folder, Clock::time_point now) {
    std::vector<LoadedRecord> kept;
    for (const PendingFile& file : listPending(folder)) {
        const std::optional<std::string> bytes = readWhole(folder, file.path);
        if (!bytes) {
            logger().notice("hand-off: could not read " + pendingFolder() + "/" + file.path +
                            "; left for a later drain");
            continue;
        }
        std::optional<Record> record = decode(*bytes);
        if (!record) {
            remove(folder, file.path);
            continue;
        }
        const Clock::time_point stamp = record->removedAt.value_or(file.modified);
        if (now - stamp >= recordLifetime) {
            remove(folder, file.path);
            continue;
        }
        kept.push_back({file.path, std::move(*record)});
    }
    return kept;
}

// A folder of the hand-off, opened without following a link in its own
// place; everything below it is reached from the descriptor, so a link put
// there later leads nowhere. Closed with it.
class OpenedFolder {
  public:
    OpenedFolder() = default;
    explicit OpenedFolder(int fd) : fd_(fd) {}
    ~OpenedFolder() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    OpenedFolder(const OpenedFolder&) = delete;
    OpenedFolder& operator=(const OpenedFolder&) = delete;

    bool isOpen() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    // A path that names this very folder: code that takes paths (the atomic
    // write, the locked state file) then works inside it, never through a link
    // that replaced it since.
    std::string path() const { return "/proc/self/fd/" + std::to_string(fd_); }

  private:
    int fd_ = -1;
};

constexpr int kOpenFolder = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// Notes why a folder of the hand-off is left alone; a missing one is silent.
OpenedFolder opened(int fd, int error, const std::string& path) {
    if (fd < 0 && error != ENOENT) {
        logger().notice("hand-off: leaving alone " + path +
                        ", which is no folder: " + std::strerror(error));
    }
    return OpenedFolder(fd);
}

// The hand-off root (made first when `create`); not open when it is missing,
// a link or anything but a folder.
OpenedFolder openRoot(bool create) {
    const std::string path = root();
    if (create) {
        std::error_code ignored;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
        (void)::mkdir(path.c_str(), 0700);
    }
    const int fd = ::open(path.c_str(), kOpenFolder);
    return opened(fd, errno, path);
}

// The pending folder inside the open root, likewise.
OpenedFolder openPending(const OpenedFolder& handoff, bool create) {
    if (!handoff.isOpen()) {
        return OpenedFolder();
    }
    if (create) {
        (void)::mkdirat(handoff.fd(), kPendingName, 0700);
    }
    const int fd = ::openat(handoff.fd(), kPendingName, kOpenFolder);
    const int error = errno;
    return opened(fd, error, pendingFolder());
}

std::vector<Ignored> decodeIgnored(HandoffStateFile::Contents& contents) {
    std::vector<Ignored> entries;
    for (const nlohmann::json& element : contents.elements) {
        if (!element.is_object() || !element.contains("path") || !element["path"].is_string() ||
            !element.contains("until")) {
            contents.damaged = true;
            continue;
        }
        const std::optional<Clock::time_point> until = decodeDate(element["until"]);
        if (!until) {
            contents.damaged = true;
            continue;
        }
        entries.push_back({element["path"].get<std::string>(), *until});
    }
    return entries;
}

}  // namespace

std::string agentExecutable(const std::string& appBundle) {
    std::string base = appBundle;
    while (base.size() > 1 && base.back() == '/') {
        base.pop_back();
    }
    return base + "/Contents/MacOS/local.glimbrook.vavez.orvell.watch";
}

std::string pendingFolder() {
    return root() + "/" + kPendingName;
}

std::string ignoreFile() {
    return root() + "/" + kIgnoreName;
}

bool isRecordFileName(const std::string& name) {
    constexpr std::string_view suffix = ".json";
    if (name.size() != 36 + suffix.size() || name.compare(36, suffix.size(), suffix) != 0) {
        return false;
    }
    const std::string stem = name.substr(0, 36);
    const std::optional<UUID> uuid = UUID::fromString(stem);
    return uuid && uuid->uuidString() == stem;
}

std::string encode(const Record& record) {
    nlohmann::json object = {
        {"path", record.path}, {"bundleID", record.bundleID}, {"name", record.name}};
    if (record.fileNumber) {
        object["fileNumber"] = *record.fileNumber;
    }
    if (record.removedAt) {
        object["removedAt"] = referenceSeconds(*record.removedAt);
    }
    return object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::optional<Record> decode(const std::string& bytes) {
    const nlohmann::json object = nlohmann::json::parse(bytes, nullptr, false);
    if (!object.is_object()) {
        return std::nullopt;
    }
    Record record;
    for (auto [key, field] :
         {std::pair{"path", &record.path}, std::pair{"bundleID", &record.bundleID},
          std::pair{"name", &record.name}}) {
        const auto found = object.find(key);
        if (found == object.end() || !found->is_string()) {
            return std::nullopt;
        }
        *field = found->get<std::string>();
    }
    if (const auto found = object.find("fileNumber"); found != object.end()) {
        if (!found->is_number_unsigned()) {
            return std::nullopt;
        }
        record.fileNumber = found->get<std::uint64_t>();
    }
    if (const auto found = object.find("removedAt"); found != object.end()) {
        record.removedAt = decodeDate(*found);
        if (!record.removedAt) {
            return std::nullopt;
        }
    }
    return record;
}

std::vector<Record> pending(Clock::time_point now) {
    std::vector<Record> records;
    const OpenedFolder folder = openPending(openRoot(false), false);
    if (!folder.isOpen()) {
        return records;
    }
    for (LoadedRecord& loaded : loadPending(folder.fd(), now)) {
        records.push_back(std::move(loaded.record));
    }
    return records;
}

void discard(const std::string& path) {
    const std::string target = PathContainment::standardized(path);
    const OpenedFolder folder = openPending(openRoot(false), false);
    if (!folder.isOpen()) {
        return;
    }
    for (const LoadedRecord& loaded : loadPending(folder.fd(), Clock::now())) {
        if (PathContainment::standardized(loaded.record.path) == target) {
            remove(folder.fd(), loaded.name);
        }
    }
}

void clearPending() {
    const OpenedFolder handoff = openRoot(false);
    {
        const OpenedFolder folder = openPending(handoff, false);
        if (!folder.isOpen()) {
            return;
        }
        // A record file goes only once it was read whole: one that cannot be
        // read may be anything, and stays.
        for (const PendingFile& file : listPending(folder.fd())) {
            if (readWhole(folder.fd(), file.path)) {
                remove(folder.fd(), file.path);
            } else {
                logger().notice("hand-off: could not read " + pendingFolder() + "/" + file.path +
                                "; left in place");
            }
        }
    }
    // Only an empty folder goes; whatever else sits there stays.
    (void)::unlinkat(handoff.fd(), kPendingName, AT_REMOVEDIR);
}

void ignore(const std::vector<std::string>& paths, Clock::time_point now) {
    const OpenedFolder handoff = openRoot(true);
    if (!handoff.isOpen()) {
        return;
    }
    HandoffStateFile::update(
        handoff.path() + "/" + kIgnoreName,
        [&](HandoffStateFile::Contents& contents) -> std::optional<nlohmann::json> {
            std::vector<Ignored> entries = decodeIgnored(contents);
            std::erase_if(entries, [&](const Ignored& entry) { return !(entry.until > now); });
            const Clock::time_point until = now + ignoreLifetime;
            for (const std::string& path : paths) {
                std::erase_if(entries, [&](const Ignored& entry) { return entry.path == path; });
                entries.push_back({path, until});
            }
            nlohmann::json array = nlohmann::json::array();
            for (const Ignored& entry : entries) {
                array.push_back({{"path", entry.path}, {"until", referenceSeconds(entry.until)}});
            }
            return array;
        });
}

bool isIgnored(const std::string& path, Clock::time_point now) {
    const OpenedFolder handoff = openRoot(false);
    if (!handoff.isOpen()) {
        return false;
    }
    HandoffStateFile::Contents contents =
        HandoffStateFile::read(handoff.path() + "/" + kIgnoreName);
    for (const Ignored& entry : decodeIgnored(contents)) {
        if (entry.path == path && entry.until > now) {
            return true;
        }
    }
    return false;
}

void enqueue(const Record& record) {
    const OpenedFolder folder = openPending(openRoot(true), true);
    if (!folder.isOpen()) {
        return;
    }
    const std::string name = UUID::random().uuidString() + ".json";
    // The atomic write goes through a hidden temporary name, which no reader
    // takes for a record.
    AtomicFile::write(folder.path() + "/" + name, encode(record));
}

}  // namespace vorlo::RemovedAppHandoff
