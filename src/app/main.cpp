#include <unistd.h>

#include <QApplication>
#include <QTimer>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/AppEnvironment.hpp"
#include "app/AppLifecycle.hpp"
#include "app/AppShell.hpp"
#include "app/InstanceListener.hpp"
#include "app/IntentClient.hpp"
#include "app/IntentListener.hpp"
#include "app/QtMainActor.hpp"
#include "app/QuitOnSignal.hpp"
#include "app/Shell/FirstFrame.hpp"
#include "core/Composition/CoreServices.hpp"
#include "core/EntryPoints/IntentCommand.hpp"
#include "core/LargeFiles/LargeFileFilters.hpp"
#include "core/RemovedAppWatch/RemovedAppMonitor.hpp"
#include "core/Scheduling/ScheduledCleanReminderPoster.hpp"
#include "core/Scheduling/ScheduledCleaningRegistrar.hpp"
#include "core/Scheduling/ScheduledNotificationPresentationDelegate.hpp"
#include "core/Scheduling/StartupPreferenceStore.hpp"
#include "core/Scheduling/VorloUpdater.hpp"
#include "core/Screens/Shell/AppOpenRequests.hpp"
#include "core/SelfUninstall/SelfUninstallState.hpp"
#include "core/Utilities/FirstRunGate.hpp"
#include "core/Utilities/LaunchContext.hpp"
#include "core/Utilities/TestHost.hpp"
#include "platform/AppInstance/AppInstance.hpp"
#include "platform/Notifications/Notifications.hpp"
#include "platform/ServiceRegistry/ServiceRegistry.hpp"
#include "platform/SystemColorScheme/SystemColorScheme.hpp"
#include "platform/UserDefaults/UserDefaults.hpp"
#ifdef GLIMBROOK_AUTOMATION_DRIVER
#include "app/TestAutomation.hpp"
#endif

namespace {

// The login item's autostart entry starts the app with "-launchedAsLoginItem YES".
bool launchedAsLoginItem(const std::vector<std::string>& arguments) {
    for (std::size_t i = 0; i + 1 < arguments.size(); ++i) {
        if (arguments[i] == vorlo::SystemdServiceRegistry::loginItemArgument &&
            arguments[i + 1] == "YES") {
            return true;
        }
    }
    return false;
}

// The reminder timer starts the app with "-postScheduledCleanReminder YES":
// those two arguments are taken out, and whether they were there is answered.
bool takeReminderArguments(std::vector<std::string>& arguments) {
    for (std::size_t i = 0; i + 1 < arguments.size(); ++i) {
        if (arguments[i] == vorlo::ScheduledCleaningRegistrar::reminderLaunchArgument &&
            arguments[i + 1] == "YES") {
            arguments.erase(arguments.begin() + static_cast<std::ptrdiff_t>(i),
                            arguments.begin() + static_cast<std::ptrdiff_t>(i) + 2);
            return true;
        }
    }
    return false;
}

// How long the reminder waits for the user before its run ends.
constexpr auto reminderPatience = std::chrono::hours(24);

}  // namespace

