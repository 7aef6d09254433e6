#include "core/Records/CleanupJournal.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <unordered_set>

#include "core/Records/CleanupHistoryStore.hpp"
#include "core/Records/CleanupLedgerStore.hpp"
#include "core/Utilities/ISO8601Date.hpp"
#include "core/Utilities/StrictJSON.hpp"
#include "platform/FileSystem/AtomicFile.hpp"
#include "platform/FileSystem/BoundedJSON.hpp"
#include "platform/FileSystem/FileExistence.hpp"
#include "platform/Log/Log.hpp"

namespace vorlo {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr const char* journalExtension = ".jsonl";
// A journal being made: the clean's first line is written and the file locked
// before it takes its name, so a start that recovers never sees it half-made.
constexpr const char* makingSuffix = ".making";

// Text that is not UTF-8 is replaced, as the ledger's writer does.
std::string journalText(const json& object) {
    return object.dump(-1, ' ', false, json::error_handler_t::replace);
}

json encodedItem(const RemovedPath& item) {
    json object = {{"bytes", item.bytes}, {"path", item.path}, {"trash", item.movedToTrash}};
    if (item.displayName) {
        object["name"] = *item.displayName;
    }
    if (item.folder) {
        object["folder"] = *item.folder;
    }
    return object;
}

RemovedPath decodedItem(const json& object) {
    using StrictJSON::optionalMember;
    using StrictJSON::requiredMember;
    RemovedPath item;
    item.path = StrictJSON::stringValue(requiredMember(object, "path"));
    item.bytes = StrictJSON::int64Value(requiredMember(object, "bytes"));
    item.movedToTrash = StrictJSON::boolValue(requiredMember(object, "trash"));
    if (const json* name = optionalMember(object, "name")) {
        item.displayName = StrictJSON::stringValue(*name);
    }
    if (const json* folder = optionalMember(object, "folder")) {
        item.folder = StrictJSON::stringValue(*folder);
    }
    return item;
}

std::string encodedClean(const CleanupJournal::Clean& clean) {
    return journalText({{"clean",
                         {{"date", ISO8601Date::format(clean.date)},
                          {"history", clean.addToHistory},
                          {"id", clean.id.uuidString()},
                          {"source", std::string(rawValue(clean.source))},
                          {"trigger", std::string(rawValue(clean.trigger))}}}}) +
           "\n";
}

CleanupJournal::Clean decodedClean(const json& object) {
    using StrictJSON::parsedText;
    using StrictJSON::requiredMember;
    CleanupJournal::Clean clean;
    clean.id = parsedText(requiredMember(object, "id"), "id", UUID::fromString);
    clean.date = ISO8601Date::fromJSON(requiredMember(object, "date"));
    clean.trigger =
        parsedText(requiredMember(object, "trigger"), "trigger", cleanupTriggerFromRawValue);
    clean.source =
        parsedText(requiredMember(object, "source"), "source", cleanupSourceFromRawValue);
    clean.addToHistory = StrictJSON::boolValue(requiredMember(object, "history"));
    return clean;
}

// The moved items, folder entries gathered under their folder as the deleter
// reports a folder it emptied and kept.
DeletionReport reportOf(const std::vector<RemovedPath>& moved,
                        std::chrono::system_clock::time_point date) {
    DeletionReport report;
    report.timestamp = date;
    std::map<std::string, std::size_t> folders;
    for (const RemovedPath& item : moved) {
        (item.movedToTrash ? report.bytesMovedToTrash : report.bytesRemovedDirectly) += item.bytes;
        if (!item.folder) {
            report.deletedItems.emplace_back(item.path, item.bytes, item.displayName,
                                             item.movedToTrash);
            continue;
        }
        auto [found, added] = folders.emplace(*item.folder, report.deletedItems.size());
        if (added) {
            report.deletedItems.emplace_back(*item.folder, 0, item.displayName, true);
        }
        DeletedItem& folder = report.deletedItems[found->second];
        folder.sizeBytes += item.bytes;
        folder.movedEntries.push_back({item.path, item.bytes});
    }
    return report;
}

// Records one journal where its clean has no record yet; the failures.
std::vector<std::string> recordRecovered(const CleanupJournal::Recovered& recovered,
                                         CleanupHistoryStore& history, CleanupLedgerStore& ledger) {
    std::vector<std::string> failures;
    const CleanupJournal::Clean& clean = recovered.clean;
    if (clean.addToHistory) {
        const auto entries = history.archive().entries;
        const bool recorded = std::any_of(entries.begin(), entries.end(),
                                          [&](const auto& entry) { return entry.id == clean.id; });
        if (!recorded) {
            if (auto failure = history.append(clean.id, clean.trigger, recovered.report)) {
                failures.push_back(*failure);
            }
        }
    }
    if (!ledger.hasSession(clean.id, clean.date)) {
        if (auto failure = ledger.record(recovered.report, clean.id, clean.trigger, clean.source)) {
            failures.push_back(*failure);
        }
    }
    return failures;
}

// A journal read line by line: what it names is kept once per item however
// often a line repeats, so what is held grows with the items, not the file.
class JournalLines {
  public:
    // Takes one line; false when the first line that reads does not name a
    // clean (nothing in the journal can then be trusted).
    bool add(std::string_view line) {
        const json object = BoundedJSON::parse(line).value_or(json());
        if (!object.is_object()) {
            return true;  // torn or damaged: what it said is lost, the rest stands
        }
        try {
            take(object);
        } catch (const json::exception&) {
            return clean_.has_value();
        }
        return true;
    }

