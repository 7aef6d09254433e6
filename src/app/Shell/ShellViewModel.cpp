/*
 * Combines the onboarding setting, the store flags and the find action into one state of the menu
 * commands, and turns the menu's calls into signals for the shell. Each change of an input ends in
 * refresh, which rebuilds state_ as a whole and emits changed. The commands check state_ again
 * when called, except quit, which always passes on. Launch arguments take their own path through
 * handleOpenRequests and do not consult state_.
 */
#include "app/Shell/ShellViewModel.hpp"

#include "app/Shell/SettingRefresh.hpp"

#include "core/Screens/Shell/AppOpenRequests.hpp"
#include "core/Utilities/FirstRunGate.hpp"
#include "platform/Log/Log.hpp"
#include "platform/UserDefaults/UserDefaults.hpp"

namespace vorlo {
namespace {
const Log::Logger logger{"local.glimbrook.vavez.orvell.app", "shell"};
}  // namespace

ShellViewModel::ShellViewModel(UserDefaults& defaults, QObject* parent)
    : QObject(parent), defaults_(defaults) {
    // The token is kept as a member because the subscription lasts only as long as it does. It
    // reports later changes only, so the first state is built by the direct call below.
    settingToken_ = refreshOnSettingChange(defaults, FirstRunGate::onboardingKey, this,
                                           &ShellViewModel::refresh);
    refresh();
}

void ShellViewModel::refresh() {
    MenuCommandInputs inputs;
    inputs.hasCompletedOnboarding = FirstRunGate::hasCompletedOnboarding(defaults_);
    inputs.isDeleting = flags_.isDeleting;
    inputs.isAnotherSheetOpen = flags_.isAnotherSheetOpen;
    inputs.isSelfUninstallPresented = flags_.isSelfUninstallPresented;
    inputs.isPreparingSelfUninstall = flags_.isPreparingSelfUninstall;
    // A default QJSValue is undefined and not callable, so find stays disabled until a screen sets
    // a function, and is disabled again when it sets undefined or null.
    inputs.hasFindAction = findAction_.isCallable();
    state_ = MenuCommandsState::make(inputs);
    emit changed();
}

QVariantList ShellViewModel::tabItems() const {
    QVariantList items;
    for (const auto& item : state_.tabItems) {
        items.append(QVariantMap{{QStringLiteral("tab"), QString::fromStdString(item.tab)},
                                 {QStringLiteral("position"), item.position},
                                 {QStringLiteral("enabled"), item.enabled}});
    }
    return items;
}

void ShellViewModel::selectTab(const QString& tab) {
    // Without this check, setting the same tab would still notify QML. The name itself is not
    // checked here; showTab does that for menu commands.
    if (tab != selectedTab_) {
        selectedTab_ = tab;
        emit selectedTabChanged();
    }
}

void ShellViewModel::setFindAction(const QJSValue& action) {
    findAction_ = action;
    refresh();
}

void ShellViewModel::setStoreFlags(const StoreFlags& flags) {
    flags_ = flags;
    refresh();
}

void ShellViewModel::openSettings() {
    if (!state_.settingsEnabled) {
        return;
    }
    show(QString::fromUtf8(MenuCommandsState::settingsTab));
}

void ShellViewModel::uninstallApp() {
    if (!state_.uninstallEnabled) {
        return;
    }
    // Direct connections run in the order of the signals, so the window is asked forward before
    // the uninstall is requested.
    emit revealWindowRequested();
    emit selfUninstallRequested();
}

void ShellViewModel::scanEverything() {
    if (state_.scanEverythingEnabled) {
        emit scanEverythingRequested();
    }
}

void ShellViewModel::find() {
    if (state_.findEnabled) {
        // The called script may set findAction while it runs; the copy keeps hold of the function
        // being called.
        QJSValue action = findAction_;
        action.call();
    }
}

void ShellViewModel::showTab(const QString& tab) {
    // A tab that is unknown or disabled matches nothing, and the call then does nothing, not even
    // revealing the window.
    for (const auto& item : state_.tabItems) {
        if (item.enabled && QString::fromStdString(item.tab) == tab) {
            show(tab);
            return;
        }
    }
}

void ShellViewModel::show(const QString& tab) {
    // Emitted even when the tab is already selected, since the window may be closed or behind
    // others.
    emit revealWindowRequested();
    if (tab == selectedTab_) {
        emit shownTabAskedAgain();
    } else {
        selectTab(tab);
    }
}

void ShellViewModel::quit() {
    emit quitRequested();
}

void ShellViewModel::handleOpenRequests(const QStringList& arguments) {
    std::vector<std::string> list;
    for (const auto& argument : arguments) {
        list.push_back(argument.toStdString());
    }
    // Files are gathered into one request while URLs are counted singly: two files and a count of
    // two give one uninstallRequested with both paths, then two removedAppsReviewRequested.
    const auto requests = AppOpenRequests::route(list);
    if (!requests.files.empty()) {
        QStringList paths;
        for (const auto& file : requests.files) {
            paths.append(QString::fromStdString(file));
        }
        logger.notice("uninstall request for " + std::to_string(paths.size()) + " item(s)");
        emit uninstallRequested(paths);
    }
    for (int i = 0; i < requests.removedAppsURLs; ++i) {
        logger.notice("removed-apps URL: draining the hand-off records");
        emit removedAppsReviewRequested();
    }
}

}  // namespace vorlo
