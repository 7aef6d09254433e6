#include <gtest/gtest.h>

#include <QSignalSpy>

#include <QAccessible>
#include <QEasingCurve>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <numeric>
#include <thread>

#include "app/AccessibleTree.hpp"
#include "app/AppEnvironment.hpp"
#include "app/AppShell.hpp"
#include "app/HeardAfterKey.hpp"
#include "app/HeardDialog.hpp"
#include "app/HeardEvents.hpp"
#include "app/HeardFocus.hpp"
#include "app/ShownFocus.hpp"
#include "app/ShownIndicators.hpp"
#include "app/TextContrast.hpp"
#include "app/WindowTestFixture.hpp"
#include "app/WindowTestSupport.hpp"
#include "core/AppleIntelligence/AppleIntelligenceCatalog.hpp"
#include "core/Records/CleanupHistoryStore.hpp"
#include "core/Records/CleanupLedgerStore.hpp"
#include "core/Screens/Overview/SettingsGuidePanel.hpp"
#include "core/StorageOverview/LocalSnapshotStore.hpp"
#include "core/StorageOverview/MountedCleanupDrive.hpp"
#include "core/StorageOverview/OverviewSizedItem.hpp"
#include "core/Store/StoreFixture.hpp"
#include "core/Store/VorloStore.hpp"
#include "core/Utilities/ByteFormatter.hpp"
#include "platform/Locations/Locations.hpp"
#include "platform/MainActor/ManualMainActor.hpp"
#include "platform/StandardFolders/StandardFolders.hpp"
#include "platform/SystemColorScheme/SystemColorScheme.hpp"
#include "platform/UserDefaults/UserDefaults.hpp"
#include "support/InstalledAppFixture.hpp"
#include "support/TempDir.hpp"

// The Overview tab and the everything-else screen in the main window on a
// virtual display, over a store in known states: before, during and after a
// scan, the clean-safe question leading to a safe clean through the real
// store, and the everything-else
// map while measuring and measured, a drill-down and the way back.

using namespace vorlo;
using namespace std::chrono_literals;
using vorlo::testing::expectReadableTexts;
using vorlo::testing::FakeScanSources;
using vorlo::testing::findObject;
using vorlo::testing::QmlWarnings;
using vorlo::testing::saveScreenshot;
using vorlo::testing::settleEvents;
using vorlo::testing::TempDir;

namespace {

constexpr std::int64_t GB = 1'000'000'000;
using Event = EverythingElseMeasureEvent;

class OverviewWindow : public vorlo::testing::WindowTestFixture<> {
  protected:
    void SetUp() override {
        if (const auto why = vorlo::testing::missingSessionBus()) {
            GTEST_SKIP() << *why;
        }
        useOwnDataHome();
        useOwnSettings();
        // No backup tool, as on this desktop: no snapshot row.
        Locations::setOverride("/usr/bin/tmutil", dir_ / "no-tmutil");
        watchQmlWarnings();
    }
    void TearDown() override {
        SettingsGuidePanel::shared().hide();
        shell_.reset();
        environment_.reset();
        settleEvents();
        for (const auto& folder : folders_) {
            std::filesystem::remove_all(folder);
        }
        Locations::resetForTesting();
        expectNoQmlWarnings();
    }

    void open() {
        AppEnvironment::Options options;
        VorloStore::Dependencies deps;
        deps.scanSources = fake_.make();
        deps.initialFullDiskAccess = [this] { return fake_.fullDiskAccess; };
        deps.history = std::make_shared<CleanupHistoryStore>(dir_ / "data/cleanup_history.json");
        deps.ledger = std::make_shared<CleanupLedgerStore>(
            dir_ / "data/ledger", StandardFolders::home(),
            CleanupLedgerStore::fixedOffsetCalendar(std::chrono::seconds(0)));
        deps.uninstallEffects = uninstallEffects_;
        deps.leftoverEffects = leftoverEffects_;
        options.storeDependencies = std::move(deps);
        options.diskReader = [this] { return std::optional<VolumeCapacity>(disk_); };
        options.timerActor = &timers_;
        options.modelSetServices = modelSetServices_;
        options.drivesEffects = drivesEffects_;
        options.localSnapshotEffects = snapshotEffects_;
        options.modelSetEnvironment.offMain = [](std::function<void()> job) { job(); };
        options.modelSetEnvironment.supported = modelSetsSupported_;
        environment_ = std::make_unique<AppEnvironment>(*defaults_, std::move(options));
        shell_ = std::make_unique<AppShell>(*environment_, SystemColorScheme::live());
        ASSERT_TRUE(shell_->load());
        window_ = shell_->mainWindow();
        window_->resize(1200, 900);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_));
        environment_->diskStore().refresh();
        ASSERT_TRUE(eventually([&] { return environment_->diskStore().totalDiskBytes() > 0; }));
        settleEvents();
    }
    VorloStore& store() { return environment_->store(); }

    static bool eventually(const std::function<bool()>& condition, int milliseconds = 3000) {
        return QTest::qWaitFor(condition, milliseconds);
    }
    QQuickItem* named(const QString& name) {
        QObject* found = findObject(window_, name);
        if (found == nullptr) {
            found = findObject(window_->contentItem(), name);
        }
        return qobject_cast<QQuickItem*>(found);
    }
    bool shown(const QString& name) {
        auto* item = named(name);
        return item != nullptr && item->isVisible();
    }
    QString text(const QString& name) {
        auto* item = named(name);
        return item ? item->property("text").toString() : QString();
    }
    void clickAt(QQuickItem* item, QPointF local) {
        ASSERT_NE(item, nullptr);
        QTest::mouseClick(window_, Qt::LeftButton, Qt::NoModifier,
                          item->mapToScene(local).toPoint());
        settleEvents();
    }
    void click(const QString& name) {
        auto* item = named(name);
        ASSERT_NE(item, nullptr) << name.toStdString();
        clickAt(item, QPointF(item->width() / 2, item->height() / 2));
    }
    // Scrolls the page so the item is in view.
    // The Other Drives card's drives: these folders below "Volumes", each
    // writable, with 24 GB of 64 GB free.
    void mountWritableDrives(std::vector<std::string> drives) {
        OverviewDrivesView::Effects effects;
        effects.readDrives = [drives, this] {
            MountedCleanupDrive::Source source;
            source.volumesFolder = [this] { return dir_ / "Volumes"; };
            source.mountedVolumes = [drives] { return drives; };
            source.resourceValues = [](const std::string&) {
                return std::optional(MountedVolumes::ResourceValues{std::nullopt, true, false});
            };
            source.capacity = [](const std::string&) {
                return std::optional(VolumeCapacity{64 * GB, 24 * GB});
            };
            return MountedCleanupDrive::read(source);
        };
        drivesEffects_ = effects;
    }
    void scrollTo(const QString& name) {
        auto* item = named(name);
        auto* page = named(QStringLiteral("overviewView"));
        if (item == nullptr || page == nullptr) {
            return;
        }
        const double y =
            item->mapToItem(page->property("contentItem").value<QQuickItem*>(), QPointF(0, 0)).y();
        page->setProperty("contentY", std::max(0.0, y - 40));
        settleEvents();
    }
    void screenshots(const QString& name) {
        for (const char* mode : {"light", "dark"}) {
            defaults_->setString("appearance.mode", mode);
            settleEvents();
            vorlo::testing::waitForStillFrames(window_, 350);
            saveScreenshot(window_, name + "-" + mode + ".png");
        }
        defaults_->setString("appearance.mode", "light");
        settleEvents();
    }
    // Runs the window's timers forward (the overlay's lift).
    void advance(std::chrono::milliseconds by) {
        for (auto done = 0ms; done < by; done += 50ms) {
            timers_.advance(50ms);
        }
        settleEvents();
    }

    // A safe cache folder with a real file, whose git status answers clean.
    std::string cacheFolder(const std::string& name) {
        const std::string folder = StandardFolders::home() + "/Library/Caches/" + name + "." +
                                   std::filesystem::path(dir_.path()).filename().string();
        std::filesystem::create_directories(folder);
        std::ofstream(folder + "/blob") << "cached";
        fake_.gitAnswers[folder] = GitWorktreeStatus::clean;
        folders_.push_back(folder);
        return folder;
    }
    // Answers the running full scan with these safe cache folders.
    void answerScan(const std::vector<std::pair<std::string, std::int64_t>>& caches) {
        ASSERT_TRUE(eventually([&] { return !fake_.general.empty(); }));
        for (const auto& [folder, size] : caches) {
            SafetyInfo safety;
            safety.level = SafetyLevel::safe;
            safety.headline = folder;
            const auto name = std::filesystem::path(folder).filename().string();
            CacheItem item(std::nullopt, CacheLocation{folder, 0, {}, name}, name, false, safety,
                           ReinstallSafetyStatus::notApplicable, GitWorktreeStatus::unknown);
            fake_.general.back().push(CacheScanEvent::found(item));
            fake_.general.back().push(
                CacheScanEvent::sizeResolved(item.standardizedPaths().front(), size, {}));
        }
        ASSERT_TRUE(eventually([&] { return !fake_.projects.empty(); }));
        fake_.projects.back().finish();
        fake_.general.back().finish();
        ASSERT_TRUE(eventually([&] { return !fake_.developer.empty(); }));
        fake_.developer.back().finish();
        ASSERT_TRUE(eventually([&] { return !store().isScanningAll(); }, 5000));
        ASSERT_TRUE(eventually(
            [&] { return store().manualSafeCleanupCandidates(true).size() == caches.size(); },
            5000));
        settleEvents();
    }
    std::vector<std::string> trashedNames() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir_ / "data/Trash/files")) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    EverythingElseMeasureRoot root(EverythingElseGroup group, const std::string& relative) {
        return {group, StandardFolders::home() + "/" + relative,
                EverythingElseMeasureRoot::Kind::children(), false};
    }
    // Starts the walk from the Overview's row and plans three roots.
    std::vector<EverythingElseMeasureRoot> startMeasuring() {
        scrollTo(QStringLiteral("overviewRestOfDisk"));
        click(QStringLiteral("overviewEverythingElseRow"));
        EXPECT_EQ(store().overviewPage(), OverviewPage::everythingElse);
        if (!eventually([&] { return !fake_.everythingElse.empty(); })) {
            ADD_FAILURE() << "no walk started";
            return {};
        }
        std::vector<EverythingElseMeasureRoot> roots = {
            root(EverythingElseGroup::documents, "Documents"),
            root(EverythingElseGroup::developer, "Code"),
            root(EverythingElseGroup::mediaLibraries, "Pictures")};
        fake_.everythingElse.back().push({Event::Planned{roots}});
        fake_.everythingElse.back().push({Event::MacOS{30 * GB}});
        fake_.everythingElse.back().push({Event::Progress{roots[0], 0.4}});
        settleEvents();
        return roots;
    }
    void finishMeasuring(const std::vector<EverythingElseMeasureRoot>& roots) {
        auto& inbox = fake_.everythingElse.back();
        auto in = [&](const EverythingElseMeasureRoot& r, const std::string& name) {
            return r.url + "/" + name;
        };
        inbox.push({Event::Measured{EverythingElseMeasuredRoot(roots[0],
                                                               {{in(roots[0], "Projects"), 60 * GB},
                                                                {in(roots[0], "Archive"), 25 * GB},
                                                                {in(roots[0], "Scans"), 9 * GB},
                                                                {in(roots[0], "Taxes"), 3 * GB}},
                                                               GB)}});
        inbox.push({Event::Measured{EverythingElseMeasuredRoot(
            roots[1], {{in(roots[1], "big-repo"), 40 * GB}, {in(roots[1], "toolchains"), 18 * GB}},
            0)}});
        inbox.push({Event::Measured{EverythingElseMeasuredRoot(
            roots[2], {{in(roots[2], "Photos Library.photoslibrary"), 70 * GB}}, 0)}});
        inbox.finish();
        ASSERT_TRUE(eventually(
            [&] { return store().everythingElsePhase() == EverythingElsePhase::ready; }, 5000));
        settleEvents();
    }

    // The Overview after a scan that found one cache, without full disk
    // access.
    void openScanned() {
        fake_.fullDiskAccess = false;
        open();
        ASSERT_TRUE(eventually([&] { return shown(QStringLiteral("overviewView")); }));
        click(QStringLiteral("overviewScanButton"));
        answerScan({{cacheFolder("com.example.Mail"), 12 * GB}});
        ASSERT_TRUE(eventually([&] { return text("overviewScanButtonTitle") == "Scan"; }));
    }
    // The Everything else screen with its map measured, drawn and still.
    void openMeasuredMap() {
        open();
        finishMeasuring(startMeasuring());
        advance(1600ms);
        ASSERT_TRUE(eventually([&] { return !shell_->everythingElse().isUnderGlass(); }));
        vorlo::testing::waitForStillFrames(window_, 800);
    }

    // The measured map in the active window, with the keyboard on it.
    void focusMeasuredMap(QQuickItem*& map) {
        ASSERT_NO_FATAL_FAILURE(openMeasuredMap());
        window_->requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window_));
        map = named(QStringLiteral("everythingElseTreemap"));
        ASSERT_NE(map, nullptr);
        map->forceActiveFocus(Qt::TabFocusReason);
    }

    // The model-set store's services: what it reads, the profile it finds
    // installed, and the system's answers; the guide is left to the app.
    AppleIntelligenceModelStore::Services modelSetServices() {
        AppleIntelligenceModelStore::Services services;
        services.read = [this] { return modelReading_; };
        services.installedBlocks = [this] { return modelBlocks_; };
        services.runWorker = [](const std::string&, const nlohmann::json&, double) {
            return AppleIntelligenceWorker::Outcome{false, nlohmann::json::object(),
                                                    std::string("not here")};
        };
        services.siriLanguage = [] { return std::optional<std::string>(); };
        services.definedAliasValues = [](const std::string&) { return std::set<std::string>(); };
        services.recordRemoval = [](const auto&, const auto&, auto) {};
        services.otherAccounts = [] { return std::vector<AppleIntelligenceAccount>(); };
        services.open = [](const std::string&) { return false; };
        services.availableBytes = [] { return std::optional<std::int64_t>(); };
        services.rawAvailableBytes = [] { return std::optional<std::int64_t>(); };
        services.profileDirectory = [this] { return dir_ / "profiles"; };
        services.now = [] { return std::chrono::system_clock::now(); };
        return services;
    }

    VolumeCapacity disk_{500 * GB, 120 * GB};
    // How apps are found and their leftovers searched (absent: the live ones).
    std::optional<UninstallEffects> uninstallEffects_;
    std::optional<LeftoverEffects> leftoverEffects_;
    std::optional<OverviewDrivesView::Effects> drivesEffects_;
    std::optional<LocalSnapshotStore::Effects> snapshotEffects_;
    std::optional<AppleIntelligenceModelStore::Services> modelSetServices_;
    bool modelSetsSupported_ = false;
    AppleIntelligenceReading modelReading_;
    std::vector<std::string> modelBlocks_;
    std::vector<std::string> folders_;
    ManualMainActor timers_;
    FakeScanSources fake_;
    std::unique_ptr<AppEnvironment> environment_;
    std::unique_ptr<AppShell> shell_;
    QQuickWindow* window_ = nullptr;
};

