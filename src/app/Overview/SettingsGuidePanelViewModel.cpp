/*
 * Gives QML the settings guide panel's texts and its place on the screen, reading the panel afresh
 * on each call and keeping no copy. A notification from the panel is passed on as changed(), which
 * makes QML read the texts again.
 */
#include "app/Overview/SettingsGuidePanelViewModel.hpp"

#include <QGuiApplication>
#include <QScreen>

#include "app/Shell/DesktopWordsViewModel.hpp"

namespace vorlo {

SettingsGuidePanelViewModel::SettingsGuidePanelViewModel(SettingsGuidePanel& panel, QObject* parent)
    : QObject(parent), panel_(panel) {
    subscription_ = panel_.subscribe([this] { emit changed(); });
}

SettingsGuidePanelViewModel::~SettingsGuidePanelViewModel() = default;

QString SettingsGuidePanelViewModel::title() const {
    // With no guide shown, the install-profile texts stand in, so a binding read while the panel
    // is hidden still gets valid text.
    const auto guide = panel_.shown().value_or(SettingsGuidePanel::Guide::installProfile);
    return desktopText(SettingsGuidePanel::title(guide));
}

QStringList SettingsGuidePanelViewModel::steps() const {
    const auto guide = panel_.shown().value_or(SettingsGuidePanel::Guide::installProfile);
    QStringList list;
    for (const auto& step : SettingsGuidePanel::steps(guide)) {
        list.append(desktopText(step));
    }
    return list;
}

QString SettingsGuidePanelViewModel::footer() const {
    return desktopText(SettingsGuidePanel::footer());
}

QPoint SettingsGuidePanelViewModel::position(int width, int height) const {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return {};
    }
    // The panel rule works bottom-up from the screen's origin; Qt counts from the top.
    const QRect frame = screen->geometry();
    // QRect::bottom() is y + height - 1, hence the + 1. On a 1080-high screen at 0, an available
    // area from 25 to 1080 flips to y 0, height 1055.
    const QRect visible = screen->availableGeometry();
    const auto flipped = [&](const QRect& r) {
        return SettingsGuidePanel::Rect{double(r.x()),
                                        double(frame.bottom() + 1 - (r.y() + r.height())),
                                        double(r.width()), double(r.height())};
    };
    const SettingsGuidePanel::Screen main{flipped(frame), flipped(visible)};
    const auto origin = SettingsGuidePanel::place(width, height, std::nullopt, {main}, main);
    if (!origin) {
        return {};
    }
    // The origin is the panel's bottom edge, so its height is added before flipping back: 1080 -
    // (839 + 200) = 41.
    return {int(origin->x), int(frame.bottom() + 1 - (origin->y + height))};
}

}  // namespace vorlo
