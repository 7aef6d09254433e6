#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include <nlohmann/json.hpp>

#include "core/Utilities/FileStamp.hpp"
#include "core/Utilities/PathText.hpp"
#include "platform/FileSystem/StateFileLock.hpp"

namespace vorlo {

namespace JSONPathStoreFile {

// What was found on disk: the top-level object (nothing when the file is
// missing or is not a JSON object) and whether the file is damaged.
struct Contents {
    std::optional<nlohmann::json> object;
    bool damaged = false;
    // The file is there but could not be read at all (a folder in its place,
    // no permission): what was read before still stands.
    bool unreadable = false;
};

// Creates the data folder; errors are ignored (the read or write that follows
// fails on its own terms).
void ensureDirectory();
// Reads and parses the file (through a link to a file of the user, too). A
// missing file is not damaged; an unreadable file, a folder in its place,
// invalid JSON or any value other than an object is.
Contents read(const std::string& path);
// Writes the object pretty-printed with sorted member names, atomically. When
// `moveAsideFirst` is set, the file on disk is kept as "<name>.damaged-<time>"
// once the new one is safely written, and the flag is cleared; a failed write
// leaves the damaged file where it was, so it is never lost. Returns why the
// file could not be written (a text that names it).
std::optional<std::string> write(const std::string& path, const nlohmann::json& object,
                                 bool& moveAsideFirst);
// The file's path: AppSupportFolder::url() + "/" + fileName.
std::string path(const std::string& fileName);

}  // namespace JSONPathStoreFile

// The lock-guarded store of one path-keyed JSON file in the data folder. The
// file holds one object whose member names are paths and whose values are
// `Entry` objects (coded with nlohmann::json's to_json / from_json; an entry
// that does not decode throws from nlohmann::json::exception, as StrictJSON
// does). Reads use the dictionary read last, after a look at the file's
// stamp: when another process (the menu, an intent, a second window) saved
// since, the file is read again, so a read answers what is on disk. Every
// update reads the file again and writes the whole dictionary, both under a
// lock that every process of the user shares, so saves of another process
// are never lost. Changes that could not be saved stay ahead of the file.
//
// A damaged file never costs the user data: entries that decode are kept,
// those that do not (or that the migration merges away) are dropped from what
// is read, and the original file is kept aside by the first rewrite. A key
// holding a NUL byte is dropped the same way.
template <typename Entry>
class JSONPathStore {
  public:
    using Dictionary = std::map<std::string, Entry>;
    // Applied to every dictionary read from disk; callable from any thread.
    using Migration = std::function<Dictionary(Dictionary)>;

    explicit JSONPathStore(std::string fileName, Migration migrate = {})
        : fileName_(std::move(fileName)), migrate_(std::move(migrate)) {}

    JSONPathStore(const JSONPathStore&) = delete;
    JSONPathStore& operator=(const JSONPathStore&) = delete;

    const std::string& fileName() const { return fileName_; }
    // Computed on each use, so it follows the data folder.
    std::string fileURL() const { return JSONPathStoreFile::path(fileName_); }

    // Runs `body` on the dictionary under the store's lock. `body` must not call
    // this store again.
    template <typename Body>
    std::invoke_result_t<Body, const Dictionary&> read(Body&& body) {
        std::lock_guard guard(lock_);
        return std::forward<Body>(body)(static_cast<const Dictionary&>(loadLocked()));
    }

    // Lets `change` edit a copy of the dictionary as the file holds it now
    // (read again under the shared lock). When it returns false nothing is
    // written and the result is true. Otherwise the copy becomes the cached
    // dictionary (even if writing fails, so the change holds for this run and
    // later updates build on it) and the result is whether the file was written.
    template <typename Change>
    bool update(Change&& change) {
        std::lock_guard guard(lock_);
        JSONPathStoreFile::ensureDirectory();
        StateFileLock shared(fileURL());
        Dictionary copy = loadLocked(true);
        if (!std::forward<Change>(change)(copy)) {
            return true;
        }
        loadedEntries_ = copy;
        lastWriteFailure_ = write(copy);
        // Under the shared lock no one else wrote since.
        loadedStamp_ = FileStamp::of(fileURL());
        return !lastWriteFailure_;
    }

    // Why the last update could not be written, naming the file; nothing once
    // an update was written.
    std::optional<std::string> lastWriteFailure() {
        std::lock_guard guard(lock_);
        return lastWriteFailure_;
    }

    // Forgets the cached dictionary, so the next access reads the file again.
    void resetForTesting() {
        std::lock_guard guard(lock_);
        loadedEntries_.reset();
        loadedStamp_.reset();
        fileNeedsMovingAside_ = false;
        lastWriteFailure_.reset();
    }

  private:
    // The dictionary as the file holds it, read again when the file changed
    // since it was last read or written (or in any case, when `always`).
    // Changes that could not be saved stay ahead of the file, and a file that
    // cannot be read leaves what was read before.
    Dictionary& loadLocked(bool always = false) {
        if (loadedEntries_ && lastWriteFailure_) {
            return *loadedEntries_;
        }
        std::optional<FileStamp> now = FileStamp::of(fileURL());
        if (loadedEntries_ && !always && now == loadedStamp_) {
            return *loadedEntries_;
        }
        std::optional<Dictionary> fresh = readFromDisk();
        loadedStamp_ = now;
        if (fresh) {
            loadedEntries_ = std::move(*fresh);
        } else if (!loadedEntries_) {
            loadedEntries_.emplace();
        }
        return *loadedEntries_;
    }

    // The dictionary the file holds; nothing when the file could not be read.
    std::optional<Dictionary> readFromDisk() {
        JSONPathStoreFile::ensureDirectory();
        JSONPathStoreFile::Contents contents = JSONPathStoreFile::read(fileURL());
        fileNeedsMovingAside_ = contents.damaged;
        if (contents.unreadable) {
            return std::nullopt;
        }
        Dictionary entries;
        if (contents.object) {
            for (const auto& [key, value] : contents.object->items()) {
                // A key holding a NUL names another path than it shows.
                if (PathText::holdsNul(key)) {
                    fileNeedsMovingAside_ = true;
                    continue;
                }
                try {
                    entries.emplace(key, value.template get<Entry>());
                } catch (const nlohmann::json::exception&) {
                    fileNeedsMovingAside_ = true;
                }
            }
        }
        if (migrate_) {
            const std::size_t decoded = entries.size();
            entries = migrate_(std::move(entries));
            // An entry the migration merged into another is only in the file.
            fileNeedsMovingAside_ = fileNeedsMovingAside_ || entries.size() < decoded;
        }
        return entries;
    }

    std::optional<std::string> write(const Dictionary& entries) {
        JSONPathStoreFile::ensureDirectory();
        nlohmann::json object = nlohmann::json::object();
        try {
            for (const auto& [key, entry] : entries) {
                object[key] = entry;
            }
        } catch (const nlohmann::json::exception&) {
            return "cannot save " + fileURL() + " (an entry cannot be written as JSON)";
        }
        return JSONPathStoreFile::write(fileURL(), object, fileNeedsMovingAside_);
    }

    const std::string fileName_;
    const Migration migrate_;
    std::mutex lock_;
    std::optional<Dictionary> loadedEntries_;
    // The file's stamp (through a link, the file it leads to) when
    // `loadedEntries_` was read or written.
    std::optional<FileStamp> loadedStamp_;
    // The file on disk held something that did not decode: keep it aside
    // before replacing it.
    bool fileNeedsMovingAside_ = false;
    std::optional<std::string> lastWriteFailure_;
};

}  // namespace vorlo