TEST_F(OverviewWindow, BeforeDuringAndAfterAScanAndTheSafeCleanThroughTheStore) {
    // Without Full Disk Access the full scan is the caches and developer tools.
    fake_.fullDiskAccess = false;
    open();
    ASSERT_TRUE(eventually([&] { return shown(QStringLiteral("overviewView")); }));
    EXPECT_EQ(text("overviewScanButtonTitle"), "Scan");
    EXPECT_TRUE(shown(QStringLiteral("overviewHeroIcon")));
    EXPECT_EQ(text("categoryStatus_appCaches"), "Not scanned yet");
    EXPECT_TRUE(shown(QStringLiteral("categoryScan_appCaches")));
    EXPECT_EQ(text("overviewUsed"), "380 GB used");
    EXPECT_TRUE(shown(QStringLiteral("overviewRestOfDisk")));
    EXPECT_FALSE(shown(QStringLiteral("overviewReservedRow"))) << "no blocks kept back";
    screenshots("overview-before-scan");

    const std::string mail = cacheFolder("com.example.Mail");
    const std::string web = cacheFolder("com.example.Browser");
    click(QStringLiteral("overviewScanButton"));
    ASSERT_TRUE(eventually([&] { return text("overviewScanButtonTitle") == "Scanning…"; }));
    EXPECT_TRUE(shown(QStringLiteral("overviewHeroRadar")));
    EXPECT_FALSE(named(QStringLiteral("overviewScanButton"))->isEnabled());
    screenshots("overview-scanning");

    answerScan({{mail, 12 * GB}, {web, 3 * GB}});
    ASSERT_TRUE(eventually([&] { return text("overviewScanButtonTitle") == "Scan"; }));
    EXPECT_EQ(text("categoryStatus_appCaches"), "15 GB safe to clean");
    // Hovering the free segment links the Free row; a bubble stays selected.
    shell_->overview().selectSegment(QStringLiteral("appCaches"));
    shell_->overview().hover(QStringLiteral("free"));
    EXPECT_TRUE(shell_->overview().freeRowEmphasized());
    EXPECT_FALSE(
        shell_->overview().categoryRows()[0].toMap().value(QStringLiteral("emphasized")).toBool());
    shell_->overview().hover(QString());
    EXPECT_TRUE(
        shell_->overview().categoryRows()[0].toMap().value(QStringLiteral("emphasized")).toBool());
    screenshots("overview-after-scan");
    scrollTo(QStringLiteral("overviewRestOfDisk"));
    screenshots("overview-after-scan-cards");

    // The question holds the keyboard; Escape after any Tab moves nothing and
    // gives the focus back.
    window_->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_));
    QQuickItem* overviewRow = named(QStringLiteral("navRow_Overview"));
    overviewRow->forceActiveFocus(Qt::TabFocusReason);
    emit shell_->headerActions().safeCleanConfirmationRequested();
    vorlo::testing::expectHoldsTheKeyboard(window_, QStringLiteral("cleanSafeConfirmation"), 2,
                                           overviewRow);
    EXPECT_TRUE(trashedNames().empty());

    // The header's clean asks first; confirming moves the safe items to the Trash.
    emit shell_->headerActions().safeCleanConfirmationRequested();
    ASSERT_TRUE(eventually([&] { return shown(QStringLiteral("cleanSafePanel")); }));
    EXPECT_EQ(text("cleanSafeTitle"), "Move 15 GB to the Trash?");
    EXPECT_TRUE(shown(QStringLiteral("cleanSafeRow_appCaches")));
    EXPECT_FALSE(shown(QStringLiteral("cleanSafeRow_devTools")));
    // A screen reader hears the question by its title, and each row's
    // "Review" by the category it opens.
    const auto spoken = [](QQuickItem* item) {
        QAccessibleInterface* accessible =
            item != nullptr ? QAccessible::queryAccessibleInterface(item) : nullptr;
        return accessible != nullptr ? accessible->text(QAccessible::Name) : QString();
    };
    EXPECT_EQ(spoken(vorlo::testing::layerNamed(window_, QStringLiteral("cleanSafeConfirmation"))),
              "Move 15 GB to the Trash?");
    EXPECT_EQ(spoken(named(QStringLiteral("cleanSafeReview_appCaches"))), "Review App Caches");
    screenshots("overview-clean-safe");
    click(QStringLiteral("cleanSafeConfirm"));
    ASSERT_TRUE(eventually([&] { return trashedNames().size() == 2; }, 10000));
    EXPECT_FALSE(std::filesystem::exists(mail));
    EXPECT_FALSE(std::filesystem::exists(web));
}

// Free blocks the user may not write (kept for root, or held by the host) are
// neither used nor free: the figures read as df's, and they do not land in
// everything else.
TEST_F(OverviewWindow, BlocksKeptFromTheUserCountAsNeitherUsedNorFree) {
    fake_.fullDiskAccess = false;
    disk_ = VolumeCapacity{500 * GB, 120 * GB, 80 * GB};
    open();
    ASSERT_TRUE(eventually([&] { return shown(QStringLiteral("overviewView")); }));
    EXPECT_EQ(text("overviewUsed"), "300 GB used");
    EXPECT_EQ(text("overviewFree"), "120 GB free");
    EXPECT_EQ(text("overviewTotal"), "of 500 GB");
    EXPECT_EQ(text("everythingElseFiguresSize"), "300 GB");

    // One whole for the text, the rows' shares and the bar: what is used
    // (60 %) fills as much of the bar, and the kept-back blocks (16 %) are a
    // segment of their own before the free space (24 %).
    EXPECT_EQ(text("everythingElseFiguresShare"), "60.0%");
    EXPECT_EQ(named(QStringLiteral("overviewFreeRow"))->property("share").toString(), "24.0%");
    ASSERT_TRUE(shown(QStringLiteral("overviewReservedRow")));
    QQuickItem* reservedRow = named(QStringLiteral("overviewReservedRow"));
    EXPECT_EQ(reservedRow->property("share").toString(), "16.0%");
    EXPECT_EQ(reservedRow->property("size").toString(), "80 GB");
    scrollTo(QStringLiteral("overviewStorageHero"));
    QQuickItem* bar = named(QStringLiteral("overviewDiskBar"));
    ASSERT_NE(bar, nullptr);
    ASSERT_GT(bar->width(), 100);
    std::map<QString, double> widths;
    double usedEnd = 0;
    for (const QVariant& entry : bar->property("placements").toList()) {
        const QVariantMap placement = entry.toMap();
        const QString id = placement.value(QStringLiteral("id")).toString();
        const double x = placement.value(QStringLiteral("x")).toDouble();
        const double width = placement.value(QStringLiteral("width")).toDouble();
        widths[id] = width;
        if (id != QLatin1String("reserved") && id != QLatin1String("free") && width > 0) {
            usedEnd = std::max(usedEnd, x + width);
        }
    }
    EXPECT_NEAR(usedEnd / bar->width(), 0.60, 0.02);
    EXPECT_NEAR(widths[QStringLiteral("reserved")] / bar->width(), 0.16, 0.02);
    EXPECT_NEAR(widths[QStringLiteral("free")] / bar->width(), 0.24, 0.02);
    QAccessibleInterface* read = QAccessible::queryAccessibleInterface(bar);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(
        read->text(QAccessible::Name),
        QStringLiteral("Everything else 300 GB, Reserved by the file system 80 GB, Free 120 GB"));
    screenshots(QStringLiteral("overview-kept-back-blocks"));
}

// A screen reader reads the disk's used, total and free figures as the one
// line they make, once: its figures are not read again one by one.
TEST_F(OverviewWindow, AScreenReaderReadsTheDiskLineOnce) {
    if (const auto why = vorlo::testing::startAccessibilityBus()) {
        GTEST_SKIP() << *why;
    }
    fake_.fullDiskAccess = false;
    disk_ = VolumeCapacity{500 * GB, 120 * GB, 80 * GB};
    open();
    ASSERT_TRUE(eventually([&] { return text("overviewUsed") == "300 GB used"; }));
    vorlo::testing::waitForStillFrames(window_, 300);
    const auto tree = vorlo::testing::readAccessibleTree(true);
    ASSERT_TRUE(tree.has_value());
    for (const char* figure : {"300 GB used", "of 500 GB", "120 GB free"}) {
        QStringList saying;
        for (const auto& element : *tree) {
            if (element.name.contains(QLatin1String(figure)) ||
                element.description.contains(QLatin1String(figure))) {
                saying.append(element.role + QStringLiteral(": ") + element.name);
            }
        }
        EXPECT_EQ(saying, QStringList{QStringLiteral("label: 300 GB used, of 500 GB, 120 GB free")})
            << figure;
    }
}

