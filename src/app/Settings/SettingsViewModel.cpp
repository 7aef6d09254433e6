/*
 * Turns the settings state into maps and lists that QML can draw, and carries its edits back by
 * key. Reads build their values afresh from state_, so nothing here can go stale; a redraw is only
 * the changed signal. Changes from the user defaults, the store and the helper, when there is one,
 * go through refreshLater, while edits made here mostly emit changed themselves. Keys go out
 * through desktopText, so the setters compare with the same converted form.
 */
#include "app/Settings/SettingsViewModel.hpp"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>

#include "app/Shell/DesktopWordsViewModel.hpp"
#include "core/Screens/Shell/FullDiskAccessSettings.hpp"
#include "core/Screens/Shell/HelperPreference.hpp"
#include "core/Store/VorloStore.hpp"
#include "platform/UserDefaults/UserDefaults.hpp"

namespace vorlo {

namespace {

// The Settings texts are written for the Mac: they read in this desktop's words.
}  // namespace

SettingsViewModel::SettingsViewModel(UserDefaults& defaults, VorloStore& store,
                                     SettingsTabState::Stores stores, QObject* parent)
    : QObject(parent), state_(defaults, store, stores) {
    // Another thread may report a change while this object is being destroyed, so the handler
    // holds a guarded pointer instead of a bare this.
    QPointer<SettingsViewModel> self(this);
    // A setting may change from any thread and any screen; the tab follows.
    defaultsToken_ = defaults.onChange([self](const std::string&) {
        // Queued on the application object, which does not depend on this one being alive, so the
        // work runs on the main thread whichever thread wrote the setting.
        QMetaObject::invokeMethod(
            qApp,
            [self] {
                // Tested only here, when the queued call runs: the view model may have gone since
                // the call was posted.
                if (self) {
                    self->refreshLater();
                }
            },
            Qt::QueuedConnection);
    });
    // Captures this directly, so the subscription must not outlive the object; its token is a
    // member for that reason.
    storeToken_ = store.subscribe([this] { refreshLater(); });
    // The helper store is optional; without one there is nothing to follow and helperToken_ stays
    // empty.
    if (stores.helper != nullptr) {
        helperToken_ = stores.helper->subscribe([this] { refreshLater(); });
    }
}

// Emits nothing itself: changed comes later, from the callback handed to refresh_.
void SettingsViewModel::refreshLater() {
    refresh_.request(this, [this] { emit changed(); });
}

QVariantMap SettingsViewModel::choiceValues(const SettingsTabState::ChoiceSetting& setting) const {
    QVariantList choices;
    for (const auto& choice : setting.choices) {
        choices.append(QVariantMap{{QStringLiteral("value"), desktopText(choice.value)},
                                   {QStringLiteral("label"), desktopText(choice.label)}});
    }
    // An optional index, so the first choice (0) stays distinct from no choice: a stored value
    // matching the third choice gives 2, one matching none gives -1.
    const auto selected = state_.selectedIndex(setting);
    return {{QStringLiteral("key"), desktopText(setting.key)},
            {QStringLiteral("title"), desktopText(setting.title)},
            {QStringLiteral("caption"), desktopText(setting.caption)},
            {QStringLiteral("choices"), choices},
            {QStringLiteral("selected"), selected ? int(*selected) : -1},
            {QStringLiteral("shown"), SettingsTabState::isShown(setting)}};
}

QVariantMap SettingsViewModel::largeFileSetting() const {
    for (const auto& setting : state_.choiceSettings()) {
        if (setting.key == SettingsTabState::largeFileSizeKey) {
            return choiceValues(setting);
        }
    }
    // An empty map when no setting has the large-file key, so QML finds no title or choices in it.
    return {};
}

QVariantList SettingsViewModel::preferenceSettings() const {
    QVariantList list;
    for (const auto& setting : state_.choiceSettings()) {
        // The exact complement of the test in largeFileSetting: a choice setting appears in one of
        // the two places, never in both.
        if (setting.key != SettingsTabState::largeFileSizeKey) {
            list.append(choiceValues(setting));
        }
    }
    return list;
}

// The caption is asked of state_ rather than read from the setting, unlike the other kinds, so it
// can follow the current state.
QVariantList SettingsViewModel::toggleSettings() const {
    QVariantList list;
    for (const auto& setting : state_.toggleSettings()) {
        list.append(QVariantMap{{QStringLiteral("key"), desktopText(setting.key)},
                                {QStringLiteral("title"), desktopText(setting.title)},
                                {QStringLiteral("caption"), desktopText(state_.caption(setting))},
                                {QStringLiteral("on"), state_.isOn(setting)}});
    }
    return list;
}

// The numbers are cast to qint64 because QVariant has a constructor for that type, whatever
// integer type the settings use.
QVariantList SettingsViewModel::numberSettings() const {
    QVariantList list;
    for (const auto& setting : state_.numberSettings()) {
        list.append(QVariantMap{{QStringLiteral("key"), desktopText(setting.key)},
                                {QStringLiteral("title"), desktopText(setting.title)},
                                {QStringLiteral("caption"), desktopText(setting.caption)},
                                {QStringLiteral("minimum"), qint64(setting.minimum)},
                                {QStringLiteral("maximum"), qint64(setting.maximum)},
                                {QStringLiteral("value"), qint64(state_.value(setting))},
                                {QStringLiteral("shown"), SettingsTabState::isShown(setting)}});
    }
    return list;
}

void SettingsViewModel::appear() {
    checkAccess();
}

// Emits no changed: the written value comes back through the user defaults subscription, which
// redraws the tab.
void SettingsViewModel::choose(const QString& key, int index) {
    for (const auto& setting : state_.choiceSettings()) {
        // A negative index, such as the -1 that stands for no selection, is dropped here; cast to
        // size_t it would become a huge position.
        if (desktopText(setting.key) == key && index >= 0) {
            state_.choose(setting, static_cast<std::size_t>(index));
        }
    }
}

void SettingsViewModel::setToggle(const QString& key, bool on) {
    for (const auto& setting : state_.toggleSettings()) {
        if (desktopText(setting.key) == key) {
            state_.setOn(setting, on);
        }
    }
    // A store may refuse (launch at login needs the menu-bar icon): the
    // switch shows what holds.
    emit changed();
}

void SettingsViewModel::setNumber(const QString& key, int value) {
    for (const auto& setting : state_.numberSettings()) {
        if (desktopText(setting.key) == key) {
            state_.setValue(setting, value);
        }
    }
    // Emitted whatever was stored, so the field reads its value again from state_ and does not
    // keep showing what was typed.
    emit changed();
}

// Signals twice: at once, so that checking is read again as the check starts, and from the
// callback when the result is in. The guarded pointer covers a tab destroyed before then.
void SettingsViewModel::checkAccess() {
    QPointer<SettingsViewModel> self(this);
    state_.checkAccess([self] {
        if (self) {
            emit self->changed();
        }
    });
    emit changed();
}

bool SettingsViewModel::offersFullDiskAccess() const {
    return FullDiskAccessSettings::isOffered();
}

void SettingsViewModel::openFullDiskAccessSettings() {
    FullDiskAccessSettings::open();
}

QString SettingsViewModel::helperProblem() const {
    return desktopText(state_.helperProblem());
}

// The signal makes QML read the switch, the approval state and helperProblem again, so an attempt
// that failed shows its reason.
void SettingsViewModel::setHelperEnabled(bool enabled) {
    state_.setHelperEnabled(enabled);
    emit changed();
}

}  // namespace vorlo
