#pragma once

#include <QObject>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <memory>

#include "app/QuickLookPreview.hpp"
#include "app/ViewModels/ShellViewModel.hpp"
#include "app/ViewModels/ThemeViewModel.hpp"

namespace vorlo {

class SystemColorScheme;
class UserDefaults;

// The desktop app's window shell: the view models QML reads ("Theme",
// "Shell"), the engine, and the main window with its menu bar.
class AppShell final : public QObject {
    Q_OBJECT
  public:
    AppShell(UserDefaults& defaults, SystemColorScheme& colorScheme, QObject* parent = nullptr);
    ~AppShell() override;

    // Loads the main window; false when QML could not be loaded.
    bool load();

    QQuickWindow* mainWindow() const;
    QQmlApplicationEngine& engine() { return engine_; }
    ThemeViewModel& theme() { return theme_; }
    ShellViewModel& shell() { return shell_; }
    QuickLookPreview& preview() { return preview_; }

    // Another launch handed over its arguments: bring the window forward and
    // act on them.
    void handOver(const QStringList& arguments);

    // Application-wide settings every window relies on: the controls' style
    // and the body font, and the pasteboard the copy commands write to. Call once after the
    // application object exists.
    static void configureApplication();

  private:
    ThemeViewModel theme_;
    ShellViewModel shell_;
    QQmlApplicationEngine engine_;
    QuickLookPreview preview_{engine_};
};

}  // namespace vorlo
