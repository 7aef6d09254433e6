#pragma once

#include <QObject>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QVariantMap>
#include <memory>

#include "app/AppCaches/AppCachesViewModel.hpp"
#include "app/AppEnvironment.hpp"
#include "app/BrowserCaches/BrowserCachesViewModel.hpp"
#include "app/CleaningOutcome/CleaningOutcomeViewModel.hpp"
#include "app/DevTools/DeveloperToolsViewModel.hpp"
#include "app/EntryPoints/MenuBarViewModel.hpp"
#include "app/EntryPoints/OutsideRequestAlerts.hpp"
#include "app/EntryPoints/StatusItemController.hpp"
#include "app/EntryPoints/TrayAvailability.hpp"
#include "app/EverythingElse/EverythingElseViewModel.hpp"
#include "app/LargeFiles/LargeFileSheetsViewModel.hpp"
#include "app/LargeFiles/LargeFilesViewModel.hpp"
#include "app/Lists/PageHeaderActionsViewModel.hpp"
#include "app/Onboarding/LaunchIntroViewModel.hpp"
#include "app/Onboarding/LookDeeperViewModel.hpp"
#include "app/Onboarding/OnboardingViewModel.hpp"
#include "app/Overview/OverviewViewModel.hpp"
#include "app/Overview/SettingsGuidePanelViewModel.hpp"
#include "app/Protection/ProtectionViewModel.hpp"
#include "app/QuickLookPreview.hpp"
#include "app/RAMTools/RAMToolsViewModel.hpp"
#include "app/SelfUninstall/SelfUninstallViewModel.hpp"
#include "app/Settings/SettingsViewModel.hpp"
#include "app/Shell/AccessGatesViewModel.hpp"
#include "app/Shell/AppFoldersViewModel.hpp"
#include "app/Shell/DeletedAppsWatcherNoticeViewModel.hpp"
#include "app/Shell/DeletionSheetViewModel.hpp"
#include "app/Shell/DesktopWordsTranslator.hpp"
#include "app/Shell/MainWindowViewModel.hpp"
#include "app/Shell/QuitGuardViewModel.hpp"
#include "app/Shell/ShellViewModel.hpp"
#include "app/Shell/ThemeViewModel.hpp"
#include "app/Uninstaller/CommandLineToolReviewSheetViewModel.hpp"
#include "app/Uninstaller/LeftoverReviewSheetViewModel.hpp"
#include "app/Uninstaller/UninstallReviewSheetViewModel.hpp"
#include "app/Uninstaller/UninstallViewModel.hpp"
#include "core/EntryPoints/ExternalUninstallHandler.hpp"
#include "core/EntryPoints/InstalledAppIndex.hpp"
#include "core/EntryPoints/IntentRouter.hpp"
#include "core/EntryPoints/MenuViewModel.hpp"
#include "core/Screens/Shell/HelperPreference.hpp"
#include "core/Utilities/BackgroundWork.hpp"
#include "core/Utilities/MainTask.hpp"

namespace vorlo {

class SystemColorScheme;
class UserDefaults;

// The desktop app's window shell: the view models QML reads (the "Theme"
// singleton, and one per screen and sheet given to the main window as its
// properties), the engine, and the main window with its menu bar.
class AppShell final : public QObject {
    Q_OBJECT
  public:
    // Over the live app environment.
    AppShell(UserDefaults& defaults, SystemColorScheme& colorScheme, QObject* parent = nullptr);
    AppShell(AppEnvironment& environment, SystemColorScheme& colorScheme,
             QObject* parent = nullptr);
    ~AppShell() override;

    // Loads the main window; false when QML could not be loaded.
    bool load();

    QQuickWindow* mainWindow() const;
    QQmlApplicationEngine& engine() { return engine_; }
    ThemeViewModel& theme() { return theme_; }
    ShellViewModel& shell() { return shell_; }
    MainWindowViewModel& window() { return window_; }
    BrowserCachesViewModel& browserCaches() { return browserCaches_; }
    LaunchIntroViewModel& intro() { return intro_; }
    OnboardingViewModel& onboarding() { return onboarding_; }
    LookDeeperFactory& lookDeeper() { return lookDeeper_; }
    AppEnvironment& environment() { return environment_; }
    QuickLookPreview& preview() { return preview_; }
    CleaningOutcomeViewModel& outcome() { return outcome_; }
    QuitGuardViewModel& quitGuard() { return quitGuard_; }
    ProtectionViewModel& protection() { return protection_; }
    RAMToolsViewModel& ramTools() { return ramTools_; }
    SettingsViewModel& settings() { return settings_; }
    OverviewViewModel& overview() { return overview_; }
    EverythingElseViewModel& everythingElse() { return everythingElse_; }
    UninstallViewModel& uninstall() { return uninstall_; }
    UninstallReviewSheetViewModel& uninstallReview() { return uninstallReview_; }
    LeftoverReviewSheetViewModel& removedAppLeftovers() { return removedAppLeftovers_; }
    LeftoverReviewSheetViewModel& orphanReview() { return orphanReview_; }
    CommandLineToolReviewSheetViewModel& toolReview() { return toolReview_; }
    DeletedAppsWatcherNoticeViewModel& watcherNotice() { return watcherNotice_; }
    AppFoldersViewModel& appFolders() { return appFolders_; }
    PageHeaderActionsViewModel& headerActions() { return headerActions_; }
    SelfUninstallViewModel& selfUninstall() { return selfUninstall_; }
    // The doors from outside the window: the intent router, the menu-bar
    // model and item, and the file managers' uninstall requests.
    IntentRouter& router() { return router_; }
    MenuViewModel& menuModel() { return menuModel_; }
    MenuBarViewModel& menuBar() { return menuBar_; }
    StatusItemController* statusItem() { return statusItem_.get(); }
    OutsideRequestAlerts& outsideAlerts() { return outsideAlerts_; }
    ExternalUninstallHandler& uninstallHandler() { return uninstallHandler_; }
    // One outside action (`--intent …`, `--list-apps`); `reply` gets its
    // answer and exit status.
    void handleIntent(std::vector<std::string> request,
                      std::function<void(const std::string&, int)> reply);