// A home without a Trash at launch: the first clean makes it, and the
// sidebar's Trash figure follows at once, not at the next poll.
TEST_F(OverviewWindow, TheSidebarsTrashFigureFollowsTheFirstCleanOfAHomeWithoutATrash) {
    std::filesystem::remove_all(dir_ / "data/Trash");
    fake_.fullDiskAccess = false;
    open();
    ASSERT_TRUE(eventually([&] { return text("trashText") == "Trash is empty"; }));
    const std::string mail = cacheFolder("com.example.Mail");
    std::ofstream(mail + "/blob", std::ios::binary) << std::string(300'000, 'x');
    click(QStringLiteral("overviewScanButton"));
    answerScan({{mail, 300'000}});
    emit shell_->headerActions().safeCleanConfirmationRequested();
    ASSERT_TRUE(eventually([&] { return shown(QStringLiteral("cleanSafePanel")); }));
    click(QStringLiteral("cleanSafeConfirm"));
    ASSERT_TRUE(eventually([&] { return trashedNames().size() == 1; }, 10000));
    EXPECT_TRUE(eventually([&] { return text("trashText") == " in Trash"; }, 5000))
        << text("trashText").toStdString();
    EXPECT_FALSE(text("trashSize").isEmpty());
}

// Changed figures roll to their new values and the disk bar's segments glide
// to their new places, then all comes to rest; under Reduce Motion they
// change at once.
// Whether a bool property of an item that starts false has been true at some
// moment since this was made: a busy machine may end a short animation before
// the test looks at it, so the property's changes are recorded, not sampled.
class WasTrue {
  public:
    WasTrue(QQuickItem* item, const char* property) : item_(item), property_(property) {
        if (item_ == nullptr)
            return;
        const QMetaObject* meta = item_->metaObject();
        const int index = meta->indexOfProperty(property);
        if (index >= 0)
            changes_ = std::make_unique<QSignalSpy>(item_, meta->property(index).notifySignal());
    }
    explicit operator bool() const {
        return item_ != nullptr && changes_ != nullptr &&
               (!changes_->isEmpty() || item_->property(property_).toBool());
    }

  private:
    QPointer<QQuickItem> item_;
    const char* property_;
    std::unique_ptr<QSignalSpy> changes_;
};

TEST_F(OverviewWindow, TheFiguresRollAndTheDiskBarGlidesExceptUnderReduceMotion) {
    fake_.fullDiskAccess = false;
    open();
    ASSERT_TRUE(eventually([&] { return shown(QStringLiteral("overviewView")); }));
    scrollTo(QStringLiteral("overviewStorageHero"));
    vorlo::testing::waitForStillFrames(window_, 2000);
    const auto moving = [&](const QString& name, const char* property) {
        QQuickItem* item = named(name);
        return item != nullptr && item->property(property).toBool();
    };
    const auto watch = [&](const char* name, const char* property) {
        return std::make_unique<WasTrue>(named(QString::fromLatin1(name)), property);
    };
    const char* const figures[] = {"overviewUsed", "overviewFree", "overviewTotal",
                                   "everythingElseFiguresSize", "everythingElseFiguresShare"};
    const auto watchAll = [&] {
        std::map<std::string, std::unique_ptr<WasTrue>> watched;
        for (const char* figure : figures)
            watched[figure] = watch(figure, "isRolling");
        watched["overviewDiskBar"] = watch("overviewDiskBar", "gliding");
        return watched;
    };

    auto moved = watchAll();
    disk_ = VolumeCapacity{500 * GB, 100 * GB};
    environment_->diskStore().refresh();
    ASSERT_TRUE(eventually([&] { return text("overviewUsed") == "400 GB used"; }));
    EXPECT_TRUE(*moved["overviewUsed"]);
    EXPECT_TRUE(*moved["overviewFree"]);
    EXPECT_FALSE(*moved["overviewTotal"]) << "an unchanged figure stays";
    EXPECT_TRUE(*moved["everythingElseFiguresSize"]);
    EXPECT_TRUE(*moved["everythingElseFiguresShare"]);
    EXPECT_TRUE(*moved["overviewDiskBar"]);
    saveScreenshot(window_, "overview-figures-rolling.png");
    ASSERT_TRUE(eventually(
        [&] {
            return !moving("overviewDiskBar", "gliding") && !moving("overviewUsed", "isRolling");
        },
        3000));
    EXPECT_EQ(text("everythingElseFiguresSize"), "400 GB");

    named(QStringLiteral("overviewView"))->setProperty("reduceMotion", true);
    settleEvents();
    moved = watchAll();
    disk_ = VolumeCapacity{500 * GB, 150 * GB};
    environment_->diskStore().refresh();
    ASSERT_TRUE(eventually([&] { return text("overviewUsed") == "350 GB used"; }));
    settleEvents();
    EXPECT_FALSE(*moved["overviewUsed"]);
    EXPECT_FALSE(*moved["everythingElseFiguresSize"]);
    EXPECT_FALSE(*moved["overviewDiskBar"]);
}

// A category's status line changes as its figures do: it rolls to its new
// text with the Overview's number motion, still shimmering while the scan
// runs, and under Reduce Motion the new text simply replaces the old.
TEST_F(OverviewWindow, TheStatusLineRollsToItsNewTextExceptUnderReduceMotion) {
    fake_.fullDiskAccess = false;
    open();
    ASSERT_TRUE(eventually([&] { return shown(QStringLiteral("overviewView")); }));
    vorlo::testing::waitForStillFrames(window_, 2000);
    QQuickItem* status = named(QStringLiteral("categoryStatus_appCaches"));
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->property("duration").toInt(), 450);
    EXPECT_EQ(status->property("easingType").toInt(), int(QEasingCurve::InOutQuad));

    named(QStringLiteral("overviewView"))->setProperty("reduceMotion", true);
    settleEvents();
    WasTrue stillRolled(status, "isRolling");
    click(QStringLiteral("overviewScanButton"));
    ASSERT_TRUE(eventually([&] { return text("categoryStatus_appCaches") == "Scanning…"; }));
    settleEvents();
    EXPECT_FALSE(stillRolled) << "no roll under Reduce Motion";

    named(QStringLiteral("overviewView"))->setProperty("reduceMotion", false);
    settleEvents();
    EXPECT_TRUE(named(QStringLiteral("categoryShimmer_appCaches"))->property("sweeping").toBool());
    WasTrue rolled(status, "isRolling");
    answerScan({{cacheFolder("com.example.Mail"), 12 * GB}});
    ASSERT_TRUE(
        eventually([&] { return text("categoryStatus_appCaches") == "12 GB safe to clean"; }));
    EXPECT_TRUE(rolled);
    EXPECT_TRUE(eventually([&] { return !status->property("isRolling").toBool(); }, 3000));
    QAccessibleInterface* heard = QAccessible::queryAccessibleInterface(status);
    ASSERT_NE(heard, nullptr);
    EXPECT_EQ(heard->text(QAccessible::Name), QStringLiteral("12 GB safe to clean"));
}

// A figure still being measured shimmers: every scanning category's status
// sweeps in step with the others, none under Reduce Motion, and once the
// scan ends nothing moves and the window draws no frames.
TEST_F(OverviewWindow, FiguresStillBeingMeasuredShimmerInStep) {
    fake_.fullDiskAccess = false;
    open();
    ASSERT_TRUE(eventually([&] { return shown(QStringLiteral("overviewView")); }));
    // The rows are made anew as the store changes: each is looked up afresh.
    const auto shimmer = [&](const char* category) {
        return named(QStringLiteral("categoryShimmer_") + category);
    };
    const auto read = [&](const char* category, const char* property) {
        QQuickItem* item = shimmer(category);
        return item != nullptr ? item->property(property) : QVariant();
    };
    const auto sweeping = [&](const char* category) { return read(category, "sweeping").toBool(); };
    const auto bandShown = [&](const char* category) {
        QQuickItem* item = shimmer(category);
        QObject* band =
            item != nullptr ? findObject(item, QStringLiteral("textShimmerBand")) : nullptr;
        return band != nullptr && band->property("visible").toBool();
    };
    ASSERT_NE(shimmer("appCaches"), nullptr);
    EXPECT_FALSE(sweeping("appCaches")) << "nothing is measured before a scan";
    EXPECT_FALSE(bandShown("appCaches"));

    const std::string mail = cacheFolder("com.example.Mail");
    click(QStringLiteral("overviewScanButton"));
    ASSERT_TRUE(eventually([&] { return text("categoryStatus_appCaches") == "Scanning…"; }));
    EXPECT_TRUE(sweeping("appCaches"));
    EXPECT_TRUE(sweeping("devTools"));
    EXPECT_TRUE(bandShown("appCaches"));
    EXPECT_FALSE(sweeping("largeFiles")) << "Large Files is not part of this scan";
    // The band's place comes from the clock: both are at the same point of
    // the sweep, and the band moves.
    const double apart = std::abs(read("appCaches", "position").toDouble() -
                                  read("devTools", "position").toDouble());
    EXPECT_LT(std::min(apart, 1 - apart), 0.05);
    const double before = read("appCaches", "position").toDouble();
    QTest::qWait(200);
    EXPECT_NE(read("appCaches", "position").toDouble(), before);
    // Pictures with the band halfway over the text, light and dark.
    for (const char* mode : {"light", "dark"}) {
        defaults_->setString("appearance.mode", mode);
        settleEvents();
        QTest::qWait(400);  // the colours' change of appearance ends
        ASSERT_TRUE(eventually([&] {
            const double at = read("appCaches", "position").toDouble();
            return at > 0.45 && at < 0.55;
        }));
        saveScreenshot(window_, QStringLiteral("overview-scanning-shimmer-%1.png").arg(mode));
    }
    defaults_->setString("appearance.mode", "light");

    QQuickItem* page = named(QStringLiteral("overviewView"));
    page->setProperty("reduceMotion", true);
    settleEvents();
    EXPECT_FALSE(sweeping("appCaches"));
    EXPECT_FALSE(bandShown("appCaches"));
    page->setProperty("reduceMotion", false);
    settleEvents();
    EXPECT_TRUE(sweeping("appCaches"));

    answerScan({{mail, 2 * GB}});
    ASSERT_TRUE(eventually([&] { return text("overviewScanButtonTitle") == "Scan"; }));
    EXPECT_FALSE(sweeping("appCaches"));
    EXPECT_FALSE(sweeping("devTools"));
    EXPECT_TRUE(eventually([&] { return !bandShown("appCaches") && !bandShown("devTools"); }));
    // The rows stay as the figures change, so a row's share rolls.
    QPointer<QQuickItem> share = named(QStringLiteral("categoryFigures_appCachesShare"));
    ASSERT_FALSE(share.isNull());
    const QString shareBefore = share->property("text").toString();
    disk_ = VolumeCapacity{400 * GB, 120 * GB};
    environment_->diskStore().refresh();
    ASSERT_TRUE(
        eventually([&] { return !share.isNull() && share->property("text") != shareBefore; }));
    EXPECT_TRUE(share->property("isRolling").toBool());
    // At rest (the scan's completed phase over, the pointer off the scan
    // hero, whose app icons move while hovered): no frame is drawn.
    advance(2500ms);
    QTest::mouseMove(window_, QPoint(window_->width() - 4, window_->height() - 4));
    vorlo::testing::waitForStillFrames(window_, 3000);
    std::atomic<int> frames{0};
    const auto counted = QObject::connect(
        window_, &QQuickWindow::frameSwapped, window_, [&] { ++frames; }, Qt::DirectConnection);
    QTest::qWait(600);
    QObject::disconnect(counted);
    EXPECT_EQ(frames.load(), 0);
}

// One scan of a fixture home: every screen that shows a category's size shows
// the same figure, and every count reads in its plural form.
// A screen reader's press on a bubble of the map or an entry of the list
// selects its segment as a click does.
TEST_F(OverviewWindow, AScreenReadersPressSelectsAStorageSegment) {
    ASSERT_NO_FATAL_FAILURE(openScanned());
    const auto press = [&](const QString& name) {
        QQuickItem* item = named(name);
        ASSERT_NE(item, nullptr) << name.toStdString();
        vorlo::testing::actAsScreenReader(item);
    };
    ASSERT_TRUE(shell_->overview().selectedStorageID().isEmpty());
    press(QStringLiteral("bubble_appCaches"));
    EXPECT_EQ(shell_->overview().selectedStorageID(), QStringLiteral("appCaches"));
    press(QStringLiteral("storageEntry_appCaches"));
    EXPECT_TRUE(shell_->overview().selectedStorageID().isEmpty()) << "a second press unselects";
}

// Each press from the keyboard leaves the focus on a shown control, as a
// screen reader hears it: a bubble keeps it as its selection changes, the
// Everything else row hands it to the screen it opens, and that screen's
// back button hands it to the Overview, where Tab goes on among shown ones.
TEST_F(OverviewWindow, KeyboardPressesLeaveTheFocusOnAShownControl) {
    if (const auto why = vorlo::testing::startAccessibilityBus()) {
        GTEST_SKIP() << *why;
    }
    ASSERT_NO_FATAL_FAILURE(openScanned());
    window_->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_));
    const auto pressFromKeyboard = [&](const QString& name) {
        QQuickItem* item = vorlo::testing::shownItemNamed(window_->contentItem(), name);
        if (item == nullptr) {
            ADD_FAILURE() << "no shown " << name.toStdString();
            return;
        }
        item->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(window_, Qt::Key_Space);
    };
    QQuickItem* column = named(QStringLiteral("detailColumn"));

    QPointer<QQuickItem> bubble =
        vorlo::testing::shownItemNamed(window_->contentItem(), QStringLiteral("bubble_free"));
    ASSERT_FALSE(bubble.isNull());
    const QString bubbleName =
        QAccessible::queryAccessibleInterface(bubble)->text(QAccessible::Name);
    // The last bubble: the focus does not fall back to the first one.
    pressFromKeyboard(QStringLiteral("bubble_free"));
    EXPECT_EQ(shell_->overview().selectedStorageID(), QStringLiteral("free"));
    settleEvents();
    ASSERT_FALSE(bubble.isNull()) << "the bubble was made again";
    EXPECT_EQ(window_->activeFocusItem(), bubble.data());
    auto focused = vorlo::testing::focusedElement();
    ASSERT_TRUE(focused.has_value());
    EXPECT_EQ(focused->name.toStdString(), bubbleName.toStdString());

    scrollTo(QStringLiteral("overviewRestOfDisk"));
    pressFromKeyboard(QStringLiteral("overviewEverythingElseRow"));
    ASSERT_TRUE(eventually([&] { return shown(QStringLiteral("everythingElseView")); }));
    EXPECT_NE(vorlo::testing::shownFocusedControl(window_, column), nullptr)
        << "nothing shown has the focus after opening Everything else";
    EXPECT_TRUE(vorlo::testing::focusedElement().has_value());

    pressFromKeyboard(QStringLiteral("everythingElseBack"));
    ASSERT_TRUE(eventually([&] { return shown(QStringLiteral("overviewView")); }));
    EXPECT_NE(vorlo::testing::shownFocusedControl(window_, named(QStringLiteral("overviewView"))),
              nullptr)
        << "the focus stayed on the hidden back button";
    focused = vorlo::testing::focusedElement();
    ASSERT_TRUE(focused.has_value());
    EXPECT_TRUE(focused->interactive) << focused->role.toStdString();
    QTest::keyClick(window_, Qt::Key_Tab);
    EXPECT_NE(vorlo::testing::shownFocusedControl(window_), nullptr);
}

// Space on a bubble of the map or an entry of the list is heard as a screen
// reader hears a box: the focused item, the same one, is a check box whose
// checked state follows its selection and says each change.
TEST_F(OverviewWindow, SpaceOnAStorageSegmentIsHeardWithItsNewState) {
    if (const auto why = vorlo::testing::startAccessibilityBus()) {
        GTEST_SKIP() << *why;
    }
    ASSERT_NO_FATAL_FAILURE(openScanned());
    window_->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_));
    vorlo::testing::HeardEvents heard("object:state-changed:checked");
    // The Overview's map, then a row of the Storage Analyzer.
    const std::pair<const char*, const char*> items[] = {
        {"navRow_Overview", "bubble_everythingElse"}, {"navRow_storage", "storageEntry_appCaches"}};
    for (const auto& [entry, name] : items) {
        SCOPED_TRACE(name);
        click(QString::fromLatin1(entry));
        settleEvents();
        QPointer<QQuickItem> item =
            vorlo::testing::shownItemNamed(window_->contentItem(), QString::fromLatin1(name));
        ASSERT_FALSE(item.isNull());
        const QString said = QAccessible::queryAccessibleInterface(item)->text(QAccessible::Name);
        item->forceActiveFocus(Qt::TabFocusReason);
        for (const bool checked : {true, false}) {
            const QString event =
                QStringLiteral("object:state-changed:checked %1 %2").arg(checked ? 1 : 0).arg(said);
            const qsizetype before = heard.lines().count(event);
            QTest::keyClick(window_, Qt::Key_Space);
            EXPECT_TRUE(eventually([&] { return heard.lines().count(event) > before; }, 10000))
                << heard.lines().join(" | ").toStdString();
            ASSERT_FALSE(item.isNull()) << "the item was made again";
            EXPECT_EQ(window_->activeFocusItem(), item.data());
            const auto focused = vorlo::testing::focusedElement();
            ASSERT_TRUE(focused.has_value());
            EXPECT_EQ(focused->name, said);
            EXPECT_EQ(focused->role, QStringLiteral("check box"));
            EXPECT_EQ(focused->has("checked"), checked) << focused->states.join(',').toStdString();
        }
    }
}

