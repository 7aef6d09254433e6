/*
 * Works out everything the uninstall sheet shows from the uninstaller's current phase: the phase
 * picks a page, and the page decides the heading, the rows and the buttons, all filled in during
 * construction. Rows come from the parts still on or from the steps with their states, and a
 * failed step also gets a reason and, where possible, a folder to open. The sheet changes nothing
 * in the model. Static helpers at the end carry out what follows a button press: opening a
 * registration folder, or leaving the app with or without showing where it lies.
 */
#include "core/Screens/SelfUninstall/SelfUninstallSheet.hpp"

#include <filesystem>

#include "core/Screens/Shell/FullDiskAccessSettings.hpp"
#include "core/Screens/Shell/PlatformWords.hpp"
#include "core/SelfUninstall/SelfUninstallPolicy.hpp"
#include "core/SelfUninstall/SelfUninstallState.hpp"
#include "core/Utilities/FinderReveal.hpp"
#include "platform/Bundle/Bundle.hpp"
#include "platform/ServiceRegistry/ServiceRegistry.hpp"

namespace vorlo {

using Kind = SelfUninstaller::StepKind;
using State = SelfUninstaller::StepState;
using PhaseKind = SelfUninstaller::Phase::Kind;

namespace {

// Localised, in this desktop's words ("Finder" reads as the file manager).
std::string text(const char* english) {
    return PlatformWords::onThisDesktop(Bundle::localizedString(english));
}

// Has no default case, so a compiler that warns about switches can point out a phase kind added
// later. The last kind leaves the switch and returns below it, which gives every path a value.
SelfUninstallSheet::Page pageOf(PhaseKind kind) {
    switch (kind) {
        case PhaseKind::reading:
            return SelfUninstallSheet::Page::reading;
        case PhaseKind::confirm:
            return SelfUninstallSheet::Page::confirm;
        case PhaseKind::working:
            return SelfUninstallSheet::Page::working;
        case PhaseKind::stepFailed:
            return SelfUninstallSheet::Page::stepFailed;
        case PhaseKind::done:
            return SelfUninstallSheet::Page::done;
        case PhaseKind::couldNotMove:
            break;
    }
    return SelfUninstallSheet::Page::couldNotMove;
}

}  // namespace

// Runs once per sheet. The heading, rows and buttons all depend on page_, so it has to be set
// before the body starts. makeRows() appends to its list, so a second call would double the rows.
SelfUninstallSheet::SelfUninstallSheet(const SelfUninstaller& model, bool isReviewingOrCleaning,
                                       bool hadFullDiskAccess)
    : model_(model),
      isReviewingOrCleaning_(isReviewingOrCleaning),
      hadFullDiskAccess_(hadFullDiskAccess),
      page_(pageOf(model.phase().kind)) {
    switch (page_) {
        case Page::reading:
            hero_ = {HeroIcon::app, text("Uninstall Glimbrook?"), std::nullopt};
            break;
        case Page::confirm:
            hero_ = {HeroIcon::app, text("Uninstall Glimbrook?"),
                     model.partsOn().empty()
                         ? text("Moves Glimbrook to the Trash.")
                         : text("Turns these off, then moves Glimbrook to the Trash.")};
            break;
        case Page::working:
            hero_ = {HeroIcon::app, text("Uninstalling Glimbrook"), std::nullopt};
            break;
        case Page::stepFailed:
            hero_ = {HeroIcon::failed, failureTitle(), text("Glimbrook wasn’t moved.")};
            break;
        case Page::done:
            hero_ = {HeroIcon::done, text("Glimbrook is in the Trash"),
                     model.movedData() ? std::optional(text("Settings and history too."))
                                       : std::nullopt};
            break;
        case Page::couldNotMove:
            hero_ = {HeroIcon::warning, text("Move Glimbrook to the Trash yourself"),
                     reason(model.phase().problem)};
            break;
    }
    makeRows();
    makeButtons();
}

// Data and app are settled first, because kind.part is meaningful only for a part. The login item
// shares the final return. failureTitle() puts these same words into its sentence.
std::string SelfUninstallSheet::title(const Kind& kind) {
    switch (kind.kind) {
        case Kind::Kind::data:
            return text("Settings and history");
        case Kind::Kind::app:
            return text("Move Glimbrook to the Trash");
        case Kind::Kind::part:
            break;
    }
    switch (kind.part) {
        case SelfUninstallPart::deletedAppsWatcher:
            return text("Deleted-app watcher");
        case SelfUninstallPart::adminHelper:
            return text("Admin helper");
        case SelfUninstallPart::finderService:
            return text("Finder right-click item");
        case SelfUninstallPart::cleanupReminder:
            return text("Cleanup reminder");
        case SelfUninstallPart::loginItem:
            break;
    }
    return text("Launch at login");
}

std::string SelfUninstallSheet::systemImage(const Kind& kind) {
    // The trash symbol stands for the app step; the data and part kinds replace it.
    std::string systemImage = "trash";
    if (kind.kind == Kind::Kind::data) {
        systemImage = "folder";
    } else if (kind.kind == Kind::Kind::part) {
        switch (kind.part) {
            case SelfUninstallPart::deletedAppsWatcher:
                systemImage = "eye";
                break;
            case SelfUninstallPart::adminHelper:
                systemImage = "key";
                break;
            case SelfUninstallPart::finderService:
                systemImage = "filemenu.and.selection";
                break;
            case SelfUninstallPart::cleanupReminder:
                systemImage = "bell";
                break;
            case SelfUninstallPart::loginItem:
                systemImage = "power";
                break;
        }
    }
    return systemImage;
}

// Says what is still in place after a failed step. stepRow() asks for it except when the data was
// moved in part, since "Nothing moved" would then be untrue.
std::string SelfUninstallSheet::failureDetail(const Kind& kind) {
    switch (kind.kind) {
        case Kind::Kind::data:
            return text("Nothing moved");
        case Kind::Kind::app:
            return text("Not moved");
        case Kind::Kind::part:
            break;
    }
    // Where systemd runs, the watcher and the helper are its services, not
    // login items: each says where it still is and why it stayed. Without a
    // service manager, one that is still on was started by hand and runs as
    // a process of its own.
    const auto service = registeredAs(kind);
    // Must come before the texts that name systemd. A watcher whose service kind is unsupported
    // gets this line, while with support it falls through to the one about systemd. Login items
    // are left out because their text concerns an entry in a folder, not a running service.
    if (service && service != ServiceKind::app && !isHeldByServiceManager(*service)) {
        return text("Still running as a process of its own: no service manager holds it");
    }
    switch (kind.part) {
        case SelfUninstallPart::finderService:
            return text("Still in Finder’s menu");
        case SelfUninstallPart::cleanupReminder:
            return text("Still scheduled");
        case SelfUninstallPart::deletedAppsWatcher:
            return text("Still a background service: systemd didn’t remove it");
        case SelfUninstallPart::adminHelper:
            return text("Still a system service: only an administrator can remove it");
        case SelfUninstallPart::loginItem:
            break;
    }
    return text("Still in Login Items: its entry couldn’t be removed");
}

// Ties a part to the kind of service it is registered as. The right-click item and the reminder
// have none, so failureDetail() goes straight to their own texts and fixFor() offers them no
// folder.
std::optional<ServiceKind> SelfUninstallSheet::registeredAs(const Kind& kind) {
    if (kind.kind != Kind::Kind::part) {
        return std::nullopt;
    }
    switch (kind.part) {
        case SelfUninstallPart::deletedAppsWatcher:
            return ServiceKind::agent;
        case SelfUninstallPart::adminHelper:
            return ServiceKind::daemon;
        case SelfUninstallPart::loginItem:
            return ServiceKind::app;
        case SelfUninstallPart::finderService:
        case SelfUninstallPart::cleanupReminder:
            break;
    }
    return std::nullopt;
}

bool SelfUninstallSheet::isHeldByServiceManager(ServiceKind kind) {
    return ServiceRegistry::shared().supports(kind);
}

// Picks the folder a failed row can offer to open, or nothing when opening one would not help. A
// watcher gets its button if agents are supported here and their folder exists; if either is
// missing, the row shows its reason alone.
std::optional<ServiceKind> SelfUninstallSheet::fixFor(const Kind& kind) {
    const auto service = registeredAs(kind);
    // Covers two cases with one return: no service gives nothing, and a login item gives its own
    // kind without a check for the folder.
    if (!service || *service == ServiceKind::app) {
        // The login items' folder is made when it is opened.
        return service;
    }
    // With an error code, a folder that cannot be examined counts as absent; the other overload
    // would throw while the sheet is being built.
    std::error_code error;
    if (!isHeldByServiceManager(*service) ||
        !std::filesystem::is_directory(VavezAppService::registrationFolder(*service), error)) {
        return std::nullopt;
    }
    return service;
}

// Fills the second line of the couldNotMove heading. A refusal by the system is also the fallback
// after the switch.
std::string SelfUninstallSheet::reason(SelfUninstallMoveProblem problem) {
    switch (problem) {
        case SelfUninstallMoveProblem::readOnlyVolume:
            return text("Glimbrook is running from a disk image.");
        case SelfUninstallMoveProblem::translocated:
            return text("Glimbrook is running from a temporary copy.");
        case SelfUninstallMoveProblem::notThisApp:
            return text("Glimbrook couldn’t confirm this copy is its own.");
        case SelfUninstallMoveProblem::refusedByMacOS:
            break;
    }
    return text("macOS didn’t let Glimbrook move itself.");
}

// A row without a state and a step still pending both give an empty text, so a screen reader has
// no status to add for them.
std::string SelfUninstallSheet::accessibilityStatus(std::optional<State> state) {
    if (!state) {
        return {};
    }
    switch (*state) {
        case State::working:
            return text("In progress");
        case State::done:
            return text("Done");
        case State::failed:
            return text("Still on");
        case State::skipped:
            return text("Not done");
        case State::pending:
            break;
    }
    return {};
}

// Identifies a row by fixed words that are not localised, so the same step keeps its id across
// languages and pages. A part whose raw value was "data" or "app" would clash with the first two.
std::string SelfUninstallSheet::rowID(const Kind& kind) {
    switch (kind.kind) {
        case Kind::Kind::data:
            return "data";
        case Kind::Kind::app:
            return "app";
        case Kind::Kind::part:
            break;
    }
    return SelfUninstallParts::rawValue(kind.part);
}

// Names the culprit when exactly one step failed. If just the reminder failed, the title is
// "Couldn’t turn off Cleanup reminder"; if the reminder and the login item both failed, it is the
// general sentence. A single failed app step also gets the general one.
std::string SelfUninstallSheet::failureTitle() const {
    const auto failed = model_.failedSteps();
    if (failed.size() == 1 && failed[0].kind.kind == Kind::Kind::data) {
        return text("Couldn’t move settings and history");
    }
    if (failed.size() == 1 && failed[0].kind.kind == Kind::Kind::part) {
        return Bundle::localizedFormat("Couldn’t turn off %@", {title(failed[0].kind)});
    }
    return text("Some parts are still on");
}

std::string SelfUninstallSheet::dataChoiceTitle() const {
    return text("Also move settings and history to the Trash");
}

// "They" in this text are the settings and history, which the other copy still uses.
std::optional<std::string> SelfUninstallSheet::otherCopyNote() const {
    if (model_.otherCopies().empty()) {
        return std::nullopt;
    }
    return text("Another copy of Glimbrook is on this Mac, so they stay.");
}

bool SelfUninstallSheet::showsWaitingForClean() const {
    // The same flag that disables Uninstall in makeButtons(), so the waiting text explains the
    // greyed button.
    return page_ == Page::confirm && isReviewingOrCleaning_;
}

SelfUninstallSheet::Row SelfUninstallSheet::stepRow(const SelfUninstaller::Step& step) const {
    Row row{rowID(step.kind), systemImage(step.kind), title(step.kind), step.state};
    if (step.state == State::failed) {
        // Split data has reached the Trash in part, so it needs its own wording in place of the
        // general failure text.
        row.detail = step.kind.kind == Kind::Kind::data && model_.dataIsSplit()
                         ? text("Some are in the Trash")
                         : failureDetail(step.kind);
        row.fixOpens = fixFor(step.kind);
        // Title and target are set together: a row with nothing to open has an empty title.
        row.fixTitle = row.fixOpens ? fixTitle(*row.fixOpens) : std::string();
    }
    // Covers steps that have been started, whatever their outcome; pending and skipped ones stay
    // inactive.
    row.isActive =
        step.state == State::working || step.state == State::done || step.state == State::failed;
    row.accessibilityStatus = accessibilityStatus(step.state);
    return row;
}

// Fills rows_ for the page, and leaves it empty while reading and when the app could not be moved,
// where the heading says it all.
void SelfUninstallSheet::makeRows() {
    switch (page_) {
        case Page::confirm:
            // No step has run at this point, so these rows are built from the parts themselves and
            // carry no state or detail.
            for (auto part : model_.partsOn()) {
                const auto kind = Kind::ofPart(part);
                rows_.push_back({rowID(kind), systemImage(kind), title(kind)});
            }
            break;
        case Page::working:
        case Page::stepFailed:
            for (const auto& step : model_.steps()) {
                rows_.push_back(stepRow(step));
            }
            break;
        case Page::done:
            // After a finished uninstall just the leftovers are listed, for instance a part that
            // stayed on when the user chose to go ahead anyway. With no failures the list is
            // empty.
            for (const auto& step : model_.failedSteps()) {
                rows_.push_back(stepRow(step));
            }
            break;
        case Page::reading:
        case Page::couldNotMove:
            break;
    }
}

std::string SelfUninstallSheet::buttonTitle(Button button, bool isStopping) {
    switch (button) {
        case Button::cancel:
            return text("Cancel");
        case Button::uninstall:
            return text("Uninstall");
        case Button::stop:
            // The button reads "Cancel" until it is pressed, then "Stopping…" while the model
            // winds down; makeButtons() disables it in that second state.
            return isStopping ? text("Stopping…") : text("Cancel");
        case Button::uninstallAnyway:
            return text("Uninstall Anyway");
        case Button::tryAgain:
            return text("Try Again");
        case Button::quit:
            return text("Quit");
        case Button::showInFinderAndQuit:
            return text("Show in Finder and Quit");
        case Button::quitOnly:
            return text("Quit Only");
        case Button::quitAndOpenFullDiskAccess:
            break;
    }
    return text("Quit and Open Full Disk Access");
}

SelfUninstallSheet::ButtonItem SelfUninstallSheet::item(Button button, Role role) const {
    return {button, buttonTitle(button, model_.isStopping()), role};
}

// Puts the buttons in the order they are listed, with the main action last. Relies on page_ and on
// the model's state at construction.
void SelfUninstallSheet::makeButtons() {
    // Shared by the reading, confirm and stepFailed pages. Stop on the working page is a separate
    // button without the cancel mark, although its title can also read "Cancel".
    auto cancel = item(Button::cancel, Role::secondary);
    cancel.isCancel = true;
    switch (page_) {
        case Page::reading:
            buttons_ = {cancel};
            break;
        case Page::confirm: {
            auto uninstall = item(Button::uninstall, Role::destructive);
            uninstall.enabled = !isReviewingOrCleaning_;
            buttons_ = {cancel, uninstall};
            break;
        }
        case Page::working: {
            auto stop = item(Button::stop, Role::secondary);
            // Stopping can be asked for once, and no longer after the move to the Trash has begun.
            stop.enabled = !model_.isStopping() && !model_.hasStartedMoving();
            buttons_ = {stop};
            break;
        }
        case Page::stepFailed: {
            // Looks through all failed steps, because a data failure matters here even when parts
            // failed as well.
            bool dataFailed = false;
            for (const auto& step : model_.failedSteps()) {
                dataFailed = dataFailed || step.kind.kind == Kind::Kind::data;
            }
            // Going ahead is offered if the data did not fail, or if it is already split between
            // its old place and the Trash. A reminder that stayed on allows it; data that failed
            // without being split does not, which leaves Try Again and perhaps Cancel.
            if (model_.dataIsSplit() || !dataFailed) {
                auto anyway = item(Button::uninstallAnyway, Role::quiet);
                anyway.isLeading = true;
                buttons_.push_back(anyway);
            }
            // The model decides whether backing out is still possible, so this page may have no
            // Cancel at all.
            if (model_.mayCancel()) {
                buttons_.push_back(cancel);
            }
            auto retry = item(Button::tryAgain, Role::primary);
            retry.isDefault = true;
            buttons_.push_back(retry);
            break;
        }
        case Page::couldNotMove: {
            auto reveal = item(Button::showInFinderAndQuit, Role::primary);
            reveal.isDefault = true;
            buttons_ = {item(Button::quit, Role::secondary), reveal};
            break;
        }
        case Page::done: {
            // An app that had Full Disk Access may still be on that list in System Settings, so
            // opening the list becomes the default and plain quitting the second choice.
            if (hadFullDiskAccess_) {
                auto open = item(Button::quitAndOpenFullDiskAccess, Role::primary);
                open.isDefault = true;
                buttons_ = {item(Button::quitOnly, Role::secondary), open};
            } else {
                auto quit = item(Button::quit, Role::primary);
                quit.isDefault = true;
                buttons_ = {quit};
            }
            break;
        }
    }
}

std::string SelfUninstallSheet::waitingForCleanText() {
    return text("Waiting for the clean");
}

std::string SelfUninstallSheet::fullDiskAccessTitle() {
    return text("Full Disk Access");
}

std::string SelfUninstallSheet::fullDiskAccessDetail() {
    return text("Remove Glimbrook from the list in System Settings.");
}

// Labels the button for a kind returned by fixFor(); the wording follows the kind, so both must
// change together when a kind is added.
std::string SelfUninstallSheet::fixTitle(ServiceKind kind) {
    switch (kind) {
        case ServiceKind::agent:
            return text("Open Background Services");
        case ServiceKind::daemon:
            return text("Open System Services");
        case ServiceKind::app:
            break;
    }
    return text("Open Login Items");
}

// Hands over the callback, which receives whether the request to open the folder was taken.
void SelfUninstallSheet::openRegistration(ServiceKind kind,
                                          std::function<void(bool taken)> outcome) {
    VavezAppService::openRegistrationFolder(kind, std::move(outcome));
}

// A translocated app runs from a temporary path that would mean little to the user, so the
// original location is preferred. If that cannot be found, the running path is used, so there is
// still something to show.
std::string SelfUninstallSheet::revealTarget(const std::string& runningBundle) {
    if (SelfUninstallPolicy::isTranslocated(runningBundle)) {
        return SelfUninstallPolicy::originalURL(runningBundle).value_or(runningBundle);
    }
    return runningBundle;
}

void SelfUninstallSheet::quit(bool openingFullDiskAccess, bool revealingApp,
                              std::function<void()> closeSheet) {
    // Comes first, while the app is still running to send the request.
    if (openingFullDiskAccess) {
        FullDiskAccessSettings::open();
    }
    const auto& reveal = FinderReveal::effects().reveal;
    // Without a wish to reveal, or with no reveal function installed, the sheet's closing is left
    // to the quit itself.
    if (!revealingApp || !reveal) {
        SelfUninstallState::quitClosingSheet(std::move(closeSheet));
        return;
    }
    // The app quits once the user knows where it lies: as soon as the file
    // manager shows it or, where nothing on the desktop does, once the user
    // has closed what says where it is.
    if (closeSheet) {
        closeSheet();
    }
    // The bundle is the folder that holds the contents directory:
    // "/Applications/Name.app/Contents" gives "/Applications/Name.app".
    const auto bundle = std::filesystem::path(Bundle::contentsDirectory()).parent_path().string();
    // The callback passes an empty function because the sheet was closed above; passing closeSheet
    // again would close it twice. Quitting waits for this callback, so a reveal that never calls
    // it leaves the app running.
    reveal({revealTarget(bundle)}, [] { SelfUninstallState::quitClosingSheet({}); });
}

}  // namespace vorlo