    // Another launch handed over its arguments: bring the window forward
    // (not for the watch agent's URL alone) and act on them.
    void handOver(const QStringList& arguments);
    // Shows the main window, restored and in front.
    void revealMainWindow();

    // Application-wide settings every window relies on: the controls' style
    // and the body font, and the pasteboard the copy commands write to. Call once after the
    // application object exists.
    static void configureApplication();

  private:
    // Over the environment it owns, or else over the one it is lent.
    AppShell(std::unique_ptr<AppEnvironment> owned, AppEnvironment* borrowed,
             SystemColorScheme& colorScheme, QObject* parent);
    void connectViewModels();
    UninstallerSources uninstallerSources();
    void connectSelfUninstall();
    // The main window's required properties: the view models its screens take.
    QVariantMap windowViewModels();

    std::unique_ptr<AppEnvironment> ownedEnvironment_;
    AppEnvironment& environment_;
    ThemeViewModel theme_;
    WindowControlsViewModel windowControls_;
    ShellViewModel shell_;
    MainWindowViewModel window_;
    AppCachesViewModel appCaches_;
    BrowserCachesViewModel browserCaches_;
    DeveloperToolsViewModel developerTools_;
    LargeFilesViewModel largeFiles_;
    LargeFileSheetsViewModel largeFileSheets_;
    DeletionSheetViewModel deletionSheet_;
    PageHeaderActionsViewModel headerActions_;
    LaunchIntroViewModel intro_;
    std::unique_ptr<HelperPreferenceSource> helper_;
    CleaningOutcomeViewModel outcome_;
    QuitGuardViewModel quitGuard_;
    OnboardingViewModel onboarding_;
    AccessGatesViewModel access_;
    LookDeeperFactory lookDeeper_;
    ProtectionViewModel protection_;
    RAMToolsViewModel ramTools_;
    SettingsViewModel settings_;
    OverviewViewModel overview_;
    EverythingElseViewModel everythingElse_;
    UninstallViewModel uninstall_;
    // Uninstall runs confirmed in the review sheet.
    TaskScope uninstallRuns_;
    UninstallReviewSheetViewModel uninstallReview_;
    // Cleans of leftovers confirmed in their review sheets.
    TaskScope leftoverCleans_;
    LeftoverReviewSheetViewModel removedAppLeftovers_;
    LeftoverReviewSheetViewModel orphanReview_;
    // Removals of command-line tools confirmed in their review sheet.
    TaskScope toolRemovals_;
    CommandLineToolReviewSheetViewModel toolReview_;
    DeletedAppsWatcherNoticeViewModel watcherNotice_;
    AppFoldersViewModel appFolders_;
    SettingsGuidePanelViewModel settingsGuide_;
    SelfUninstallViewModel selfUninstall_;
    // Reveals the window for a request from outside it.
    void revealForOutsideRequest();
    void connectEntryPoints();
    MenuViewModel menuModel_;
    OutsideRequestAlerts outsideAlerts_;
    IntentRouter router_;
    InstalledAppIndex appIndex_;
    // Uninstall requests handed on to the router, and the outside actions.
    TaskScope outsideRequests_;
    // Adds the folder an outside request's app lies in, off the main actor.
    BackgroundWork folderAdding_;
    ExternalUninstallHandler uninstallHandler_;
    MenuBarViewModel menuBar_;
    std::unique_ptr<StatusItemController> statusItem_;
    // While the menu-bar icon is on, the switch's text and the item follow the
    // tray as it comes and goes.
    TrayAvailability tray_;
    // The store's sheets and cleaning, as the menu's commands read them.
    Subscription storeFlagsToken_;
    Subscription cleaningFlagsToken_;
    // Installed while the shell lives; outlives the engine whose texts it reads.
    DesktopWordsTranslator words_;
    QQmlApplicationEngine engine_;
    QuickLookPreview preview_{engine_};
};

}  // namespace vorlo