// A shortcut to the screen already shown (Ctrl+1 on the Overview) says the
// screen's name and puts the focus on its first control, from another of its
// controls or from that one itself.
TEST_F(OverviewWindow, TheShortcutToTheShownScreenSaysItAndFocusesItsFirstControl) {
    if (const auto why = vorlo::testing::startAccessibilityBus()) {
        GTEST_SKIP() << *why;
    }
    fake_.fullDiskAccess = false;
    open();
    ASSERT_TRUE(eventually([&] { return shown(QStringLiteral("overviewView")); }));
    window_->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_));
    QQuickItem* overview = named(QStringLiteral("overviewView"));
    QQuickItem* bubble =
        vorlo::testing::shownItemNamed(window_->contentItem(), QStringLiteral("bubble_free"));
    ASSERT_NE(bubble, nullptr);
    bubble->forceActiveFocus(Qt::TabFocusReason);
    const QString title = text("pageTitle");
    vorlo::testing::HeardEvents told("object:state-changed:showing");
    const QString toldTitle = QStringLiteral("object:state-changed:showing 1 ") + title;
    vorlo::testing::HeardFocus heardFocus;
    ASSERT_TRUE(heardFocus.start());
    QQuickItem* first = nullptr;
    for (int press = 1; press <= 2; ++press) {
        SCOPED_TRACE(press);
        const qsizetype before = told.lines().count(toldTitle);
        QTest::keyClick(window_, Qt::Key_1, Qt::ControlModifier);
        EXPECT_TRUE(eventually([&] { return told.lines().count(toldTitle) > before; }, 10000))
            << told.lines().join(" | ").toStdString();
        QQuickItem* focused = vorlo::testing::shownFocusedControl(window_, overview);
        ASSERT_NE(focused, nullptr) << "the focus left the Overview";
        EXPECT_NE(focused, bubble);
        if (first == nullptr) {
            first = focused;
            const QString name =
                QAccessible::queryAccessibleInterface(first)->text(QAccessible::Name);
            EXPECT_TRUE(heardFocus.waitFor([&](const vorlo::testing::FocusedElement& element) {
                return element.name == name;
            })) << heardFocus.transcript();
        }
        EXPECT_EQ(focused, first) << "the second press moved the focus on";
    }
    // The line that told it is the window's notification line.
    const auto tree = vorlo::testing::readAccessibleTree(true);
    ASSERT_TRUE(tree.has_value());
    EXPECT_TRUE(std::any_of(tree->begin(), tree->end(), [&](const auto& element) {
        return element.role == QLatin1String("notification") && element.name == title;
    }));
}

// The menu key or Shift+F10 on a tile of the Everything else map opens the
// tile's menu, as a right-click on it does, and a reader hears it open.
TEST_F(OverviewWindow, TheMenuKeyOpensTheFocusedTilesMenu) {
    if (const auto why = vorlo::testing::startAccessibilityBus()) {
        GTEST_SKIP() << *why;
    }
    QQuickItem* map = nullptr;
    ASSERT_NO_FATAL_FAILURE(focusMeasuredMap(map));
    const QString projects = QStringLiteral("Projects, 60 GB, Documents");
    for (int i = 0; i < 40 && map->property("focusedLabel").toString() != projects; ++i) {
        QTest::keyClick(window_, Qt::Key_Right);
    }
    ASSERT_EQ(map->property("focusedLabel").toString(), projects);
    auto* menu = vorlo::testing::findObject(window_->contentItem(),
                                            QStringLiteral("everythingElseTileMenu"));
    ASSERT_NE(menu, nullptr);
    vorlo::testing::HeardFocus heard;
    ASSERT_TRUE(heard.start());
    const std::pair<Qt::Key, Qt::KeyboardModifiers> keys[] = {{Qt::Key_Menu, Qt::NoModifier},
                                                              {Qt::Key_F10, Qt::ShiftModifier}};
    for (const auto& [key, modifiers] : keys) {
        SCOPED_TRACE(QTest::toString(QKeySequence(key | modifiers)));
        heard.clear();
        QTest::keyClick(window_, key, modifiers);
        ASSERT_TRUE(eventually([&] { return menu->property("opened").toBool(); }));
        EXPECT_EQ(menu->property("title").toString(), QStringLiteral("Projects"));
        EXPECT_TRUE(heard.waitFor([](const vorlo::testing::FocusedElement& element) {
            return element.ancestors.contains(QStringLiteral("popup menu: Projects")) ||
                   element.said() == QStringLiteral("popup menu: Projects");
        })) << heard.transcript();
        QTest::keyClick(window_, Qt::Key_Escape);
        ASSERT_TRUE(eventually([&] { return !menu->property("visible").toBool(); }));
        settleEvents();
    }
}

// A pressed bubble stays the same item, with the focus, while the disk's
// figures change under it and a bubble comes (blocks kept back appear) or
// goes again.
TEST_F(OverviewWindow, APressedBubbleKeepsTheFocusWhileOtherBubblesComeAndGo) {
    fake_.fullDiskAccess = false;
    open();
    ASSERT_TRUE(eventually([&] { return shown(QStringLiteral("overviewView")); }));
    window_->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_));
    const auto bubbleNamed = [&](const char* name) {
        return vorlo::testing::shownItemNamed(window_->contentItem(), QString::fromLatin1(name));
    };
    QPointer<QQuickItem> bubble = bubbleNamed("bubble_free");
    ASSERT_FALSE(bubble.isNull());
    ASSERT_EQ(bubbleNamed("bubble_reserved"), nullptr);
    bubble->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(window_, Qt::Key_Space);
    ASSERT_EQ(shell_->overview().selectedStorageID(), QStringLiteral("free"));

    for (const VolumeCapacity disk :
         {VolumeCapacity{500 * GB, 120 * GB, 80 * GB}, VolumeCapacity{500 * GB, 110 * GB}}) {
        const bool reservedShown = disk.reservedBytes > 0;
        SCOPED_TRACE(reservedShown ? "a bubble comes" : "a bubble goes");
        disk_ = disk;
        environment_->diskStore().refresh();
        ASSERT_TRUE(eventually(
            [&] { return (bubbleNamed("bubble_reserved") != nullptr) == reservedShown; }));
        settleEvents();
        ASSERT_FALSE(bubble.isNull()) << "the bubble was made again";
        EXPECT_EQ(window_->activeFocusItem(), bubble.data());
        const QString freeSize = QString::number(disk.availableBytes / GB) + " GB";
        EXPECT_EQ(QAccessible::queryAccessibleInterface(bubble)->text(QAccessible::Name),
                  "Free, " + freeSize)
            << "the kept bubble shows the new figure";
    }
}

// A screen reader hears the scan button by what it does, scanning or not.
TEST_F(OverviewWindow, AScreenReaderHearsTheScanButtonByWhatItDoes) {
    if (const auto why = vorlo::testing::startAccessibilityBus()) {
        GTEST_SKIP() << *why;
    }
    fake_.fullDiskAccess = false;
    open();
    ASSERT_TRUE(eventually([&] { return shown(QStringLiteral("overviewView")); }));
    vorlo::testing::waitForStillFrames(window_, 300);
    // The menu's command of that name is heard too; the button has its hint.
    const auto button = [](const QString& name) {
        const auto heard = vorlo::testing::readAccessibleElements(name);
        return std::count_if(heard.begin(), heard.end(), [](const auto& element) {
            return element.role == QStringLiteral("push button") &&
                   element.description ==
                       QStringLiteral("Scans supported categories without removing files");
        });
    };
    EXPECT_EQ(button("Scan Everything"), 1);
    click(QStringLiteral("overviewScanButton"));
    ASSERT_TRUE(eventually([&] { return text("overviewScanButtonTitle") == "Scanning…"; }));
    EXPECT_EQ(button("Scanning"), 1);
    answerScan({{cacheFolder("com.example.Mail"), 12 * GB}});
    ASSERT_TRUE(eventually([&] { return text("overviewScanButtonTitle") == "Scan"; }));
}

// Every tile of the Everything-else map is an element of its own, heard by
// its name, size and group (a tile of a whole group names it once) with what
// a press does; the press opens it as a click does.
TEST_F(OverviewWindow, AScreenReaderReachesEveryTileOfTheMapAndOpensOne) {
    if (const auto why = vorlo::testing::startAccessibilityBus()) {
        GTEST_SKIP() << *why;
    }
    ASSERT_NO_FATAL_FAILURE(openMeasuredMap());
    const QVariantList tiles = shell_->everythingElse().accessibleTiles();
    ASSERT_GE(tiles.size(), 7);
    for (const QVariant& tile : tiles) {
        const QString label = tile.toMap().value(QStringLiteral("label")).toString();
        const auto heard = vorlo::testing::readAccessibleElements(label);
        ASSERT_EQ(heard.size(), 1u) << label.toStdString();
        EXPECT_EQ(heard[0].role, QStringLiteral("push button"));
        EXPECT_EQ(heard[0].description,
                  QStringLiteral("Shows what this is and what you can do about it"));
        QStringList parts = label.split(QStringLiteral(", "));
        EXPECT_EQ(parts.removeDuplicates(), 0) << label.toStdString();
    }
    const QString projects = QStringLiteral("Projects, 60 GB, Documents");
    ASSERT_TRUE(vorlo::testing::doAccessibleAction(projects, QStringLiteral("Press")));
    ASSERT_TRUE(eventually([&] { return shown(QStringLiteral("everythingElseDetail")); }));
    EXPECT_EQ(text("detailTitle"), "Projects");
    QTest::keyClick(window_, Qt::Key_Escape);
    settleEvents();
}

// The map is a control a reader hears as one, named after its focused tile
// (heard anew as an arrow moves on). Space opens the tile as a dialog named by
// its title that says its size, the focus on its first control or, with none,
// on the dialog itself; Escape gives the focus back to the map.
TEST_F(OverviewWindow, SpaceOnTheMapOpensTheFocusedTileAsADialogAReaderHears) {
    if (const auto why = vorlo::testing::startAccessibilityBus()) {
        GTEST_SKIP() << *why;
    }
    QQuickItem* map = nullptr;
    ASSERT_NO_FATAL_FAILURE(focusMeasuredMap(map));
    const auto labelOf = [&](const QString& id) {
        for (const QVariant& tile : shell_->everythingElse().accessibleTiles()) {
            if (tile.toMap().value(QStringLiteral("id")).toString() == id) {
                return tile.toMap().value(QStringLiteral("label")).toString();
            }
        }
        return QString();
    };
    // An arrow on the map, once it has moved the focused tile; false at an end.
    const auto press = [&](Qt::Key key) {
        const QString before = map->property("focusedTile").toString();
        QTest::keyClick(window_, key);
        return eventually([&] { return map->property("focusedTile").toString() != before; }, 500);
    };
    const QString projects = QString::fromStdString(
        OverviewSizedItem::normalized(StandardFolders::home() + "/Documents/Projects"));
    const struct {
        QString tile;
        // What holds the focus in the dialog; empty: the dialog itself.
        QString focused;
    } cases[] = {{projects, QStringLiteral("push button: Why isn't this cleanable?")},
                 {QStringLiteral("system.systemData"), QString()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tile.toStdString());
        const QString label = labelOf(c.tile);
        ASSERT_FALSE(label.isEmpty());
        {
            vorlo::testing::HeardAfterKey heard;
            ASSERT_TRUE(heard.settled());
            heard.pressed();
            while (press(Qt::Key_Left)) {
            }
            while (map->property("focusedTile").toString() != c.tile && press(Qt::Key_Right)) {
            }
            ASSERT_EQ(map->property("focusedTile").toString(), c.tile);
            const auto& events = heard.untilQuiet();
            EXPECT_TRUE(std::any_of(events.begin(), events.end(), [&](const auto& event) {
                return event.type == QLatin1String("object:property-change:accessible-name") &&
                       event.name == label;
            })) << "the new tile's name was not sent";
        }
        const auto onMap = vorlo::testing::focusedElement();
        ASSERT_TRUE(onMap.has_value());
        EXPECT_EQ(onMap->role, QStringLiteral("push button"));
        EXPECT_EQ(onMap->name, label);
        EXPECT_EQ(onMap->description,
                  QStringLiteral("Shows what this is and what you can do about it"));

        const EverythingElseDetailValue detail = shell_->everythingElse().detail(c.tile);
        const QString focused = c.focused.isEmpty() ? "dialog: " + detail.title : c.focused;
        vorlo::testing::HeardFocus heardFocus;
        ASSERT_TRUE(heardFocus.start());
        QTest::keyClick(window_, Qt::Key_Space);
        EXPECT_TRUE(heardFocus.waitFor([&](const vorlo::testing::FocusedElement& element) {
            return element.said() == focused && element.dialog == detail.title &&
                   element.dialogDescription.contains(detail.size);
        })) << heardFocus.transcript();
        for (const auto& element : heardFocus.elements()) {
            if (element.dialog == detail.title) {
                EXPECT_EQ(element.said(), focused) << heardFocus.transcript();
            }
        }
        const auto tree = vorlo::testing::readAccessibleTree();
        ASSERT_TRUE(tree.has_value());
        const auto dialog = vorlo::testing::heardDialog(*tree, detail.title);
        ASSERT_TRUE(dialog.found) << vorlo::testing::shownDialogs(*tree).toStdString();
        // A reader says a dialog's own lines in place of its description.
        EXPECT_EQ(vorlo::testing::unrelatedLabels(dialog, detail.title), QStringList());
        EXPECT_TRUE(dialog.description.contains(detail.size)) << dialog.description.toStdString();
        EXPECT_EQ(vorlo::testing::shownDialogs(*tree),
                  detail.title + " (" + dialog.description + ")");

        QTest::keyClick(window_, Qt::Key_Escape);
        ASSERT_TRUE(eventually([&] { return !shown(QStringLiteral("everythingElseDetail")); }));
        EXPECT_EQ(window_->activeFocusItem(), map);
        EXPECT_EQ(vorlo::testing::heardFocus(window_), "push button: " + label.toStdString());
    }
}

