#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/AppleIntelligence/AppleIntelligenceModelStore.hpp"
#include "core/Deletion/TrashStore.hpp"
#include "core/Protection/ProtectionModel.hpp"
#include "core/Screens/Overview/OverviewDrivesView.hpp"
#include "core/Screens/Shell/CleaningPresentation.hpp"
#include "core/StorageOverview/DiskSummaryStore.hpp"
#include "core/StorageOverview/LocalSnapshotStore.hpp"
#include "core/Store/VorloStore.hpp"

namespace vorlo {

class SystemMotion;
class TaskbarEntry;
class UserDefaults;

// The app-wide objects the windows share: the store, the disk summary, the
// Trash monitor and the cleaning side of the store.
class AppEnvironment {
  public:
    struct Options {
        // Absent: the live store.
        std::optional<VorloStore::Dependencies> storeDependencies;
        // Absent: the home volume.
        DiskSummaryStore::Reader diskReader;
        // Absent: the user's Trash folders.
        std::optional<std::vector<std::string>> trashURLs;
        // The main window's start-up scans and access checks run (the app
        // itself; a screen test drives the store by hand).
        bool runsStartupMaintenance = false;
        // The window opens with the launch intro (the app itself, not a
        // hosted run or a screen test).
        bool showsLaunchIntro = false;
        // The previous scan's rows are restored (by `restoreLastScan`) and its
        // file kept (the app itself, not a hosted run).
        bool restoresLastScan = false;
        // Absent: the store's own cleaning pipeline.
        std::unique_ptr<CleaningPresentationSource> cleaning;
        // The window's clock and the actor its timers (the header's 30 s
        // timeline, the delayed disk refresh) run on. Absent: the wall clock
        // and the app's main actor.
        std::function<std::chrono::system_clock::time_point()> now;
        MainActor* timerActor = nullptr;
        // Absent: the desktop's Reduce Motion setting (the settings portal).
        SystemMotion* motion = nullptr;
        // Absent: the desktop's taskbar.
        TaskbarEntry* taskbar = nullptr;
        // Whether the desktop shows tray icons now. Absent: the desktop's answer.
        std::function<bool()> desktopHasTray;
        // Absent: the backup tool's local snapshots of the home volume.
        std::optional<LocalSnapshotStore::Effects> localSnapshotEffects;
        // The Overview re-reads the snapshot list when it comes on screen and
        // when the app becomes active (not in a hosted run).
        bool refreshesReadings = true;
        // Absent: the user's ClamAV scanner, no sounds.
        std::optional<ProtectionModel::Effects> protectionEffects;
        // Absent: the live model-set services. Their guide is the app's
        // settings guide panel unless they bring their own.
        std::optional<AppleIntelligenceModelStore::Services> modelSetServices;
        AppleIntelligenceModelStore::Environment modelSetEnvironment;
        // Absent: the drives the desktop mounts, followed through the mount table.
        std::optional<OverviewDrivesView::Effects> drivesEffects;
    };

    explicit AppEnvironment(UserDefaults& defaults);
    AppEnvironment(UserDefaults& defaults, Options options);
    ~AppEnvironment();
    AppEnvironment(const AppEnvironment&) = delete;
    AppEnvironment& operator=(const AppEnvironment&) = delete;

    UserDefaults& defaults() { return defaults_; }
    VorloStore& store() { return *store_; }
    DiskSummaryStore& diskStore() { return *diskStore_; }
    TrashStore& trashStore() { return *trashStore_; }
    LocalSnapshotStore& localSnapshots() { return *localSnapshots_; }
    // The on-device model sets, one store for the app.
    AppleIntelligenceModelStore& modelSets() { return *modelSets_; }
    // The "Other Drives" card's effects, and whether it follows the mount table.
    const OverviewDrivesView::Effects& drivesEffects() const { return drivesEffects_; }
    bool watchesMounts() const { return watchesMounts_; }
    bool refreshesReadings() const { return refreshesReadings_; }
    // The store's cleaning pipeline as the window presents it.
    CleaningPresentationSource& cleaning() { return *cleaning_; }
    bool runsStartupMaintenance() const { return runsStartupMaintenance_; }
    bool showsLaunchIntro() const { return showsLaunchIntro_; }
    std::chrono::system_clock::time_point now() const { return now_(); }
    const std::function<std::chrono::system_clock::time_point()>& clock() const { return now_; }
    MainActor& timerActor() const { return *timerActor_; }
    SystemMotion& motion() const { return *motion_; }
    TaskbarEntry& taskbar() const { return *taskbar_; }
    bool desktopHasTray() const { return desktopHasTray_(); }
    // Whether the menu-bar icon shows now: its setting is on and the desktop
    // has a tray for it.
    bool showsMenuBarIcon() const;
    // Starts restoring the previous scan's rows, once, where the options ask
    // for it; the rows reach the store when they are read.
    void restoreLastScan();
    // The Protection tab's malware scan, one for the window's life.
    ProtectionModel& protection() { return *protection_; }

  private:
    UserDefaults& defaults_;
    bool runsStartupMaintenance_ = false;
    bool showsLaunchIntro_ = false;
    bool restoresLastScan_ = false;
    std::function<std::chrono::system_clock::time_point()> now_;
    MainActor* timerActor_ = nullptr;
    SystemMotion* motion_ = nullptr;
    TaskbarEntry* taskbar_ = nullptr;
    std::function<bool()> desktopHasTray_;
    std::unique_ptr<VorloStore> store_;
    std::unique_ptr<DiskSummaryStore> diskStore_;
    std::unique_ptr<TrashStore> trashStore_;
    std::unique_ptr<LocalSnapshotStore> localSnapshots_;
    std::unique_ptr<AppleIntelligenceModelStore> modelSets_;
    OverviewDrivesView::Effects drivesEffects_;
    bool watchesMounts_ = true;
    bool refreshesReadings_ = true;
    std::unique_ptr<CleaningPresentationSource> cleaning_;
    std::unique_ptr<ProtectionModel> protection_;
    // Start-up work of the store (the restore of the previous scan).
    TaskScope startupTasks_;
};

}  // namespace vorlo
