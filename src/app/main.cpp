#include <unistd.h>

#include <QApplication>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "app/AppEnvironment.hpp"
#include "app/AppShell.hpp"
#include "app/InstanceListener.hpp"
#include "app/QtMainActor.hpp"
#include "app/QuitOnSignal.hpp"
#include "app/TestAutomation.hpp"
#include "core/Composition/Composition.hpp"
#include "core/Screens/AppOpenRequests.hpp"
#include "core/Utilities/FirstRunGate.hpp"
#include "core/Utilities/LaunchContext.hpp"
#include "core/Utilities/TestHost.hpp"
#include "platform/AppInstance/AppInstance.hpp"
#include "platform/ServiceRegistry/ServiceRegistry.hpp"
#include "platform/SystemColorScheme/SystemColorScheme.hpp"
#include "platform/UserDefaults/UserDefaults.hpp"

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

}  // namespace

int main(int argc, char* argv[]) {
    std::error_code ec;
    const std::vector<std::string> arguments =
        vorlo::AppOpenRequests::absolutized(std::vector<std::string>(argv + 1, argv + argc),
                                            std::filesystem::current_path(ec).string());

    // One instance per user: a later launch hands its arguments over and ends.
    auto claim = vorlo::AppInstance::claim(vorlo::AppInstance::defaultSocketPath(), arguments);
    if (claim.role == vorlo::AppInstance::Role::handedOff) {
        return 0;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName("Glimbrook");
    QApplication::setDesktopFileName("local.glimbrook.vavez.orvell.app");
    vorlo::AppShell::configureApplication();

    vorlo::UserDefaults::configureStandard(arguments);
    vorlo::Composition::installLive();
    vorlo::UserDefaults& defaults = vorlo::UserDefaults::standard();
    if (!vorlo::TestHost::isActive()) {
        vorlo::FirstRunGate::resolve(defaults, vorlo::FirstRunGate::defaultSupportDirectory(),
                                     vorlo::FirstRunGate::currentAppVersion(),
                                     std::chrono::system_clock::now());
    }
    vorlo::LaunchContext::captureLaunchKind(launchedAsLoginItem(arguments));

    vorlo::QuitOnSignal quitOnSignal;
    vorlo::QtMainActor mainActor;
    vorlo::MainActor::setShared(&mainActor);

    int status = 1;
    {
        vorlo::AppEnvironment::Options options;
        options.runsStartupMaintenance = !vorlo::TestHost::isActive();
        options.showsLaunchIntro = !vorlo::TestHost::isActive();
        options.restoresLastScan = !vorlo::TestHost::isActive();
        vorlo::AppEnvironment environment(defaults, std::move(options));
        vorlo::AppShell shell(environment, vorlo::SystemColorScheme::live());
        if (shell.load()) {
            std::unique_ptr<vorlo::InstanceListener> listener;
            if (claim.server) {
                listener = std::make_unique<vorlo::InstanceListener>(std::move(claim.server));
                QObject::connect(listener.get(), &vorlo::InstanceListener::handedOver, &shell,
                                 &vorlo::AppShell::handOver);
            }
            QStringList launchArguments;
            for (const auto& argument : arguments) {
                launchArguments.append(QString::fromStdString(argument));
            }
            // Started at login with the menu-bar item on: no window until asked.
            if (vorlo::LaunchContext::shouldSuppressInitialWindow(
                    defaults.boolForKey("startup.showMenuBarIcon"),
                    vorlo::LaunchContext::launchedAsLoginItem(),
                    vorlo::FirstRunGate::hasCompletedOnboarding(defaults))) {
                shell.mainWindow()->hide();
            }
            shell.shell().handleOpenRequests(launchArguments);
            const auto automation = vorlo::TestAutomation::startIfRequested(shell);
            status = QApplication::exec();
        }
        // What the last scan changed reaches its file before the process ends.
        environment.store().flushLastScanWrites();
    }
    vorlo::MainActor::setShared(nullptr);
    return status;
}