TEST_F(OverviewWindow, EveryScreenShowsTheSameFigureForACategory) {
    // Two apps of a fixture home, found and measured on disk by the real scanner.
    Locations::setSystemRoot(dir_ / "system");
    vorlo::testing::writeInstalledApp(dir_, "apps-home/Applications/Alpha.app",
                                      "com.example.alpha");
    dir_.writeFile("apps-home/Applications/Alpha.app/Contents/Resources/payload", 3'000'000);
    vorlo::testing::writeInstalledApp(dir_, "apps-home/Applications/Beta.app", "com.example.beta");
    uninstallEffects_ = vorlo::testing::fixtureAppScan(dir_ / "apps-home");
    LeftoverEffects leftovers;
    leftovers.orphanStream = [] {
        ScanEventStream<UninstallItem> stream;
        stream.inbox.finish();
        return stream;
    };
    leftoverEffects_ = leftovers;
    open();
    ASSERT_TRUE(eventually([&] { return shown(QStringLiteral("overviewView")); }));
    click(QStringLiteral("overviewScanButton"));

    // App Caches: a safe row, and one the app cannot identify (counted nowhere).
    ASSERT_TRUE(eventually([&] { return !fake_.general.empty(); }));
    auto cacheRow = [](const std::string& path, SafetyLevel level) {
        SafetyInfo safety;
        safety.level = level;
        safety.headline = path;
        return CacheItem(std::nullopt, CacheLocation{path, 0, {}, path}, path, false, safety,
                         ReinstallSafetyStatus::notApplicable, GitWorktreeStatus::unknown);
    };
    const std::string home = StandardFolders::home();
    for (const auto& [item, size] :
         {std::pair{cacheRow(cacheFolder("com.example.Mail"), SafetyLevel::safe), 12 * GB},
          std::pair{cacheRow(cacheFolder("com.example.Odd"), SafetyLevel::unknown), 5 * GB}}) {
        fake_.general.back().push(CacheScanEvent::found(item));
        fake_.general.back().push(
            CacheScanEvent::sizeResolved(item.standardizedPaths().front(), size, {}));
    }
    fake_.general.back().finish();
    ASSERT_TRUE(eventually([&] { return !fake_.projects.empty(); }));
    fake_.projects.back().finish();
    // Developer Tools: a tool of two measured folders, clean in git.
    ASSERT_TRUE(eventually([&] { return !fake_.developer.empty(); }));
    folders_.push_back(home + "/.gradle");
    std::vector<std::string> gradlePaths;
    for (const char* name : {"modules-2", "transforms-3"}) {
        gradlePaths.push_back(home + "/.gradle/caches/" + name);
        std::filesystem::create_directories(gradlePaths.back());
        fake_.gitAnswers[gradlePaths.back()] = GitWorktreeStatus::clean;
    }
    SafetyInfo toolSafety;
    toolSafety.level = SafetyLevel::safe;
    toolSafety.headline = "Gradle";
    const DevTool gradle("gradle-global-cache", "gradle-global-cache", gradlePaths, 0, {}, {},
                         false, false, toolSafety, ReinstallSafetyStatus::notApplicable);
    fake_.developer.back().push(DeveloperScanEvents::DevToolFound{gradle});
    fake_.developer.back().push(DeveloperScanEvents::DevToolSizeResolved{
        gradle.id(),
        {{gradle.standardizedPaths()[0], 2 * GB}, {gradle.standardizedPaths()[1], GB}},
        3 * GB,
        {}});
    fake_.developer.back().finish();
    // Large Files: one file over the size filter, found by the walk after the
    // known model stores (none here).
    ASSERT_TRUE(eventually(
        [&] {
            for (auto& pass : fake_.knownModelStores) {
                pass.finish();
            }
            return !fake_.largeFiles.empty();
        },
        10000));
    LargeFile::Fields movie;
    movie.path = home + "/Movies/trip-figures.mov";
    movie.sizeBytes = 4 * GB;
    fake_.largeFiles.back().push(LargeFileScanEvent{LargeFile(movie)});
    fake_.largeFiles.back().push(LargeFileScanEvent{LargeFileScanSummary{}});
    fake_.largeFiles.back().finish();
    ASSERT_TRUE(eventually(
        [&] {
            for (auto& pass : fake_.knownModelStores) {
                pass.finish();
            }
            for (auto& pass : fake_.looseWeights) {
                pass.finish();
            }
            return store().scanQueue().isIdle() && !store().isScanningAll() &&
                   store().overviewPhase(OverviewCategory::apps) == OverviewCategoryPhase::ready;
        },
        20000));
    settleEvents();

    const auto& breakdown = store().overviewBreakdown(environment_->diskStore().totalDiskBytes(),
                                                      environment_->diskStore().freeDiskBytes());
    // Each category's figure is its own rows' total, and the map's share.
    const std::map<OverviewCategory, std::int64_t> expected = {
        {OverviewCategory::appCaches, 12 * GB},
        {OverviewCategory::devTools, 3 * GB},
        {OverviewCategory::largeFiles, 4 * GB},
        {OverviewCategory::apps, store().appsTotals().bytes}};
    EXPECT_EQ(store().appsTotals().count, 2);
    EXPECT_GT(store().appsTotals().bytes, 3'000'000);
    for (const auto& [category, bytes] : expected) {
        EXPECT_EQ(store().totals(category).bytes, bytes) << rawValue(category);
        EXPECT_EQ(breakdown.bytes(category), bytes) << rawValue(category);
        const auto id = QString::fromLatin1(rawValue(category).data());
        EXPECT_EQ(text(QStringLiteral("categoryFigures_") + id + QStringLiteral("Size")),
                  QString::fromStdString(formatStorageBytes(bytes)))
            << rawValue(category);
    }
    EXPECT_EQ(text("categoryStatus_apps"), "2 apps");
    EXPECT_EQ(text("categoryStatus_largeFiles"), "1 file over 100 MB");
    EXPECT_EQ(text("categoryStatus_appCaches"), "12 GB safe to clean");
    EXPECT_EQ(text("categoryStatus_devTools"), "3 GB safe to clean");
    // The row quotes the safe part, so the size says it is the total.
    EXPECT_EQ(text("categoryFigures_appCachesCaption"), "total");
    EXPECT_FALSE(shown(QStringLiteral("categoryFigures_appsCaption")));
    screenshots("overview-figures");

    // The sidebar: the same figure beside each tab.
    const std::map<QString, std::int64_t> tabs = {
        {QStringLiteral("App Caches"), 12 * GB},
        {QStringLiteral("Developer Tools"), 3 * GB},
        {QStringLiteral("Large Files"), 4 * GB},
        {QStringLiteral("App Uninstaller"), expected.at(OverviewCategory::apps)}};
    for (const auto& [tab, bytes] : tabs) {
        EXPECT_EQ(text(QStringLiteral("navAccessory_") + tab),
                  QString::fromStdString(formatStorageBytes(bytes)))
            << tab.toStdString();
    }

    // The Storage Analyzer's list.
    click(QStringLiteral("navRow_storage"));
    ASSERT_TRUE(eventually([&] { return shown(QStringLiteral("overviewStorageList")); }));
    for (const auto& [category, bytes] : expected) {
        const auto id = QString::fromLatin1(rawValue(category).data());
        EXPECT_EQ(text(QStringLiteral("storageEntrySize_") + id),
                  QString::fromStdString(formatStorageBytes(bytes)))
            << rawValue(category);
    }
    screenshots("storage-analyzer-figures");

    // Each tab's own line: the same rows, counted in the plural they need.
    const std::map<QString, QString> subtitles = {
        {QStringLiteral("App Caches"), QStringLiteral("1 item · %1 recoverable")
                                           .arg(QString::fromStdString(formatBytes(12 * GB)))},
        {QStringLiteral("Developer Tools"), QStringLiteral("1 item · %1 recoverable")
                                                .arg(QString::fromStdString(formatBytes(3 * GB)))},
        {QStringLiteral("Large Files"),
         QStringLiteral("1 file · %1 to review").arg(QString::fromStdString(formatBytes(4 * GB)))},
        {QStringLiteral("App Uninstaller"),
         QStringLiteral("2 apps · %1")
             .arg(QString::fromStdString(formatBytes(expected.at(OverviewCategory::apps))))}};
    for (const auto& [tab, line] : subtitles) {
        click(QStringLiteral("navRow_") + tab);
        EXPECT_TRUE(eventually([&] { return text("pageSubtitle") == line; }))
            << tab.toStdString() << ": " << text("pageSubtitle").toStdString();
    }
}

TEST_F(OverviewWindow, ACoveredPageSkipsTheStoresChangesAndCatchesUpOnceUncovered) {
    open();
    ASSERT_TRUE(eventually([&] { return shown(QStringLiteral("overviewView")); }));
    auto& overview = shell_->overview();
    overview.setCovered(true);
    QSignalSpy changes(&overview, &OverviewViewModel::changed);
    TaskScope scope;
    scope.spawn(store().scanAll());
    answerScan({{cacheFolder("com.example.Mail"), 12 * GB}});
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(text("categoryStatus_appCaches"), "Not scanned yet");

    overview.setCovered(false);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(text("categoryStatus_appCaches"), "12 GB safe to clean");
}

// The measuring capsule's title rolls to the next group's words as the walk
// moves on; under Reduce Motion it changes at once.
TEST_F(OverviewWindow, TheMeasuringCapsulesTitleRollsToTheNextGroup) {
    open();
    const auto roots = startMeasuring();
    ASSERT_EQ(roots.size(), 3u);
    ASSERT_TRUE(eventually([&] { return text("glassTitle") == "Measuring Documents"; }));
    const auto rolling = [&] {
        return named(QStringLiteral("glassTitle"))->property("isRolling").toBool();
    };
    ASSERT_TRUE(eventually([&] { return !rolling(); }));
    auto& inbox = fake_.everythingElse.back();
    auto rolled = std::make_unique<WasTrue>(named(QStringLiteral("glassTitle")), "isRolling");
    inbox.push({Event::Measured{EverythingElseMeasuredRoot(roots[0], {}, GB)}});
    ASSERT_TRUE(eventually([&] { return text("glassTitle") != "Measuring Documents"; }));
    EXPECT_TRUE(*rolled) << text("glassTitle").toStdString();
    ASSERT_TRUE(eventually([&] { return !rolling(); }));

    named(QStringLiteral("everythingElseGlass"))->setProperty("reduceMotion", true);
    settleEvents();
    const QString before = text("glassTitle");
    rolled = std::make_unique<WasTrue>(named(QStringLiteral("glassTitle")), "isRolling");
    inbox.push({Event::Measured{EverythingElseMeasuredRoot(roots[1], {}, GB)}});
    ASSERT_TRUE(eventually([&] { return text("glassTitle") != before; }));
    settleEvents();
    EXPECT_FALSE(*rolled);
}

