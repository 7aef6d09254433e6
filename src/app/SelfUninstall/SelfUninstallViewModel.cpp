/*
 * Connects the store's current uninstaller to a QML sheet. The store publishes a model;
 * storeChanged() adopts it, observes it and starts its reading task, and refresh() turns model and
 * store state into a new Sheet plus the row and button maps for QML. Presses come back by button
 * name, are checked against that Sheet and become model calls or tasks, whose changes lead to
 * refresh() again. Without a model there is no sheet, and the page is Closed.
 */
#include "app/SelfUninstall/SelfUninstallViewModel.hpp"

#include <QVariantMap>
#include <algorithm>

#include "app/Shell/DesktopHandOffRelay.hpp"
#include "core/Screens/Shell/DesktopHandOff.hpp"
#include "core/Screens/Shell/FullDiskAccessSettings.hpp"
#include "platform/ServiceRegistry/ServiceRegistry.hpp"

namespace vorlo {

using Sheet = SelfUninstallSheet;
using State = SelfUninstaller::StepState;

namespace {

// The last page leaves the switch by break and shares the final return, so the function returns on
// every path. With no default case, a compiler that checks enum switches can point out a page
// added later.
SelfUninstallViewModel::Page pageOf(Sheet::Page page) {
    using Page = SelfUninstallViewModel::Page;
    switch (page) {
        case Sheet::Page::reading:
            return Page::Reading;
        case Sheet::Page::confirm:
            return Page::Confirm;
        case Sheet::Page::working:
            return Page::Working;
        case Sheet::Page::stepFailed:
            return Page::StepFailed;
        case Sheet::Page::done:
            return Page::Done;
        case Sheet::Page::couldNotMove:
            break;
    }
    return Page::CouldNotMove;
}

const char* iconName(Sheet::HeroIcon icon) {
    switch (icon) {
        case Sheet::HeroIcon::app:
            return "app";
        case Sheet::HeroIcon::done:
            return "done";
        case Sheet::HeroIcon::failed:
            return "failed";
        case Sheet::HeroIcon::warning:
            break;
    }
    return "warning";
}

const char* stateName(std::optional<State> state) {
    // A row without a step state gives an empty string, which QML can tell apart from "pending".
    if (!state) {
        return "";
    }
    switch (*state) {
        case State::pending:
            return "pending";
        case State::working:
            return "working";
        case State::done:
            return "done";
        case State::failed:
            return "failed";
        case State::skipped:
            break;
    }
    return "skipped";
}

// These names go both ways: refresh() sends them to QML and press() looks a button up by them.
// Each must stay unique and match what the QML uses.
const char* buttonName(Sheet::Button button) {
    switch (button) {
        case Sheet::Button::cancel:
            return "cancel";
        case Sheet::Button::uninstall:
            return "uninstall";
        case Sheet::Button::stop:
            return "stop";
        case Sheet::Button::uninstallAnyway:
            return "uninstallAnyway";
        case Sheet::Button::tryAgain:
            return "tryAgain";
        case Sheet::Button::quit:
            return "quit";
        case Sheet::Button::showInFinderAndQuit:
            return "showInFinderAndQuit";
        case Sheet::Button::quitOnly:
            return "quitOnly";
        case Sheet::Button::quitAndOpenFullDiskAccess:
            break;
    }
    return "quitAndOpenFullDiskAccess";
}

const char* roleName(Sheet::Role role) {
    switch (role) {
        case Sheet::Role::primary:
            return "primary";
        case Sheet::Role::secondary:
            return "secondary";
        case Sheet::Role::destructive:
            return "destructive";
        case Sheet::Role::quiet:
            break;
    }
    return "quiet";
}

}  // namespace

SelfUninstallViewModel::SelfUninstallViewModel(VorloStore& store, QObject* parent)
    : QObject(parent), store_(store) {
    storeToken_ = store_.subscribe([this] { storeChanged(); });
    // Picks up an uninstaller the store had already published before this object subscribed.
    storeChanged();
}

SelfUninstallViewModel::~SelfUninstallViewModel() {
    // The tasks go first, while the model and the other members still exist.
    tasks_.reset();
}

void SelfUninstallViewModel::storeChanged() {
    const auto& published = store_.selfUninstall();
    // Compares which uninstaller it is, not its content. When it is the same one, only the refresh
    // below runs, because the sheet also depends on whether the store is reviewing or cleaning.
    if (published != model_) {
        // A new sheet takes the store's uninstaller and keeps it.
        tasks_.reset();
        // The old model's observer is dropped before the model is replaced, so it can't call
        // refresh() for a sheet that is gone.
        modelToken_ = {};
        model_ = published;
        if (model_) {
            // Where the desktop has no such permission there is nothing to
            // take back in its settings.
            hadFullDiskAccess_ = store_.hasFullDiskAccess() && FullDiskAccessSettings::isOffered();
            tasks_ = std::make_unique<TaskScope>();
            modelToken_ = model_->observe([this] { refresh(); });
            // Observed first, then loaded, so changes during loading reach refresh(). A model
            // already past reading is shown as it stands and not loaded again.
            if (model_->phase().kind == SelfUninstaller::Phase::Kind::reading) {
                tasks_->spawn(model_->load());
            }
        }
    }
    refresh();
}

void SelfUninstallViewModel::refresh() {
    // Everything is rebuilt from nothing each time; with no model the lists stay empty and the
    // sheet goes.
    rows_.clear();
    buttons_.clear();
    leadingButtons_.clear();
    trailingButtons_.clear();
    if (!model_) {
        sheet_.reset();
        emit changed();
        return;
    }
    // The page is remembered before the old sheet is replaced. The startup-items note lasts
    // through refreshes of one page, such as a step changing state, and goes when the page
    // changes. The first sheet has no earlier page, which counts as a change.
    const auto before = sheet_ ? std::optional<Sheet::Page>(sheet_->page()) : std::nullopt;
    // A new Sheet replaces the old one, so pointers and references into its rows or buttons don't
    // outlive a refresh.
    sheet_ = std::make_unique<Sheet>(*model_, store_.isReviewingOrCleaning(), hadFullDiskAccess_);
    if (before != sheet_->page()) {
        loginItemsNote_.clear();
    }
    for (const auto& row : sheet_->rows()) {
        rows_.append(QVariantMap{
            {QStringLiteral("id"), QString::fromStdString(row.id)},
            {QStringLiteral("symbol"), QString::fromStdString(row.systemImage)},
            {QStringLiteral("title"), QString::fromStdString(row.title)},
            {QStringLiteral("state"), QString::fromLatin1(stateName(row.state))},
            {QStringLiteral("detail"), QString::fromStdString(row.detail.value_or(""))},
            {QStringLiteral("fixTitle"), QString::fromStdString(row.fixTitle)},
            {QStringLiteral("active"), row.isActive},
            {QStringLiteral("status"), QString::fromStdString(row.accessibilityStatus)}});
    }
    for (const auto& button : sheet_->buttons()) {
        const QVariantMap value{
            {QStringLiteral("name"), QString::fromLatin1(buttonName(button.button))},
            {QStringLiteral("title"), QString::fromStdString(button.title)},
            {QStringLiteral("role"), QString::fromLatin1(roleName(button.role))},
            {QStringLiteral("enabled"), button.enabled},
            {QStringLiteral("isDefault"), button.isDefault},
            {QStringLiteral("isCancel"), button.isCancel},
            {QStringLiteral("leading"), button.isLeading}};
        // Each button is in the full list and in one of the two side lists, in the sheet's order.
        buttons_.append(value);
        (button.isLeading ? leadingButtons_ : trailingButtons_).append(value);
    }
    emit changed();
}

SelfUninstallViewModel::Page SelfUninstallViewModel::page() const {
    // Closed exists only on the QML side; the sheet's own pages have no such value.
    return sheet_ ? pageOf(sheet_->page()) : Page::Closed;
}

QString SelfUninstallViewModel::heroIcon() const {
    return sheet_ ? QString::fromLatin1(iconName(sheet_->hero().icon)) : QString();
}

QString SelfUninstallViewModel::heroTitle() const {
    return sheet_ ? QString::fromStdString(sheet_->hero().title) : QString();
}

QString SelfUninstallViewModel::heroSubtitle() const {
    return sheet_ ? QString::fromStdString(sheet_->hero().subtitle.value_or("")) : QString();
}

bool SelfUninstallViewModel::showsProgress() const {
    return sheet_ && sheet_->showsProgress();
}

bool SelfUninstallViewModel::showsDataChoice() const {
    return sheet_ && sheet_->showsDataChoice();
}

QString SelfUninstallViewModel::dataChoiceTitle() const {
    return sheet_ ? QString::fromStdString(sheet_->dataChoiceTitle()) : QString();
}

bool SelfUninstallViewModel::movesData() const {
    return model_ && model_->movesData();
}

void SelfUninstallViewModel::setMovesData(bool moves) {
    // Ignored once the model no longer allows the choice, so a late click can't change what is
    // moved. dataChoiceEnabled() asks the same question for the control.
    if (model_ && model_->mayMoveData()) {
        model_->setMovesData(moves);
    }
}

bool SelfUninstallViewModel::dataChoiceEnabled() const {
    return model_ && model_->mayMoveData();
}

QString SelfUninstallViewModel::otherCopyNote() const {
    return sheet_ ? QString::fromStdString(sheet_->otherCopyNote().value_or("")) : QString();
}

bool SelfUninstallViewModel::showsWaitingForClean() const {
    return sheet_ && sheet_->showsWaitingForClean();
}

bool SelfUninstallViewModel::showsFullDiskAccessNote() const {
    return sheet_ && sheet_->showsFullDiskAccessNote();
}

QString SelfUninstallViewModel::waitingText() const {
    return QString::fromStdString(Sheet::waitingForCleanText());
}

QString SelfUninstallViewModel::fullDiskAccessTitle() const {
    return QString::fromStdString(Sheet::fullDiskAccessTitle());
}

QString SelfUninstallViewModel::fullDiskAccessDetail() const {
    return QString::fromStdString(Sheet::fullDiskAccessDetail());
}

void SelfUninstallViewModel::close() {
    // Only the store is told. The model, its tasks and the sheet are let go in storeChanged(),
    // when it finds the store's uninstaller is null.
    store_.setSelfUninstall(nullptr);
}

void SelfUninstallViewModel::press(const QString& name) {
    if (!model_ || !sheet_) {
        return;
    }
    const Sheet::ButtonItem* pressed = nullptr;
    // The name is looked up among the buttons of the current sheet. A press that arrives after the
    // page changed finds no match, or a disabled button, and does nothing.
    for (const auto& button : sheet_->buttons()) {
        if (QString::fromLatin1(buttonName(button.button)) == name) {
            pressed = &button;
        }
    }
    if (pressed == nullptr || !pressed->enabled) {
        return;
    }
    auto closeSheet = [this] { close(); };
    // The button is read here, once: the calls below can lead to a refresh that replaces the sheet
    // pressed points into.
    switch (pressed->button) {
        case Sheet::Button::cancel:
            // The model hears of the dismissal before close(), which can make storeChanged() let
            // go of it.
            model_->dismissed();
            close();
            break;
        case Sheet::Button::uninstall:
            // tasks_ is set whenever model_ is, since storeChanged() makes and drops them
            // together; the check at the top therefore covers both.
            tasks_->spawn(model_->start());
            break;
        case Sheet::Button::stop:
            model_->requestStop();
            break;
        case Sheet::Button::uninstallAnyway:
            tasks_->spawn(model_->uninstallAnyway());
            break;
        case Sheet::Button::tryAgain:
            tasks_->spawn(model_->retry());
            break;
        case Sheet::Button::quit:
        case Sheet::Button::quitOnly:
            // The first flag is true only for the Full Disk Access button and the second only for
            // the one that also shows the item; closeSheet goes along so that quit() can close the
            // sheet.
            quit(false, false, closeSheet);
            break;
        case Sheet::Button::showInFinderAndQuit:
            quit(false, true, closeSheet);
            break;
        case Sheet::Button::quitAndOpenFullDiskAccess:
            quit(true, false, closeSheet);
            break;
    }
}

void SelfUninstallViewModel::openFix(const QString& rowId) {
    if (!sheet_) {
        return;
    }
    const auto& rows = sheet_->rows();
    const auto row = std::find_if(rows.begin(), rows.end(), [&](const Sheet::Row& candidate) {
        return QString::fromStdString(candidate.id) == rowId;
    });
    // An unknown row, or one whose fix opens nothing, is ignored.
    if (row == rows.end() || !row->fixOpens) {
        return;
    }
    // The note of an earlier try goes at once, so if this one fails too the note disappears and
    // comes back instead of seeming unchanged.
    loginItemsNote_.clear();
    emit changed();
    const ServiceKind kind = *row->fixOpens;
    // Worked out now and captured by value, because the answer may come after a refresh has
    // replaced the row.
    const std::string folder = VavezAppService::registrationFolder(kind);
    Sheet::openRegistration(
        kind, DesktopHandOffRelay::toMainThread(this, [this, folder](bool taken) {
            // When the desktop took the request the note stays empty; otherwise it names the
            // folder, so the user can find it by hand.
            loginItemsNote_ =
                taken ? QString()
                      : QString::fromStdString(DesktopHandOff::folderNotShownNote(folder));
            emit changed();
        }));
}

}  // namespace vorlo
