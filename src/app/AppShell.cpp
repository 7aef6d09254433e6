#include "app/AppShell.hpp"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>
#include <QQmlContext>
#include <QQuickStyle>
#include <QtQml>
#include <filesystem>

#include "app/EntryPoints/TaskbarEntry.hpp"
#include "app/LargeFiles/LargeFileThumbnailProvider.hpp"
#include "app/Lists/BrandIconProvider.hpp"
#include "app/Onboarding/TileShadowProvider.hpp"
#include "app/PreviewImageProvider.hpp"
#include "app/Shell/DesktopHandOffRelay.hpp"
#include "app/Shell/EnabledStateAccessible.hpp"
#include "app/Shell/ItemInTheMakingEvents.hpp"
#include "app/Shell/KeyboardFocusReturn.hpp"
#include "app/Shell/NamedActionsAccessible.hpp"
#include "app/Shell/PressActionClicksButton.hpp"
#include "app/Shell/RendererChoice.hpp"
#include "app/Shell/ReturnPressesButton.hpp"
#include "app/Uninstaller/AppIconProvider.hpp"
#include "core/Apps/AppFolderAdding.hpp"
#include "core/EntryPoints/IntentCommand.hpp"
#include "core/RemovedAppWatch/RemovedAppMonitor.hpp"
#include "core/Scheduling/ScheduledCleaningPreferenceStore.hpp"
#include "core/Scheduling/StartupPreferenceStore.hpp"
#include "core/Screens/Shell/AppOpenRequests.hpp"
#include "core/Screens/Shell/CleaningQuitGuard.hpp"
#include "core/SelfUninstall/SelfUninstallState.hpp"
#include "core/Utilities/FinderReveal.hpp"
#include "core/Utilities/FirstRunGate.hpp"
#include "platform/FileReveal/FileReveal.hpp"
#include "platform/KeyboardReaders/KeyboardReaders.hpp"

void qml_register_types_Glimbrook();

