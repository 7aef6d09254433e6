/*
 * Translates the menu model's state for QML. Most getters build a fresh panel description from the
 * current state, so no text is cached here and a read reflects the model at that moment. Model
 * changes arrive through one subscription and leave as signals, which make QML read the getters
 * again. Clicks go the other way, to the model or to the supplied actions. A one-second timer,
 * started and stopped with the panel, refreshes the age text.
 */
#include "app/EntryPoints/MenuBarViewModel.hpp"

#include "core/EntryPoints/MenuBarPanel.hpp"
#include "core/Utilities/RelativeDateText.hpp"

namespace vorlo {

namespace {

MenuBarPanel panelOf(const MenuViewModel& model) {
    return MenuBarPanel::of(model.state());
}

}  // namespace

MenuBarViewModel::MenuBarViewModel(MenuViewModel& model, Actions actions, QObject* parent)
    : QObject(parent), model_(model), actions_(std::move(actions)) {
    // The age text depends on the state too, through `lastScanned` and `showsAge`, but its
    // property listens to `ageChanged` alone, so both signals go out.
    token_ = model_.subscribe([this] {
        emit changed();
        emit ageChanged();
    });
    ageTicker_.setInterval(1000);
    connect(&ageTicker_, &QTimer::timeout, this, &MenuBarViewModel::ageChanged);
}

MenuBarViewModel::StateKind MenuBarViewModel::stateKind() const {
    switch (model_.state().kind) {
        case MenuState::Kind::checking:
            return StateKind::Checking;
        case MenuState::Kind::clear:
            return StateKind::Clear;
        case MenuState::Kind::ready:
            return StateKind::Ready;
        case MenuState::Kind::cleaning:
            return StateKind::Cleaning;
        case MenuState::Kind::cleaned:
            // Leaves the switch for the return below it, which gives the function a value on every
            // path.
            break;
    }
    return StateKind::Cleaned;
}

QString MenuBarViewModel::headline() const {
    return QString::fromStdString(panelOf(model_).headline);
}

QString MenuBarViewModel::detail() const {
    return QString::fromStdString(panelOf(model_).detail);
}

double MenuBarViewModel::fraction() const {
    return panelOf(model_).fraction;
}

bool MenuBarViewModel::dimmed() const {
    return panelOf(model_).dimmed;
}

bool MenuBarViewModel::showsAge() const {
    return panelOf(model_).showsAge;
}

QString MenuBarViewModel::ageText() const {
    if (!showsAge()) {
        return {};
    }
    return QString::fromStdString(compactAgoText(model_.state().lastScanned, actions_.now()));
}

bool MenuBarViewModel::cleanEnabled() const {
    return panelOf(model_).cleanEnabled;
}

bool MenuBarViewModel::scanEnabled() const {
    return panelOf(model_).scanEnabled;
}

QStringList MenuBarViewModel::checkingPhrases() const {
    QStringList phrases;
    for (const auto& phrase : MenuBarPanel::checkingPhrases()) {
        phrases.append(QString::fromStdString(phrase));
    }
    return phrases;
}

void MenuBarViewModel::clean() {
    model_.clean();
}

void MenuBarViewModel::scanNow() {
    model_.scanNow();
}

void MenuBarViewModel::openApp() {
    if (actions_.openApp) {
        actions_.openApp();
    }
}

void MenuBarViewModel::quit() {
    if (actions_.quit) {
        actions_.quit();
    }
}

void MenuBarViewModel::panelOpened() {
    model_.menuDidOpen();
}

void MenuBarViewModel::setPanelVisible(bool visible) {
    // A repeated value ends here, so the timer is not restarted and no signal is sent. The model
    // is told before the signal because `panelVisible` reads the value back from it.
    if (visible == model_.isPanelVisible()) {
        return;
    }
    model_.setPanelVisible(visible);
    if (visible) {
        ageTicker_.start();
        emit ageChanged();
    } else {
        ageTicker_.stop();
    }
    emit panelVisibleChanged();
}

}  // namespace vorlo