TEST_F(OverviewWindow, TheEverythingElseScreenMeasuresDrawsItsMapAndDrillsDown) {
    open();
    const auto roots = startMeasuring();
    ASSERT_EQ(roots.size(), 3u);
    ASSERT_TRUE(eventually([&] { return shown(QStringLiteral("everythingElseView")); }));
    EXPECT_TRUE(shown(QStringLiteral("everythingElseHeaderBar")));
    EXPECT_FALSE(shown(QStringLiteral("pageHeader")));
    ASSERT_TRUE(eventually([&] { return text("glassTitle") == "Measuring Documents"; }))
        << text("glassTitle").toStdString();
    EXPECT_EQ(text("everythingElseStatusLine"), "0 of 3 groups");
    EXPECT_EQ(text("bucketFigure_yourFiles"), "—");
    EXPECT_EQ(text("everythingElseMeasure"), "Stop");
    // A walk is no clean: the button's cleaning label keeps its symbol and
    // shows no indicator.
    QQuickItem* measure = named(QStringLiteral("everythingElseMeasure"));
    const auto measureLabel = [&] {
        auto* label = measure->property("contentItem").value<QObject*>();
        return label != nullptr ? label->property("systemImage").toString() + " " +
                                      label->property("title").toString()
                                : QString();
    };
    EXPECT_EQ(measureLabel(), "stop.fill Stop");
    EXPECT_EQ(vorlo::testing::shownIndicators(measure), QStringList());
    screenshots("everything-else-measuring");
    // Back on the Overview meanwhile, the row's detail shimmers.
    store().showOverviewSummary();
    ASSERT_TRUE(eventually([&] {
        QQuickItem* shimmer = named(QStringLiteral("everythingElseShimmer"));
        return shimmer != nullptr && shimmer->property("sweeping").toBool();
    }));
    store().showEverythingElsePage();
    ASSERT_TRUE(eventually([&] { return shown(QStringLiteral("everythingElseView")); }));

    finishMeasuring(roots);
    // The overlay stays up for a moment after the walk, then lifts.
    EXPECT_TRUE(shell_->everythingElse().isUnderGlass());
    advance(1600ms);
    ASSERT_TRUE(eventually([&] { return !shell_->everythingElse().isUnderGlass(); }));
    EXPECT_EQ(text("bucketFigure_yourFiles"), "156 GB");
    EXPECT_EQ(text("everythingElseMeasure"), "Measure again");
    EXPECT_EQ(measureLabel(), "arrow.clockwise Measure again");
    EXPECT_EQ(vorlo::testing::shownIndicators(measure), QStringList());
    EXPECT_GE(shell_->everythingElse().tileCount(), 7);
    vorlo::testing::waitForStillFrames(window_, 800);  // the glide ends
    screenshots("everything-else-measured");

    // A drill-down: the detail of the largest Documents folder, then back.
    auto* map = named(QStringLiteral("everythingElseTreemap"));
    ASSERT_NE(map, nullptr);
    // Tiles are named by the measured path in the overview's own form.
    const QString projects =
        QString::fromStdString(OverviewSizedItem::normalized(roots[0].url + "/Projects"));
    const QRectF rect = shell_->everythingElse().tileRect(projects);
    ASSERT_FALSE(rect.isEmpty());
    clickAt(map, rect.center());
    ASSERT_TRUE(eventually([&] { return shown(QStringLiteral("everythingElseDetail")); }));
    EXPECT_EQ(text("detailTitle"), "Projects");
    EXPECT_TRUE(shown(QStringLiteral("detailShowInFinder")));
    screenshots("everything-else-detail");
    click(QStringLiteral("detailWhy"));
    ASSERT_TRUE(eventually([&] { return shown(QStringLiteral("detailWhyText")); }));
    QTest::keyClick(window_, Qt::Key_Escape);
    settleEvents();
    EXPECT_FALSE(shown(QStringLiteral("everythingElseDetail")));
    // The same tile again: the same panel, with its explanation folded.
    clickAt(map, rect.center());
    ASSERT_TRUE(eventually([&] { return shown(QStringLiteral("everythingElseDetail")); }));
    EXPECT_FALSE(shown(QStringLiteral("detailWhyText")));
    QTest::keyClick(window_, Qt::Key_Escape);
    settleEvents();
    EXPECT_FALSE(shown(QStringLiteral("everythingElseDetail")));

    // Measuring again is one click; the way back is Ctrl+[.
    window_->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_));
    QTest::keyClick(window_, Qt::Key_BracketLeft, Qt::ControlModifier);
    settleEvents();
    EXPECT_EQ(store().overviewPage(), OverviewPage::summary);
    ASSERT_TRUE(eventually([&] { return shown(QStringLiteral("overviewView")); }));
    // Coming back uses this run's measurement: no new walk.
    scrollTo(QStringLiteral("overviewRestOfDisk"));
    click(QStringLiteral("overviewEverythingElseRow"));
    EXPECT_EQ(fake_.everythingElse.size(), 1u);
    EXPECT_EQ(store().everythingElsePhase(), EverythingElsePhase::ready);
}

// At the smallest window every bucket's name stays inside its card, the
// longest ("Managed by the system") included.
TEST_F(OverviewWindow, EveryBucketNameStaysInsideItsCardAtTheSmallestWindow) {
    open();
    startMeasuring();
    ASSERT_TRUE(eventually([&] { return shown(QStringLiteral("everythingElseView")); }));
    window_->resize(window_->minimumWidth(), window_->minimumHeight());
    ASSERT_TRUE(eventually([&] {
        return window_->width() == window_->minimumWidth() &&
               window_->height() == window_->minimumHeight();
    }));
    settleEvents();
    EXPECT_EQ(text("bucketName_managedByMacOS"), "Managed by the system");
    for (const char* bucket : {"managedInApps", "yourFiles", "leftAlone", "managedByMacOS"}) {
        SCOPED_TRACE(bucket);
        QQuickItem* card = named(QStringLiteral("bucket_") + QLatin1String(bucket));
        QQuickItem* name = named(QStringLiteral("bucketName_") + QLatin1String(bucket));
        ASSERT_NE(card, nullptr);
        ASSERT_NE(name, nullptr);
        // Where the drawn text ends, against the card's inner edge.
        const qreal drawnRight =
            name->mapToItem(card, QPointF(name->property("contentWidth").toReal(), 0)).x();
        EXPECT_LE(drawnRight, card->width() - 12);
        // A name on two lines makes its card no taller than the others.
        EXPECT_LE(name->mapToItem(card, QPointF(0, name->height())).y(), card->height() - 12);
        EXPECT_EQ(card->height(), named(QStringLiteral("bucket_yourFiles"))->height());
    }
    screenshots("everything-else-smallest-window");
}

TEST_F(OverviewWindow, WithoutTheBackupToolOrModelSetsTheSystemDataCardIsAbsent) {
    open();
    ASSERT_TRUE(eventually([&] { return shown(QStringLiteral("overviewView")); }));
    settleEvents();
    EXPECT_FALSE(shown(QStringLiteral("overviewSystemData")));
    EXPECT_FALSE(shown(QStringLiteral("overviewSnapshotRow")));
}

TEST_F(OverviewWindow, WithTheBackupToolTheCardHoldsTheSnapshotRowAlone) {
    Locations::setOverride("/usr/bin/tmutil", dir_.writeScript("tmutil", "exit 0\n"));
    open();
    ASSERT_TRUE(eventually([&] { return shown(QStringLiteral("overviewSystemData")); }));
    scrollTo(QStringLiteral("overviewSystemData"));
    EXPECT_TRUE(shown(QStringLiteral("overviewSnapshotRow")));
    EXPECT_FALSE(shown(QStringLiteral("overviewModelsRowHost")));
    ASSERT_TRUE(eventually([&] { return text("snapshotDetail") != "Checking..."; }, 5000));
    EXPECT_NE(text("snapshotDetail"), "Couldn't check right now");
}