namespace vorlo {

namespace {

// The stores the Settings tab writes through, as the rest of the app reads them.
SettingsTabState::Stores settingsStores(HelperPreferenceSource* helper,
                                        const AppEnvironment& environment) {
    return {helper,
            &StartupPreferenceStore::shared(),
            &ScheduledCleaningPreferenceStore::shared(),
            &RemovedAppMonitor::shared(),
            [&environment] { return environment.desktopHasTray(); },
            [&environment] { return environment.taskbar().canHide(); }};
}

}  // namespace

AppShell::AppShell(UserDefaults& defaults, SystemColorScheme& colorScheme, QObject* parent)
    : AppShell(std::make_unique<AppEnvironment>(defaults), nullptr, colorScheme, parent) {}

AppShell::AppShell(AppEnvironment& environment, SystemColorScheme& colorScheme, QObject* parent)
    : AppShell(nullptr, &environment, colorScheme, parent) {}

AppShell::AppShell(std::unique_ptr<AppEnvironment> owned, AppEnvironment* borrowed,
                   SystemColorScheme& colorScheme, QObject* parent)
    : QObject(parent),
      ownedEnvironment_(std::move(owned)),
      environment_(borrowed != nullptr ? *borrowed : *ownedEnvironment_),
      theme_(environment_.defaults(), colorScheme),
      windowControls_(environment_.motion()),
      shell_(environment_.defaults()),
      window_(environment_, theme_, windowControls_),
      appCaches_(environment_.store(), environment_.defaults(), AppCachesState::Hooks{}),
      developerTools_(environment_.store(), environment_.defaults(), DeveloperToolsState::Hooks{}),
      largeFiles_(environment_.store(), environment_.defaults()),
      largeFileSheets_(environment_.store()),
      deletionSheet_(environment_.store(),
                     DeletionSheetViewModel::storeSource(environment_.store())),
      headerActions_(environment_.store()),
      intro_(environment_.timerActor(), environment_.showsLaunchIntro(), window_.reduceMotion()),
      helper_(std::make_unique<ServiceHelperPreference>()),
      outcome_(environment_, window_, *helper_),
      onboarding_(environment_, window_),
      access_(environment_.store()),
      lookDeeper_(environment_, window_.reduceMotion()),
      protection_(environment_.protection(), KeyboardReaders::live()),
      ramTools_(RAMToolsViewModel::liveEffects()),
      settings_(environment_.defaults(), environment_.store(),
                settingsStores(helper_.get(), environment_)),
      overview_(environment_),
      everythingElse_(environment_),
      uninstall_(environment_.store(), environment_.defaults(), uninstallerSources()),
      // The run belongs to the shell, not the sheet: it goes on to its end
      // after the review closes.
      uninstallReview_(
          environment_.store(),
          [this](UninstallPlan plan) {
              uninstallRuns_.spawn(environment_.store().confirmUninstallPlan(std::move(plan)));
          }),
      removedAppLeftovers_(environment_.store(),
                           LeftoverReviewSheetViewModel::removedApp(leftoverCleans_)),
      orphanReview_(environment_.store(), LeftoverReviewSheetViewModel::orphans(leftoverCleans_)),
      toolReview_(environment_.store(), toolRemovals_),
      appFolders_(environment_.store()),
      settingsGuide_(SettingsGuidePanel::shared()),
      selfUninstall_(environment_.store()),
      outsideAlerts_([this] { revealForOutsideRequest(); }),
      router_(environment_.store(),
              IntentRouter::Effects{
                  [this] { revealForOutsideRequest(); },
                  [this] { return FirstRunGate::hasCompletedOnboarding(environment_.defaults()); },
                  {},
                  [this](const Refusal& refusal) { outsideAlerts_.showRefusal(refusal); }}),
      uninstallHandler_(ExternalUninstallHandler::Effects{
          {},
          [this](std::string appID, std::string name) {
              outsideRequests_.spawn(router_.showUninstaller(std::move(appID), std::move(name)));
          },
          [this](const Refusal& refusal) { outsideAlerts_.showRefusal(refusal); },
          [this](const std::string&, const Refusal& refusal) {
              return outsideAlerts_.offerToAddFolder(refusal);
          },
          [this](const std::string& folder) {
              auto& store = environment_.store();
              return AppFolderAdding::add(folder, folderAdding_,
                                          [&store] { store.appFoldersChanged(); });
          }}),
      menuBar_(menuModel_, MenuBarViewModel::Actions{[this] { revealForOutsideRequest(); },
                                                     [this] { emit shell_.quitRequested(); }}),
      tray_(
          environment_.timerActor(), [this] { return environment_.desktopHasTray(); },
          [this] {
              return StartupPreferenceStore::persistedShowsMenuBarIcon(environment_.defaults());
          }) {
    QCoreApplication::installTranslator(&words_);
    connectViewModels();
    connectSelfUninstall();
    connectEntryPoints();
}

void AppShell::revealForOutsideRequest() {
    // The user works in the window now: a launch made for a removed-app
    // review no longer ends by itself.
    RemovedAppMonitor::shared().userOpenedWindow();
    emit shell_.revealWindowRequested();
}

void AppShell::connectEntryPoints() {
    // Files opened with the app, or handed over by the file managers' entry.
    connect(&shell_, &ShellViewModel::uninstallRequested, this, [this](const QStringList& paths) {
        std::vector<std::string> urls;
        for (const auto& path : paths) {
            urls.push_back(path.toStdString());
        }
        uninstallHandler_.handle(std::move(urls));
    });
}

void AppShell::handleIntent(std::vector<std::string> request,
                            std::function<void(const std::string&, int)> reply) {
    IntentCommand::Reply refusal;
    auto command = IntentCommand::parse(request, refusal);
    if (!command) {
        reply(refusal.text, refusal.status);
        return;
    }
    auto run = [](AppShell* shell, IntentCommand command,
                  std::function<void(const std::string&, int)> reply) -> MainTask<void> {
        const auto answer = co_await IntentCommand::run(
            command, shell->router_, shell->appIndex_, shell->outsideRequests_,
            shell->window_.reduceMotion(), std::chrono::system_clock::now());
        reply(answer.text, answer.status);
    };
    outsideRequests_.spawn(run(this, *command, std::move(reply)));
}

void AppShell::connectSelfUninstall() {
    // "Uninstall Glimbrook…" opens the sheet; the menu reads what the store
    // shows to decide when the command may be chosen.
    connect(&shell_, &ShellViewModel::selfUninstallRequested, this,
            [this] { environment_.store().presentSelfUninstall(); });
    const auto updateFlags = [this] {
        auto& store = environment_.store();
        shell_.setStoreFlags({environment_.cleaning().presentation().isDeleting,
                              store.isAnotherSheetOpen(), store.selfUninstall() != nullptr,
                              store.isPreparingSelfUninstall()});
    };
    storeFlagsToken_ = environment_.store().subscribe(updateFlags);
    // A deletion starting or ending is the cleaning side's news.
    cleaningFlagsToken_ = environment_.cleaning().subscribe(updateFlags);
    updateFlags();
    // The app quits once the closing sheet has gone.
    auto& effects = SelfUninstallState::effects();
    effects.anyWindowHasSheet = [this] { return !window_.sheets().isEmpty(); };
    effects.terminate = [] { QCoreApplication::quit(); };
}

UninstallerSources AppShell::uninstallerSources() {
    UninstallerSources sources;
    // "Uninstall Glimbrook…" goes where the menu's command goes.
    sources.presentSelfUninstall = [this] { shell_.uninstallApp(); };
    return sources;
}

void AppShell::connectViewModels() {
    ThemeViewModel::provide(engine_, theme_);
    WindowControlsViewModel::provide(engine_, windowControls_);
    engine_.addImageProvider(QStringLiteral("appicon"), new AppIconProvider);
    engine_.addImageProvider(QStringLiteral("brandicon"), new BrandIconProvider);
    engine_.addImageProvider(QStringLiteral("thumbnail"), new LargeFileThumbnailProvider);
    engine_.addImageProvider(QStringLiteral("preview"), new PreviewImageProvider);
    engine_.addImageProvider(QStringLiteral("tileshadow"), new TileShadowProvider);
    // The window keeps the Large Files search text (its subtitle reads it)
    // and the duplicates shortcut; the tab follows both.
    largeFiles_.onSearchChanged = [this](const std::string& query) {
        window_.setLargeFilesSearchQuery(QString::fromStdString(query));
    };
    // The header's action bar is the selected tab's.
    headerActions_.setTab(window_.selectedTab());
    // The look-deeper views poll and keep their minimum scan time on the
    // window's timers.
    lookDeeper_.effects.timers = &environment_.timerActor();
    // The menu's tab commands and the window's sidebar show one selected tab.
    connect(&shell_, &ShellViewModel::selectedTabChanged, this, [this] {
        auto tab = tabFromRawValue(shell_.selectedTab().toStdString());
        if (tab && *tab != environment_.store().selectedTab()) {
            environment_.store().setSelectedTab(*tab);
        }
    });
    connect(&window_, &MainWindowViewModel::changed, this, [this] {
        largeFiles_.setSearchQuery(window_.largeFilesSearchQuery());
        largeFiles_.setDuplicatesOnly(window_.state().tabBody().duplicatesOnly);
        shell_.selectTab(window_.selectedTab());
        if (headerActions_.tab() != window_.selectedTab()) {
            headerActions_.setTab(window_.selectedTab());
        }
    });
    // Reduce Motion follows the desktop while the app runs.
    const auto applyMotion = [this] {
        everythingElse_.setReduceMotion(window_.reduceMotion());
        onboarding_.setReduceMotion(window_.reduceMotion());
    };
    applyMotion();
    connect(&window_, &MainWindowViewModel::reduceMotionChanged, this, applyMotion);
    overview_.setStorageFirst(window_.state().tabBody().storageFirst);
    connect(&window_, &MainWindowViewModel::changed, this,
            [this] { overview_.setStorageFirst(window_.state().tabBody().storageFirst); });
    // The Overview re-reads its readings whenever the app becomes active.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) {
                if (state == Qt::ApplicationActive) {
                    overview_.refreshReadings();
                }
            });
    connect(&shell_, &ShellViewModel::revealWindowRequested, this, [this] { revealMainWindow(); });
    // Cancelling the review an outside request opened leaves the uninstaller
    // as the request found it.
    connect(&uninstallReview_, &UninstallReviewSheetViewModel::cancelled, &uninstall_,
            &UninstallViewModel::reviewCancelled);
    connect(&uninstallReview_, &UninstallReviewSheetViewModel::confirmed, &uninstall_,
            &UninstallViewModel::reviewConfirmed);
    // The menu's "Scan Everything" runs the store's whole scan.
    connect(&shell_, &ShellViewModel::scanEverythingRequested, this,
            [this] { environment_.store().scanEverything(); });
    // Onboarding's first clean ends in the same overlay, whose done button
    // leads on through the flow.
    outcome_.setSafeCleanupHost({[this] { return onboarding_.showsCleaningOverlay(); },
                                 [this] { return onboarding_.overlayDoneTitle().toStdString(); },
                                 [this] { onboarding_.overlayDone(); }});
    // Every quit request goes through the guard, which asks while a clean runs.
    CleaningQuitGuard::setIsCleaningActive([&cleaning = environment_.cleaning()] {
        const CleaningPresentation values = cleaning.presentation();
        return values.isDeleting || values.isInteractiveSafeCleanupInProgress;
    });
    connect(&shell_, &ShellViewModel::quitRequested, &quitGuard_, &QuitGuardViewModel::requestQuit);
    connect(&quitGuard_, &QuitGuardViewModel::quitConfirmed, this,
            [] { QCoreApplication::quit(); });
    // A "Show in Finder" that nothing on the desktop answered says so, and
    // where the folder is; what waits for the user to have seen it follows
    // the alert's OK.
    FinderReveal::effects().reveal = [window = QPointer<MainWindowViewModel>(&window_)](
                                         const std::vector<std::string>& paths,
                                         std::function<void()> seen) {
        if (paths.empty()) {
            if (seen) {
                seen();
            }
            return;
        }
        const std::string folder = std::filesystem::path(paths.front()).parent_path().string();
        FileReveal::show(paths, DesktopHandOffRelay::toMainThread(
                                    window.data(), [window, folder, seen](bool taken) {
                                        if (!taken && window) {
                                            window->noteFolderNotShown(folder, seen);
                                        } else if (seen) {
                                            seen();
                                        }
                                    }));
    };
}

