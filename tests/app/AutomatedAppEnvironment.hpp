#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <filesystem>
#include <string>

#include "support/TempDir.hpp"

namespace vorlo::testing {

// The environment the app's automation variant is started in: a home, settings,
// data, caches and runtime folder of the fixture's own, a real window, and the
// driver listening on standard input.
inline QProcessEnvironment automatedAppEnvironment(const TempDir& root, const std::string& home,
                                                   const std::string& runtime) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", QString::fromStdString(home));
    environment.insert("XDG_CONFIG_HOME", QString::fromStdString(root / "config"));
    environment.insert("XDG_DATA_HOME", QString::fromStdString(root / "data"));
    environment.insert("XDG_CACHE_HOME", QString::fromStdString(root / "cache"));
    environment.insert("XDG_STATE_HOME", QString::fromStdString(root / "state"));
    environment.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime));
    environment.insert("QT_QPA_PLATFORM", "xcb");
    environment.insert("GLIMBROOK_AUTOMATION", "1");
    return environment;
}

// The environment a real launch of the app runs in: a home, settings, data,
// caches and a private runtime folder (where its one-instance socket lives),
// all made under `root`, and the named windowing platform.
inline QProcessEnvironment fixtureAppEnvironment(const TempDir& root, const QString& platform) {
    for (const char* folder : {"home", "config", "data", "cache", "runtime"}) {
        root.makeDir(folder);
    }
    std::filesystem::permissions(root / "runtime", std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", QString::fromStdString(root / "home"));
    environment.insert("XDG_CONFIG_HOME", QString::fromStdString(root / "config"));
    environment.insert("XDG_DATA_HOME", QString::fromStdString(root / "data"));
    environment.insert("XDG_CACHE_HOME", QString::fromStdString(root / "cache"));
    environment.insert("XDG_RUNTIME_DIR", QString::fromStdString(root / "runtime"));
    environment.insert("QT_QPA_PLATFORM", platform);
    return environment;
}

// Starts the app at `program` in `environment`, past its first-run walk,
// with its messages on this program's standard error; false when it did not
// start.
inline bool startOnboardedApp(QProcess& app, const QString& program,
                              const QProcessEnvironment& environment) {
    app.setProcessEnvironment(environment);
    app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    app.start(program, {QStringLiteral("-hasCompletedOnboarding"), QStringLiteral("YES")});
    return app.waitForStarted();
}

}  // namespace vorlo::testing