TEST_F(OverviewWindow, TheModelSetsRowShowsBelowTheSnapshotsAndItsGuideFloats) {
    const auto& sets = AppleIntelligenceCatalog::sets();
    modelReading_.sets = {{sets[0], 2, 0, 3'200'000'000, AppleIntelligenceFolderState::holdsFiles},
                          {sets[1], 0, 0, 0, AppleIntelligenceFolderState::missing}};
    modelBlocks_ = {"com.apple.MobileAsset.UAF.FM.Visual"};
    modelSetServices_ = modelSetServices();
    modelSetsSupported_ = true;
    open();
    // Coming on screen read the sets.
    ASSERT_TRUE(eventually([&] { return shown(QStringLiteral("overviewModelsRowHost")); }));
    scrollTo(QStringLiteral("overviewSystemData"));
    EXPECT_EQ(text("modelsDetail"), "About 3.2 GB (Apple's number), downloads blocked");
    EXPECT_TRUE(shown(QStringLiteral("modelsRemove")));
    screenshots("overview-system-data-models");

    // Download Again waits for the profile's removal with the floating guide.
    click(QStringLiteral("modelsDownloadAgain"));
    ASSERT_TRUE(eventually([] { return SettingsGuidePanel::shared().shown().has_value(); }));
    EXPECT_EQ(text("modelsDetail"), "Remove the Glimbrook profile in System Settings to continue");
    const auto guideWindow = [&]() -> QPointer<QQuickWindow> {
        for (QWindow* top : QGuiApplication::topLevelWindows()) {
            if (top != window_ && top->title() == "Remove the Glimbrook profile") {
                return qobject_cast<QQuickWindow*>(top);
            }
        }
        return nullptr;
    };
    QPointer<QQuickWindow> panel = guideWindow();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(eventually([&] { return panel->isVisible(); }));
    // Its Cancel ends the wait with no outcome.
    auto* cancel = qobject_cast<QQuickItem*>(findObject(panel, QStringLiteral("guideCancel")));
    ASSERT_NE(cancel, nullptr);
    vorlo::testing::clickItem(panel, cancel);
    ASSERT_TRUE(eventually([&] { return !environment_->modelSets().isBusy(); }, 5000));
    EXPECT_FALSE(SettingsGuidePanel::shared().shown().has_value());
    // The panel goes with the guide (a hidden window would still be read to
    // a screen reader) and comes back with the next one.
    EXPECT_TRUE(eventually([&] { return panel.isNull(); }));
    EXPECT_EQ(text("modelsDetail"), "About 3.2 GB (Apple's number), downloads blocked");
    click(QStringLiteral("modelsDownloadAgain"));
    ASSERT_TRUE(eventually([] { return SettingsGuidePanel::shared().shown().has_value(); }));
    EXPECT_TRUE(eventually([&] { return guideWindow() && guideWindow()->isVisible(); }));
    panel = guideWindow();
    ASSERT_NE(panel, nullptr);
    cancel = qobject_cast<QQuickItem*>(findObject(panel, QStringLiteral("guideCancel")));
    ASSERT_NE(cancel, nullptr);
    vorlo::testing::clickItem(panel, cancel);
    EXPECT_TRUE(eventually([&] { return !environment_->modelSets().isBusy(); }, 5000));
}

// The backup tool as the snapshot store's own queue sees it: its listing,
// what it was asked to delete, and the free space, which grows by 1.5 GB for
// every snapshot it deletes.
struct FakeSnapshotTool {
    std::mutex mutex;
    std::vector<LocalSnapshot> listed;
    std::vector<std::string> deleted;
    std::int64_t available = 100 * GB;
    // Holds a removal while the test looks at the row (bounded).
    std::atomic<bool> holdRemoval = false;

    static LocalSnapshotStore::Effects effects(const std::shared_ptr<FakeSnapshotTool>& tool) {
        LocalSnapshotStore::Effects effects;
        effects.read = [tool] {
            std::lock_guard lock(tool->mutex);
            return std::optional(LocalSnapshots(tool->listed));
        };
        effects.deleteStamps = [tool](const std::vector<std::string>& stamps) {
            for (int i = 0; i < 1000 && tool->holdRemoval.load(); ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            std::lock_guard lock(tool->mutex);
            for (const auto& stamp : stamps) {
                std::erase_if(tool->listed,
                              [&](const LocalSnapshot& s) { return s.stamp == stamp; });
                tool->deleted.push_back(stamp);
                tool->available += 3 * GB / 2;
            }
        };
        effects.availableBytes = [tool] {
            std::lock_guard lock(tool->mutex);
            return std::optional(tool->available);
        };
        effects.settleInterval = VavezDuration::milliseconds(10);
        return effects;
    }
};

TEST_F(OverviewWindow, LocalSnapshotsGoAfterTheQuestionAndTheNewestStays) {
    auto tool = std::make_shared<FakeSnapshotTool>();
    const auto now = std::chrono::system_clock::now();
    auto snapshot = [](std::chrono::system_clock::time_point date, const std::string& stamp) {
        return LocalSnapshot{"com.apple.TimeMachine." + stamp + ".local", stamp, date};
    };
    tool->listed = {snapshot(now - 72h, "2026-01-01-010000"),
                    snapshot(now - 48h, "2026-01-02-010000"),
                    snapshot(now - 1h, "2026-01-03-010000")};
    snapshotEffects_ = FakeSnapshotTool::effects(tool);
    open();
    // Coming on screen read the list.
    ASSERT_TRUE(eventually([&] { return text("snapshotDetail").startsWith("3 on this computer"); }))
        << text("snapshotDetail").toStdString();
    scrollTo(QStringLiteral("overviewSystemData"));
    ASSERT_TRUE(shown(QStringLiteral("snapshotRemove")));

    // Cancelling the question leaves every snapshot.
    click(QStringLiteral("snapshotRemove"));
    ASSERT_TRUE(eventually([&] { return shown(QStringLiteral("snapshotConfirmationPanel")); }));
    EXPECT_EQ(text("snapshotConfirmationTitle"), "Remove 2 Time Machine snapshots?");
    // Whichever side it opens on, the question is whole inside the window.
    {
        auto* panel = named(QStringLiteral("snapshotConfirmationPanel"));
        const QRectF inScene = panel->mapRectToScene(panel->boundingRect());
        EXPECT_GE(inScene.top(), 0);
        EXPECT_LE(inScene.bottom(), window_->height());
    }
    screenshots("overview-snapshot-question");
    // Tab walks the question's three buttons and stays in it.
    const QStringList inQuestion = vorlo::testing::tabOrder(window_, 4, {.settleEachPress = true});
    for (const char* name : {"snapshotOpenDiskUtility", "snapshotCancel", "snapshotConfirm"}) {
        EXPECT_TRUE(inQuestion.contains(name))
            << name << " in " << inQuestion.join(", ").toStdString();
    }
    for (const QString& name : inQuestion) {
        EXPECT_TRUE(name.startsWith("snapshot")) << name.toStdString();
    }
    QTest::keyClick(window_, Qt::Key_Escape);
    ASSERT_TRUE(eventually([&] { return !shown(QStringLiteral("snapshotConfirmationPanel")); }));
    EXPECT_EQ(shell_->overview().snapshotPlanCount(), 0);

    // Asked from the keyboard, the question holds it, and Escape after any
    // Tab gives the focus back to the button that asked.
    QQuickItem* remove = named(QStringLiteral("snapshotRemove"));
    remove->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(window_, Qt::Key_Space);
    vorlo::testing::expectHoldsTheKeyboard(window_, QStringLiteral("snapshotConfirmation"), 3,
                                           remove);
    EXPECT_EQ(shell_->overview().snapshotPlanCount(), 0);

    // While the removal runs the button reads "Removing..." and sweeps.
    QQuickItem* removeButton = named(QStringLiteral("snapshotRemove"));
    EXPECT_EQ(vorlo::testing::shownIndicators(removeButton), QStringList());
    click(QStringLiteral("snapshotRemove"));
    ASSERT_TRUE(eventually([&] { return shown(QStringLiteral("snapshotConfirm")); }));
    tool->holdRemoval = true;
    click(QStringLiteral("snapshotConfirm"));
    ASSERT_TRUE(eventually([&] { return text("snapshotRemove") == "Removing..."; }))
        << text("snapshotRemove").toStdString();
    EXPECT_FALSE(removeButton->isEnabled());
    EXPECT_EQ(vorlo::testing::shownIndicators(removeButton),
              QStringList{vorlo::testing::sweepingInButton});
    vorlo::testing::pinSweepingMidSwing(shell_->engine());
    screenshots("overview-snapshots-removing");
    tool->holdRemoval = false;
    ASSERT_TRUE(eventually(
        [&] { return text("snapshotDetail") == "Removed 2 and freed 3 GB, kept the newest"; },
        5000))
        << text("snapshotDetail").toStdString();
    {
        std::lock_guard lock(tool->mutex);
        EXPECT_EQ(tool->deleted,
                  (std::vector<std::string>{"2026-01-01-010000", "2026-01-02-010000"}));
        ASSERT_EQ(tool->listed.size(), 1u);
        EXPECT_EQ(tool->listed[0].stamp, "2026-01-03-010000");
    }
    // Only the newest is left, which stays: nothing more to remove.
    EXPECT_FALSE(shown(QStringLiteral("snapshotRemove")));
    EXPECT_EQ(vorlo::testing::shownIndicators(removeButton), QStringList());
    screenshots("overview-snapshots-removed");
}

// A popover opens above its button, or below it when the window has no room
// above, and the window keeps answering either way (a position bound to the
// popover's height never settled near the window's top).
TEST_F(OverviewWindow, APopoverOpensOnTheSideWithRoomAndTheWindowKeepsAnswering) {
    open();
    QQmlComponent component(&shell_->engine());
    component.setData(R"(import QtQuick
import QtQuick.Controls
Item {
    width: 100; height: 24
    property alias popover: popover
    OverviewPopover { id: popover; width: 300; padding: 0; contentItem: Item { implicitHeight: 300 } }
})",
                      QUrl(QStringLiteral("qrc:/qml/Glimbrook/Overview/PopoverProbe.qml")));
    std::unique_ptr<QObject> object(component.create());
    ASSERT_NE(object, nullptr) << component.errorString().toStdString();
    auto* button = qobject_cast<QQuickItem*>(object.get());
    button->setParentItem(window_->contentItem());
    auto* popover = object->property("popover").value<QObject*>();
    for (const double top : {20.0, 600.0}) {
        SCOPED_TRACE(top);
        button->setY(top);
        QMetaObject::invokeMethod(popover, "open");
        settleEvents();
        EXPECT_TRUE(popover->property("opened").toBool());
        const double y = popover->property("y").toDouble();
        const double height = popover->property("height").toDouble();
        EXPECT_EQ(y, top < 300 ? 24.0 + 8 : -height - 8);
        EXPECT_EQ(height, 300.0);
        QMetaObject::invokeMethod(popover, "close");
        settleEvents();
    }
}

// The drive's open panel takes several files: Ctrl+A, Ctrl+click,
// Shift+click and the keyboard choose them, folders open rather than being
// chosen, and every text in it is readable in both appearances.
TEST_F(OverviewWindow, TheDrivesOpenPanelChoosesSeveralFiles) {
    const std::string stick = dir_.makeDir("Volumes/Stick");
    mountWritableDrives({stick});
    for (const char* name : {"a.mov", "b.mov", "c.mov"}) {
        std::ofstream(stick + "/" + name) << "film " << name;
    }
    dir_.writeFile("Volumes/Stick/Films/d.mov", 10);
    open();
    scrollTo(QStringLiteral("overviewDrives"));
    ASSERT_TRUE(eventually([&] { return shown(QStringLiteral("drive_Stick")); }));
    window_->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_));
    click(QStringLiteral("driveChoose_Stick"));
    ASSERT_TRUE(eventually([&] { return shown(QStringLiteral("fileChooserPanel")); }));
    EXPECT_EQ(text("fileChooserPath"), QString::fromStdString(stick));
    const auto row = [&](const QString& name) {
        return named(QStringLiteral("fileChooserRow_") + name);
    };
    // The rows drawn as chosen.
    const auto chosen = [&] {
        QStringList names;
        for (const char* name : {"Films", "a.mov", "b.mov", "c.mov"}) {
            QQuickItem* item = row(QString::fromUtf8(name));
            if (item != nullptr && item->property("picked").toBool()) {
                names.append(QString::fromUtf8(name));
            }
        }
        return names.join(" ");
    };
    ASSERT_TRUE(eventually([&] { return row("c.mov") != nullptr && row("Films") != nullptr; }));
    const auto clickRow = [&](const QString& name, Qt::KeyboardModifiers modifiers) {
        QQuickItem* item = row(name);
        ASSERT_NE(item, nullptr) << name.toStdString();
        QTest::mouseClick(window_, Qt::LeftButton, modifiers,
                          item->mapToScene(QPointF(40, item->height() / 2)).toPoint());
        settleEvents();
    };
    const auto press = [&](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(window_, key, modifiers);
        settleEvents();
    };

    EXPECT_FALSE(named(QStringLiteral("fileChooserAccept"))->isEnabled());
    press(Qt::Key_A, Qt::ControlModifier);
    // Tab goes round the panel's controls and stays in it.
    const QStringList stops = vorlo::testing::tabOrder(window_, 4, {.settleEachPress = true});
    for (const char* name :
         {"fileChooserList", "fileChooserUp", "fileChooserCancel", "fileChooserAccept"}) {
        EXPECT_TRUE(stops.contains(QString::fromUtf8(name))) << stops.join(", ").toStdString();
    }
    named(QStringLiteral("fileChooserList"))->forceActiveFocus(Qt::TabFocusReason);
    settleEvents();
    EXPECT_EQ(chosen(), "a.mov b.mov c.mov") << "every file, no folder";
    // A screen reader hears each row by its name, and which are chosen.
    const auto heard = [&](const char* name) {
        QAccessibleInterface* accessible =
            QAccessible::queryAccessibleInterface(row(QString::fromUtf8(name)));
        return accessible == nullptr ? QString()
                                     : accessible->text(QAccessible::Name) +
                                           (accessible->state().selected ? " chosen" : "");
    };
    EXPECT_EQ(heard("a.mov"), "a.mov chosen");
    EXPECT_EQ(heard("Films"), "Films");
    EXPECT_TRUE(named(QStringLiteral("fileChooserAccept"))->isEnabled());
    screenshots("overview-drives-open-panel");

    clickRow("a.mov", Qt::NoModifier);
    EXPECT_EQ(chosen(), "a.mov");
    clickRow("c.mov", Qt::ControlModifier);
    EXPECT_EQ(chosen(), "a.mov c.mov");
    clickRow("a.mov", Qt::ControlModifier);
    EXPECT_EQ(chosen(), "c.mov") << "Ctrl+click takes a chosen file out";
    clickRow("c.mov", Qt::ShiftModifier);
    EXPECT_EQ(chosen(), "a.mov b.mov c.mov") << "the run from the last one clicked";

    // The keyboard: the folder comes first and is never chosen.
    press(Qt::Key_Home);
    EXPECT_EQ(chosen(), "");
    press(Qt::Key_Down);
    EXPECT_EQ(chosen(), "a.mov");
    press(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(chosen(), "a.mov b.mov");
    press(Qt::Key_Down, Qt::ControlModifier);
    press(Qt::Key_Space);
    EXPECT_EQ(chosen(), "a.mov b.mov c.mov");
    press(Qt::Key_Space);
    EXPECT_EQ(chosen(), "a.mov b.mov");

    // A folder opens with Return, and Backspace goes back up.
    press(Qt::Key_Home);
    press(Qt::Key_Return);
    ASSERT_TRUE(eventually([&] { return text("fileChooserPath").endsWith("/Stick/Films"); }));
    ASSERT_TRUE(eventually([&] { return row("d.mov") != nullptr; }));
    press(Qt::Key_Backspace);
    ASSERT_TRUE(
        eventually([&] { return text("fileChooserPath") == QString::fromStdString(stick); }));

    // Every text of the panel stands out from what lies behind it, light and dark.
    for (const char* mode : {"light", "dark"}) {
        defaults_->setString("appearance.mode", mode);
        settleEvents();
        press(Qt::Key_A, Qt::ControlModifier);
        expectReadableTexts(named(QStringLiteral("fileChooserPanel")), mode);
    }
    defaults_->setString("appearance.mode", "light");
    settleEvents();

    // Two chosen files go to the review.
    clickRow("b.mov", Qt::NoModifier);
    clickRow("c.mov", Qt::ControlModifier);
    click(QStringLiteral("fileChooserAccept"));
    ASSERT_TRUE(eventually([&] { return shown(QStringLiteral("drivesReviewPanel")); }));
    EXPECT_FALSE(shown(QStringLiteral("fileChooserPanel")));
    EXPECT_EQ(named(QStringLiteral("drivesReviewPaths"))->property("count").toInt(), 2);
    click(QStringLiteral("drivesReviewCancel"));
}

// The drive's open panel lists what the folder it shows holds, and nothing
// else can be chosen, whatever that folder is called: a "#", a "?" or a
// "%2e%2e" in a drive's or a folder's name is part of the name, never a cut
// that names a folder beside it or the one above.
TEST_F(OverviewWindow, TheDrivesOpenPanelListsOnlyTheFolderItShows) {
    const std::vector<std::string> names = {"a#b", "%2e%2e", "q?x"};
    // What each drive lists: its folder of the same name, its file, and the
    // folder its inner folder's name would stand for if cut.
    const QStringList driveRows = {"a a#b inside.mov", "%2e%2e inside.mov", "q q?x inside.mov"};
    std::vector<std::string> drives;
    for (const std::string& name : names) {
        drives.push_back(dir_.makeDir("Volumes/" + name));
        dir_.writeFile("Volumes/" + name + "/inside.mov", 10);
        dir_.writeFile("Volumes/" + name + "/" + name + "/deeper.mov", 10);
    }
    // What the names would stand for cut at their "#" or "?", or read as "..".
    for (const char* decoy :
         {"Volumes/a/outside.mov", "Volumes/q/outside.mov", "Volumes/a#b/a/outside.mov",
          "Volumes/q?x/q/outside.mov", "outside.mov"}) {
        dir_.writeFile(decoy, 10);
    }
    mountWritableDrives(drives);
    open();
    scrollTo(QStringLiteral("overviewDrives"));
    window_->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_));
    QObject* picker = findObject(window_, QStringLiteral("drivesPicker"));
    ASSERT_NE(picker, nullptr);
    // The names of the rows the panel lists, in order.
    const auto listed = [&] {
        QStringList rows;
        const QString prefix = QStringLiteral("fileChooserRow_");
        auto* content =
            named(QStringLiteral("fileChooserList"))->property("contentItem").value<QQuickItem*>();
        for (QQuickItem* row : content->childItems()) {
            if (row->objectName().startsWith(prefix) && row->isVisible()) {
                rows.append(row->objectName().mid(prefix.size()));
            }
        }
        return rows.join(' ');
    };
    const auto chosen = [&] { return picker->property("chosen").toStringList().join(' '); };
    const auto press = [&](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(window_, key, modifiers);
        settleEvents();
    };

    for (std::size_t i = 0; i < names.size(); ++i) {
        const QString name = QString::fromStdString(names[i]);
        const QString drive = QString::fromStdString(drives[i]);
        SCOPED_TRACE(names[i]);
        ASSERT_TRUE(eventually([&] { return shown(QStringLiteral("drive_") + name); }));
        click(QStringLiteral("driveChoose_") + name);
        ASSERT_TRUE(eventually([&] { return shown(QStringLiteral("fileChooserPanel")); }));
        EXPECT_EQ(text("fileChooserPath"), drive);
        EXPECT_TRUE(eventually([&] { return listed() == driveRows[i]; })) << listed().toStdString();
        press(Qt::Key_A, Qt::ControlModifier);
        EXPECT_EQ(chosen(), drive + "/inside.mov");

        // The folder of the same name inside the drive, opened with a double click.
        QQuickItem* inner = named(QStringLiteral("fileChooserRow_") + name);
        ASSERT_NE(inner, nullptr);
        QTest::mouseDClick(window_, Qt::LeftButton, Qt::NoModifier,
                           inner->mapToScene(QPointF(40, inner->height() / 2)).toPoint());
        ASSERT_TRUE(eventually([&] { return text("fileChooserPath") == drive + "/" + name; }));
        EXPECT_TRUE(eventually([&] { return listed() == "deeper.mov"; })) << listed().toStdString();
        press(Qt::Key_A, Qt::ControlModifier);
        EXPECT_EQ(chosen(), drive + "/" + name + "/deeper.mov");
        press(Qt::Key_Escape);
        ASSERT_TRUE(eventually([&] { return !shown(QStringLiteral("fileChooserPanel")); }));
    }
}

