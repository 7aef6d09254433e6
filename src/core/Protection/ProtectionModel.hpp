#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "core/Protection/CleanupReceipt.hpp"
#include "core/Protection/VirusScanner.hpp"
#include "core/Utilities/BackgroundWork.hpp"
#include "platform/MainActor/MainActor.hpp"
#include "platform/Subscription/ObserverList.hpp"

namespace vorlo {

// The malware scan behind the Protection tab: at most one scan at a time on a
// background thread, the file in hand, the finished report and one notice,
// a stop, and the move of one confirmed detection at a time to the Trash with
// its receipt. Lives on the main actor; keeps nothing on disk and records
// nothing in the cleanup history.
class ProtectionModel {
  public:
    enum class Sound { afterScanningDone, afterScanningClear, afterVirusCleared };

    struct Effects {
        // The scanner, or nothing when ClamAV is not installed.
        std::function<std::optional<VirusScanner>()> installed = [] {
            return VirusScanner::installed();
        };
        // Plays one of the scan sounds; none by default.
        std::function<void(Sound)> play;
    };

    static constexpr const char* installHint =
        "Install ClamAV and update its signatures with freshclam before scanning.";

    explicit ProtectionModel(MainActor& actor);
    ProtectionModel(MainActor& actor, Effects effects);
    ~ProtectionModel();
    ProtectionModel(const ProtectionModel&) = delete;
    ProtectionModel& operator=(const ProtectionModel&) = delete;

    bool isScanning() const { return isScanning_; }
    bool isStopping() const { return isStopping_; }
    const std::string& currentFile() const { return currentFile_; }
    const std::optional<std::string>& scanRoot() const { return scanRoot_; }
    const std::optional<VirusScanner::Report>& report() const { return report_; }
    const std::optional<std::string>& message() const { return message_; }
    const std::optional<CleanupReceipt>& cleanupReceipt() const { return cleanupReceipt_; }
    const std::optional<VirusScanner::Detection>& removal() const { return removal_; }
    bool isRemoving() const { return isRemoving_; }
    const std::set<std::string>& removed() const { return removed_; }

    // Written by the tab: the detection waiting for confirmation, and the
    // receipt sheet closing.
    void setRemoval(std::optional<VirusScanner::Detection> detection);
    void clearCleanupReceipt();

    // Scans a folder (recursively) or a file; ignored while busy.
    void scan(const std::string& root);
    void stopScan();
    void trashConfirmedDetection(VirusScanner::Detection detection);

    // `callback` runs on the main actor after each change; lasts as long as
    // the token.
    Subscription subscribe(std::function<void()> callback);

    // Blocks until the scans and removals started so far have returned (their
    // results still wait for the main actor).
    void waitForBackgroundWork() { work_.waitForAll(); }

  private:
    void finishScan(Expected<VirusScanner::Report, VirusScanner::Failure> result);
    void finishRemoval(const VirusScanner::Detection& detection,
                       Expected<std::int64_t, VirusScanner::Failure> result);
    void play(Sound sound) const;
    void publish();
    // Runs `apply` on the main actor unless the model has gone.
    void onMain(std::function<void(ProtectionModel&)> apply);

    MainActor& actor_;
    Effects effects_;
    bool isScanning_ = false;
    bool isStopping_ = false;
    std::shared_ptr<VirusScanner::Cancellation> cancellation_;
    std::string currentFile_;
    std::optional<std::string> scanRoot_;
    std::optional<VirusScanner::Report> report_;
    std::optional<std::string> message_;
    std::optional<CleanupReceipt> cleanupReceipt_;
    std::optional<VirusScanner::Detection> removal_;
    bool isRemoving_ = false;
    std::set<std::string> removed_;
    ObserverList<> observers_;
    std::shared_ptr<ProtectionModel*> self_ = std::make_shared<ProtectionModel*>(this);
    // Last: its threads end before the rest goes.
    BackgroundWork work_;
};

}  // namespace vorlo