    // What the lines name; nothing when no clean was named. The items of the
    // last hand-over that have no "moved" line count as moved when nothing
    // is at their path any more: the app died after the move, before its line.
    std::optional<CleanupJournal::Recovered> recovered() {
        if (!clean_) {
            return std::nullopt;
        }
        for (RemovedPath& item : handedOver_) {
            if (!itemExists(item.path)) {
                keep(std::move(item));
            }
        }
        handedOver_.clear();
        return CleanupJournal::Recovered{*clean_, reportOf(moved_, clean_->date)};
    }

  private:
    void take(const json& object) {
        if (!clean_) {
            clean_ = decodedClean(StrictJSON::requiredMember(object, "clean"));
        } else if (const json* moving = StrictJSON::optionalMember(object, "moving")) {
            if (!moving->is_array()) {
                StrictJSON::wrongType("array", *moving);
            }
            std::vector<RemovedPath> items;
            for (const json& item : *moving) {
                items.push_back(decodedItem(item));
            }
            handedOver_ = std::move(items);
        } else if (const json* item = StrictJSON::optionalMember(object, "moved")) {
            RemovedPath done = decodedItem(*item);
            if (movedPaths_.contains(done.path)) {
                return;  // a line repeated: the item is kept already
            }
            std::erase_if(handedOver_, [&](const auto& held) { return held.path == done.path; });
            keep(std::move(done));
        }
    }

    // An item is its original path: it moved from there once.
    void keep(RemovedPath item) {
        if (movedPaths_.insert(item.path).second) {
            moved_.push_back(std::move(item));
        }
    }