int main(int argc, char* argv[]) {
    std::error_code ec;
    std::vector<std::string> given(argv + 1, argv + argc);
    // An outside action is asked of the running app, which answers it.
    if (vorlo::IntentCommand::isRequested(given)) {
        return vorlo::IntentClient::run(given);
    }
    // The reminder's run shows it and ends, unless the user opens the app
    // from it: then this run goes on as an ordinary launch.
    if (takeReminderArguments(given) && !vorlo::ScheduledCleanReminderPoster::postAndWaitForOpen(
                                            vorlo::Notifications::shared(), reminderPatience)) {
        return 0;
    }
    const std::vector<std::string> arguments =
        vorlo::AppOpenRequests::absolutized(given, std::filesystem::current_path(ec).string());

    // One instance per user: a later launch hands its arguments over and ends.
    auto claim = vorlo::AppInstance::claim(vorlo::AppInstance::defaultSocketPath(), arguments);
    if (claim.role == vorlo::AppInstance::Role::handedOff) {
        return 0;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName("Glimbrook");
    QApplication::setDesktopFileName("local.glimbrook.vavez.orvell.app");
    // Closing the last window quits only by the window-close quitter's rule.
    QApplication::setQuitOnLastWindowClosed(false);
    vorlo::AppShell::configureApplication();

    vorlo::UserDefaults::configureStandard(arguments);
    vorlo::UserDefaults& defaults = vorlo::UserDefaults::standard();
    if (!vorlo::TestHost::isActive()) {
        const auto decision = vorlo::FirstRunGate::resolve(
            defaults, vorlo::FirstRunGate::defaultSupportDirectory(),
            vorlo::FirstRunGate::currentAppVersion(), std::chrono::system_clock::now());
        vorlo::StartupPreferenceStore::resolvePersistedModes(
            decision == vorlo::FirstRunGate::Decision::freshInstall, defaults);
    }
    // The large-file filters take over an older size once; the older category
    // filter is dropped, except in a hosted run, which keeps what it was given.
    vorlo::LargeFileFilterDefaults::registerDefaults(defaults);
    if (!vorlo::TestHost::isActive()) {
        vorlo::LargeFileFilterDefaults::removeLegacyCategory(defaults);
    }
    // Linux: the package manager updates the app; the client stays stopped.
    const vorlo::VorloUpdater updater;
    vorlo::LaunchContext::captureLaunchKind(launchedAsLoginItem(arguments));

    vorlo::QuitOnSignal quitOnSignal;
    vorlo::QtMainActor mainActor;
    vorlo::MainActor::setShared(&mainActor);

    int status = 1;
    {
        vorlo::AppEnvironment::Options options;
        // The live core services, built once: the store's scanners, deleter
        // and records all ask the one gate they hold.
        options.storeDependencies.emplace().services =
            std::make_shared<const vorlo::Composition::CoreServices>(
                vorlo::Composition::CoreServices::live());
        options.runsStartupMaintenance = !vorlo::TestHost::isActive();
        options.showsLaunchIntro = !vorlo::TestHost::isActive();
        options.restoresLastScan = !vorlo::TestHost::isActive();
        vorlo::AppEnvironment environment(defaults, std::move(options));
        vorlo::AppShell shell(environment, vorlo::SystemColorScheme::live());
        // Wired before the window's start task asks for an overdue clean.
        const vorlo::AppLifecycle lifecycle(shell);
        // The notification service is reached once the event loop runs: the
        // window and a waiting hand-over come first.
        QTimer::singleShot(0, &shell, [] {
            vorlo::ScheduledNotificationPresentationDelegate::shared().install(
                vorlo::Notifications::shared());
        });
        if (shell.load()) {
            std::unique_ptr<vorlo::InstanceListener> listener;
            if (claim.server) {
                listener = std::make_unique<vorlo::InstanceListener>(std::move(claim.server));
                QObject::connect(listener.get(), &vorlo::InstanceListener::handedOver, &shell,
                                 &vorlo::AppShell::handOver);
            }
            // The one instance also answers the outside actions.
            std::unique_ptr<vorlo::IntentListener> intents;
            if (listener) {
                if (auto channel =
                        vorlo::IntentChannel::listen(vorlo::IntentChannel::defaultSocketPath())) {
                    intents = std::make_unique<vorlo::IntentListener>(
                        std::move(channel),
                        [&shell](std::vector<std::string> request,
                                 std::function<void(const std::string&, int)> reply) {
                            shell.handleIntent(std::move(request), std::move(reply));
                        });
                }
            }
            QStringList launchArguments;
            for (const auto& argument : arguments) {
                launchArguments.append(QString::fromStdString(argument));
            }
            // Started at login with the menu-bar item shown, or by the watch
            // agent for reviews: no window until asked (or until a review needs
            // it). Without a tray for the item, the window shows.
            if (vorlo::LaunchContext::shouldSuppressInitialWindow(
                    environment.showsMenuBarIcon(), vorlo::LaunchContext::launchedAsLoginItem(),
                    vorlo::FirstRunGate::hasCompletedOnboarding(defaults)) ||
                vorlo::RemovedAppMonitor::startsWindowless(defaults)) {
                shell.mainWindow()->hide();
            }
            // The window shows at once; the previous scan's rows follow when read.
            vorlo::FirstFrame::then(*shell.mainWindow(),
                                    [&environment] { environment.restoreLastScan(); });
            shell.shell().handleOpenRequests(launchArguments);
#ifdef GLIMBROOK_AUTOMATION_DRIVER
            // Only the tests' variant of the app takes a driver's commands.
            const auto automation = vorlo::TestAutomation::startIfRequested(shell);
#endif
            status = QApplication::exec();
        }
        // What the last scan changed reaches its file before the process ends,
        // unless the app moved its own data to the Trash: then its settings go.
        if (!vorlo::SelfUninstallState::clearsDefaultsOnQuit()) {
            environment.store().flushLastScanWrites();
        }
        vorlo::SelfUninstallState::finishQuit();
    }
    vorlo::MainActor::setShared(nullptr);
    return status;
}