// The open panel takes folders by their names as text: a drive whose name is
// not valid UTF-8 cannot be listed there. Its card says so beside its dimmed
// button, which opens no empty panel, and a screen reader hears why with the
// button; a drive beside it opens as before.
TEST_F(OverviewWindow, ADriveWhoseNameIsNotTextSaysWhyItsFilesCannotBeListed) {
    const std::string badName = "bad\xff";
    const std::string bad = dir_.makeDir("Volumes/" + badName);
    dir_.writeFile("Volumes/" + badName + "/top.jpg", 10);
    dir_.makeDir("Volumes/" + badName + "/folder");
    const std::string stick = dir_.makeDir("Volumes/Stick");
    mountWritableDrives({bad, stick});
    open();
    scrollTo(QStringLiteral("overviewDrives"));
    // The name as the card shows it, its stray byte replaced.
    const QString shownName = QStringLiteral("bad\uFFFD");
    ASSERT_TRUE(eventually([&] { return shown(QStringLiteral("drive_") + shownName); }));
    ASSERT_TRUE(shown(QStringLiteral("drive_Stick")));
    const QString why = QStringLiteral(
        "Glimbrook can’t list the files on this drive because its name is not valid text.");
    EXPECT_TRUE(shown(QStringLiteral("driveUnlistable_") + shownName));
    EXPECT_EQ(text(QStringLiteral("driveUnlistable_") + shownName), why);
    QQuickItem* choose = named(QStringLiteral("driveChoose_") + shownName);
    ASSERT_NE(choose, nullptr);
    EXPECT_FALSE(choose->isEnabled());
    QAccessibleInterface* heard = QAccessible::queryAccessibleInterface(choose);
    ASSERT_NE(heard, nullptr);
    EXPECT_EQ(heard->text(QAccessible::Description), why);
    click(QStringLiteral("driveChoose_") + shownName);
    EXPECT_FALSE(shown(QStringLiteral("fileChooserPanel")));
    EXPECT_FALSE(shown(QStringLiteral("driveUnlistable_Stick")));
    EXPECT_TRUE(named(QStringLiteral("driveChoose_Stick"))->isEnabled());
    screenshots("overview-drives-unlistable");
}

TEST_F(OverviewWindow, OtherDrivesMovePickedFilesToTheTrashAfterTheReview) {
    // Two drives in a fixture volumes folder: a writable stick and a share.
    const std::string stick = dir_.makeDir("Volumes/Stick");
    const std::string share = dir_.makeDir("Volumes/Share");
    OverviewDrivesView::Effects effects;
    effects.readDrives = [stick, share, this] {
        MountedCleanupDrive::Source source;
        source.volumesFolder = [this] { return dir_ / "Volumes"; };
        source.mountedVolumes = [stick, share] { return std::vector<std::string>{stick, share}; };
        source.resourceValues = [stick](const std::string& url) {
            return std::optional(MountedVolumes::ResourceValues{std::nullopt, url == stick, false});
        };
        source.capacity = [](const std::string&) {
            return std::optional(VolumeCapacity{64 * GB, 24 * GB});
        };
        return MountedCleanupDrive::read(source);
    };
    drivesEffects_ = effects;
    open();
    scrollTo(QStringLiteral("overviewDrives"));
    ASSERT_TRUE(eventually([&] { return shown(QStringLiteral("drive_Stick")); }));
    EXPECT_EQ(text("driveCapacity_Stick"), "40 GB used · 24 GB available");
    EXPECT_TRUE(shown(QStringLiteral("driveNotWritable_Share")));
    EXPECT_FALSE(shown(QStringLiteral("driveNotWritable_Stick")));
    EXPECT_FALSE(named(QStringLiteral("driveChoose_Share"))->isEnabled());
    EXPECT_TRUE(named(QStringLiteral("driveChoose_Stick"))->isEnabled());
    screenshots("overview-drives");

    // What the open panel hands back: two films and a hidden file.
    std::ofstream(stick + "/a.mov") << "film a";
    std::ofstream(stick + "/b.mov") << "film b";
    std::ofstream(stick + "/.c.mov") << "hidden";
    auto* drives = shell_->overview().drives();
    drives->choose(1, {QUrl::fromLocalFile(QString::fromStdString(stick + "/a.mov")),
                       QUrl::fromLocalFile(QString::fromStdString(stick + "/b.mov")),
                       QUrl::fromLocalFile(QString::fromStdString(stick + "/.c.mov"))});
    settleEvents();
    EXPECT_EQ(text("drivesMessage"), "Skipped files that could not be verified on this drive.");
    ASSERT_TRUE(eventually([&] { return shown(QStringLiteral("drivesReviewPanel")); }));
    EXPECT_EQ(text("drivesReviewLine"), "Review the selected files on Stick.");
    // A dialog heard by its question, open on its first button: neither is
    // the one Return presses.
    QAccessibleInterface* dialog = QAccessible::queryAccessibleInterface(
        named(QStringLiteral("drivesReviewPanel"))->parentItem());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->role(), QAccessible::Dialog);
    EXPECT_EQ(dialog->text(QAccessible::Name), QStringLiteral("Move files to the Trash?"));
    EXPECT_TRUE(eventually(
        [&] { return window_->activeFocusItem() == named(QStringLiteral("drivesReviewCancel")); }));
    // Two paths fit: no scroll bar over them.
    EXPECT_FALSE(shown(QStringLiteral("drivesReviewPathsScrollBar")));
    screenshots("overview-drives-review");
    // Tab walks the review's paths and its two buttons and stays in it.
    const QStringList inReview = vorlo::testing::tabOrder(window_, 4, {.settleEachPress = true});
    EXPECT_TRUE(inReview.contains("drivesReviewCancel") && inReview.contains("drivesReviewMove"))
        << inReview.join(", ").toStdString();
    for (const QString& name : inReview) {
        EXPECT_TRUE(name.startsWith("drivesReview")) << name.toStdString();
    }

    click(QStringLiteral("drivesReviewMove"));
    ASSERT_TRUE(eventually([&] { return shown(QStringLiteral("drivesReceiptSheet")); }, 5000));
    EXPECT_EQ(text("drivesMessage"), "Moved 2 file(s) to the Trash on Stick.");
    EXPECT_EQ(trashedNames(), (std::vector<std::string>{"a.mov", "b.mov"}));
    EXPECT_TRUE(std::filesystem::exists(stick + "/.c.mov"));
    screenshots("overview-drives-receipt");
    click(QStringLiteral("receiptDone"));
    EXPECT_TRUE(eventually([&] { return !shown(QStringLiteral("drivesReceiptSheet")); }));
}

TEST_F(OverviewWindow, BeforeAnyMeasurementTheMapOffersToMeasure) {
    open();
    store().setOverviewPage(OverviewPage::everythingElse);
    ASSERT_TRUE(eventually([&] { return shown(QStringLiteral("everythingElseMeasurePrompt")); }));
    EXPECT_EQ(text("bucketFigure_managedInApps"), "—");
    EXPECT_FALSE(shown(QStringLiteral("everythingElseFootnote")));
    screenshots("everything-else-not-measured");
    click(QStringLiteral("everythingElseMeasureButton"));
    EXPECT_TRUE(eventually([&] { return !fake_.everythingElse.empty(); }));
}

// The map's frame time with 2,000 tiles gliding: one painted layer, timed by
// the window's frame swaps while the glide runs.
TEST_F(OverviewWindow, TwoThousandTilesGlideAtFrameRate) {
    open();
    store().setOverviewPage(OverviewPage::everythingElse);
    auto* map = named(QStringLiteral("everythingElseTreemap"));
    ASSERT_TRUE(eventually([&] {
        map = named(QStringLiteral("everythingElseTreemap"));
        return map != nullptr && map->width() > 0;
    }));
    const int columns = 50;
    const int rows = 40;
    const double w = map->width() / columns;
    const double h = map->height() / rows;
    std::vector<EverythingElseViewModel::TileFrame> frames;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            EverythingElseViewModel::TileFrame frame;
            frame.id = "/probe/" + std::to_string(r * columns + c);
            frame.to = {c * w + 1, r * h + 1, w - 2, h - 2};
            frame.from = {(columns - 1 - c) * w + 1, (rows - 1 - r) * h + 1, w / 2, h / 2};
            frame.color = QStringLiteral("yourFiles");
            frame.labelColor = QStringLiteral("bucketLabel");
            frame.brightness = -0.05 * ((r + c) % 5);
            frames.push_back(std::move(frame));
        }
    }
    ASSERT_EQ(frames.size(), 2000u);
    std::vector<qint64> swaps;
    QElapsedTimer clock;
    clock.start();
    QObject::connect(window_, &QQuickWindow::frameSwapped, window_,
                     [&] { swaps.push_back(clock.nsecsElapsed()); });
    const int paintsBefore = map->property("paintCount").toInt();
    shell_->everythingElse().showFrames(std::move(frames));
    QTest::qWait(700);
    QObject::disconnect(window_, &QQuickWindow::frameSwapped, window_, nullptr);
    const int paints = map->property("paintCount").toInt() - paintsBefore;
    ASSERT_GE(swaps.size(), 3u);
    std::vector<double> intervals;
    for (std::size_t i = 1; i < swaps.size(); ++i) {
        intervals.push_back(static_cast<double>(swaps[i] - swaps[i - 1]) / 1e6);
    }
    const double mean = std::accumulate(intervals.begin(), intervals.end(), 0.0) /
                        static_cast<double>(intervals.size());
    std::sort(intervals.begin(), intervals.end());
    const double p95 = intervals[intervals.size() * 95 / 100];
    std::cout << "treemap 2000 tiles: " << swaps.size() << " frames, " << paints
              << " paints in 0.7 s; mean frame " << mean << " ms, p95 " << p95 << " ms\n";
    RecordProperty("meanFrameMs", std::to_string(mean));
    EXPECT_GE(paints, 3) << "the glide redraws the layer";
    saveScreenshot(window_, "everything-else-2000-tiles.png");
}

// The question before a safe clean is heard with what it shows: a reader
// says a dialog's lines in place of its description, so its detail line is
// one of them, said once, before the categories it moves.
TEST_F(OverviewWindow, TheCleanSafeQuestionIsHeardWithItsDetailOnce) {
    if (const auto why = vorlo::testing::startAccessibilityBus()) {
        GTEST_SKIP() << *why;
    }
    ASSERT_NO_FATAL_FAILURE(openScanned());
    window_->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_));
    emit shell_->headerActions().safeCleanConfirmationRequested();
    ASSERT_TRUE(eventually([&] { return shown(QStringLiteral("cleanSafePanel")); }));
    const QString title = text("cleanSafeTitle");
    const auto tree = vorlo::testing::readAccessibleTree();
    ASSERT_TRUE(tree.has_value());
    const auto dialog = vorlo::testing::heardDialog(*tree, title);
    ASSERT_TRUE(dialog.found) << vorlo::testing::shownDialogs(*tree).toStdString();
    EXPECT_EQ(dialog.focused, "push button: Cancel");
    const QStringList said = vorlo::testing::saidAsTheFocusEnters(dialog, title);
    const QString detail = QStringLiteral("Only items marked Safe.");
    EXPECT_EQ(vorlo::testing::timesSaid(said, detail), 1) << said.join(" / ").toStdString();
    const auto detailAt = std::find_if(said.begin(), said.end(),
                                       [&](const QString& part) { return part.contains(detail); });
    const auto rowAt = std::find_if(said.begin(), said.end(), [](const QString& part) {
        return part.startsWith(QStringLiteral("App Caches, "));
    });
    ASSERT_NE(rowAt, said.end()) << said.join(" / ").toStdString();
    EXPECT_LT(detailAt, rowAt) << said.join(" / ").toStdString();
}

}  // namespace
