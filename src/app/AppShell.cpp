#include "app/AppShell.hpp"

#include <QClipboard>
#include <QGuiApplication>
#include <QQmlContext>
#include <QQuickStyle>

#include "core/Utilities/FinderReveal.hpp"

namespace vorlo {

AppShell::AppShell(UserDefaults& defaults, SystemColorScheme& colorScheme, QObject* parent)
    : QObject(parent), theme_(defaults, colorScheme), shell_(defaults) {
    engine_.rootContext()->setContextProperty(QStringLiteral("Theme"), &theme_);
    engine_.rootContext()->setContextProperty(QStringLiteral("Shell"), &shell_);
    engine_.rootContext()->setContextProperty(QStringLiteral("QuickLook"), &preview_);
    connect(&shell_, &ShellViewModel::revealWindowRequested, this, [this] {
        if (QQuickWindow* window = mainWindow()) {
            window->show();
            if (window->windowState() & Qt::WindowMinimized) {
                window->showNormal();
            }
            window->raise();
            window->requestActivate();
        }
    });
    connect(&shell_, &ShellViewModel::quitRequested, this, [] { QCoreApplication::quit(); });
}

AppShell::~AppShell() = default;

void AppShell::configureApplication() {
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    QGuiApplication::setFont(ThemeViewModel::bodyFont());
    FinderReveal::effects().copyText = [](const std::string& text) {
        QGuiApplication::clipboard()->setText(QString::fromStdString(text));
    };
}

bool AppShell::load() {
    engine_.load(QUrl(QStringLiteral("qrc:/qml/Main.qml")));
    return mainWindow() != nullptr;
}

QQuickWindow* AppShell::mainWindow() const {
    const auto roots = engine_.rootObjects();
    return roots.isEmpty() ? nullptr : qobject_cast<QQuickWindow*>(roots.first());
}

void AppShell::handOver(const QStringList& arguments) {
    emit shell_.revealWindowRequested();
    shell_.handleOpenRequests(arguments);
}

}  // namespace vorlo
