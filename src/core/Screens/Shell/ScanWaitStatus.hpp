#pragma once

#include <optional>
#include <string>

#include "core/Store/ScanStep.hpp"

namespace vorlo {

// Where a queued scan step stands for the screen that waits for it.
struct ScanWaitStatus {
    enum class Kind { waiting, scanning, notScanned };
    Kind kind = Kind::notScanned;
    // For `waiting`: the step running now, or nothing while none runs yet.
    std::optional<ScanStep> behind;

    static ScanWaitStatus waiting(std::optional<ScanStep> behind) {
        return {Kind::waiting, behind};
    }
    static ScanWaitStatus scanning() { return {Kind::scanning, std::nullopt}; }
    static ScanWaitStatus notScanned() { return {Kind::notScanned, std::nullopt}; }

    friend bool operator==(const ScanWaitStatus&, const ScanWaitStatus&) = default;
};

// The status of `step`: scanning when the caller's own flag says so or the
// queue runs the step; waiting (behind the running step) when it is pending;
// otherwise not scanned.
ScanWaitStatus scanWaitStatus(const ScanQueueState& queue, ScanStep step, bool isScanning);

// The texts one screen shows while it waits for its scan step.
struct ScanWaitCopy {
    struct Scanning {
        std::string symbol;
        std::string title;
        std::string detail;
    };
    // Absent: a running step shows the waiting state instead.
    std::optional<Scanning> scanning;
    std::string waitingTitle;
    std::string notScannedTitle;
    std::string notScannedDetail;

    static const ScanWaitCopy& largeFiles();
    static const ScanWaitCopy& apps();
    static const ScanWaitCopy& devTools();

    // The status as this copy can show it.
    ScanWaitStatus shown(const ScanWaitStatus& status) const;
};

namespace ScanQueueLabels {
// The label of a scan that waits in the queue.
std::string queued();
}  // namespace ScanQueueLabels

// What the placeholder of a waiting screen shows.
struct ScanStatusPlaceholder {
    enum class Symbol { magnifyingGlass, ring, progress };
    Symbol symbol = Symbol::magnifyingGlass;
    // The symbol inside the ring, for `ring`.
    std::string ringSymbol;
    std::string title;
    std::string detail;
    std::optional<std::string> lastScanLine;

    static ScanStatusPlaceholder make(const ScanWaitStatus& status, const ScanWaitCopy& copy,
                                      std::optional<std::string> lastScanLine = std::nullopt);
    // The one-line page-header subtitle for the same status.
    static std::string subtitle(const ScanWaitStatus& status, const ScanWaitCopy& copy);
};

namespace ScanningRing {
// The arc's rotation in degrees at `secondsSinceReference`: one eased sweep
// per 1.1 s, starting at the top (-90); fixed at the top under Reduce Motion.
double angle(double secondsSinceReference, bool reduceMotion);
}  // namespace ScanningRing

}  // namespace vorlo
