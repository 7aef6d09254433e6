#include "app/AppLifecycle.hpp"

#include <QGuiApplication>
#include <QWindow>

#include "app/AppShell.hpp"
#include "app/QtSoundPlayer.hpp"
#include "app/Shell/ShellViewModel.hpp"
#include "app/WindowCloseQuitterHost.hpp"
#include "core/Apps/PrivilegedHelperManager.hpp"
#include "core/Apps/PrivilegedHelperPreferenceStore.hpp"
#include "core/EntryPoints/MenuScanNotifier.hpp"
#include "core/EntryPoints/ServicesMenuRegistration.hpp"
#include "core/Records/CleanupHistoryStore.hpp"
#include "core/RemovedAppWatch/RemovedAppMonitor.hpp"
#include "core/RemovedApps/RemovedAppHandoff.hpp"
#include "core/Scheduling/ScanSound.hpp"
#include "core/Scheduling/ScheduledCleaningRegistrar.hpp"
#include "core/Scheduling/ScheduledNotificationPresentationDelegate.hpp"
#include "core/Scheduling/WindowCloseQuitter.hpp"
#include "core/Screens/Shell/AppBootstrapper.hpp"
#include "core/Screens/Shell/AppDesktopEntry.hpp"
#include "core/Screens/Shell/FinderServicePreference.hpp"
#include "core/Utilities/FirstRunGate.hpp"
#include "core/Utilities/ProcessRunner.hpp"
#include "platform/Bundle/Bundle.hpp"
#include "platform/MainActor/MainActor.hpp"
#include "platform/UserDefaults/UserDefaults.hpp"

namespace vorlo {

AppLifecycle::AppLifecycle(AppShell& shell, QObject* parent) : QObject(parent), shell_(shell) {
    ScanSound::shared().setPlayerFactory(QtSoundPlayer::factory());
    // A click on one of the app's notices brings its window forward, which
    // is what lets an overdue scheduled clean run.
    ScheduledNotificationPresentationDelegate::shared().onActivate = [this] {
        emit shell_.shell().revealWindowRequested();
    };
    connect(qApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) {
                if (state == Qt::ApplicationActive) {
                    activation_.postDidBecomeActive();
                }
            });

    VorloStore& store = shell_.environment().store();
    AppBootstrapper::Context context{
        store, shell_.environment().defaults(), ProcessRunner::processEnvironment(),
        ScheduledCleaningRegistrar::shared(), activation_, CleanupHistoryStore::shared(),
        CleanupLedgerStore::shared(), FirstRunGate::currentAppVersion(),
        [] { return std::chrono::system_clock::now(); },
        // A launch made only for removed-app reviews quits after them.
        [] { return RemovedAppMonitor::shared().quitsWhenDone(); },
        // The scan notices' clean action is the menu-bar model's.
        [this] { shell_.menuModel().performCleanFromNotification(); },
        WindowCloseQuitterHost::host([this] { emit shell_.shell().quitRequested(); },
                                     shell_.environment()),
        [] { ScanSound::shared().play(ScanSound::Cue::scanDone); },
        [this] {
            helperCheck_.run([](std::stop_token) {
                PrivilegedHelperManager::shared().reconcileVersion();
                MainActor::postIfInstalled(
                    [] { PrivilegedHelperPreferenceStore::shared().refresh(); });
            });
        },
        journalRecovery_};
    if (AppBootstrapper::bootstrapOnce(context)) {
        attachRemovedAppMonitor();
        attachEntryPoints();
    }
}

void AppLifecycle::attachEntryPoints() {
    UserDefaults& defaults = shell_.environment().defaults();
    // A launch made only for a removed-app review scans when the panel first
    // opens; any other launch scans now.
    shell_.menuModel().attach(shell_.environment().store(),
                              !RemovedAppMonitor::startsWindowless(defaults));
    MenuScanNotifier::configure();
    // Once per build the app's own desktop entry is written, and the file
    // managers' entries are brought up to date: on unless the user switched
    // them off.
    ServicesMenuRegistration::refreshIfNeeded(
        defaults, ServicesMenuRegistration::currentBuild(), [this] {
            if (const auto entry = AppDesktopEntry::livePath()) {
                AppDesktopEntry::install(*entry, Bundle::executablePath());
            }
            auto& preference = FinderServicePreference::shared();
            registration_.spawn(
                preference.setEnabled(preference.hasEntry() ? preference.isEnabled() : true));
        });
}

void AppLifecycle::attachRemovedAppMonitor() {
    RemovedAppMonitor& monitor = RemovedAppMonitor::shared();
    removedAppReview_ =
        std::make_unique<RemovedAppReviewConnection>(shell_.environment().store(), monitor);
    monitor.setWindowLink(removedAppWindow());
    // The user brought the window up (a menu command, a second launch, a
    // notice): it stays after the reviews.
    connect(&shell_.shell(), &ShellViewModel::revealWindowRequested, this,
            [] { RemovedAppMonitor::shared().userOpenedWindow(); });
    // The agent's URL, handed over by a later launch or given to this one,
    // drains the records it wrote.
    connect(&shell_.shell(), &ShellViewModel::removedAppsReviewRequested, this,
            [] { RemovedAppMonitor::shared().handleOpenURL(RemovedAppHandoff::launchURL); });
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive) {
            RemovedAppMonitor::shared().appBecameActive();
        }
    });
    monitor.attach();
}

RemovedAppMonitor::WindowLink AppLifecycle::removedAppWindow() {
    RemovedAppMonitor::WindowLink link;
    link.appWindowIsOnScreen = [this] {
        const QWindow* window = shell_.mainWindow();
        return window != nullptr &&
               (window->isVisible() || (window->windowState() & Qt::WindowMinimized) != 0);
    };
    link.revealWindow = [this] { shell_.revealMainWindow(); };
    link.closeWindowWithoutQuitting = [this] {
        if (QWindow* window = shell_.mainWindow()) {
            WindowCloseQuitter::closeWithoutQuitting([window] { window->close(); });
        }
    };
    // The window is closed already; the menu-bar item stays.
    link.hideApp = [] {};
    link.terminate = [this] { emit shell_.shell().quitRequested(); };
    link.showsMenuBarIcon = [this] { return shell_.environment().showsMenuBarIcon(); };
    return link;
}

AppLifecycle::~AppLifecycle() {
    RemovedAppMonitor::shared().setWindowLink({});
    // The store and the window go with the shell.
    ScheduledCleaningRegistrar::shared().detachStore();
    WindowCloseQuitter::stop();
    ScheduledNotificationPresentationDelegate::shared().onActivate = nullptr;
    ScheduledNotificationPresentationDelegate::shared().onCleanAction = nullptr;
    ScanSound::shared().reset();
}

}  // namespace vorlo