    std::optional<CleanupJournal::Clean> clean_;
    std::vector<RemovedPath> moved_;
    std::unordered_set<std::string> movedPaths_;
    std::vector<RemovedPath> handedOver_;
};

enum class Streamed { read, unnamed, tooLarge, stopped, failed };

// Hands `lines` the journal open as `fd`, one line at a time, reading no more
// than the most a clean writes and ending early when a stop is asked.
Streamed streamLines(int fd, JournalLines& lines, const std::stop_token& stop) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        return Streamed::failed;
    }
    if (static_cast<std::uintmax_t>(info.st_size) > CleanupJournal::maxBytes) {
        return Streamed::tooLarge;
    }
    std::vector<char> buffer(1 << 20);
    std::string pending;
    std::size_t total = 0;
    for (;;) {
        if (stop.stop_requested()) {
            return Streamed::stopped;
        }
        const ssize_t got = ::read(fd, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return Streamed::failed;
        }
        if (got == 0) {
            return lines.add(pending) ? Streamed::read : Streamed::unnamed;
        }
        total += static_cast<std::size_t>(got);
        if (total > CleanupJournal::maxBytes) {
            return Streamed::tooLarge;  // it grew while it was read
        }
        pending.append(buffer.data(), static_cast<std::size_t>(got));
        std::size_t start = 0;
        for (std::size_t end; (end = pending.find('\n', start)) != std::string::npos;
             start = end + 1) {
            // A chunk's lines take a while to parse on a slow machine: the
            // stop is heard between them, not only between chunks.
            if (stop.stop_requested()) {
                return Streamed::stopped;
            }
            if (!lines.add(std::string_view(pending).substr(start, end - start))) {
                return Streamed::unnamed;
            }
        }
        pending.erase(0, start);
    }
}

// Moves a journal that is not recorded out of the way of the next start,
// never losing it; `why` goes to the log.
std::vector<std::string> keptAside(const std::string& path, const std::string& why) {
    const std::string aside = AtomicFile::asideName(path);
    if (::rename(path.c_str(), aside.c_str()) != 0) {
        return {"cannot keep aside " + path};
    }
    Log::system("Glimbrook: kept aside the journal of a clean, not recorded (" + why +
                "): " + aside);
    return {};
}

}  // namespace

std::string CleanupJournal::folderBeside(const std::string& historyFile) {
    return (fs::path(historyFile).parent_path() / "cleanup_journal").string();
}

CleanupJournal::CleanupJournal(int fd, std::string path, Clean clean)
    : fd_(fd),
      path_(std::move(path)),
      clean_(std::move(clean)),
      lastFlush_(std::chrono::steady_clock::now()) {}

std::shared_ptr<CleanupJournal> CleanupJournal::begin(const std::string& folder, Clean clean) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    const std::string name = clean.id.uuidString() + journalExtension;
    const std::string path = (fs::path(folder) / name).string();
    const std::string making = (fs::path(folder) / ("." + name + makingSuffix)).string();
    const int fd = ::open(making.c_str(),
                          O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        std::perror(("CleanupJournal: cannot create " + making).c_str());
        return nullptr;
    }
    const bool made = ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
                      AtomicFile::writeAll(fd, encodedClean(clean)) && ::fdatasync(fd) == 0 &&
                      ::rename(making.c_str(), path.c_str()) == 0;
    if (!made) {
        std::perror(("CleanupJournal: cannot start " + path).c_str());
        ::unlink(making.c_str());
        ::close(fd);
        return nullptr;
    }
    AtomicFile::syncFolder(folder);
    return std::shared_ptr<CleanupJournal>(new CleanupJournal(fd, path, std::move(clean)));
}

CleanupJournal::~CleanupJournal() {
    if (fd_ >= 0) {
        write({});
        ::fdatasync(fd_);
        ::close(fd_);
    }
}

void CleanupJournal::note(const RemovalNotice& notice) {
    std::lock_guard guard(lock_);
    if (notice.kind == RemovalNotice::Kind::moving) {
        handedOver_.clear();
        std::string line = "{\"moving\":[";
        for (const RemovedPath& item : notice.items) {
            std::string encoded = journalText(encodedItem(item));
            line += handedOver_.empty() ? "" : ",";
            line += encoded;
            handedOver_.emplace_back(item, std::move(encoded));
        }
        write(line + "]}\n");
        return;
    }
    for (const RemovedPath& item : notice.items) {
        // Mostly the item as it was handed over, already encoded.
        auto held = std::find_if(handedOver_.begin(), handedOver_.end(),
                                 [&](const auto& entry) { return entry.first == item; });
        heldBack_ += "{\"moved\":";
        heldBack_ += held != handedOver_.end() ? held->second : journalText(encodedItem(item));
        heldBack_ += "}\n";
    }
}

