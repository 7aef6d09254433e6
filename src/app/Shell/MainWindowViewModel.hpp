#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <memory>

#include "app/Shell/AlertValue.hpp"
#include "app/Shell/CoalescedRefresh.hpp"
#include "app/Shell/TrashCardValue.hpp"
#include "app/Shell/WindowControlsViewModel.hpp"

#include "core/Screens/Shell/MainWindowPresentations.hpp"
#include "core/Screens/Shell/MainWindowState.hpp"
#include "core/Screens/Shell/PageHeaderTimeline.hpp"
#include "core/Screens/Shell/RootViewState.hpp"
#include "core/Screens/Shell/SidebarSummaryState.hpp"
#include "core/Screens/Shell/WindowSizing.hpp"
#include "core/Utilities/MainTask.hpp"
#include "platform/Subscription/Subscription.hpp"

namespace vorlo {

class AppEnvironment;
class ThemeViewModel;

// The main window as QML sees it ("Window"): the sidebar, the page header, the
// selected tab's body, the Trash card, and the sheets, alerts and indicators
// the store's values present. Everything it shows comes from the state classes
// of the main window; it only turns them into QML values and passes actions on.
class MainWindowViewModel final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the app shell")
    // The window's one width and its least height.
    Q_PROPERTY(double fixedWidth READ fixedWidth CONSTANT)
    Q_PROPERTY(double minimumHeight READ minimumHeight CONSTANT)
    Q_PROPERTY(QVariantList sidebarEntries READ sidebarEntries NOTIFY changed)
    Q_PROPERTY(QVariantList footerEntries READ footerEntries NOTIFY changed)
    Q_PROPERTY(QString selectedTab READ selectedTab NOTIFY changed)
    // The sidebar entry whose page shows (a tab, or a tool that shares its page).
    Q_PROPERTY(QString shownEntry READ shownEntry NOTIFY changed)
    Q_PROPERTY(QString pageTitle READ pageTitle NOTIFY changed)
    Q_PROPERTY(QString pageSubtitle READ pageSubtitle NOTIFY changed)
    // The App Uninstaller's line around the app-folders link; empty without it.
    Q_PROPERTY(QString pageSubtitleLead READ pageSubtitleLead NOTIFY changed)
    Q_PROPERTY(QString pageSubtitleTail READ pageSubtitleTail NOTIFY changed)
    Q_PROPERTY(QString timingText READ timingText NOTIFY changed)
    Q_PROPERTY(TimingContent timingContent READ timingContent NOTIFY changed)
    Q_PROPERTY(BodyKind bodyKind READ bodyKind NOTIFY changed)
    Q_PROPERTY(double headerRoom READ headerRoom NOTIFY changed)
    // The Browser Caches screen offers a way on to App Caches (the Privacy
    // Cleaner mode).
    Q_PROPERTY(bool offersAppCaches READ offersAppCaches NOTIFY changed)
    Q_PROPERTY(bool showsPlaceholder READ showsPlaceholder NOTIFY changed)
    Q_PROPERTY(QVariantMap placeholder READ placeholder NOTIFY changed)
    Q_PROPERTY(QString surface READ surface NOTIFY changed)
    Q_PROPERTY(vorlo::TrashCardValue trash READ trash NOTIFY changed)
    Q_PROPERTY(QStringList sheets READ sheets NOTIFY changed)
    Q_PROPERTY(QList<vorlo::AlertValue> alerts READ alerts NOTIFY changed)
    Q_PROPERTY(bool showsWorkingIndicator READ showsWorkingIndicator NOTIFY changed)
    Q_PROPERTY(bool layoutEnabled READ layoutEnabled NOTIFY changed)
    Q_PROPERTY(bool reduceMotion READ reduceMotion NOTIFY reduceMotionChanged)
    Q_PROPERTY(QString largeFilesSearchQuery READ largeFilesSearchQuery WRITE
                   setLargeFilesSearchQuery NOTIFY changed)

  public:
    static double fixedWidth() { return WindowSizing::fixedWidth; }
    static double minimumHeight() { return WindowSizing::minHeight; }
    // What the header's scan-timing label shows: nothing, the running
    // timing or the completed scan's.
    enum class TimingContent { Hidden, Timing, Complete };
    Q_ENUM(TimingContent)
    // The screen that fills the tab body.
    enum class BodyKind {
        Overview,
        EverythingElse,
        AppCaches,
        BrowserCaches,
        Protection,
        DevTools,
        LargeFiles,
        Uninstaller,
        Locked,
        Settings
    };
    Q_ENUM(BodyKind)