AppShell::~AppShell() {
    FinderReveal::effects().reveal = [](const std::vector<std::string>& paths,
                                        std::function<void()>) { FileReveal::show(paths); };
    statusItem_.reset();
    SelfUninstallState::effects().anyWindowHasSheet = nullptr;
    SelfUninstallState::effects().terminate = nullptr;
    // The guard's test reads this shell's store: it goes with the shell.
    CleaningQuitGuard::setIsCleaningActive(nullptr);
}

void AppShell::configureApplication() {
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    RendererChoice::apply();
    // The module's generated registration runs when QML first imports
    // Glimbrook; naming it here links it into every program with a shell.
    void (*volatile registration)() = &qml_register_types_Glimbrook;
    (void)registration;
    QGuiApplication::setFont(ThemeViewModel::bodyFont());
    ReturnPressesButton::install();
    KeyboardFocusReturn::install();
    // The factory installed last is asked first: the press watcher meets
    // each control before it is described, and an item that declares named
    // actions gets the description that offers them before the one every
    // other item gets.
    EnabledStateAccessible::install();
    NamedActionsAccessible::install();
    ItemInTheMakingEvents::install();
    PressActionClicksButton::install();
    FinderReveal::effects().copyText = [](const std::string& text) {
        QGuiApplication::clipboard()->setText(QString::fromStdString(text));
    };
}

