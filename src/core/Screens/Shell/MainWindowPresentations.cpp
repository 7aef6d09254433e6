/*
 * Decides which sheets, overlays and alerts the main window presents, and carries out what closing
 * or answering them means. The lists are computed afresh from the cleaning source and the store,
 * while the cleanup receipt and the folder note are held here. A caller runs update after
 * published values change, so that a new deletion report can become a receipt. The complete
 * methods end a watched clean by dismissing its state first and refreshing the disk figures
 * afterwards.
 */
#include "core/Screens/Shell/MainWindowPresentations.hpp"

#include <utility>

#include "core/Screens/Shell/DesktopHandOff.hpp"
#include "core/StorageOverview/DiskSummaryStore.hpp"
#include "core/Store/VorloStore.hpp"
#include "platform/Bundle/Bundle.hpp"
#include "platform/UserDefaults/UserDefaults.hpp"

namespace vorlo {

namespace {
constexpr const char* pendingCelebrationKey = "onboarding.pendingCelebration";
}  // namespace

MainWindowPresentations::MainWindowPresentations(VorloStore& store,
                                                 CleaningPresentationSource& cleaning,
                                                 DiskSummaryStore& disk, UserDefaults& defaults,
                                                 MainActor& actor)
    : store_(store), cleaning_(cleaning), disk_(disk), defaults_(defaults), actor_(actor) {
    // A report that already exists when the window is built counts as seen, so the first update
    // does not bring up a receipt for an old clean.
    if (auto report = cleaning_.presentation().lastDeletionReport) {
        lastReportID_ = report->id;
    }
}

// A delayed refresh holds a bare pointer to the disk store, which this object does not own.
// Cancelling keeps it from running after the window's state is gone.
MainWindowPresentations::~MainWindowPresentations() {
    for (auto& work : pendingRefreshes_) {
        work.cancel();
    }
}

void MainWindowPresentations::update() {
    const CleaningPresentation values = cleaning_.presentation();
    std::optional<UUID> reportID;
    if (values.lastDeletionReport) {
        reportID = values.lastDeletionReport->id;
    }
    if (reportID == lastReportID_) {
        return;
    }
    // The id is recorded before the checks below, so a report is considered once. One that arrives
    // while the window is inactive, or while a live layer shows it, does not turn into a receipt
    // later when that condition ends.
    lastReportID_ = reportID;
    if (!isLifecycleActive_ || !values.lastDeletionReport) {
        return;
    }
    // A live layer shows this outcome itself.
    if (values.hasManualDeletionSession || values.hasInteractiveSafeCleanupSession ||
        values.onboardingCelebrationMovedToTrashBytes) {
        return;
    }
    // When no receipt can be made from the report, a receipt already on show stays as it is.
    if (auto receipt = CleanupReceipt::make(*values.lastDeletionReport)) {
        cleanupReceipt_ = receipt;
    }
}

// Several sheets can be listed together, and the order of the checks is the order of the result.
// With the look-deeper sheet, a deletion and a receipt pending, the list is lookDeeper, deletion,
// cleanupReceipt.
std::vector<MainWindowPresentations::Sheet> MainWindowPresentations::sheets(
    bool showsRAMTools) const {
    const CleaningPresentation values = cleaning_.presentation();
    std::vector<Sheet> shown;
    if (store_.isLookDeeperPresented()) {
        shown.push_back(Sheet::lookDeeper);
    }
    if (values.showDeletionSheet) {
        shown.push_back(Sheet::deletion);
    }
    if (store_.showLargeFileDeletionSheet()) {
        shown.push_back(Sheet::largeFileDeletion);
    }
    if (store_.pendingDuplicateCleanup()) {
        shown.push_back(Sheet::duplicateCleanup);
    }
    if (store_.pendingRemoveDownload()) {
        shown.push_back(Sheet::removeDownload);
    }
    if (store_.removeDownloadResult()) {
        shown.push_back(Sheet::removeDownloadResult);
    }
    // The memory tools' flag belongs to the caller and is passed in, which is why dismissSheet has
    // nothing to clear for that sheet.
    if (showsRAMTools) {
        shown.push_back(Sheet::ramTools);
    }
    if (cleanupReceipt_) {
        shown.push_back(Sheet::cleanupReceipt);
    }
    if (store_.uninstall().uninstallPlan) {
        shown.push_back(Sheet::uninstallReview);
    }
    if (store_.removedAppLeftoverPlan()) {
        shown.push_back(Sheet::removedAppLeftover);
    }
    if (store_.selfUninstall()) {
        shown.push_back(Sheet::selfUninstall);
    }
    if (store_.orphanCleanupPlan()) {
        shown.push_back(Sheet::orphanReview);
    }
    if (store_.commandLineToolRemovalPlan()) {
        shown.push_back(Sheet::commandLineToolReview);
    }
    return shown;
}

// Clears the value that sheets reads for the given case, since a sheet stays in the list for as
// long as its value is set.
void MainWindowPresentations::dismissSheet(Sheet sheet) {
    switch (sheet) {
        case Sheet::lookDeeper:
            store_.setLookDeeperPresented(false);
            break;
        case Sheet::deletion:
            cleaning_.dismissDeletionSheet();
            break;
        case Sheet::largeFileDeletion:
            store_.dismissLargeFileDeletionSheet();
            break;
        case Sheet::duplicateCleanup:
            store_.dismissDuplicateCleanup();
            break;
        case Sheet::removeDownload:
            store_.dismissRemoveDownloads();
            break;
        case Sheet::removeDownloadResult:
            store_.dismissRemoveDownloadResult();
            break;
        case Sheet::ramTools:
            break;
        // lastReportID_ stays set, so the next update does not build the same receipt again.
        case Sheet::cleanupReceipt:
            cleanupReceipt_.reset();
            break;
        case Sheet::uninstallReview:
            store_.dismissUninstallPlan();
            break;
        case Sheet::removedAppLeftover:
            store_.cancelRemovedAppLeftovers();
            break;
        case Sheet::selfUninstall:
            // Closed only through its own buttons.
            break;
        case Sheet::orphanReview:
            store_.cancelOrphanCleanup();
            break;
        case Sheet::commandLineToolReview:
            // The store keeps a removal that runs open.
            store_.closeCommandLineToolRemoval();
            break;
    }
}

// Empty until the window is active, even when a session is already running; the sessions appear at
// the next call after activation.
std::vector<MainWindowPresentations::Overlay> MainWindowPresentations::overlays() const {
    std::vector<Overlay> shown;
    if (!isLifecycleActive_) {
        return shown;
    }
    const CleaningPresentation values = cleaning_.presentation();
    // Bottom to top: the onboarding celebration lies over both sessions.
    if (values.hasInteractiveSafeCleanupSession) {
        shown.push_back(Overlay::safeCleanup);
    }
    if (values.hasManualDeletionSession) {
        shown.push_back(Overlay::manualClean);
    }
    if (values.onboardingCelebrationMovedToTrashBytes) {
        shown.push_back(Overlay::onboarding);
    }
    return shown;
}

// A manual clean in progress suppresses the indicator, although isDeleting may be set at the same
// time.
bool MainWindowPresentations::showsWorkingIndicator() const {
    const CleaningPresentation values = cleaning_.presentation();
    return values.isDeleting && !values.isManualCleaningInProgress;
}

bool MainWindowPresentations::isLayoutEnabled() const {
    return !cleaning_.presentation().isManualCleaningInProgress;
}

// Button order is part of the contract with respond: in the three cleaning alerts position 0
// cancels and position 1 goes ahead. Reordering the buttons here without changing respond would
// turn a cancel into a deletion.
std::vector<MainWindowPresentations::Alert> MainWindowPresentations::alerts() const {
    using Role = AlertButton::Role;
    const CleaningPresentation values = cleaning_.presentation();
    std::vector<Alert> shown;
    if (values.showMissingLockfileFriction) {
        shown.push_back({AlertKind::missingLockfile,
                         Bundle::localizedString("Missing reinstall instructions"),
                         Bundle::localizedString(
                             "We could not find the file that tells us how to reinstall this "
                             "folder. Deleting is probably fine, but when you reinstall later it "
                             "might download slightly different versions than before."),
                         {{Bundle::localizedString("Cancel"), Role::cancel},
                          {Bundle::localizedString("Delete anyway"), Role::destructive}}});
    }
    if (values.showUncommittedGitFriction) {
        shown.push_back({AlertKind::uncommittedGit,
                         Bundle::localizedString("You have unsaved code changes nearby"),
                         values.uncommittedGitFrictionMessage,
                         {{Bundle::localizedString("Pause"), Role::cancel},
                          {Bundle::localizedString("Clean anyway"), Role::destructive}}});
    }
    if (values.showHighRiskDeletionSecondConfirm) {
        shown.push_back({AlertKind::highRisk,
                         Bundle::localizedString("Clean items marked Not Sure?"),
                         values.highRiskDeletionSecondConfirmMessage,
                         {{Bundle::localizedString("Cancel"), Role::cancel},
                          {Bundle::localizedString("Clean anyway"), Role::destructive}}});
    }
    if (const auto& message = store_.errorMessage()) {
        shown.push_back({AlertKind::error,
                         Bundle::localizedString("Something went wrong"),
                         *message,
                         {{Bundle::localizedString("OK"), Role::none}}});
    }
    // The whole note goes into the title and the message stays empty.
    if (folderNotShown_) {
        shown.push_back({AlertKind::folderNotShown,
                         DesktopHandOff::folderNotShownNote(*folderNotShown_),
                         {},
                         {{Bundle::localizedString("OK"), Role::none}}});
    }
    return shown;
}

// A later folder replaces the earlier one, but the callbacks add up. Two calls before the user
// answers give one alert naming the second folder, and its OK runs both callbacks in the order
// they came.
void MainWindowPresentations::noteFolderNotShown(const std::string& folder,
                                                 std::function<void()> dismissed) {
    folderNotShown_ = folder;
    if (dismissed) {
        afterFolderNotShown_.push_back(std::move(dismissed));
    }
}

void MainWindowPresentations::respond(AlertKind kind, std::size_t button) {
    // Position 1 is the sole confirmation; position 0, or an unexpected 2, takes the cancelling
    // branch. The alerts with a single button do not look at the position.
    const bool confirm = button == 1;
    switch (kind) {
        case AlertKind::missingLockfile:
            confirm ? cleaning_.acknowledgeMissingLockfileRisk()
                    : cleaning_.cancelDeletionFrictionFlow();
            break;
        case AlertKind::uncommittedGit:
            confirm ? cleaning_.acknowledgeUncommittedGitRisk()
                    : cleaning_.cancelDeletionFrictionFlow();
            break;
        case AlertKind::highRisk:
            confirm ? cleaning_.confirmHighRiskDeletionSecondStep()
                    : cleaning_.cancelHighRiskDeletionSecondStep();
            break;
        case AlertKind::error:
            store_.clearErrorMessage();
            break;
        case AlertKind::folderNotShown:
            // The note is cleared and the callback list swapped for an empty one before anything
            // runs. A callback may therefore call noteFolderNotShown again: its new folder is not
            // wiped, and its callback waits for the next OK instead of changing the list being
            // walked.
            folderNotShown_.reset();
            for (const auto& then : std::exchange(afterFolderNotShown_, {})) {
                then();
            }
            break;
    }
}

// With reduced motion the figures change at once and without animation. Otherwise the animated
// refresh is posted 350 ms ahead and its handle kept, so that the destructor can cancel it.
void MainWindowPresentations::refreshDiskLater(bool reduceMotion) {
    if (reduceMotion) {
        disk_.refresh(false);
        return;
    }
    // The overlay leaves first; the figures move once it has gone.
    pendingRefreshes_.push_back(
        actor_.postAfter(diskRefreshDelay, [disk = &disk_] { disk->refresh(true); }));
}

void MainWindowPresentations::completeInteractiveSafeCleanupCelebration(bool reduceMotion) {
    cleaning_.dismissInteractiveSafeCleanupCelebration();
    refreshDiskLater(reduceMotion);
}

// Clears the stored pending flag as well as the live celebration. The refresh is immediate and not
// animated here, whatever the motion setting, unlike the other two endings.
void MainWindowPresentations::completeOnboardingCelebration() {
    defaults_.setBool(pendingCelebrationKey, false);
    cleaning_.clearOnboardingCelebration();
    disk_.refresh(false);
}

// Dismissing comes before update, which then finds the report gone and empties lastReportID_. The
// disk refresh goes last, so its delay counts from the dismissal.
void MainWindowPresentations::completeDeletionSummary(bool reduceMotion) {
    cleaning_.dismissManualDeletionSession();
    // The report went with the session: that is no new report to receipt.
    update();
    refreshDiskLater(reduceMotion);
}

}  // namespace vorlo
