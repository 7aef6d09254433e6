#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/SelfUninstall/SelfUninstaller.hpp"
#include "platform/ServiceRegistry/ServiceRegistry.hpp"

namespace vorlo {

// What the self-uninstall sheet shows for the uninstaller's state: the page
// head, the rows of parts or steps, the data choice, the notes and the button
// row. It holds no uninstall logic; the sheet renders this and calls the
// model's operations.
class SelfUninstallSheet {
  public:
    enum class Page { reading, confirm, working, stepFailed, done, couldNotMove };
    enum class HeroIcon { app, done, failed, warning };
    enum class Button {
        cancel,
        uninstall,
        stop,
        uninstallAnyway,
        tryAgain,
        quit,
        showInFinderAndQuit,
        quitOnly,
        quitAndOpenFullDiskAccess
    };
    enum class Role { primary, secondary, destructive, quiet };

    struct Hero {
        HeroIcon icon = HeroIcon::app;
        std::string title;
        std::optional<std::string> subtitle;
    };
    struct Row {
        // The part's raw value, "data" or "app".
        std::string id;
        std::string systemImage;
        std::string title;
        // None for the rows of the confirm list.
        std::optional<SelfUninstaller::StepState> state;
        std::optional<std::string> detail;
        // The fix of a failed part: it opens where the part is registered
        // (none: nothing on this desktop shows it).
        std::optional<ServiceKind> fixOpens;
        std::string fixTitle;
        // Read in the primary colour (working, done or failed).
        bool isActive = false;
        std::string accessibilityStatus;
    };
    struct ButtonItem {
        Button button = Button::cancel;
        std::string title;
        Role role = Role::secondary;
        bool enabled = true;
        // Return answers it; Escape answers the cancel button.
        bool isDefault = false;
        bool isCancel = false;
        // Before the flexible space (the rest follow it).
        bool isLeading = false;
    };

    SelfUninstallSheet(const SelfUninstaller& model, bool isReviewingOrCleaning,
                       bool hadFullDiskAccess);

    Page page() const { return page_; }
    const Hero& hero() const { return hero_; }
    const std::vector<Row>& rows() const { return rows_; }
    bool showsProgress() const { return page_ == Page::reading; }
    // The confirm page's data choice.
    bool showsDataChoice() const { return page_ == Page::confirm; }
    std::string dataChoiceTitle() const;
    std::optional<std::string> otherCopyNote() const;
    bool showsWaitingForClean() const;
    bool showsFullDiskAccessNote() const { return page_ == Page::done && hadFullDiskAccess_; }
    const std::vector<ButtonItem>& buttons() const { return buttons_; }

    static std::string title(const SelfUninstaller::StepKind& kind);
    static std::string systemImage(const SelfUninstaller::StepKind& kind);
    static std::string failureDetail(const SelfUninstaller::StepKind& kind);
    // How the part is registered on this desktop, when it is a service
    // (nothing for the parts that are files, the data and the app).
    static std::optional<ServiceKind> registeredAs(const SelfUninstaller::StepKind& kind);
    // Whether a service manager holds services of this kind here (without
    // one, a part still on runs as a process of its own).
    static bool isHeldByServiceManager(ServiceKind kind);
    // Where a failed part's fix opens: where it is registered, and only when
    // that place is there to be shown.
    static std::optional<ServiceKind> fixFor(const SelfUninstaller::StepKind& kind);
    static std::string reason(SelfUninstallMoveProblem problem);
    static std::string accessibilityStatus(std::optional<SelfUninstaller::StepState> state);
    static std::string buttonTitle(Button button, bool isStopping);
    static std::string rowID(const SelfUninstaller::StepKind& kind);
    std::string failureTitle() const;

    // The fixed texts of the notes.
    static std::string waitingForCleanText();
    static std::string fullDiskAccessTitle();
    static std::string fullDiskAccessDetail();

    // The fix of a failed row whose part is a service of that kind.
    static std::string fixTitle(ServiceKind kind);
    // Shows where a service of that kind is registered; `outcome` hears
    // whether the desktop took it (on a thread of the desktop layer's own).
    static void openRegistration(ServiceKind kind, std::function<void(bool taken)> outcome = {});

    // The quit sequence: opens the Full Disk Access settings and shows the app
    // in the file manager when asked, runs `closeSheet`, then quits once the
    // sheet is gone and, when showing the app, once the user has seen where it
    // is (the file manager showed it, or the user closed what says where).
    static void quit(bool openingFullDiskAccess, bool revealingApp,
                     std::function<void()> closeSheet);
    // The bundle shown in the file manager: where a translocated copy really
    // lies when the system says, else the running bundle.
    static std::string revealTarget(const std::string& runningBundle);

  private:
    Row stepRow(const SelfUninstaller::Step& step) const;
    void makeRows();
    void makeButtons();
    ButtonItem item(Button button, Role role) const;

    const SelfUninstaller& model_;
    bool isReviewingOrCleaning_;
    bool hadFullDiskAccess_;
    Page page_ = Page::reading;
    Hero hero_;
    std::vector<Row> rows_;
    std::vector<ButtonItem> buttons_;
};

}  // namespace vorlo
