#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

#include "core/Deletion/DeletionReport.hpp"
#include "core/Deletion/RemovalNotice.hpp"
#include "core/Records/CleanupHistoryEntry.hpp"
#include "core/Records/CleanupLedger.hpp"
#include "platform/UUID/UUID.hpp"

namespace vorlo {

class CleanupHistoryStore;
class CleanupLedgerStore;

// What a clean has moved so far, kept on disk while it runs, so that the
// history and the ledger name every moved item even when the app dies before
// the clean's records are written at its end.
//
// One file of JSON lines per running clean, "<id>.jsonl" in the journal folder
// beside the history: a first line that names the clean, then for each
// hand-over a "moving" line before anything moves and a "moved" line for each
// item after it went. Every hand-over reaches the kernel before its items
// move, together with the "moved" lines of the hand-over before it, so a kill
// loses nothing: an item whose "moved" line was still held back is the last
// hand-over's, which the next start judges by what is on disk. The file is
// flushed to the disk by the first write `flushInterval` or more after the
// last flush, and when it closes: a crash of the system loses at most that
// much. The running clean holds an exclusive lock on its file. Once the
// clean's records are written the file goes; one left behind is recorded by
// the next start.
class CleanupJournal {
  public:
    // Which clean the journal belongs to; its records take the same id.
    struct Clean {
        UUID id;
        std::chrono::system_clock::time_point date;
        CleanupTrigger trigger = CleanupTrigger::manual;
        CleanupSource source = CleanupSource::clean;
        bool addToHistory = true;

        friend bool operator==(const Clean&, const Clean&) = default;
    };

    static constexpr std::chrono::milliseconds flushInterval{100};

    // The most a start reads of one journal, and so the most time and memory
    // a damaged one can cost it. The deleter takes any number of items; this
    // is the largest clean a start records: `largestClean` items, each with
    // a "moving" and a "moved" line of `largestItemBytes` between them (room
    // for a path, a folder and a name of 1 KiB together; a cache file's two
    // lines take about 250 bytes). A journal past it is kept aside unread,
    // with a line in the log: its items are in the Trash, and the file keeps
    // what it names.
    static constexpr std::size_t largestClean = 100'000;
    static constexpr std::size_t largestItemBytes = 2'560;
    static constexpr std::size_t maxBytes = largestClean * largestItemBytes;

    // The "cleanup_journal" folder beside the history file.
    static std::string folderBeside(const std::string& historyFile);

    // Starts the journal of one clean in `folder` (made when missing). Nothing
    // when the file cannot be made: the clean is then recorded only at its end.
    static std::shared_ptr<CleanupJournal> begin(const std::string& folder, Clean clean);
    // Flushes and closes the file, which stays unless finish() removed it.
    ~CleanupJournal();
    CleanupJournal(const CleanupJournal&) = delete;
    CleanupJournal& operator=(const CleanupJournal&) = delete;

    const Clean& clean() const { return clean_; }
    const std::string& path() const { return path_; }

    // Writes one notice. A write that fails (a full disk) ends the journal's
    // writing; the clean goes on and is recorded at its end.
    void note(const RemovalNotice& notice);
    // A callback that writes each notice; it keeps the journal alive.
    static RemovalNoticeCallback intake(std::shared_ptr<CleanupJournal> journal);
    // The clean's records are written: the file goes.
    void finish();

    // What a journal file names: the clean, and a report that holds what it
    // moved (nothing of what it skipped or failed).
    struct Recovered {
        Clean clean;
        DeletionReport report;
    };
    // Reads a journal's text. Lines that do not read (a torn last line) are
    // skipped; nothing when the first line does not name a clean. Each item
    // counts once, by its path, however often its line repeats. The items of
    // the last hand-over that have no "moved" line count as moved when nothing
    // is at their path any more: the app died after the move, before its line.
    static std::optional<Recovered> read(std::string_view text);

    // Records each journal in `folder` that no running clean holds, in the
    // history (when its clean keeps one) and in the ledger, each where it has
    // no record of that clean yet, then removes it. A journal is read as a
    // stream, holding only the items it names. One whose records could not be
    // written stays for the next start; one that does not name its clean, or
    // is past `maxBytes`, is kept aside ("<name>.damaged-<time>"). A stop
    // asked ends the recovery within a megabyte's reading, leaving the
    // journal it was reading for the next start. Returns the failures.
    static std::vector<std::string> recover(const std::string& folder, CleanupHistoryStore& history,
                                            CleanupLedgerStore& ledger,
                                            const std::stop_token& stop = {});

  private:
    CleanupJournal(int fd, std::string path, Clean clean);
    // Writes the held-back lines and `lines`; the caller holds lock_.
    void write(const std::string& lines);
    // Records the journal at `path`, open and locked as `fd`; its failures.
    static std::vector<std::string> recoverLocked(int fd, const std::string& path,
                                                  CleanupHistoryStore& history,
                                                  CleanupLedgerStore& ledger,
                                                  const std::stop_token& stop);

    int fd_;
    std::string path_;
    Clean clean_;
    std::mutex lock_;
    bool failed_ = false;
    std::chrono::steady_clock::time_point lastFlush_;
    // The items of the last hand-over, each as its line encodes it.
    std::vector<std::pair<RemovedPath, std::string>> handedOver_;
    // "moved" lines not written yet.
    std::string heldBack_;
};

}  // namespace vorlo
