#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/Protection/CleanupReceipt.hpp"
#include "core/Screens/Shell/CleaningPresentation.hpp"
#include "platform/MainActor/MainActor.hpp"
#include "platform/UUID/UUID.hpp"

namespace vorlo {

class DiskSummaryStore;
class UserDefaults;
class VorloStore;

// The sheets, alerts and centre overlays of the main window, each presented
// from a value the store publishes (or from the window's own state), and the
// routines that end a watched clean.
class MainWindowPresentations {
  public:
    enum class Sheet {
        lookDeeper,
        deletion,
        largeFileDeletion,
        duplicateCleanup,
        removeDownload,
        removeDownloadResult,
        ramTools,
        cleanupReceipt,
        uninstallReview,
        removedAppLeftover,
        selfUninstall,
        orphanReview,
        commandLineToolReview
    };
    enum class Overlay { safeCleanup, onboarding, manualClean };
    enum class AlertKind { missingLockfile, uncommittedGit, highRisk, error, folderNotShown };

    struct AlertButton {
        enum class Role { none, cancel, destructive };
        std::string label;
        Role role = Role::none;
    };
    struct Alert {
        AlertKind kind;
        std::string title;
        std::string message;
        std::vector<AlertButton> buttons;
    };

    static constexpr std::chrono::milliseconds diskRefreshDelay{350};

    MainWindowPresentations(VorloStore& store, CleaningPresentationSource& cleaning,
                            DiskSummaryStore& disk, UserDefaults& defaults, MainActor& actor);
    ~MainWindowPresentations();
    MainWindowPresentations(const MainWindowPresentations&) = delete;
    MainWindowPresentations& operator=(const MainWindowPresentations&) = delete;

    // The window is live (onboarding done); until then no receipt and no overlay.
    void setLifecycleActive(bool active) { isLifecycleActive_ = active; }
    // The published values may have changed: a new report becomes a receipt
    // when no live layer shows its outcome.
    void update();

    // ---- Sheets ----
    // The sheets presented now, in the order they are attached.
    std::vector<Sheet> sheets(bool showsRAMTools) const;
    // The user closed a sheet without its buttons: its value is cleared.
    void dismissSheet(Sheet sheet);
    const std::optional<CleanupReceipt>& cleanupReceipt() const { return cleanupReceipt_; }

    // ---- Overlays and the working indicator ----
    std::vector<Overlay> overlays() const;
    bool showsWorkingIndicator() const;
    // Layout and sheets take input; overlays and alerts always do.
    bool isLayoutEnabled() const;

    // ---- Alerts ----
    std::vector<Alert> alerts() const;
    // A button of an alert was chosen (by its position in `buttons`).
    void respond(AlertKind kind, std::size_t button);
    // Nothing on the desktop showed `folder` when the user asked for it: an
    // alert says so and where it is, until its OK (a later one replaces it).
    // `dismissed` runs once the user has closed the alert.
    void noteFolderNotShown(const std::string& folder, std::function<void()> dismissed = {});

    // ---- Ends of a watched clean ----
    void completeInteractiveSafeCleanupCelebration(bool reduceMotion);
    void completeOnboardingCelebration();
    void completeDeletionSummary(bool reduceMotion);

  private:
    void refreshDiskLater(bool reduceMotion);

    VorloStore& store_;
    CleaningPresentationSource& cleaning_;
    DiskSummaryStore& disk_;
    UserDefaults& defaults_;
    MainActor& actor_;
    bool isLifecycleActive_ = false;
    std::optional<UUID> lastReportID_;
    std::optional<CleanupReceipt> cleanupReceipt_;
    std::optional<std::string> folderNotShown_;
    std::vector<std::function<void()>> afterFolderNotShown_;
    std::vector<ScheduledWork> pendingRefreshes_;
};

}  // namespace vorlo
