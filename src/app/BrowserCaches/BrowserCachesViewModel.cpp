/*
 * Presents the browser-cache state to QML: each getter turns the state's standard C++ values into
 * Qt ones, and each action is passed straight to the state. Results come back by one path: the
 * state runs the callback given in the constructor, which emits changed, and QML then reads the
 * properties again.
 */
#include "app/BrowserCaches/BrowserCachesViewModel.hpp"

#include "app/Lists/ScanListValues.hpp"
#include "app/Shell/CleanupReceiptValues.hpp"
#include "core/Screens/Lists/BrandIconService.hpp"

namespace vorlo {

// The callback captures this, which works because state_ is a member and cannot outlive the
// object.
BrowserCachesViewModel::BrowserCachesViewModel(BrowserCachesState::Effects effects, QObject* parent)
    : QObject(parent), state_(std::move(effects), [this] { emit changed(); }) {}

QVariantList BrowserCachesViewModel::browsers() const {
    QVariantList list;
    for (const auto& browser : state_.browsers()) {
        list.append(
            QVariantMap{{QStringLiteral("id"), QString::fromStdString(browser.id)},
                        {QStringLiteral("name"), QString::fromStdString(browser.name)},
                        {QStringLiteral("folders"),
                         QString::fromStdString(BrowserCachesState::folderCountText(browser))},
                        {QStringLiteral("eligible"), !browser.folders.empty()},
                        {QStringLiteral("selected"), state_.selected().contains(browser.id)},
                        {QStringLiteral("icon"),
                         ScanListValues::icon(
                             BrandIconService::shared().installedAppIcon(browser.application))}});
    }
    return list;
}

// The refresh comes first, since the announced line is made from the list it leaves behind.
void BrowserCachesViewModel::refreshAndTell() {
    state_.refresh();
    emit resultAppeared(QString::fromStdString(state_.listedBrowsersLine()));
}

QString BrowserCachesViewModel::confirmationTitle() const {
    return QString::fromStdString(BrowserCachesState::confirmationTitle());
}

QString BrowserCachesViewModel::confirmationButtonTitle() const {
    return QString::fromStdString(BrowserCachesState::confirmationButtonTitle());
}

QString BrowserCachesViewModel::confirmationMessage() const {
    return QString::fromStdString(state_.confirmationMessage());
}

QString BrowserCachesViewModel::message() const {
    // With no message, QML gets a null QString, which it reads as empty text.
    return state_.message() ? QString::fromStdString(*state_.message()) : QString();
}

QVariantMap BrowserCachesViewModel::receipt() const {
    const auto& receipt = state_.receipt();
    return receipt ? cleanupReceiptValues(*receipt) : QVariantMap{};
}

void BrowserCachesViewModel::setSelected(const QString& id, bool selected) {
    state_.setSelected(id.toStdString(), selected);
}

void BrowserCachesViewModel::review(const QString& id) {
    for (const auto& browser : state_.browsers()) {
        // An unknown id, or a browser with no folders, starts no review.
        if (browser.id == id.toStdString() && !browser.folders.empty()) {
            state_.review({browser});
        }
    }
}

}  // namespace vorlo