bool AppShell::load() {
    engine_.setInitialProperties(windowViewModels());
    engine_.load(QUrl(QStringLiteral("qrc:/qml/Glimbrook/Main.qml")));
    if (mainWindow() == nullptr) {
        return false;
    }
    // After the start-up wiring: it follows "startup.showMenuBarIcon".
    statusItem_ = std::make_unique<StatusItemController>(environment_.defaults(), engine_, menuBar_,
                                                         mainWindow(), environment_.taskbar());
    connect(&tray_, &TrayAvailability::changed, this, [this] {
        settings_.refreshLater();
        statusItem_->update();
    });
    return true;
}

QVariantMap AppShell::windowViewModels() {
    return {
        {QStringLiteral("windowModel"), QVariant::fromValue(&window_)},
        {QStringLiteral("shellModel"), QVariant::fromValue(&shell_)},
        {QStringLiteral("appCachesModel"), QVariant::fromValue(&appCaches_)},
        {QStringLiteral("browserCachesModel"), QVariant::fromValue(&browserCaches_)},
        {QStringLiteral("developerToolsModel"), QVariant::fromValue(&developerTools_)},
        {QStringLiteral("protectionModel"), QVariant::fromValue(&protection_)},
        {QStringLiteral("settingsModel"), QVariant::fromValue(&settings_)},
        {QStringLiteral("largeFilesModel"), QVariant::fromValue(&largeFiles_)},
        {QStringLiteral("uninstallerModel"), QVariant::fromValue(&uninstall_)},
        {QStringLiteral("uninstallReviewModel"), QVariant::fromValue(&uninstallReview_)},
        {QStringLiteral("removedAppLeftoversModel"), QVariant::fromValue(&removedAppLeftovers_)},
        {QStringLiteral("orphanReviewModel"), QVariant::fromValue(&orphanReview_)},
        {QStringLiteral("toolReviewModel"), QVariant::fromValue(&toolReview_)},
        {QStringLiteral("deletionSheetModel"), QVariant::fromValue(&deletionSheet_)},
        {QStringLiteral("largeFileSheetsModel"), QVariant::fromValue(&largeFileSheets_)},
        {QStringLiteral("outcomeModel"), QVariant::fromValue(&outcome_)},
        {QStringLiteral("ramToolsModel"), QVariant::fromValue(&ramTools_)},
        {QStringLiteral("selfUninstallModel"), QVariant::fromValue(&selfUninstall_)},
        {QStringLiteral("quitGuardModel"), QVariant::fromValue(&quitGuard_)},
        {QStringLiteral("outsideRequestsModel"), QVariant::fromValue(&outsideAlerts_)},
        {QStringLiteral("introModel"), QVariant::fromValue(&intro_)},
        {QStringLiteral("onboardingModel"), QVariant::fromValue(&onboarding_)},
        {QStringLiteral("settingsGuideModel"), QVariant::fromValue(&settingsGuide_)},
        {QStringLiteral("watcherNoticeModel"), QVariant::fromValue(&watcherNotice_)},
        {QStringLiteral("accessModel"), QVariant::fromValue(&access_)},
        {QStringLiteral("appFoldersModel"), QVariant::fromValue(&appFolders_)},
        {QStringLiteral("headerActionsModel"), QVariant::fromValue(&headerActions_)},
        {QStringLiteral("quickLookModel"), QVariant::fromValue(&preview_)},
        {QStringLiteral("lookDeeperModel"), QVariant::fromValue(&lookDeeper_)},
        {QStringLiteral("overviewModel"), QVariant::fromValue(&overview_)},
        {QStringLiteral("everythingElseModel"), QVariant::fromValue(&everythingElse_)}};
}

QQuickWindow* AppShell::mainWindow() const {
    const auto roots = engine_.rootObjects();
    return roots.isEmpty() ? nullptr : qobject_cast<QQuickWindow*>(roots.first());
}

void AppShell::revealMainWindow() {
    if (QQuickWindow* window = mainWindow()) {
        window->show();
        if (window->windowState() & Qt::WindowMinimized) {
            window->showNormal();
        }
        window->raise();
        window->requestActivate();
    }
}

void AppShell::handOver(const QStringList& arguments) {
    std::vector<std::string> list;
    for (const auto& argument : arguments) {
        list.push_back(argument.toStdString());
    }
    // The watch agent's URL alone brings nothing forward: the review decides
    // whether the window comes up. Any other launch is the user's.
    const auto requests = AppOpenRequests::route(list);
    if (requests.removedAppsURLs == 0 || !requests.files.empty()) {
        emit shell_.revealWindowRequested();
    }
    shell_.handleOpenRequests(arguments);
}

}  // namespace vorlo
