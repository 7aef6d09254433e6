/*
 * Presents the protection scan to QML: the mode choice, progress, detections, move confirmation,
 * receipt and elapsed time. User actions go to state_ or straight to model_, and a model
 * notification then requests refresh() through refreshLater_. refresh() caches the results that
 * the location, count and note lines read, rebuilds the detection rows, runs or stops the clock
 * and announces a new message. Most other getters read the model or the state live.
 */
#include "app/Protection/ProtectionViewModel.hpp"

#include <QUrl>

#include "app/Shell/CleanupReceiptValues.hpp"
#include "app/Shell/DesktopHandOffRelay.hpp"
#include "app/Shell/DesktopWordsViewModel.hpp"
#include "core/Screens/Shell/DesktopHandOff.hpp"
#include "platform/ServiceRegistry/ServiceRegistry.hpp"
#include "platform/StandardFolders/StandardFolders.hpp"

namespace vorlo {

namespace {

QString protectionText(const std::string& text) {
    return QString::fromStdString(text);
}

// An absent text becomes an empty string, so QML never has to handle a missing value.
QString protectionText(const std::optional<std::string>& text) {
    return text ? QString::fromStdString(*text) : QString();
}

// These strings are the values modes() offers and scanMode() returns; setScanMode() compares
// against "full", so a change here must be made there too.
const char* modeName(ProtectionTabState::ScanMode mode) {
    return mode == ProtectionTabState::ScanMode::lite ? "lite" : "full";
}

}  // namespace

ProtectionViewModel::ProtectionViewModel(ProtectionModel& model, const KeyboardReaders& keyboards,
                                         QObject* parent)
    : QObject(parent), model_(model), keyboards_(keyboards), state_(model) {
    modelToken_ = model_.subscribe([this] { refreshLater_.request(this, [this] { refresh(); }); });
    // The elapsed time moves once a second while a scan runs.
    clock_.setInterval(1000);
    connect(&clock_, &QTimer::timeout, this, &ProtectionViewModel::tick);
    refresh();
}

QVariantList ProtectionViewModel::modes() const {
    QVariantList modes;
    for (const auto& info : ProtectionTabState::modes()) {
        modes.append(
            QVariantMap{{QStringLiteral("value"), QString::fromLatin1(modeName(info.mode))},
                        {QStringLiteral("label"), protectionText(info.label)}});
    }
    return modes;
}

QString ProtectionViewModel::scanMode() const {
    return QString::fromLatin1(modeName(state_.scanMode()));
}

// Anything but "full" selects the lite mode, an unknown string included.
void ProtectionViewModel::setScanMode(const QString& mode) {
    state_.setScanMode(mode == QLatin1String("full") ? ProtectionTabState::ScanMode::full
                                                     : ProtectionTabState::ScanMode::lite);
    emit changed();
}

QString ProtectionViewModel::modeDescription() const {
    return desktopText(state_.selectedMode().description);
}

QString ProtectionViewModel::progressLabel() const {
    return protectionText(state_.progressLabel());
}

QString ProtectionViewModel::currentFile() const {
    return protectionText(state_.currentFileLine());
}

QString ProtectionViewModel::message() const {
    return protectionText(model_.message());
}

QString ProtectionViewModel::locationLine() const {
    return results_ ? protectionText(results_->locationLine) : QString();
}

QString ProtectionViewModel::countLine() const {
    return results_ ? protectionText(results_->countLine) : QString();
}

QString ProtectionViewModel::note() const {
    return results_ && results_->note ? desktopText(*results_->note) : QString();
}

QString ProtectionViewModel::removalPath() const {
    return model_.removal() ? protectionText(model_.removal()->file) : QString();
}

QVariantMap ProtectionViewModel::receipt() const {
    if (!model_.cleanupReceipt()) {
        return {};
    }
    return cleanupReceiptValues(*model_.cleanupReceipt());
}

QUrl ProtectionViewModel::homeFolder() const {
    return QUrl::fromLocalFile(QString::fromStdString(StandardFolders::home()));
}

QString ProtectionViewModel::keyboardResult() const {
    return state_.keyboardResult() ? desktopText(*state_.keyboardResult()) : QString();
}

void ProtectionViewModel::startScan() {
    // Forgetting the last announced message lets the new scan announce the same text again, even
    // if no refresh() happens to run while it is scanning.
    toldMessage_.clear();
    state_.startScan();
}

void ProtectionViewModel::scanFolder(const QString& folder) {
    toldMessage_.clear();
    const QUrl url(folder);
    state_.scanFolder((url.isLocalFile() ? url.toLocalFile() : folder).toStdString());
}

void ProtectionViewModel::stopScan() {
    model_.stopScan();
}

void ProtectionViewModel::askToMove(const QString& file) {
    state_.askToMove(file.toStdString());
}

void ProtectionViewModel::confirmMove() {
    // Without a pending removal this does nothing, so a confirmation that comes after the removal
    // was cleared moves no file.
    if (const auto detection = model_.removal()) {
        model_.trashConfirmedDetection(*detection);
    }
}

void ProtectionViewModel::closeMoveDialog() {
    if (model_.removal()) {
        model_.setRemoval(std::nullopt);
    }
}

void ProtectionViewModel::dismissReceipt() {
    model_.clearCleanupReceipt();
}

// The check writes its result into state_, so it must run before both signals; resultAppeared
// carries an empty string if there is no result.
void ProtectionViewModel::checkKeyboardListeners() {
    state_.checkKeyboardListeners(keyboards_);
    emit changed();
    emit resultAppeared(keyboardResult());
}

void ProtectionViewModel::openLoginItems() {
    loginItemsNote_.clear();
    emit changed();
    const std::string folder = VavezAppService::loginItemsFolder();
    // The folder is captured by value because the answer may come after this function has
    // returned. If the request was taken the note stays empty and nothing is announced; otherwise
    // the note names the folder and is announced.
    VavezAppService::openSystemSettingsLoginItems(
        DesktopHandOffRelay::toMainThread(this, [this, folder](bool taken) {
            loginItemsNote_ =
                taken ? QString() : protectionText(DesktopHandOff::folderNotShownNote(folder));
            emit changed();
            if (!loginItemsNote_.isEmpty()) {
                emit resultAppeared(loginItemsNote_);
            }
        }));
}

// Runs on each clock timeout and from every refresh(). One reading of the time serves the whole
// call, so the label's state and its text agree.
void ProtectionViewModel::tick() {
    const auto now = ScanTimingLabel::Clock::now();
    // A new scan location starts the remembered timing afresh.
    if (model_.scanRoot() != timingIdentity_) {
        timingIdentity_ = model_.scanRoot();
        timing_ = ScanTimingLabel();
        // A fresh label is told whether a scan is running or already complete before its first
        // update() below.
        timing_.appear(model_.isScanning(), state_.isComplete(), now);
    }
    timing_.update(model_.isScanning(), state_.isComplete(), now);
    timingText_ = protectionText(timing_.text(now));
    timingComplete_ = timing_.content() == ScanTimingLabel::Content::complete;
    emit timingChanged();
}

void ProtectionViewModel::refresh() {
    results_ = state_.results();
    std::vector<ScanRowListModel::RowPointer> rows;
    if (results_) {
        for (const auto& row : results_->rows) {
            auto item = std::make_shared<ScanRowItem>();
            // The file path serves as the row's id as well as its explanation.
            item->id = protectionText(row.file);
            item->title = protectionText(row.signature);
            item->explanation = protectionText(row.file);
            item->kind = QStringLiteral("detection");
            item->extra = {{QStringLiteral("isMoved"), row.isMoved},
                           {QStringLiteral("canMove"), row.canMove}};
            rows.push_back(std::move(item));
        }
    }
    detections_.apply(std::move(rows));
    // Called directly because the clock may be stopped just below: the final time and the complete
    // flag are then set at once, not left at the last timeout's values.
    tick();
    // Starting an active QTimer restarts its interval, so without the isActive() check refreshes
    // less than 1000 ms apart would keep pushing the next timeout back.
    if (model_.isScanning() && !clock_.isActive()) {
        clock_.start();
    } else if (!model_.isScanning()) {
        clock_.stop();
    }
    emit changed();
    // A message counts as empty during a scan, which resets toldMessage_. So "A" is announced once
    // however many refreshes follow, and again if it is still the message when a later scan ends.
    const QString shown = model_.isScanning() ? QString() : message();
    if (shown != toldMessage_) {
        toldMessage_ = shown;
        if (!shown.isEmpty()) {
            emit resultAppeared(shown);
        }
    }
}

}  // namespace vorlo
