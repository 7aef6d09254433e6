/*
 * Builds the app-wide objects once, taking each part from the options when given and falling back
 * to a live default otherwise. The constructor body runs in dependency order: the store's
 * dependencies are completed first, then the store is made, and the cleaning side is built on that
 * store. Callers reach the finished objects through the accessors, and the restore of the previous
 * scan waits for a separate call.
 */
#include "app/AppEnvironment.hpp"

#include <QGuiApplication>
#include <QSystemTrayIcon>

#include "app/EntryPoints/TaskbarEntry.hpp"
#include "core/LastScan/LastScanStore.hpp"
#include "core/Scheduling/ScanSound.hpp"
#include "core/Scheduling/StartupPreferenceStore.hpp"
#include "core/Screens/Overview/SettingsGuidePanel.hpp"
#include "core/Screens/Shell/StoreCleaningPresentation.hpp"
#include "core/Utilities/RemovedAppHandoff.hpp"
#include "core/Utilities/TestHost.hpp"
#include "platform/DistributedNotifications/DistributedNotifications.hpp"
#include "platform/StandardFolders/StandardFolders.hpp"
#include "platform/SystemMotion/SystemMotion.hpp"

namespace vorlo {

namespace {

// The user's ClamAV scanner, with the app's scan sounds.
ProtectionModel::Effects liveProtectionEffects() {
    ProtectionModel::Effects effects;
    // Captures nothing, so the effects may outlive the function that made them; the shared player
    // is looked up at each sound.
    effects.play = [](ProtectionModel::Sound sound) {
        switch (sound) {
            case ProtectionModel::Sound::afterScanningDone:
                ScanSound::shared().play(ScanSound::Cue::scanDone);
                break;
            case ProtectionModel::Sound::afterScanningClear:
                ScanSound::shared().play(ScanSound::Cue::scanClear);
                break;
            case ProtectionModel::Sound::afterVirusCleared:
                ScanSound::shared().play(ScanSound::Cue::virusCleared);
                break;
        }
    };
    return effects;
}

// The model-set services (the live ones when none are given), whose guide
// shows in the app's floating panel unless they bring their own.
AppleIntelligenceModelStore::Services modelSetServices(
    std::optional<AppleIntelligenceModelStore::Services> given) {
    // Moving out of `given` leaves the optional engaged, so the `!given` tests below still tell
    // whether the caller brought services.
    auto services = given ? std::move(*given) : AppleIntelligenceModelStore::Services::live();
    // Without given services the live guide hooks are replaced too; with given ones only an empty
    // hook is filled in. Show and hide are tested apart, so a caller that brings just one gets the
    // shared panel for the other.
    if (!given || !services.showGuide) {
        services.showGuide = [](SettingsGuidePanelGuide guide, std::function<void()> onCancel) {
            SettingsGuidePanel::shared().show(guide, std::move(onCancel));
        };
    }
    if (!given || !services.hideGuide) {
        services.hideGuide = [] { SettingsGuidePanel::shared().hide(); };
    }
    return services;
}

}  // namespace

// Default options mean live parts but no start-up maintenance, no intro and no restore, so
// `restoreLastScan` does nothing here.
AppEnvironment::AppEnvironment(UserDefaults& defaults) : AppEnvironment(defaults, Options{}) {}

AppEnvironment::AppEnvironment(UserDefaults& defaults, Options options)
    : defaults_(defaults),
      runsStartupMaintenance_(options.runsStartupMaintenance),
      showsLaunchIntro_(options.showsLaunchIntro),
      restoresLastScan_(options.restoresLastScan),
      now_(options.now ? std::move(options.now) : [] { return std::chrono::system_clock::now(); }),
      timerActor_(options.timerActor != nullptr ? options.timerActor : &MainActor::shared()),
      motion_(options.motion != nullptr ? options.motion : &SystemMotion::live()),
      taskbar_(options.taskbar != nullptr ? options.taskbar : &TaskbarEntry::live()),
      desktopHasTray_(options.desktopHasTray ? std::move(options.desktopHasTray) : [] {
          // Asked at each call rather than stored, so a tray that appears later is noticed.
          return QSystemTrayIcon::isSystemTrayAvailable();
      }) {
    VorloStore::Dependencies dependencies = options.storeDependencies
                                                ? std::move(*options.storeDependencies)
                                                : VorloStore::Dependencies{};
    // A last-scan store brought in the dependencies is kept, whatever the restore option says.
    if (options.restoresLastScan && !dependencies.lastScanStore) {
        dependencies.lastScanStore = std::make_shared<LastScanStore>(
            LastScanStore::defaultFileURL(), LastScanSnapshot::currentAppBuild(),
            StandardFolders::home());
    }
    if (!dependencies.postAppFoldersChanged) {
        // The watch agent reads its roots again when the list changed.
        dependencies.postAppFoldersChanged = [] {
            DistributedNotifications::live().post(RemovedAppHandoff::appFoldersChangedNotification,
                                                  std::nullopt);
        };
    }
    store_ = std::make_unique<VorloStore>(defaults, std::move(dependencies));
    diskStore_ = std::make_unique<DiskSummaryStore>(
        options.diskReader ? std::move(options.diskReader) : DiskSummaryStore::homeVolumeReader());
    TrashStore::Environment trashEnvironment;
    trashEnvironment.isApplicationActive = [] {
        return QGuiApplication::applicationState() == Qt::ApplicationActive;
    };
    // With a fixed list of Trash folders no lister is set, so the live folders aren't mixed into
    // the given ones.
    if (!options.trashURLs) {
        trashEnvironment.listTrashFolders = [] { return TrashStore::trashDirectories(); };
    }
    trashStore_ = std::make_unique<TrashStore>(
        options.trashURLs ? *options.trashURLs : TrashStore::trashDirectories(),
        TrashStore::defaultMeasureSizes(), true, std::move(trashEnvironment));
    localSnapshots_ = std::make_unique<LocalSnapshotStore>(
        options.localSnapshotEffects ? std::move(*options.localSnapshotEffects)
                                     : LocalSnapshotStore::liveEffects());
    modelSets_ = std::make_unique<AppleIntelligenceModelStore>(
        defaults, modelSetServices(std::move(options.modelSetServices)),
        options.modelSetEnvironment);
    // Given effects turn mount following off; without them `drivesEffects_` stays default-made and
    // the mount table is followed.
    watchesMounts_ = !options.drivesEffects;
    if (options.drivesEffects) {
        drivesEffects_ = std::move(*options.drivesEffects);
    }
    // A test host turns this off even when the options ask for it.
    refreshesReadings_ = options.refreshesReadings && !TestHost::isActive();
    // The default refers to `*store_`, so the store must exist by now.
    cleaning_ = options.cleaning ? std::move(options.cleaning)
                                 : std::make_unique<StoreCleaningPresentation>(*store_);
    protection_ = std::make_unique<ProtectionModel>(
        *timerActor_, options.protectionEffects ? std::move(*options.protectionEffects)
                                                : liveProtectionEffects());
}

bool AppEnvironment::showsMenuBarIcon() const {
    return StartupPreferenceStore::menuBarIconShows(defaults_, desktopHasTray());
}

void AppEnvironment::restoreLastScan() {
    // The flag is cleared before the task starts, so a second call finds it false and can't load
    // the scan twice.
    if (restoresLastScan_) {
        restoresLastScan_ = false;
        startupTasks_.spawn(store_->loadLastScan());
    }
}

// Members are destroyed in reverse order of declaration, so `startupTasks_` and `cleaning_` go
// before the `store_` they work on.
AppEnvironment::~AppEnvironment() = default;

}  // namespace vorlo