    MainWindowViewModel(AppEnvironment& environment, ThemeViewModel& theme,
                        WindowControlsViewModel& controls, QObject* parent = nullptr);
    ~MainWindowViewModel() override;

    QVariantList sidebarEntries() const;
    QVariantList footerEntries() const;
    QString selectedTab() const;
    QString shownEntry() const { return QString::fromStdString(state_.shownEntryId()); }
    QString pageTitle() const { return pageTitle_; }
    QString pageSubtitle() const { return pageSubtitle_; }
    QString pageSubtitleLead() const { return pageSubtitleLead_; }
    QString pageSubtitleTail() const { return pageSubtitleTail_; }
    QString timingText() const;
    TimingContent timingContent() const;
    BodyKind bodyKind() const;
    double headerRoom() const;
    bool offersAppCaches() const;
    // Whether the tab body shows the placeholder of the scan it waits for.
    bool showsPlaceholder() const;
    QVariantMap placeholder() const;
    QString surface() const;
    TrashCardValue trash() const;
    QStringList sheets() const;
    QList<AlertValue> alerts() const;
    bool showsWorkingIndicator() const { return presentations_.showsWorkingIndicator(); }
    bool layoutEnabled() const { return presentations_.isLayoutEnabled(); }
    bool reduceMotion() const { return controls_.reduceMotion(); }
    QString largeFilesSearchQuery() const;
    void setLargeFilesSearchQuery(const QString& query);

    // The state classes behind the window (for the tests).
    MainWindowState& state() { return state_; }
    MainWindowPresentations& presentations() { return presentations_; }
    // The root view: onboarding over the window until it is done.
    RootViewState& root() { return root_; }
    // Onboarding ended: the flag is stored and the window takes over at once.
    void completeOnboarding();

    // ---- Actions ----
    Q_INVOKABLE void chooseEntry(const QString& id);
    Q_INVOKABLE void dismissSheet(const QString& sheet);
    Q_INVOKABLE void respondToAlert(const QString& kind, int button);
    // No file manager showed the folder the user asked for; `dismissed` runs
    // once the user has closed the alert that says where it is.
    void noteFolderNotShown(const std::string& folder, std::function<void()> dismissed = {});
    Q_INVOKABLE void openAppCachesFromPrivacy();
    // The window was shown, or the app left or came back.
    Q_INVOKABLE void windowShown();

    // ---- Helpers of the views ----
    // Whether closing the window should turn into a quit request.
    Q_INVOKABLE bool closeBecomesQuit() const;
    // The main window closes: the window-close quitter decides whether the
    // app quits.
    Q_INVOKABLE void windowWillClose() const;

  signals:
    void changed();
    void reduceMotionChanged();
    // A result that appears later than the action that asked for it, with no
    // focus moving to it (a scan's end): for the shell's heard line.
    void resultAppeared(const QString& text);

  private:
    void scheduleRefresh();
    void refresh();
    // The page title, subtitle and timing of the selected tab, worked out now.
    void readPageHeader();
    // The header's lines once a scan ended: "Scanned just now, 100% complete".
    QString scanEndedText() const;
    void applicationStateChanged(Qt::ApplicationState state);
    void runStartupMaintenance();
    MainTask<void> startupMaintenance();
    void scanLargeFilesWhenShown();
    DiskSummaryRefresher::Flags refresherFlags() const;
    QVariantMap entryMap(const MainWindowState::SidebarEntry& entry) const;

    AppEnvironment& environment_;
    ThemeViewModel& theme_;
    WindowControlsViewModel& controls_;
    MainWindowState state_;
    MainWindowPresentations presentations_;
    DiskSummaryRefresher refresher_;
    std::unique_ptr<PageHeaderTimeline> timeline_;
    // The onboarding gate: the window's start-up work waits for onboarding
    // to be done.
    RootViewState root_;
    CoalescedRefresh refreshLater_;
    bool hasShown_ = false;
    bool maintenanceDone_ = false;
    bool hadFullDiskAccess_ = false;
    bool largeFilesShown_ = false;
    bool largeFilesAccess_ = false;
    VorloStore::Tab lastTab_ = VorloStore::Tab::overview;
    QString pageTitle_;
    QString pageSubtitle_;
    QString pageSubtitleLead_;
    QString pageSubtitleTail_;
    Subscription storeToken_;
    Subscription cleaningToken_;
    Subscription settingsToken_;
    Subscription protectionToken_;
    Subscription trashToken_;
    Subscription diskToken_;
    TaskScope tasks_;
};

}  // namespace vorlo
