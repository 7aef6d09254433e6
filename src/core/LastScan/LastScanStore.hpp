#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>

#include "core/LastScan/LastScanSection.hpp"
#include "core/LastScan/LastScanSnapshot.hpp"

namespace vorlo {

class SerialQueue;

// The one owner of "last-scan.json": it loads the document at launch, merges
// freshly captured sections into it, removes cleaned paths from it, and lets
// the caller wait until all of that is on disk. Every file access runs on the
// store's own serial queue, in the order it was asked for. The queue keeps
// the document it last wrote (and the text of the one the launch load handed
// over), so a save or forget does not read the file again. Failures are
// silent: the previous document stays as it was, on disk and in memory.
class LastScanStore {
  public:
    LastScanStore(std::string fileURL, std::string appBuild, std::string home);
    ~LastScanStore();
    LastScanStore(const LastScanStore&) = delete;
    LastScanStore& operator=(const LastScanStore&) = delete;

    // "<the app's data folder>/last-scan.json".
    static std::string defaultFileURL();

    const std::string& fileURL() const { return fileURL_; }
    const std::string& appBuild() const { return appBuild_; }

    // Blocks until the queue has read the document. A document of another
    // version or build is removed; a damaged one is moved aside (kept as
    // "last-scan.json.damaged-<time>"). Either gives nothing.
    std::optional<LastScanSnapshot> load();
    // Merges the given sections of `snapshot` into the document later, on the
    // queue; the other sections stay as the file holds them. Rows at places
    // that may not be recorded are dropped first. The snapshot is handed over
    // as it is (pass a temporary to spare the caller a copy of its rows).
    void save(const std::set<LastScanSection>& sections, LastScanSnapshot snapshot);
    // Removes, later on the queue, every row location whose path is one of
    // `paths`; the file is rewritten only when that changed something.
    void forget(const std::set<std::string>& paths);
    // Returns when everything asked for before has run.
    void flush();

  private:
    struct Document {
        enum class State { missing, damaged, decoded };
        State state = State::missing;
        std::optional<LastScanSnapshot> snapshot;
    };
    // The file's document; its text goes to `text` when given and decoded.
    Document read(std::string* text = nullptr) const;
    // The document as the file holds it now, read only when not known; the
    // sections in `replaced` may be left absent.
    Document& current(const std::set<LastScanSection>& replaced = {});
    bool isAccepted(const LastScanSnapshot& snapshot) const;
    void write(LastScanSnapshot snapshot, bool keepDamagedAside);
    void moveAside() const;

    const std::string fileURL_;
    const std::string appBuild_;
    const std::string home_;
    // Touched only on the queue.
    std::optional<Document> known_;
    // The text of the document the launch load handed over, until the next
    // save or forget decodes it again (no need to read the file once more).
    std::optional<std::string> loadedText_;
    // The text of the last write; its memory is kept for the next one, since
    // a fresh buffer the size of the document costs more to map than to fill.
    std::string text_;
    // Last: destroyed first, running what is still queued.
    std::unique_ptr<SerialQueue> queue_;
};

}  // namespace vorlo
