/*
 * Gathers what the main window shows from the stores, the theme and the settings into values QML
 * can read, and carries the user's choices back. Notices from the stores lead to a scheduled
 * refresh(), which compares the present facts with those remembered from the last pass, acts on
 * the differences and ends with changed(). Startup maintenance and the large-file scan wait for
 * windowShown() and for the end of onboarding. Most getters work out their answer when asked,
 * while the page title and subtitle are kept by readPageHeader().
 */
#include "app/Shell/MainWindowViewModel.hpp"

#include <QColor>
#include <QGuiApplication>
#include <QMetaObject>
#include <QPointer>
#include <QStringList>
#include <QWindow>

#include "app/AppEnvironment.hpp"
#include "app/Lists/ScanListValues.hpp"
#include "app/Shell/ThemeViewModel.hpp"
#include "app/WindowCloseQuitterHost.hpp"
#include "core/Scheduling/ScheduledCleaningRegistrar.hpp"
#include "core/Scheduling/WindowCloseQuitter.hpp"
#include "core/Screens/Shell/CleaningQuitGuard.hpp"
#include "core/Screens/Shell/WindowSizing.hpp"
#include "core/Utilities/FirstRunGate.hpp"
#include "platform/UserDefaults/UserDefaults.hpp"

namespace vorlo {

namespace {

using Entry = MainWindowState::SidebarEntry;
using PresentedSheet = MainWindowPresentations::Sheet;
using AlertKind = MainWindowPresentations::AlertKind;

// Takes a color as 0xRRGGBB: 0x3478F6 gives "#3478f6". Red is shifted down without a mask, so the
// top byte has to be zero for the color to be valid.
QString rgb(std::uint32_t value) {
    return QColor(static_cast<int>(value >> 16), static_cast<int>((value >> 8) & 0xFF),
                  static_cast<int>(value & 0xFF))
        .name();
}

// The switch has no default, so a compiler that checks enum switches can point out a kind added
// later. The last kind breaks out to the return below, which also gives the function a result on
// every path.
QString entryKindName(Entry::Kind kind) {
    switch (kind) {
        case Entry::Kind::tab:
            return QStringLiteral("tab");
        case Entry::Kind::shortcut:
            return QStringLiteral("shortcut");
        case Entry::Kind::memory:
            return QStringLiteral("memory");
        case Entry::Kind::sectionLabel:
            break;
    }
    return QStringLiteral("sectionLabel");
}

QString accessoryName(MainWindowState::Accessory::Kind kind) {
    switch (kind) {
        case MainWindowState::Accessory::Kind::value:
            return QStringLiteral("value");
        case MainWindowState::Accessory::Kind::progress:
            return QStringLiteral("progress");
        case MainWindowState::Accessory::Kind::none:
            break;
    }
    return QStringLiteral("none");
}

// Serves both directions: sheets() turns a value into its name, and dismissSheet() turns the name
// back. A sheet without a row here would reach QML as an empty string and could not be dismissed
// by name.
const std::vector<std::pair<PresentedSheet, QString>>& sheetNames() {
    static const std::vector<std::pair<PresentedSheet, QString>> names = {
        {PresentedSheet::lookDeeper, QStringLiteral("lookDeeper")},
        {PresentedSheet::deletion, QStringLiteral("deletion")},
        {PresentedSheet::largeFileDeletion, QStringLiteral("largeFileDeletion")},
        {PresentedSheet::duplicateCleanup, QStringLiteral("duplicateCleanup")},
        {PresentedSheet::removeDownload, QStringLiteral("removeDownload")},
        {PresentedSheet::removeDownloadResult, QStringLiteral("removeDownloadResult")},
        {PresentedSheet::ramTools, QStringLiteral("ramTools")},
        {PresentedSheet::cleanupReceipt, QStringLiteral("cleanupReceipt")},
        {PresentedSheet::uninstallReview, QStringLiteral("uninstallReview")},
        {PresentedSheet::removedAppLeftover, QStringLiteral("removedAppLeftover")},
        {PresentedSheet::selfUninstall, QStringLiteral("selfUninstall")},
        {PresentedSheet::orphanReview, QStringLiteral("orphanReview")},
        {PresentedSheet::commandLineToolReview, QStringLiteral("commandLineToolReview")},
    };
    return names;
}

// Read in both directions like sheetNames(): alerts() hands the name to QML, and respondToAlert()
// finds the kind again from it.
const std::vector<std::pair<AlertKind, QString>>& alertNames() {
    static const std::vector<std::pair<AlertKind, QString>> names = {
        {AlertKind::missingLockfile, QStringLiteral("missingLockfile")},
        {AlertKind::uncommittedGit, QStringLiteral("uncommittedGit")},
        {AlertKind::highRisk, QStringLiteral("highRisk")},
        {AlertKind::error, QStringLiteral("error")},
        {AlertKind::folderNotShown, QStringLiteral("folderNotShown")},
    };
    return names;
}

// Gives a null string for a value that has no row. The search is linear and the first match wins,
// so each value and each name should stand in a table once.
template <class Value>
QString nameOf(const std::vector<std::pair<Value, QString>>& names, Value value) {
    for (const auto& [candidate, name] : names) {
        if (candidate == value) {
            return name;
        }
    }
    return {};
}

// An unknown name gives nullopt, not an error; the callers then leave everything as it was.
template <class Value>
std::optional<Value> valueOf(const std::vector<std::pair<Value, QString>>& names,
                             const QString& name) {
    for (const auto& [candidate, candidateName] : names) {
        if (candidateName == name) {
            return candidate;
        }
    }
    return std::nullopt;
}

// The sidebar's Protection row shows the malware scan running.
WindowSources windowSources(AppEnvironment& environment) {
    WindowSources sources;
    // Asked anew at each call, so the row follows the scan. The environment is captured by
    // reference and has to outlive the state_ that is given this function.
    sources.isProtectionScanning = [&environment] { return environment.protection().isScanning(); };
    return sources;
}

// This sheet has no PresentedSheet value and no row in sheetNames(), as its receipt is held by
// protection(). dismissSheet() therefore tests for this name before it searches the table.
const QString protectionReceiptSheet = QStringLiteral("protectionReceipt");

}  // namespace

// The environment, the theme and the controls are used for as long as this object lives, so they
// must outlive it.
MainWindowViewModel::MainWindowViewModel(AppEnvironment& environment, ThemeViewModel& theme,
                                         WindowControlsViewModel& controls, QObject* parent)
    : QObject(parent),
      environment_(environment),
      theme_(theme),
      controls_(controls),
      state_(environment.store(), environment.defaults(), windowSources(environment)),
      presentations_(environment.store(), environment.cleaning(), environment.diskStore(),
                     environment.defaults(), environment.timerActor()),
      refresher_(environment.diskStore(),
                 [&trash = environment.trashStore()](const std::string& trigger,
                                                     std::function<void()> done) {
                     trash.refresh(trigger, std::move(done));
                 }),
      root_(environment.timerActor(), FirstRunGate::hasCompletedOnboarding(environment.defaults()),
            controls.reduceMotion()) {
    connect(&controls_, &WindowControlsViewModel::reduceMotionChanged, this, [this] {
        root_.setReduceMotion(controls_.reduceMotion());
        emit reduceMotionChanged();
    });
    // The callbacks below may be called once this object is gone, for example from a call still
    // queued after a settings change. The QPointer is null by then and the callback does nothing,
    // where a bare this would dangle.
    QPointer<MainWindowViewModel> self(this);
    auto later = [self] {
        if (self) {
            self->scheduleRefresh();
        }
    };
    timeline_ =
        std::make_unique<PageHeaderTimeline>(environment.timerActor(), environment.clock(), later);
    storeToken_ = environment.store().subscribe(later);
    cleaningToken_ = environment.cleaning().subscribe(later);
    trashToken_ = environment.trashStore().subscribe(later);
    diskToken_ = environment.diskStore().subscribe(later);
    protectionToken_ = environment.protection().subscribe(later);
    // The safety filters and the onboarding flag live in the settings.
    settingsToken_ = environment.defaults().onChange([later](const std::string&) {
        // Posted to the application object, so the refresh is asked for on its thread even if the
        // setting was written on another one, and not in the middle of the write.
        QMetaObject::invokeMethod(qApp, later, Qt::QueuedConnection);
    });
    // The sidebar tints are picked by theme_.dark(), so QML has to read the entries again when the
    // theme changes. Nothing in the stores has moved, so no refresh() is needed.
    connect(&theme, &ThemeViewModel::changed, this, &MainWindowViewModel::changed);
    connect(qApp, &QGuiApplication::applicationStateChanged, this,
            &MainWindowViewModel::applicationStateChanged);
    // Both are taken before the first refresh(), so that what holds at launch does not count as a
    // change. Otherwise access granted long ago could look like a new grant and start a scan.
    lastTab_ = environment.store().selectedTab();
    hadFullDiskAccess_ = environment.store().hasFullDiskAccess();
    refresh();
}

// The flag is written first because refresh() reads it back through FirstRunGate to turn the
// lifecycle active. Calling refresh() directly lets the window move on without waiting for the
// queued settings notice.
void MainWindowViewModel::completeOnboarding() {
    environment_.defaults().setBool(FirstRunGate::onboardingKey, true);
    refresh();
}

MainWindowViewModel::~MainWindowViewModel() = default;

// The stores' callbacks come here because refresh() itself calls into those stores; a direct call
// from a callback could enter it again halfway through a pass.
void MainWindowViewModel::scheduleRefresh() {
    refreshLater_.request(this, [this] { refresh(); });
}

DiskSummaryRefresher::Flags MainWindowViewModel::refresherFlags() const {
    const VorloStore& store = environment_.store();
    DiskSummaryRefresher::Flags flags;
    flags.isScanningGeneral = store.isScanningGeneral();
    flags.isScanningDeveloper = store.isScanningDeveloper();
    flags.isScanningLargeFiles = store.isScanningLargeFiles();
    // Until something has been deleted there is no report, and the ID keeps its default value.
    if (auto report = environment_.cleaning().presentation().lastDeletionReport) {
        flags.lastDeletionReportID = report->id;
    }
    return flags;
}

// Brings the window in line with the stores in one pass. The branches for a new tab, a finished
// onboarding and newly granted access compare with the pass before, so a repeated call with the
// same facts does not take them again. changed() comes last, so QML reads the header and the
// sheets as this pass left them.
void MainWindowViewModel::refresh() {
    VorloStore& store = environment_.store();
    const DiskSummaryStore& disk = environment_.diskStore();
    state_.setDiskFigures(disk.totalDiskBytes(), disk.freeDiskBytes(), disk.reservedDiskBytes());
    if (store.selectedTab() != lastTab_) {
        lastTab_ = store.selectedTab();
        state_.selectedTabDidChange();
    }
    // Read before the onboarding flag reaches root_, as the step from inactive to active is what
    // starts the maintenance below. If the window has not shown yet, windowShown() starts it
    // instead.
    const bool wasActive = root_.isLifecycleActive();
    root_.setHasCompletedOnboarding(FirstRunGate::hasCompletedOnboarding(environment_.defaults()));
    if (root_.isLifecycleActive() && !wasActive && hasShown_) {
        runStartupMaintenance();
    }
    const bool access = store.hasFullDiskAccess();
    // Reacts to the step from no access to access, not to access as such. hadFullDiskAccess_ is
    // updated below in any case, so a grant during onboarding starts no scan here; the launch
    // scans follow once the lifecycle is active.
    if (access && !hadFullDiskAccess_ && root_.isLifecycleActive() &&
        environment_.runsStartupMaintenance()) {
        store.scanAfterAccessGranted();
    }
    hadFullDiskAccess_ = access;
    scanLargeFilesWhenShown();

    // Comes after root_ has taken the onboarding flag, so sheets and alerts follow the new
    // lifecycle state in this same pass.
    presentations_.setLifecycleActive(root_.isLifecycleActive());
    presentations_.update();
    refresher_.storeDidChange(refresherFlags());
    refresher_.trashDidChange(environment_.trashStore().trashBytes());
    readPageHeader();
    emit changed();
}

void MainWindowViewModel::readPageHeader() {
    const auto header = state_.pageHeader(timeline_->date());
    // The timeline takes the new timing before timingText() is asked for again, and its answer
    // says whether a scan ended with it.
    const bool scanEnded = timeline_->setTiming(header.timing);
    pageTitle_ = QString::fromStdString(header.title);
    pageSubtitle_ = header.subtitle ? QString::fromStdString(*header.subtitle) : QString();
    // The text is put together when the queued call runs, so it holds the subtitle and timing of
    // that moment. With this as the context, the call is dropped if the object is destroyed first.
    if (scanEnded) {
        // Queued, so the header shows the new lines before they are told.
        QMetaObject::invokeMethod(
            this, [this] { emit resultAppeared(scanEndedText()); }, Qt::QueuedConnection);
    }
    // Without the link there are no parts and both strings are emptied, so none stays behind from
    // another tab. With it, a tail of "3 apps" becomes "· 3 apps".
    const auto parts =
        state_.showsAppFoldersLink() ? state_.installedAppsSubtitleParts() : std::nullopt;
    pageSubtitleLead_ = parts ? QString::fromStdString(parts->lead) : QString();
    pageSubtitleTail_ = parts ? QString::fromStdString("· " + parts->tail) : QString();
}

// Does its work on the first call only. During onboarding the lifecycle is still inactive, so the
// maintenance is left to the refresh() that sees it turn active.
void MainWindowViewModel::windowShown() {
    if (hasShown_) {
        return;
    }
    hasShown_ = true;
    root_.appear();
    refresher_.appear(refresherFlags(), environment_.trashStore().trashBytes());
    if (root_.isLifecycleActive()) {
        runStartupMaintenance();
    }
    scanLargeFilesWhenShown();
}

// The Large Files tab scans when it comes on screen, and again when access
// changes while it shows, unless this run already holds its results (the
// store decides). Its body may be a placeholder then, so the window asks.
void MainWindowViewModel::scanLargeFilesWhenShown() {
    VorloStore& store = environment_.store();
    const bool shown = hasShown_ && root_.isLifecycleActive() &&
                       store.selectedTab() == VorloStore::Tab::largeFiles;
    const bool access = store.hasFullDiskAccess();
    // Opening the tab requests a scan, as largeFilesShown_ is still false. The next pass with the
    // same access requests none; if access then changes, the comparison is true and a scan is
    // requested again.
    const bool request = shown && (!largeFilesShown_ || access != largeFilesAccess_);
    // Stored before the request, so a pass that follows from it finds nothing new. Both are stored
    // while the tab is hidden too, which makes the next showing count as a fresh one.
    largeFilesShown_ = shown;
    largeFilesAccess_ = access;
    if (request) {
        store.requestScanIfNeeded({ScanStep::largeFiles});
    }
}

// Both windowShown() and refresh() can lead here. The flag is set before the task is spawned, so a
// second call finds it set even while the first task is still waiting.
void MainWindowViewModel::runStartupMaintenance() {
    if (!environment_.runsStartupMaintenance() || maintenanceDone_) {
        return;
    }
    maintenanceDone_ = true;
    tasks_.spawn(startupMaintenance());
}

// Uses this object and the environment again after the wait, so both must still exist when the
// coroutine resumes.
MainTask<void> MainWindowViewModel::startupMaintenance() {
    // A scheduled clean that is past due runs before the launch scans.
    co_await ScheduledCleaningRegistrar::shared().runGracefulActivationSweepIfPastDue(
        environment_.now());
    VorloStore& store = environment_.store();
    // Access granted since the app last knew: the Overview shows what it opened up.
    if (store.consumeFullDiskAccessGrant(environment_.defaults())) {
        // Set on the store and not through chooseEntry(), so lastTab_ keeps the old tab and the
        // next refresh() treats a different one as a tab change.
        store.setSelectedTab(VorloStore::Tab::overview);
    }
    store.startLaunchScans();
}

// Any state other than active, be it inactive, hidden or suspended, counts as resigning. Before
// windowShown() the refresher has not been told to appear, so it hears of neither.
void MainWindowViewModel::applicationStateChanged(Qt::ApplicationState state) {
    if (!hasShown_) {
        return;
    }
    if (state == Qt::ApplicationActive) {
        refresher_.applicationDidBecomeActive();
        // Access can change while the user is in another application, so it is looked up again on
        // return, though not during onboarding.
        if (root_.isLifecycleActive() && environment_.runsStartupMaintenance()) {
            tasks_.spawn(environment_.store().refreshPermissionInBackground());
        }
    } else {
        refresher_.applicationWillResignActive();
    }
}

// ---- Sidebar ----

QVariantMap MainWindowViewModel::entryMap(const Entry& entry) const {
    const bool dark = theme_.dark();
    // The keys are what QML reads, so renaming one here breaks the sidebar without a compile
    // error. The filled symbol is the plain name with ".fill" added: "trash" gives "trash.fill",
    // while an empty name stays empty.
    return {
        {QStringLiteral("entryId"), QString::fromStdString(entry.id)},
        {QStringLiteral("kind"), entryKindName(entry.kind)},
        {QStringLiteral("title"), QString::fromStdString(entry.title)},
        {QStringLiteral("symbol"), QString::fromStdString(entry.systemImage)},
        {QStringLiteral("filledSymbol"), entry.systemImage.empty()
                                             ? QString()
                                             : QString::fromStdString(entry.systemImage + ".fill")},
        {QStringLiteral("tint"), rgb(dark ? entry.tintDark : entry.tintLight)},
        {QStringLiteral("selected"), entry.isSelected},
        {QStringLiteral("accessoryKind"), accessoryName(entry.accessory.kind)},
        {QStringLiteral("accessoryText"), QString::fromStdString(entry.accessory.text)},
        {QStringLiteral("accessoryDimmed"), entry.accessory.isDimmed},
    };
}

QVariantList MainWindowViewModel::sidebarEntries() const {
    QVariantList list;
    for (const auto& entry : state_.sidebarEntries()) {
        list.append(entryMap(entry));
    }
    return list;
}

QVariantList MainWindowViewModel::footerEntries() const {
    QVariantList list;
    for (const auto& entry : state_.sidebarFooterEntries()) {
        list.append(entryMap(entry));
    }
    return list;
}

QString MainWindowViewModel::selectedTab() const {
    return QString::fromStdString(std::string(rawValue(environment_.store().selectedTab())));
}

// Looks the id up in freshly made lists, the sidebar's entries before the footer's, and acts on
// the first match. An id that is no longer there does nothing, and a section label returns without
// a refresh.
void MainWindowViewModel::chooseEntry(const QString& id) {
    auto entries = state_.sidebarEntries();
    for (auto& entry : state_.sidebarFooterEntries()) {
        entries.push_back(entry);
    }
    for (const auto& entry : entries) {
        if (QString::fromStdString(entry.id) != id) {
            continue;
        }
        switch (entry.kind) {
            case Entry::Kind::tab:
                // An entry of kind tab has to carry its tab, and one of kind shortcut its
                // shortcut, as both are read here without a test.
                state_.chooseTab(*entry.tab);
                break;
            case Entry::Kind::shortcut:
                state_.chooseShortcut(*entry.shortcut);
                break;
            case Entry::Kind::memory:
                state_.setShowsRAMTools(true);
                break;
            case Entry::Kind::sectionLabel:
                return;
        }
        // Marks the new tab as known, so the refresh() below does not take the user's own choice
        // for a change made elsewhere and call selectedTabDidChange() for it.
        lastTab_ = environment_.store().selectedTab();
        refresh();
        return;
    }
}

QString MainWindowViewModel::largeFilesSearchQuery() const {
    return QString::fromStdString(state_.largeFilesSearchQuery());
}

void MainWindowViewModel::setLargeFilesSearchQuery(const QString& query) {
    // An unchanged query stops here, so a search field bound both ways does not set off changed()
    // again and again. A new one needs only the header read again, not a whole refresh().
    if (query != largeFilesSearchQuery()) {
        state_.setLargeFilesSearchQuery(query.toStdString());
        // The subtitle counts what the search leaves.
        readPageHeader();
        emit changed();
    }
}

// ---- Detail column ----

QString MainWindowViewModel::scanEndedText() const {
    // Leaves out empty lines, so no stray comma is told: "12 items" and "3 s" give "12 items, 3
    // s", and either alone stands without a separator.
    QStringList lines;
    for (const QString& line : {pageSubtitle_, timingText()}) {
        if (!line.isEmpty()) {
            lines << line;
        }
    }
    return lines.join(QStringLiteral(", "));
}

QString MainWindowViewModel::timingText() const {
    return QString::fromStdString(timeline_->timingText());
}

// Turns the label's content into the enum QML knows; none becomes Hidden.
MainWindowViewModel::TimingContent MainWindowViewModel::timingContent() const {
    switch (timeline_->timingContent()) {
        case ScanTimingLabel::Content::timing:
            return TimingContent::Timing;
        case ScanTimingLabel::Content::complete:
            return TimingContent::Complete;
        case ScanTimingLabel::Content::none:
            break;
    }
    return TimingContent::Hidden;
}

// Settings is the kind that leaves the switch and is returned at the end. A new kind needs a case
// here, or it would show the settings page.
MainWindowViewModel::BodyKind MainWindowViewModel::bodyKind() const {
    using Kind = MainWindowState::TabBody::Kind;
    switch (state_.tabBody().kind) {
        case Kind::overview:
            return BodyKind::Overview;
        case Kind::everythingElse:
            return BodyKind::EverythingElse;
        case Kind::appCaches:
            return BodyKind::AppCaches;
        case Kind::browserCaches:
            return BodyKind::BrowserCaches;
        case Kind::protection:
            return BodyKind::Protection;
        case Kind::devTools:
            return BodyKind::DevTools;
        case Kind::largeFiles:
            return BodyKind::LargeFiles;
        case Kind::uninstaller:
            return BodyKind::Uninstaller;
        case Kind::locked:
            return BodyKind::Locked;
        case Kind::settings:
            break;
    }
    return BodyKind::Settings;
}

double MainWindowViewModel::headerRoom() const {
    return state_.tabBody().headerRoom;
}

bool MainWindowViewModel::offersAppCaches() const {
    return state_.tabBody().offersAppCaches;
}

bool MainWindowViewModel::showsPlaceholder() const {
    return state_.tabBody().placeholder.has_value();
}

QVariantMap MainWindowViewModel::placeholder() const {
    // Keeps one copy of the body, so the test and the value read belong to the same placeholder. A
    // body without one gives an empty map.
    const auto body = state_.tabBody();
    return body.placeholder ? ScanListValues::placeholder(*body.placeholder) : QVariantMap{};
}

QString MainWindowViewModel::surface() const {
    switch (state_.tabSurface()) {
        case MainWindowState::Surface::fileCleanup:
            return QStringLiteral("fileCleanupSurface");
        case MainWindowState::Surface::browserCleanup:
            return QStringLiteral("browserCleanupSurface");
        case MainWindowState::Surface::base:
            break;
    }
    return QStringLiteral("surfaceBase");
}

// lastTab_ is left alone here, unlike in chooseEntry(), so if this moves to another tab, refresh()
// calls selectedTabDidChange() for it.
void MainWindowViewModel::openAppCachesFromPrivacy() {
    state_.openAppCachesFromPrivacy();
    refresh();
}

// ---- Trash card ----

TrashCardValue MainWindowViewModel::trash() const {
    const TrashStore& store = environment_.trashStore();
    const auto sentence = TrashSentence::make(store.access(), store.trashBytes());
    // Stands unless the switch below names another kind, so a Trash still being measured needs no
    // assignment of its own.
    QString kind = QStringLiteral("measuring");
    switch (sentence.kind) {
        case TrashSentence::Kind::empty:
            kind = QStringLiteral("empty");
            break;
        case TrashSentence::Kind::bytes:
            kind = QStringLiteral("bytes");
            break;
        case TrashSentence::Kind::unavailable:
            kind = QStringLiteral("unavailable");
            break;
        case TrashSentence::Kind::measuring:
            break;
    }
    return {.kind = kind,
            .sizeText = QString::fromStdString(sentence.sizeText),
            .text = QString::fromStdString(sentence.text),
            .accessibilityLabel = QString::fromStdString(sentence.accessibilityLabel)};
}

// ---- Sheets and alerts ----

QStringList MainWindowViewModel::sheets() const {
    QStringList list;
    // Whether the RAM tools are open is kept in state_, not in the presentations, so it is handed
    // in with each question.
    for (PresentedSheet sheet : presentations_.sheets(state_.showsRAMTools())) {
        list.append(nameOf(sheetNames(), sheet));
    }
    // A detection moved to the Trash on the Protection tab.
    if (environment_.protection().cleanupReceipt()) {
        // Comes after the presentations' own sheets, so it is the last in the list whenever a
        // receipt is held.
        list.append(protectionReceiptSheet);
    }
    return list;
}

void MainWindowViewModel::dismissSheet(const QString& name) {
    if (name == protectionReceiptSheet) {
        environment_.protection().clearCleanupReceipt();
        return;
    }
    auto sheet = valueOf(sheetNames(), name);
    if (!sheet) {
        return;
    }
    // The flag in state_ has to be cleared as well, because sheets() passes it in again and the
    // sheet would otherwise be listed once more.
    if (*sheet == PresentedSheet::ramTools) {
        state_.setShowsRAMTools(false);
    }
    presentations_.dismissSheet(*sheet);
    refresh();
}

QList<AlertValue> MainWindowViewModel::alerts() const {
    QList<AlertValue> list;
    for (const auto& alert : presentations_.alerts()) {
        AlertValue value{nameOf(alertNames(), alert.kind),
                         QString::fromStdString(alert.title),
                         QString::fromStdString(alert.message),
                         {}};
        // The order is kept, as respondToAlert() gets a button back by its index. A role that is
        // neither cancel nor destructive stays "none".
        for (const auto& button : alert.buttons) {
            AlertButtonValue buttonValue{QString::fromStdString(button.label),
                                         QStringLiteral("none")};
            if (button.role == MainWindowPresentations::AlertButton::Role::cancel) {
                buttonValue.role = QStringLiteral("cancel");
            } else if (button.role == MainWindowPresentations::AlertButton::Role::destructive) {
                buttonValue.role = QStringLiteral("destructive");
            }
            value.buttons.append(std::move(buttonValue));
        }
        list.append(std::move(value));
    }
    return list;
}

// The refresh follows at once, so QML finds the new alert without waiting for a store to change.
void MainWindowViewModel::noteFolderNotShown(const std::string& folder,
                                             std::function<void()> dismissed) {
    presentations_.noteFolderNotShown(folder, std::move(dismissed));
    refresh();
}

void MainWindowViewModel::respondToAlert(const QString& kind, int button) {
    // A negative index is turned away before the cast, since -1 would become the largest size_t. A
    // kind that has no row in alertNames() is ignored.
    if (auto alert = valueOf(alertNames(), kind); alert && button >= 0) {
        presentations_.respond(*alert, static_cast<std::size_t>(button));
        refresh();
    }
}

// ---- Helpers of the views ----

namespace {

// Goes by the object name, so the window in QML has to keep "mainWindow" as its name. The result
// is null while no such window exists.
const QWindow* mainWindow() {
    for (const QWindow* window : QGuiApplication::topLevelWindows()) {
        if (window->objectName() == QStringLiteral("mainWindow")) {
            return window;
        }
    }
    return nullptr;
}

}  // namespace

bool MainWindowViewModel::closeBecomesQuit() const {
    // A close that would quit the app, while a clean runs, becomes a quit
    // request instead, which asks first.
    const QWindow* window = mainWindow();
    // With no main window found, the close does not count as quitting the app.
    const bool wouldQuit = window != nullptr && WindowCloseQuitter::closeWouldQuit(
                                                    WindowCloseQuitterHost::describe(window));
    // Only asks and changes nothing. The guard weighs both facts, and any decision other than
    // terminateInstead is returned as false.
    return CleaningQuitGuard::windowCloseDecision(CleaningQuitGuard::isCleaningActive(),
                                                  wouldQuit) ==
           CleaningQuitGuard::WindowCloseDecision::terminateInstead;
}

void MainWindowViewModel::windowWillClose() const {
    // Must be called while the window still exists, as its description is taken from the live
    // window; with none found, nothing is told.
    if (const QWindow* window = mainWindow()) {
        WindowCloseQuitter::windowWillClose(WindowCloseQuitterHost::describe(window));
    }
}

}  // namespace vorlo
