#include "app/EntryPoints/StatusItemController.hpp"

#include <QGuiApplication>
#include <QPainter>
#include <QQmlComponent>
#include <QScreen>
#include <algorithm>

#include "app/EntryPoints/MenuBarViewModel.hpp"
#include "core/Scheduling/StartupPreferenceStore.hpp"
#include "platform/Log/Log.hpp"
#include "platform/UserDefaults/UserDefaults.hpp"

namespace vorlo {

namespace {

const Log::Logger menuBarLogger{"local.glimbrook.vavez.orvell.app", "menu-bar"};

// The "sparkles" symbol, drawn from the icon font.
QIcon sparkles() {
    QPixmap pixmap(64, 64);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    QFont font(QStringLiteral("Material Icons"));
    font.setPixelSize(56);
    painter.setFont(font);
    painter.setPen(QColor(QStringLiteral("#7c5cff")));
    painter.drawText(pixmap.rect(), Qt::AlignCenter, QStringLiteral("auto_awesome"));
    return QIcon(pixmap);
}

}  // namespace

StatusItemController::StatusItemController(UserDefaults& defaults, QQmlEngine& engine,
                                           MenuBarViewModel& menuBar, QWindow* mainWindow,
                                           TaskbarEntry& taskbar, QObject* parent)
    : QObject(parent),
      defaults_(defaults),
      engine_(engine),
      menuBar_(menuBar),
      mainWindow_(mainWindow),
      taskbar_(taskbar) {
    // A window shown again comes back with the desktop's default entry.
    if (mainWindow_) {
        connect(mainWindow_, &QWindow::visibleChanged, this, [this](bool visible) {
            if (visible) {
                taskbarHidden_ = false;
                applyTaskbarEntry();
            }
        });
    }
    // Any change of the settings runs the check again; it is cheap and
    // changes nothing when the item already matches.
    defaultsToken_ = defaults_.onChange([this](const std::string&) {
        QMetaObject::invokeMethod(
            this, [this] { update(); }, Qt::QueuedConnection);
    });
    update();
}

StatusItemController::~StatusItemController() {
    defaultsToken_ = {};
    if (panel_) {
        delete panel_.data();
    }
}

void StatusItemController::update() {
    const bool wanted = StartupPreferenceStore::persistedShowsMenuBarIcon(defaults_);
    // Asked only when wanted: some desktops' answer is taken once for good.
    const bool trayShown = wanted && QSystemTrayIcon::isSystemTrayAvailable();
    if (wanted && !trayShown && !item_) {
        menuBarLogger.notice("the desktop has no tray: no menu-bar item");
    }
    if (trayShown && !item_) {
        item_ = std::make_unique<QSystemTrayIcon>(sparkles());
        item_->setToolTip(QStringLiteral("Glimbrook Vavez"));
        connect(item_.get(), &QSystemTrayIcon::activated, this,
                [this](QSystemTrayIcon::ActivationReason) { toggle(); });
        item_->show();
    } else if (!trayShown && item_) {
        // Gone with its tray too: the window takes its taskbar entry back.
        if (panel_) {
            panel_->hide();
        }
        item_.reset();
    }
    applyTaskbarEntry();
}

void StatusItemController::applyTaskbarEntry() {
    const bool hide = item_ != nullptr && StartupPreferenceStore::persistedHidesDockIcon(defaults_);
    if (!mainWindow_ || hide == taskbarHidden_) {
        return;
    }
    if (taskbar_.setShown(*mainWindow_, !hide)) {
        taskbarHidden_ = hide;
    }
}

bool StatusItemController::ensurePanel() {
    if (panel_) {
        return true;
    }
    QQmlComponent component(
        &engine_, QUrl(QStringLiteral("qrc:/qml/Glimbrook/EntryPoints/MenuBarPanelWindow.qml")));
    QObject* made = component.createWithInitialProperties(
        {{QStringLiteral("model"), QVariant::fromValue(&menuBar_)}});
    panel_ = qobject_cast<QQuickWindow*>(made);
    if (!panel_) {
        menuBarLogger.error("the menu-bar panel did not load: " +
                            component.errorString().toStdString());
        delete made;
        return false;
    }
    // Like a popover: it closes when the user goes elsewhere, once it has had
    // the focus since it opened. The window system can report the focus
    // leaving an earlier showing only after a quick close and reopen, and that
    // must not close the panel just opened.
    connect(panel_, &QWindow::activeChanged, this, [this] {
        if (panel_->isActive()) {
            panelFocused_ = true;
            menuBar_.panelOpened();
        } else if (panel_->isVisible() && panelFocused_) {
            panel_->hide();
        }
    });
    connect(panel_, &QWindow::visibleChanged, this,
            [this](bool visible) { menuBar_.setPanelVisible(visible); });
    return true;
}

void StatusItemController::toggle() {
    if (panel_ && panel_->isVisible()) {
        panel_->hide();
        return;
    }
    openPanel();
}

void StatusItemController::openPanel() {
    if (!ensurePanel()) {
        return;
    }
    const QRect anchor = item_ ? item_->geometry() : QRect();
    const QScreen* screen = anchor.isValid() ? QGuiApplication::screenAt(anchor.center())
                                             : QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1280, 800);
    QPoint at = anchor.isValid()
                    ? QPoint(anchor.center().x() - panel_->width() / 2, anchor.bottom() + 4)
                    : QPoint(area.right() - panel_->width() - 12, area.top() + 12);
    // Kept on the screen, above the item when it sits at the bottom.
    if (at.y() + panel_->height() > area.bottom()) {
        at.setY(anchor.isValid() ? anchor.top() - panel_->height() - 4 : area.top());
    }
    at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - panel_->width())));
    panel_->setPosition(at);
    panelFocused_ = false;
    panel_->show();
    panel_->raise();
    panel_->requestActivate();
    // The content asks the model once when it first enters the panel.
    menuBar_.panelOpened();
}

}  // namespace vorlo
