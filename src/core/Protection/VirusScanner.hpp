#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/Utilities/SpawnedProcess.hpp"
#include "platform/Expected/Expected.hpp"
#include "platform/FileSystem/PlatformError.hpp"

namespace vorlo {

class Trash;

// The malware scan: the user's own ClamAV command-line scanner ("clamscan")
// run over one folder or file, its output read while it arrives and turned into
// detections. Nothing is deleted in place and nothing is quarantined: a
// detection leaves the disk only through `moveToTrash`, after the file has been
// proven to be the one detected.
struct VirusScanner {
    // One state of one regular file: equal snapshots are the same file,
    // unchanged.
    struct FileSnapshot {
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
        std::uint64_t size = 0;
        std::chrono::system_clock::time_point modified;

        // Nothing when the item cannot be read or is not a regular file (a
        // folder, a symbolic link, a device or a socket).
        static std::optional<FileSnapshot> of(const std::string& path);
        friend bool operator==(const FileSnapshot&, const FileSnapshot&) = default;
    };

    struct Detection {
        // The standardized absolute path of the flagged file (also its id).
        std::string file;
        // The signature name exactly as the scanner printed it.
        std::string signature;
        FileSnapshot snapshot;

        const std::string& id() const { return file; }
        friend bool operator==(const Detection&, const Detection&) = default;
    };

    struct Report {
        // At most one per file, by path (plain byte order).
        std::vector<Detection> detections;
        // The scan may have missed something.
        bool incomplete = false;
        bool stopped = false;
        friend bool operator==(const Report&, const Report&) = default;
    };

    struct Failure {
        enum class Kind {
            // The scanner failed to finish; `message` says how.
            scan,
            // The file is no longer the one detected, or a new scan did not
            // confirm the detection.
            changedFile,
            // The scanner could not be started or read, or the Trash refused.
            platform,
        };
        Kind kind = Kind::scan;
        std::string message;

        static Failure changed();
        static Failure platformError(const PlatformError& error);
        const std::string& localizedDescription() const { return message; }
        friend bool operator==(const Failure&, const Failure&) = default;
    };

    // The stop token of one scan, shared between the scanning thread and the
    // window: a stop either prevents the scanner's start or reaches it.
    class Cancellation {
      public:
        using Launch = std::function<Expected<std::shared_ptr<SpawnedProcess>, PlatformError>()>;

        // Starts the scanner unless stopped already: the process, nothing
        // when stopped before the start, or the start's error.
        Expected<std::shared_ptr<SpawnedProcess>, PlatformError> start(const Launch& launch);
        bool isStopped() const;
        // Marks the token stopped and asks a running scanner to end (SIGTERM).
        void stop();

      private:
        mutable std::mutex lock_;
        std::shared_ptr<SpawnedProcess> process_;
        bool stopped_ = false;
    };

    using Activity = std::function<void(const std::string& path)>;

    static constexpr std::size_t maxKeptBytes = 4'194'304;
    static constexpr std::chrono::milliseconds activityInterval{120};
    // Where the scanner is looked for, in order (through the locations table).
    static const std::vector<std::string>& installPaths();

    std::string executable;
    // A signature database (file or folder) passed to the scanner; absent:
    // the scanner's own.
    std::optional<std::string> database;
    // Where confirmed detections go; absent: the user's Trash.
    Trash* trash = nullptr;

    // The scanner at the first install path that names an executable file,
    // looked up afresh on every call; nothing when none does.
    static std::optional<VirusScanner> installed();

    // Scans a folder (recursively) or a file, blocking until the scanner
    // ends. `activity` gets the file being scanned at most every 0.12 s and
    // once more at the end.
    Expected<Report, Failure> scan(const std::string& root, Cancellation& cancellation,
                                   const Activity& activity = {}) const;

    // Proves the detection's file unchanged and still detected, then moves it
    // to the Trash: the bytes freed (its size when detected).
    Expected<std::int64_t, Failure> moveToTrash(const Detection& detection) const;

    // The scanner's arguments for a canonical root.
    std::vector<std::string> arguments(const std::string& canonicalRoot,
                                       bool followsActivity) const;

    // Turns the kept output into a report (the scan ended with `status`).
    static Expected<Report, Failure> parse(const std::string& output, std::int32_t status,
                                           const std::string& canonicalRoot, bool truncated,
                                           bool stopped);

  private:
    struct RunResult {
        std::int32_t status = 0;
        std::string output;
        bool truncated = false;
    };
    Expected<RunResult, Failure> run(const std::vector<std::string>& arguments,
                                     Cancellation& cancellation, const Activity& activity) const;
};

}  // namespace vorlo