void CleanupJournal::write(const std::string& lines) {
    if (failed_ || fd_ < 0) {
        return;
    }
    const std::string data = std::move(heldBack_) + lines;
    heldBack_.clear();
    if (data.empty()) {
        return;
    }
    if (!AtomicFile::writeAll(fd_, data)) {
        std::perror(("CleanupJournal: cannot write " + path_).c_str());
        failed_ = true;
        return;
    }
    const auto now = std::chrono::steady_clock::now();
    if (now - lastFlush_ >= flushInterval) {
        ::fdatasync(fd_);
        lastFlush_ = now;
    }
}

RemovalNoticeCallback CleanupJournal::intake(std::shared_ptr<CleanupJournal> journal) {
    return [journal = std::move(journal)](const RemovalNotice& notice) { journal->note(notice); };
}

void CleanupJournal::finish() {
    std::lock_guard guard(lock_);
    if (fd_ < 0) {
        return;
    }
    ::unlink(path_.c_str());
    ::close(fd_);
    fd_ = -1;
}

std::optional<CleanupJournal::Recovered> CleanupJournal::read(std::string_view text) {
    JournalLines lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        if (!lines.add(text.substr(start, end - start))) {
            return std::nullopt;
        }
        start = end + 1;
    }
    return lines.recovered();
}

std::vector<std::string> CleanupJournal::recover(const std::string& folder,
                                                 CleanupHistoryStore& history,
                                                 CleanupLedgerStore& ledger,
                                                 const std::stop_token& stop) {
    std::vector<std::string> failures;
    std::error_code ec;
    std::vector<fs::path> journals;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        journals.push_back(it->path());
    }
    std::sort(journals.begin(), journals.end());
    for (const fs::path& journal : journals) {
        if (stop.stop_requested()) {
            break;
        }
        const std::string name = journal.filename().string();
        const bool making = name.starts_with(".") && name.ends_with(makingSuffix);
        if (!making && (name.starts_with(".") || journal.extension() != journalExtension)) {
            continue;
        }
        const int fd = ::open(journal.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        struct stat info {};
        // Held by a clean that is running, or already taken by another start.
        const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &info) == 0 &&
                          S_ISREG(info.st_mode) && info.st_nlink > 0;
        // A journal that never took its name holds no moves: nothing moves
        // before the clean's journal has begun.
        if (free && making) {
            ::unlink(journal.c_str());
        } else if (free) {
            std::vector<std::string> failed =
                recoverLocked(fd, journal.string(), history, ledger, stop);
            failures.insert(failures.end(), failed.begin(), failed.end());
        }
        ::close(fd);
    }
    return failures;
}

std::vector<std::string> CleanupJournal::recoverLocked(int fd, const std::string& path,
                                                       CleanupHistoryStore& history,
                                                       CleanupLedgerStore& ledger,
                                                       const std::stop_token& stop) {
    // Damaged where it names its clean.
    static const std::string unnamed = "it does not name its clean";
    JournalLines lines;
    switch (streamLines(fd, lines, stop)) {
        case Streamed::failed:
            return {"cannot read " + path};
        case Streamed::stopped:
            return {};  // stays for the next start
        case Streamed::tooLarge:
            // No clean writes this much: nothing in it is recorded. Its items
            // are in the Trash, and the file keeps what it names.
            return keptAside(path, "larger than " + std::to_string(maxBytes) + " bytes");
        case Streamed::unnamed:
            return keptAside(path, unnamed);
        case Streamed::read:
            break;
    }
    const std::optional<Recovered> recovered = lines.recovered();
    if (!recovered) {
        return keptAside(path, unnamed);
    }
    std::vector<std::string> failures;
    if (!recovered->report.deletedItems.empty()) {
        failures = recordRecovered(*recovered, history, ledger);
    }
    if (failures.empty()) {
        ::unlink(path.c_str());
    }
    return failures;
}

}  // namespace vorlo
