#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QAccessible>
#include <QClipboard>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "app/AccessibleTree.hpp"
#include "app/AppEnvironment.hpp"
#include "app/AppShell.hpp"
#include "app/DevTools/DeveloperToolsViewModel.hpp"
#include "app/FinderRevealRecorder.hpp"
#include "app/HeardEvents.hpp"
#include "app/HeardFocus.hpp"
#include "app/Lists/BrandIconProvider.hpp"
#include "app/Shell/DesktopWordsTranslator.hpp"
#include "app/Shell/ThemeViewModel.hpp"
#include "app/ShownFocus.hpp"
#include "app/WindowTestFixture.hpp"
#include "app/WindowTestSupport.hpp"
#include "core/Developer/DevScanFixture.hpp"
#include "core/Developer/DevScanner.hpp"
#include "core/Developer/SimulatorDeviceList.hpp"
#include "core/Safety/ExcludedPathsStore.hpp"
#include "core/Safety/UserOverridesStore.hpp"
#include "core/Screens/Shell/PlatformWords.hpp"
#include "core/Store/VorloStore.hpp"
#include "core/Utilities/ByteFormatter.hpp"
#include "platform/UUID/UUID.hpp"
#include "platform/UserDefaults/UserDefaults.hpp"
#include "support/CannedCacheScan.hpp"
#include "support/FixedColorScheme.hpp"
#include "support/TempDir.hpp"

// The Developer Tools tab in a window on a virtual display, over a store whose
// scans found a known set of tools and projects (and, in one test, the
// simulators and runtimes of the simulator tool's recorded answers).

using namespace vorlo;
using namespace std::chrono_literals;
using vorlo::testing::clickItem;
using vorlo::testing::findItem;
using vorlo::testing::QmlWarnings;
using vorlo::testing::settleEvents;
using vorlo::testing::TempDir;

namespace {

using vorlo::testing::FixedColorScheme;

const char* hostQml = R"(
import QtQuick
import Glimbrook
import QtQuick.Controls
import "DevTools"
ApplicationWindow {
    id: host
    required property DeveloperToolsViewModel developerTools
    property bool reduceMotion: false
    width: 920
    height: 720
    visible: true
    color: Theme.colors.surfaceBase
    font: Theme.fonts.body
    DevToolsView {
        anchors.fill: parent
        viewModel: host.developerTools
        reduceMotion: host.reduceMotion
    }
}
)";

SafetyInfo safetyVerdict(SafetyLevel level, const std::string& headline,
                         const std::string& explanation) {
    SafetyInfo info;
    info.level = level;
    info.headline = headline;
    info.explanation = explanation;
    return info;
}

std::string recorded(const std::string& name, const std::string& devices) {
    return vorlo::testing::DevScanFixture::recordedSimctl(name, devices, "/fixture", "/fixture",
                                                          "/fixture");
}

MainTask<void> scanAndMark(VorloStore& store, bool& done) {
    co_await store.scanAll();
    done = true;
}

class DeveloperToolsWindow : public vorlo::testing::WindowTestFixture<> {
  protected:
    void SetUp() override {
        ExcludedPathsStore::resetForTesting();
        UserOverridesStore::resetForTesting();
        home_ = std::getenv("HOME");
        // Each test's folders are its own, below the shared sandbox home.
        base_ = "Code/" + std::filesystem::path(dir_.path()).filename().string();
        useOwnSettings(std::nullopt).setString("appearance.mode", "light");
        defaults_->setString("filter.devTools", "all");
        theme_ = std::make_unique<ThemeViewModel>(*defaults_, scheme_);
        watchQmlWarnings();
    }
    void TearDown() override {
        window_.reset();
        engine_.reset();
        model_.reset();
        scope_.reset();
        store_.reset();
        expectNoQmlWarnings();
    }

    std::string folder(const std::string& relative) {
        std::filesystem::create_directories(home_ + "/" + relative);
        return home_ + "/" + relative;
    }
    DevTool tool(const std::string& name, const std::string& relative, SafetyLevel level,
                 std::int64_t size, const std::string& explanation) {
        const std::string path = folder(relative);
        return DevTool(name, name, {path}, size, {{path, size}}, std::chrono::system_clock::now(),
                       false, true, safetyVerdict(level, name, explanation),
                       ReinstallSafetyStatus::notApplicable);
    }
    ProjectCacheArtifact artifact(const std::string& project, const std::string& name,
                                  DeletableArtifactKind kind, SafetyLevel level, std::int64_t size,
                                  const std::string& headline,
                                  std::optional<ProjectCheckFirstReason> reason = std::nullopt) {
        const std::string root = folder(base_ + "/" + project);
        return ProjectCacheArtifact{kind,
                                    folder(base_ + "/" + project + "/" + name),
                                    root,
                                    size,
                                    std::chrono::system_clock::now(),
                                    false,
                                    safetyVerdict(level, headline, headline + " of this project."),
                                    ReinstallSafetyStatus::reinstallable,
                                    GitWorktreeStatus::clean,
                                    reason};
    }
    ProjectGroup project(const std::string& name, std::vector<ProjectType> types,
                         std::vector<ProjectCacheArtifact> artifacts, const std::string& marker) {
        std::ofstream(home_ + "/" + base_ + "/" + name + "/" + marker) << "{}";
        return ProjectGroup{name, home_ + "/" + base_ + "/" + name, std::move(types),
                            std::move(artifacts)};
    }

    // Tools (one Check First), three projects, no simulator tool: what a
    // Linux machine finds.
    vorlo::testing::CannedDeveloperRows knownRows() {
        using Kind = DeletableArtifactKind;
        vorlo::testing::CannedDeveloperRows rows;
        rows.tools = {
            tool("Xcode Derived Data", "Library/Developer/Xcode/DerivedData", SafetyLevel::safe,
                 14'200'000'000, "Build products and indexes that Xcode rebuilds when needed."),
            tool("Homebrew Cache", "Library/Caches/Homebrew", SafetyLevel::safe, 3'100'000'000,
                 "Downloaded bottles and source archives Homebrew fetches again when needed."),
            tool("npm Cache", ".npm/_cacache", SafetyLevel::safe, 1'800'000'000,
                 "Packages npm downloads again on the next install."),
            tool("Xcode Archives", "Library/Developer/Xcode/Archives", SafetyLevel::medium,
                 6'400'000'000, "Archived builds you may need to read crash reports."),
        };
        rows.projects = {
            project(
                "storefront", {ProjectType::node},
                {artifact("storefront", "node_modules", Kind::nodeModules, SafetyLevel::safe,
                          812'000'000, "Dependencies"),
                 artifact("storefront", ".next", Kind::nextBuild, SafetyLevel::medium, 240'000'000,
                          "Next.js build output", ProjectCheckFirstReason::usedRecently)},
                "package.json"),
            project("ledger-cli", {ProjectType::rust},
                    {artifact("ledger-cli", "target", Kind::target, SafetyLevel::safe,
                              2'600'000'000, "Rust build output")},
                    "Cargo.toml"),
        };
        for (const auto& group : rows.projects) {
            for (const auto& a : group.artifacts) {
                rows.gitStatuses[a.path] = GitWorktreeStatus::clean;
            }
        }
        for (const auto& t : rows.tools) {
            rows.gitStatuses[t.paths().front()] = GitWorktreeStatus::clean;
        }
        return rows;
    }

    void open(vorlo::testing::CannedDeveloperRows rows, DeveloperToolsState::Hooks hooks = {}) {
        makeStore(std::move(rows));
        scan();
        show(std::move(hooks));
    }
    void makeStore(vorlo::testing::CannedDeveloperRows rows) {
        VorloStore::Dependencies deps;
        deps.scanSources = vorlo::testing::cannedCacheSources({}, std::move(rows));
        deps.initialFullDiskAccess = [] { return true; };
        store_ = std::make_unique<VorloStore>(*defaults_, std::move(deps));
        scope_ = std::make_unique<TaskScope>();
    }
    void scan() {
        bool scanned = false;
        scope_->spawn(scanAndMark(*store_, scanned));
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return scanned && !store_->isEnrichingDeveloper(); }, 5000));
    }
    void show(DeveloperToolsState::Hooks hooks = {}, bool reduceMotion = false) {
        model_ = std::make_unique<DeveloperToolsViewModel>(*store_, *defaults_, std::move(hooks));
        engine_ = std::make_unique<QQmlEngine>();
        ThemeViewModel::provide(*engine_, *theme_);
        engine_->addImageProvider(QStringLiteral("brandicon"), new BrandIconProvider);
        QQmlComponent component(engine_.get());
        component.setData(hostQml,
                          QUrl(QStringLiteral("qrc:/qml/Glimbrook/DeveloperToolsTestHost.qml")));
        window_.reset(qobject_cast<QQuickWindow*>(component.createWithInitialProperties(
            {{QStringLiteral("developerTools"), QVariant::fromValue(model_.get())},
             {QStringLiteral("reduceMotion"), reduceMotion}})));
        ASSERT_NE(window_, nullptr) << component.errorString().toStdString();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
        settleEvents();
    }

    QQuickItem* item(const std::string& name) {
        QQuickItem* found = findItem(window_.get(), QString::fromStdString(name));
        EXPECT_NE(found, nullptr) << "no item " << name;
        return found;
    }
    QString textOf(QQuickItem* root, const char* name) {
        QObject* found = vorlo::testing::findObject(root, QString::fromLatin1(name));
        return found ? found->property("text").toString() : QString();
    }
    // The list's rows as drawn, top to bottom: their ids.
    std::vector<std::string> drawnRows() {
        auto* list = item("developerList");
        std::vector<std::pair<qreal, std::string>> rows;
        for (QQuickItem* child : list->property("contentItem").value<QQuickItem*>()->childItems()) {
            const QString name = child->objectName();
            if (name.startsWith(QLatin1String("row_")) && child->isVisible()) {
                rows.emplace_back(child->y(), name.mid(4).toStdString());
            }
        }
        std::sort(rows.begin(), rows.end());
        std::vector<std::string> ids;
        for (const auto& row : rows) {
            ids.push_back(row.second);
        }
        return ids;
    }
    // The list's row entries as drawn, top to bottom.
    std::vector<QQuickItem*> drawnEntries() {
        std::vector<QQuickItem*> entries;
        for (QQuickItem* child :
             item("developerList")->property("contentItem").value<QQuickItem*>()->childItems()) {
            if (child->objectName().startsWith(QLatin1String("row_")) && child->isVisible()) {
                entries.push_back(child);
            }
        }
        std::sort(entries.begin(), entries.end(),
                  [](const QQuickItem* a, const QQuickItem* b) { return a->y() < b->y(); });
        return entries;
    }
    // Counts in `count`, until the connection is cut, each time the keyboard
    // goes to the window itself (or nowhere), which a reader says by the
    // window's title.
    QMetaObject::Connection countWindowFocus(int& count) {
        return QObject::connect(
            window_.get(), &QQuickWindow::activeFocusItemChanged, [this, &count] {
                QQuickItem* focused = window_->activeFocusItem();
                count += focused == nullptr || focused->parentItem() == nullptr ||
                         focused == window_->contentItem();
            });
    }
    std::string cardID(const std::string& name) const {
        return "project-group-" + home_ + "/" + base_ + "/" + name;
    }
    void screenshot(const QString& name, bool dark) {
        defaults_->setString("appearance.mode", dark ? "dark" : "light");
        vorlo::testing::saveScreenshotAtRest(window_.get(), name);
    }

    std::string home_;
    std::string base_;
    FixedColorScheme scheme_;
    std::unique_ptr<ThemeViewModel> theme_;
    std::unique_ptr<VorloStore> store_;
    std::unique_ptr<TaskScope> scope_;
    std::unique_ptr<DeveloperToolsViewModel> model_;
    std::unique_ptr<QQmlEngine> engine_;
    std::unique_ptr<QQuickWindow> window_;
};

TEST_F(DeveloperToolsWindow, ToolsThenProjectsWithChipCountsAndNoSimulatorSections) {
    open(knownRows());
    ASSERT_EQ(store_->devTools().size(), 4u);
    ASSERT_EQ(store_->projectGroups().size(), 2u);
    const auto rows = drawnRows();
    ASSERT_EQ(rows.size(), 7u);
    // Tools largest first, then the project header and the cards (sized by
    // everything they hold); no simulator tool, so no simulator sections.
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(rows[i].rfind("merged-tool-", 0), 0u) << rows[i];
    }
    EXPECT_EQ(rows[4], "section-projects");
    EXPECT_EQ(rows[5], cardID("ledger-cli"));
    EXPECT_EQ(rows[6], cardID("storefront"));
    EXPECT_EQ(textOf(item("row_" + rows[0]), "rowTitle"), QStringLiteral("Xcode Derived Data"));
    EXPECT_EQ(textOf(item("row_" + rows[1]), "rowTitle"), QStringLiteral("Xcode Archives"));
    EXPECT_EQ(findItem(window_.get(), QStringLiteral("row_section-simulators")), nullptr);
    EXPECT_EQ(findItem(window_.get(), QStringLiteral("row_section-runtimes")), nullptr);

    // Chips: every known row under "All", the safe ones, the Check First ones.
    const auto chips = model_->chips();
    ASSERT_EQ(chips.size(), 3);
    EXPECT_EQ(chips[0].count, 7);
    EXPECT_EQ(chips[1].count, 5);
    EXPECT_EQ(chips[2].count, 2);

    // The card's summary is the Check First reason; its size counts what shows.
    auto* storefront = item("row_" + cardID("storefront"));
    EXPECT_EQ(textOf(storefront, "projectSummary"),
              QString::fromStdString(summary(ProjectCheckFirstReason::usedRecently)));
    EXPECT_EQ(textOf(storefront, "projectSize"),
              QString::fromStdString(formatBytes(812'000'000 + 240'000'000)));
    EXPECT_EQ(textOf(storefront, "projectBadge"), QStringLiteral("Check First"));
    screenshot(QStringLiteral("developer-tools-light.png"), false);
    screenshot(QStringLiteral("developer-tools-dark.png"), true);

    // Under "Safe to Clean" the Check First rows leave, and the card shrinks.
    model_->selectFilter(QStringLiteral("safe"));
    settleEvents();
    EXPECT_EQ_WITHIN(drawnRows().size(), 6u, 2000);
    EXPECT_EQ(textOf(storefront, "projectSummary"), QStringLiteral("Dependencies"));
    EXPECT_EQ(textOf(storefront, "projectSize"), QString::fromStdString(formatBytes(812'000'000)));
}

// A scan that fills the list while it shows: every row and card takes its
// full height once it has arrived, whatever its text grew to while it was
// arriving, so none covers the next and each shows its whole explanation,
// with motion and under Reduce Motion.
TEST_F(DeveloperToolsWindow, RowsThatArriveDuringAScanTakeTheirFullHeight) {
    const std::string line =
        "Caches that the tool downloads again or rebuilds the next time a project needs them, ";
    for (const bool reduceMotion : {false, true}) {
        SCOPED_TRACE(reduceMotion ? "reduce motion" : "full motion");
        auto rows = knownRows();
        // Explanations of one, two and three lines.
        rows.tools.push_back(tool("Gradle", ".gradle/caches", SafetyLevel::safe, 900'000'000,
                                  line + line + "wrapped onto a third line of the row."));
        rows.tools.push_back(tool("CocoaPods", "Library/Caches/CocoaPods", SafetyLevel::safe,
                                  700'000'000, line + "and a second line."));
        rows.tools.push_back(
            tool("Maven", ".m2/repository", SafetyLevel::medium, 500'000'000, line + line + line));
        makeStore(std::move(rows));
        show({}, reduceMotion);
        scan();
        // Once every row is laid out and every arrival and shift has run out,
        // and the frame after.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return drawnEntries().size() == 10u &&
                       !vorlo::testing::runsRowTransition(item("developerList"));
            },
            10000));
        vorlo::testing::waitForStillFrames(window_.get(), 2000);
        const auto entries = drawnEntries();
        ASSERT_EQ(entries.size(), 10u);
        for (std::size_t i = 0; i + 1 < entries.size(); ++i) {
            EXPECT_LE(entries[i]->y() + entries[i]->height(), entries[i + 1]->y())
                << entries[i]->objectName().toStdString() << " covers "
                << entries[i + 1]->objectName().toStdString();
        }
        for (QQuickItem* entry : entries) {
            SCOPED_TRACE(entry->objectName().toStdString());
            auto* text = qobject_cast<QQuickItem*>(
                vorlo::testing::findObject(entry, QStringLiteral("rowExplanation")));
            if (text == nullptr) {
                continue;
            }
            EXPECT_LE(text->mapToItem(entry, QPointF(0, text->height())).y(), entry->height());
            EXPECT_GE(text->height(), text->implicitHeight());
        }
        vorlo::testing::saveScreenshotAtRest(
            window_.get(), reduceMotion ? QStringLiteral("developer-tools-arrived-reduced.png")
                                        : QStringLiteral("developer-tools-arrived.png"));
        window_.reset();
        engine_.reset();
        model_.reset();
        scope_.reset();
        store_.reset();
    }
}

// An explanation that holds a Markdown link and image, and markup, is drawn
// as the text it is: its characters all shown (the line is as wide as the
// text itself), no link under any point of it, and the image never fetched
// from the listener it names.
TEST_F(DeveloperToolsWindow, AnExplanationWithALinkAndAnImageIsShownAsText) {
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 4), 0);
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const std::string site = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port));
    const std::string explanation = "Fetched [again](" + site + "/followed) ![a badge](" + site +
                                    "/fetched.png) & <b>kept</b> as needed.";
    auto rows = knownRows();
    rows.tools.push_back(
        tool("Bazel Cache", ".cache/bazel", SafetyLevel::safe, 20'000'000'000, explanation));
    open(std::move(rows));
    const auto shown = drawnRows();
    ASSERT_FALSE(shown.empty());
    auto* text = qobject_cast<QQuickItem*>(
        vorlo::testing::findObject(item("row_" + shown[0]), QStringLiteral("rowExplanation")));
    ASSERT_NE(text, nullptr);
    QTest::qWait(500);  // time for an image to be asked for

    const QFontMetricsF metrics(text->property("font").value<QFont>());
    const qreal literal = metrics.horizontalAdvance(QString::fromStdString(explanation));
    EXPECT_NEAR(text->implicitWidth(), literal, literal * 0.03);
    QString link;
    for (qreal y = 0; y < text->height() && link.isEmpty(); y += 2) {
        for (qreal x = 0; x < text->width() && link.isEmpty(); x += 2) {
            ASSERT_TRUE(QMetaObject::invokeMethod(text, "linkAt", Q_RETURN_ARG(QString, link),
                                                  Q_ARG(qreal, x), Q_ARG(qreal, y)));
        }
    }
    EXPECT_TRUE(link.isEmpty()) << "a link to " << link.toStdString();
    const int asked = ::accept(listener, nullptr, nullptr);
    EXPECT_LT(asked, 0) << "the image was fetched";
    if (asked >= 0) {
        ::close(asked);
    }
    ::close(listener);
}

// A tool's row, a project's card and the section titles line up with the
// chips above the list.
TEST_F(DeveloperToolsWindow, RowsAndCardsRunAsWideAsTheChipsAbove) {
    open(knownRows());
    const auto rows = drawnRows();
    ASSERT_EQ(rows.size(), 7u);
    QQuickItem* chips = item("safetyChips");
    for (const std::string& row : {rows[0], rows[4], rows[5]}) {
        SCOPED_TRACE(row);
        QQuickItem* entry = item("row_" + row);
        ASSERT_NE(entry, nullptr);
        ASSERT_FALSE(entry->childItems().isEmpty());
        QQuickItem* card = entry->childItems().front();
        // A section header lays its title row out inside itself.
        if (row == rows[4]) {
            card = card->childItems().front();
        }
        vorlo::testing::expectSpansTheHeader(card, chips);
    }
}

TEST_F(DeveloperToolsWindow, SelectAllGoesSafeFirstThenOffersTheCheckFirstRows) {
    open(knownRows());
    clickItem(window_.get(), item("selectAllBox"));
    const ScanSelection& selection = store_->scanSelection();
    EXPECT_EQ(selection.devToolIDs.size(), 3u);
    EXPECT_EQ(selection.artifactIDs.size(), 2u);
    EXPECT_FALSE(model_->selectAll().linkTitle.isEmpty());
    clickItem(window_.get(), item("checkFirstLink"));
    EXPECT_EQ(store_->scanSelection().devToolIDs.size(), 4u);
    EXPECT_EQ(store_->scanSelection().artifactIDs.size(), 3u);
    clickItem(window_.get(), item("selectAllBox"));
    EXPECT_EQ(store_->scanSelection(), ScanSelection{});
}

TEST_F(DeveloperToolsWindow, ACardOpensOntoItsArtefactsAndSelectsThemTogether) {
    open(knownRows());
    const std::string card = cardID("storefront");
    clickItem(window_.get(), item("row_" + card));
    auto rows = drawnRows();
    ASSERT_EQ(rows.size(), 9u);
    const std::string root = home_ + "/" + base_ + "/storefront";
    EXPECT_EQ(rows[7], "project-" + root + "-artifact-" + root + "/node_modules");
    EXPECT_EQ(rows[8], "project-" + root + "-artifact-" + root + "/.next");
    EXPECT_EQ(textOf(item("row_" + rows[8]), "rowTitle"), QStringLiteral("Next.js build output"));
    screenshot(QStringLiteral("developer-tools-expanded-light.png"), false);

    auto* box = qobject_cast<QQuickItem*>(
        vorlo::testing::findObject(item("row_" + card), QStringLiteral("projectCheckbox")));
    clickItem(window_.get(), box);
    EXPECT_EQ(store_->scanSelection().artifactIDs,
              (std::set<std::string>{root + "/node_modules", root + "/.next"}));
    EXPECT_EQ(model_->rowModel()
                  .data(model_->rowModel().index(
                            model_->rowModel().indexOf(QString::fromStdString(card))),
                        ScanRowListModel::ExtraRole)
                  .toMap()
                  .value("selection")
                  .toString(),
              QStringLiteral("all"));
    // One artefact row alone toggles its own artefact.
    clickItem(window_.get(), item("row_" + rows[8]));
    EXPECT_EQ(store_->scanSelection().artifactIDs, std::set<std::string>{root + "/node_modules"});

    clickItem(window_.get(), item("row_" + card));
    EXPECT_EQ_WITHIN(drawnRows().size(), 7u, 2000);
}

TEST_F(DeveloperToolsWindow, SimulatorsAndRuntimesOfTheRecordedToolListInTheSortsOrder) {
    // The stopped devices and the runtimes of the simulator tool's recorded
    // answers, as the developer scan hands them over.
    const std::string devices = DevScanner::devicesRoot(home_);
    const auto list = SimulatorDeviceList::parse(recorded("list-devices", devices));
    ASSERT_TRUE(list.has_value());
    vorlo::testing::CannedDeveloperRows rows;
    std::int64_t size = 1'000'000'000;
    for (const auto& [runtime, entries] : list->devicesByRuntime) {
        // A runtime whose list the scan cannot read gives no devices.
        if (list->unreadableRuntimes.contains(runtime)) {
            continue;
        }
        for (const auto& entry : entries) {
            // Devices of another device set are not the user's to clean here.
            if (entry.dataPath && entry.dataPath->rfind(devices, 0) != 0) {
                continue;
            }
            const auto id = entry.udid ? UUID::fromString(*entry.udid) : std::nullopt;
            if (!id || entry.state != "Shutdown" ||
                std::any_of(rows.simulators.begin(), rows.simulators.end(),
                            [&](const auto& d) { return d.id == *id; })) {
                continue;
            }
            const std::string name = entry.name.value_or("Simulator");
            const std::string version = DevScanner::runtimeVersionLabel(runtime);
            const std::string path = devices + "/" + *entry.udid;
            std::filesystem::create_directories(path + "/data");
            rows.simulators.push_back(SimulatorDevice{
                *id, name, version, entry.isAvailable, entry.lastBootedAt, size, path, false,
                SimulatorDevice::makeSafetyInfo(entry.isAvailable, entry.lastBootedAt, name,
                                                version)});
            size *= 3;
        }
    }
    ASSERT_GE(rows.simulators.size(), 2u);
    rows.runtimes = SimulatorRuntime::parseRuntimeList(
        recorded("runtime-list", devices),
        SimulatorRuntime::deviceCounts(recorded("list-devices", devices)),
        SimulatorRuntime::xcodeRuntimeBuilds(recorded("runtime-match-list", devices)),
        SimulatorRuntime::BuildSet{},
        SimulatorRuntime::deviceReachByBuild(recorded("list-runtimes", devices)),
        std::chrono::system_clock::now());
    ASSERT_GE(rows.runtimes.size(), 2u);
    const auto simulators = rows.simulators;
    const auto runtimes = rows.runtimes;
    open(std::move(rows));
    ASSERT_EQ(store_->simulatorDevices().size(), simulators.size());

    auto section = [&](const std::string& prefix) {
        std::vector<std::string> ids;
        for (const auto& row : drawnRows()) {
            if (row.rfind(prefix, 0) == 0) {
                ids.push_back(row.substr(prefix.size()));
            }
        }
        return ids;
    };
    // Largest first, then smallest first; runtimes by their own sizes.
    std::vector<std::string> largest;
    for (auto it = simulators.rbegin(); it != simulators.rend(); ++it) {
        largest.push_back(it->id.uuidString());
    }
    EXPECT_EQ(section("simulator-"), largest);
    auto byRuntimeSize = runtimes;
    std::stable_sort(byRuntimeSize.begin(), byRuntimeSize.end(),
                     [](const auto& a, const auto& b) { return a.sizeBytes > b.sizeBytes; });
    std::vector<std::string> runtimeIDs;
    for (const auto& runtime : byRuntimeSize) {
        runtimeIDs.push_back(runtime.id);
    }
    EXPECT_EQ(section("runtime-"), runtimeIDs);
    EXPECT_NE(item("row_section-simulators"), nullptr);
    EXPECT_EQ(textOf(item("row_section-simulators"), "sectionNote"),
              QStringLiteral("Deleted permanently, not moved to the Trash"));

    // Simulator and runtime rows keep their explanation to one line, cut with
    // an ellipsis, and leave room for one line only.
    for (const std::string& id : drawnRows()) {
        if (id.rfind("simulator-", 0) != 0 && id.rfind("runtime-", 0) != 0) {
            continue;
        }
        auto* explanation = qobject_cast<QQuickItem*>(
            vorlo::testing::findObject(item("row_" + id), QStringLiteral("rowExplanation")));
        ASSERT_NE(explanation, nullptr) << id;
        EXPECT_EQ(explanation->property("maximumLineCount").toInt(), 1) << id;
        EXPECT_EQ(explanation->property("elide").toInt(), Qt::ElideRight) << id;
        EXPECT_LE(explanation->property("lineCount").toInt(), 1) << id;
        EXPECT_LT(explanation->height(), 24) << id;
    }
    screenshot(QStringLiteral("developer-tools-simulators-dark.png"), true);

    model_->selectSort(QStringLiteral("sizeAsc"));
    settleEvents();
    std::reverse(largest.begin(), largest.end());
    // The rows move to their new places.
    EXPECT_EQ_WITHIN(section("simulator-"), largest, 2000);
    // The first row of the list is the simulator header: no room above its title.
    EXPECT_EQ(drawnRows().front(), "section-simulators");
    auto* header = item("row_section-simulators");
    auto* title = qobject_cast<QQuickItem*>(
        vorlo::testing::findObject(header, QStringLiteral("sectionTitle")));
    ASSERT_NE(title, nullptr);
    EXPECT_LT(title->mapToItem(header, QPointF(0, 0)).y(), 4.0);
}

// The main window on this tab, over a store scanned once from the known rows.
class DeveloperToolsMainWindow : public DeveloperToolsWindow {
  protected:
    void SetUp() override {
        DeveloperToolsWindow::SetUp();
        if (std::getenv("DBUS_SESSION_BUS_ADDRESS") == nullptr) {
            GTEST_SKIP() << "needs a private session bus (scripts/test provides one)";
        }
        defaults_->setBool("hasCompletedOnboarding", true);
        AppEnvironment::Options options;
        VorloStore::Dependencies deps;
        deps.scanSources = vorlo::testing::cannedCacheSources({}, knownRows());
        deps.initialFullDiskAccess = [] { return true; };
        options.storeDependencies = std::move(deps);
        options.diskReader = [] {
            return std::optional<VolumeCapacity>(VolumeCapacity{500'000'000'000, 120'000'000'000});
        };
        options.trashURLs = std::vector<std::string>{dir_.makeDir("Trash")};
        environment_ = std::make_unique<AppEnvironment>(*defaults_, std::move(options));
        shell_ = std::make_unique<AppShell>(*environment_, scheme_);
        ASSERT_TRUE(shell_->load());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window()));
        bool scanned = false;
        TaskScope scope;
        scope.spawn(scanAndMark(environment_->store(), scanned));
        ASSERT_TRUE(QTest::qWaitFor([&] { return scanned; }, 5000));
        environment_->store().setSelectedTab(VorloStore::Tab::devTools);
        settleEvents();
    }
    void TearDown() override {
        shell_.reset();
        environment_.reset();
        DeveloperToolsWindow::TearDown();
    }
    QQuickWindow* window() const { return shell_->mainWindow(); }

    std::unique_ptr<AppEnvironment> environment_;
    std::unique_ptr<AppShell> shell_;
};

// The tab as the main window shows it, on its sidebar entry.
TEST_F(DeveloperToolsMainWindow, TheMainWindowShowsTheTabOnItsEntry) {
    QQuickItem* tab = findItem(window(), QStringLiteral("developerToolsTab"));
    ASSERT_NE(tab, nullptr);
    EXPECT_TRUE(tab->isVisible());
    EXPECT_NE(findItem(window(), QStringLiteral("row_section-projects")), nullptr);
    vorlo::testing::saveScreenshotAtRest(window(),
                                         QStringLiteral("developer-tools-window-light.png"));
}

// The header's Scan button, pressed from the keyboard, is dimmed while its
// scan runs and keeps the keyboard after it, with its ring, in light and
// dark alike.
TEST_F(DeveloperToolsMainWindow, ScanPressedFromTheKeyboardKeepsItsRingAfterTheScan) {
    window()->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
    QQuickItem* scan =
        vorlo::testing::shownItemNamed(window()->contentItem(), QStringLiteral("header_secondary"));
    ASSERT_NE(scan, nullptr);
    ASSERT_EQ(scan->property("text").toString(), QStringLiteral("Scan"));
    auto* ring =
        qobject_cast<QQuickItem*>(vorlo::testing::findObject(scan, QStringLiteral("focusRing")));
    ASSERT_NE(ring, nullptr);
    scan->forceActiveFocus(Qt::TabFocusReason);
    // The second scan starts from where the first one left the button.
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        defaults_->setString("appearance.mode", dark ? "dark" : "light");
        ASSERT_TRUE(ring->isVisible());
        QTest::keyClick(window(), Qt::Key_Space);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !scan->isEnabled(); }, 5000));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return scan->isEnabled() && !environment_->store().isEnrichingDeveloper(); },
            10000));
        settleEvents();
        EXPECT_EQ(window()->activeFocusItem(), scan);
        EXPECT_TRUE(ring->isVisible());
        EXPECT_GT(ring->opacity(), 0.0);
        vorlo::testing::saveScreenshotAtRest(
            window(), dark ? QStringLiteral("developer-tools-scanned-by-keyboard-dark.png")
                           : QStringLiteral("developer-tools-scanned-by-keyboard-light.png"));
    }
}

}  // namespace

// A screen reader hears a tool row's and a project card's named actions (in
// this desktop's words) and the card's label and hint, and each action does
// what the menu entry of its name does: the file manager shows the path, the
// path is on the clipboard, the row or the project leaves the list, excluded
// from later scans. The menu key opens the card's menu.
// A project card of the last scan offers a screen reader no action; the
// live card beside it offers its three.
TEST_F(DeveloperToolsWindow, ACardFromTheLastScanOffersNoAccessibilityActions) {
    DeveloperLastScanRows saved;
    saved.projectGroups = {
        ProjectGroup{"archive",
                     home_ + "/" + base_ + "/archive",
                     {},
                     {artifact("archive", "target", DeletableArtifactKind::target,
                               SafetyLevel::safe, 90'000'000, "Rust build output")}}};
    DeveloperToolsState::Hooks hooks;
    hooks.savedRows = [saved] { return saved; };
    open(knownRows(), std::move(hooks));
    const auto actionsOf = [&](const std::string& name) {
        auto* card = qobject_cast<QQuickItem*>(
            vorlo::testing::findObject(item("row_" + cardID(name)), QStringLiteral("projectCard")));
        EXPECT_NE(card, nullptr) << name;
        QAccessibleInterface* heard = card ? QAccessible::queryAccessibleInterface(card) : nullptr;
        return heard && heard->actionInterface() ? heard->actionInterface()->actionNames()
                                                 : QStringList();
    };
    ASSERT_TRUE(item("row_" + cardID("archive"))->isVisible());
    EXPECT_EQ(actionsOf("archive"), QStringList());
    EXPECT_EQ(actionsOf("storefront"),
              (QStringList{"Exclude project from scans", "Show in Finder", "Copy Path"}));
}

TEST_F(DeveloperToolsWindow, AScreenReaderRunsTheNamedActionsOfToolRowsAndProjectCards) {
    if (const auto why = vorlo::testing::startAccessibilityBus()) {
        GTEST_SKIP() << *why;
    }
    ASSERT_TRUE(QTest::qWaitFor([] { return QAccessible::isActive(); }, 10000));
    // The app reads every text of its views in this desktop's words.
    DesktopWordsTranslator words;
    QCoreApplication::installTranslator(&words);
    open(knownRows());
    vorlo::testing::FinderRevealRecorder finder;
    const QString showInFinder =
        QString::fromStdString(PlatformWords::onThisDesktop("Show in Finder"));
    ASSERT_NE(showInFinder, QStringLiteral("Show in Finder"));
    const auto lastActions = [](const vorlo::testing::HeardElement& element, int n) {
        return element.actions.mid(element.actions.size() - n);
    };

    const auto sort = vorlo::testing::readAccessibleElements("Sort by Size (largest first)");
    ASSERT_EQ(sort.size(), 1u);
    EXPECT_EQ(sort[0].role, QStringLiteral("combo box"));

    const std::string cache = home_ + "/Library/Caches/Homebrew";
    const auto rows = vorlo::testing::readAccessibleElements("Homebrew Cache");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(lastActions(rows[0], 3),
              (QStringList{"Exclude from scans", showInFinder, "Copy Path"}));
    ASSERT_TRUE(vorlo::testing::doAccessibleAction("Homebrew Cache", showInFinder));
    EXPECT_TRUE_WITHIN(finder.revealed == std::vector<std::vector<std::string>>{{cache}}, 2000);
    ASSERT_TRUE(vorlo::testing::doAccessibleAction("Homebrew Cache", "Copy Path"));
    EXPECT_EQ_WITHIN(QGuiApplication::clipboard()->text().toStdString(), cache, 2000);

    const std::string root = home_ + "/" + base_ + "/storefront";
    const auto cards = vorlo::testing::readAccessibleElements("Project storefront");
    ASSERT_EQ(cards.size(), 1u);
    EXPECT_EQ(cards[0].description, QStringLiteral("Grouped dev tool cleanup targets"));
    EXPECT_EQ(lastActions(cards[0], 3),
              (QStringList{"Exclude project from scans", showInFinder, "Copy Path"}));
    ASSERT_TRUE(vorlo::testing::doAccessibleAction("Project storefront", showInFinder));
    EXPECT_TRUE_WITHIN(
        finder.revealed.size() == 2 && finder.revealed[1] == std::vector<std::string>{root}, 2000);
    ASSERT_TRUE(vorlo::testing::doAccessibleAction("Project storefront", "Copy Path"));
    EXPECT_EQ_WITHIN(QGuiApplication::clipboard()->text().toStdString(), root, 2000);

    // The menu key on the card's open/close button opens the card's menu.
    auto* expand = qobject_cast<QQuickItem*>(vorlo::testing::findObject(
        item("row_" + cardID("storefront")), QStringLiteral("projectExpand")));
    ASSERT_NE(expand, nullptr);
    expand->forceActiveFocus();
    QTest::keyClick(window_.get(), Qt::Key_Menu);
    auto* menu = vorlo::testing::findObject(window_.get(), QStringLiteral("rowMenu"));
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE_WITHIN(menu->property("visible").toBool(), 2000);
    QTest::keyClick(window_.get(), Qt::Key_Escape);
    EXPECT_TRUE_WITHIN(!menu->property("visible").toBool(), 2000);

    ASSERT_TRUE(vorlo::testing::doAccessibleAction("Homebrew Cache", "Exclude from scans"));
    ASSERT_TRUE(
        vorlo::testing::doAccessibleAction("Project storefront", "Exclude project from scans"));
    EXPECT_EQ_WITHIN(store_->devTools().size(), 3u, 2000);
    EXPECT_EQ_WITHIN(store_->projectGroups().size(), 1u, 2000);
    EXPECT_TRUE_WITHIN(
        findItem(window_.get(), QString::fromStdString("row_" + cardID("storefront"))) == nullptr,
        2000);
    ExcludedPathsStore::resetForTesting();
    EXPECT_TRUE(ExcludedPathsStore::isExcluded(cache));
    QCoreApplication::removeTranslator(&words);
}

// Space on a card's open/close button keeps the focus there and changes its
// expanded state, which a screen reader is told over AT-SPI and says of the
// focused button (a new name it is told of it cannot say: the bridge sends
// the object in place of the text).
TEST_F(DeveloperToolsWindow, ACardsOpenCloseButtonIsHeardExpandedAndCollapsed) {
    if (const auto why = vorlo::testing::startAccessibilityBus()) {
        GTEST_SKIP() << *why;
    }
    ASSERT_TRUE(QTest::qWaitFor([] { return QAccessible::isActive(); }, 10000));
    open(knownRows());
    window_->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    const auto expand = [&] {
        return qobject_cast<QQuickItem*>(vorlo::testing::findObject(
            item("row_" + cardID("storefront")), QStringLiteral("projectExpand")));
    };
    ASSERT_NE(expand(), nullptr);
    expand()->forceActiveFocus(Qt::TabFocusReason);
    vorlo::testing::HeardEvents heard("object:state-changed:expanded");
    ASSERT_TRUE(heard.lines().contains(QStringLiteral("listening")));
    for (const bool expanded : {false, true, false}) {
        SCOPED_TRACE(expanded ? "expanded" : "collapsed");
        ASSERT_TRUE(QTest::qWaitFor([&] { return window_->activeFocusItem() == expand(); }, 2000));
        const auto read = vorlo::testing::focusedElement();
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(read->name,
                  expanded ? QStringLiteral("Collapse project") : QStringLiteral("Expand project"));
        EXPECT_TRUE(read->has("expandable"));
        EXPECT_EQ(read->has("expanded"), expanded);
        const int before = heard.lines().size();
        QTest::keyClick(window_.get(), Qt::Key_Space);
        EXPECT_EQ_WITHIN(drawnRows().size(), expanded ? 7u : 9u, 2000);
        // The change as the reader hears it: of the focused button, by its new name.
        const QString told =
            expanded ? QStringLiteral("object:state-changed:expanded 0 Expand project")
                     : QStringLiteral("object:state-changed:expanded 1 Collapse project");
        (void)QTest::qWaitFor([&] { return heard.lines().mid(before).contains(told); }, 5000);
        EXPECT_TRUE(heard.lines().mid(before).contains(told))
            << heard.lines().join('\n').toStdString();
    }
}

// "Exclude project from scans" (or a tool's "Exclude from scans") chosen in
// the menu a control of a row opened takes the row out of the list and hands
// the keyboard to the same control of the row after it, or of the one before
// it where it was the last, or to the first control of the screen where no
// row is left: a screen reader hears where the keyboard went, never a
// control of the row that goes, which has lost its name.
TEST_F(DeveloperToolsWindow, ExcludingARowByItsMenuHandsTheKeyboardToTheNextRowOrThePreviousOne) {
    if (const auto why = vorlo::testing::startAccessibilityBus()) {
        GTEST_SKIP() << *why;
    }
    ASSERT_TRUE(QTest::qWaitFor([] { return QAccessible::isActive(); }, 10000));
    auto rows = knownRows();
    rows.projects.push_back(
        project("zine", {ProjectType::node},
                {artifact("zine", "node_modules", DeletableArtifactKind::nodeModules,
                          SafetyLevel::safe, 90'000'000, "Dependencies")},
                "package.json"));
    rows.gitStatuses[rows.projects.back().artifacts.front().path] = GitWorktreeStatus::clean;
    open(std::move(rows));
    window_->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    const auto inCard = [&](const std::string& name, const char* control) {
        return [this, name, control] {
            QQuickItem* entry =
                findItem(window_.get(), QString::fromStdString("row_" + cardID(name)));
            return entry ? qobject_cast<QQuickItem*>(
                               vorlo::testing::findObject(entry, QString::fromLatin1(control)))
                         : nullptr;
        };
    };
    const auto toolRow = [this](const char* title) {
        return [this, title]() -> QQuickItem* {
            for (QQuickItem* entry : drawnEntries()) {
                if (textOf(entry, "rowTitle") == QLatin1String(title)) {
                    return entry->childItems().value(0);
                }
            }
            return nullptr;
        };
    };
    const auto chosenChip = [this] { return item("chip_checkFirst"); };
    struct Case {
        const char* filter;
        // The row that goes, as a reader names it.
        const char* going;
        std::function<QQuickItem*()> excluded;
        std::function<QQuickItem*()> next;
        // Its name as heard (where the test does not read it), and the
        // named panel it is heard in.
        QString heard;
        QString within;
    };
    const QString storefront = QStringLiteral("panel: Project storefront");
    const std::vector<Case> cases{
        {"all", "Project ledger-cli", inCard("ledger-cli", "projectExpand"),
         inCard("storefront", "projectExpand"), QStringLiteral("Expand project"), storefront},
        {"all", "Project zine", inCard("zine", "projectExpand"),
         inCard("storefront", "projectExpand"), QStringLiteral("Expand project"), storefront},
        {"checkFirst", "Xcode Archives", toolRow("Xcode Archives"),
         inCard("storefront", "projectCheckbox"), QStringLiteral("Select all storefront items"),
         storefront},
        {"checkFirst", "Project storefront", inCard("storefront", "projectExpand"), chosenChip,
         QString(), QStringLiteral("panel: Safety filter")},
    };
    vorlo::testing::HeardFocus heard;
    ASSERT_TRUE(heard.start());
    for (const Case& step : cases) {
        model_->selectFilter(QString::fromLatin1(step.filter));
        settleEvents();
        vorlo::testing::waitForStillFrames(window_.get(), 300);
        QQuickItem* excluded = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (excluded = step.excluded()) != nullptr; }, 2000));
        SCOPED_TRACE(step.going);
        excluded->forceActiveFocus(Qt::TabFocusReason);
        settleEvents();
        ASSERT_EQ(window_->activeFocusItem(), excluded);
        QTest::keyClick(window_.get(), Qt::Key_Menu);
        QObject* menu = vorlo::testing::findObject(window_.get(), QStringLiteral("rowMenu"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return menu->property("opened").toBool(); }, 2000));
        ASSERT_TRUE(vorlo::testing::menuTitles(menu).value(0).startsWith(QLatin1String("Exclude")));
        const std::size_t before = store_->devTools().size() + store_->projectGroups().size();
        heard.clear();
        // Nothing between the menu and the row takes the keyboard: not the
        // window itself, which a reader says by its title.
        int windowFocused = 0;
        const QMetaObject::Connection watch = countWindowFocus(windowFocused);
        QTest::keyClick(window_.get(), Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return store_->devTools().size() + store_->projectGroups().size() < before; },
            2000));
        QQuickItem* next = nullptr;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                next = step.next();
                return next != nullptr && window_->activeFocusItem() == next;
            },
            3000))
            << "the keyboard is on "
            << (window_->activeFocusItem() ? window_->activeFocusItem()->objectName()
                                           : QStringLiteral("nothing"))
                   .toStdString();
        ASSERT_NE(next, nullptr);
        const QString nextName =
            step.heard.isEmpty()
                ? QAccessible::queryAccessibleInterface(next)->text(QAccessible::Name)
                : step.heard;
        EXPECT_TRUE(heard.waitFor([&](const vorlo::testing::FocusedElement& element) {
            return element.name == nextName;
        })) << heard.transcript();
        vorlo::testing::waitForStillFrames(window_.get(), 300);
        QObject::disconnect(watch);
        EXPECT_EQ(windowFocused, 0);
        const auto elements = heard.elements();
        for (const vorlo::testing::FocusedElement& element : elements) {
            EXPECT_FALSE(element.name.isEmpty()) << heard.transcript();
        }
        ASSERT_FALSE(elements.empty());
        EXPECT_EQ(elements.back().name, nextName) << heard.transcript();
        EXPECT_EQ(elements.back().ancestors.value(0), step.within) << heard.transcript();
        const auto focused = vorlo::testing::focusedElement();
        ASSERT_TRUE(focused.has_value()) << "a screen reader finds nothing focused";
        EXPECT_EQ(focused->name, nextName);
    }
}

// Escape closes the sort list and a row's menu back on the control that
// opened them, straight from the menu: the window itself, which a reader
// says by its title, never takes the keyboard on the way.
TEST_F(DeveloperToolsWindow, EscapeClosesAMenuStraightBackOnItsControl) {
    open(knownRows());
    window_->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    QQuickItem* sort = item("sortChip");
    QQuickItem* card = qobject_cast<QQuickItem*>(vorlo::testing::findObject(
        item("row_" + cardID("storefront")), QStringLiteral("projectExpand")));
    ASSERT_NE(card, nullptr);
    struct Case {
        QQuickItem* control;
        Qt::Key opens;
    };
    for (const Case& step : {Case{sort, Qt::Key_Space}, Case{card, Qt::Key_Menu}}) {
        SCOPED_TRACE(step.control->objectName().toStdString());
        step.control->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(window_.get(), step.opens);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                QQuickItem* focused = window_->activeFocusItem();
                return focused != nullptr && focused->inherits("QQuickMenuItem");
            },
            2000));
        settleEvents();
        int windowFocused = 0;
        const QMetaObject::Connection watch = countWindowFocus(windowFocused);
        QTest::keyClick(window_.get(), Qt::Key_Escape);
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return window_->activeFocusItem() == step.control; }, 2000));
        vorlo::testing::waitForStillFrames(window_.get(), 300);
        QObject::disconnect(watch);
        EXPECT_EQ(windowFocused, 0);
        EXPECT_EQ(window_->activeFocusItem(), step.control);
    }
}

namespace {

// The checked states announced for the node of one name while one of these
// lives, as a screen reader is told them: each change of its checked state,
// with the state it then has.
class AnnouncedCheckStates {
  public:
    explicit AnnouncedCheckStates(const QString& name) {
        told().clear();
        watched() = name;
        previous_ = QAccessible::installUpdateHandler(&record);
    }
    ~AnnouncedCheckStates() { QAccessible::installUpdateHandler(previous_); }
    AnnouncedCheckStates(const AnnouncedCheckStates&) = delete;
    AnnouncedCheckStates& operator=(const AnnouncedCheckStates&) = delete;
    const std::vector<bool>& states() const { return told(); }

  private:
    static std::vector<bool>& told() {
        static std::vector<bool> states;
        return states;
    }
    static QString& watched() {
        static QString name;
        return name;
    }
    static void record(QAccessibleEvent* event) {
        if (event->type() != QAccessible::StateChanged ||
            !static_cast<QAccessibleStateChangeEvent*>(event)->changedStates().checked) {
            return;
        }
        QAccessibleInterface* node = event->accessibleInterface();
        if (node != nullptr && node->text(QAccessible::Name) == watched()) {
            told().push_back(node->state().checked);
        }
    }
    QAccessible::UpdateHandler previous_ = nullptr;
};

}  // namespace

// Space on a card's "Select all" box keeps the focus there, and its new
// state is announced once each time, which a screen reader says of the
// focused box.
TEST_F(DeveloperToolsWindow, ACardsSelectAllBoxAnnouncesItsNewState) {
    if (const auto why = vorlo::testing::startAccessibilityBus()) {
        GTEST_SKIP() << *why;
    }
    ASSERT_TRUE(QTest::qWaitFor([] { return QAccessible::isActive(); }, 10000));
    open(knownRows());
    window_->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    auto* box = qobject_cast<QQuickItem*>(vorlo::testing::findObject(
        item("row_" + cardID("storefront")), QStringLiteral("projectCheckbox")));
    ASSERT_NE(box, nullptr);
    box->forceActiveFocus(Qt::TabFocusReason);
    AnnouncedCheckStates announced(QStringLiteral("Select all storefront items"));
    std::vector<bool> expected;
    for (const bool selected : {true, false}) {
        SCOPED_TRACE(selected ? "selected" : "cleared");
        QTest::keyClick(window_.get(), Qt::Key_Space);
        expected.push_back(selected);
        EXPECT_EQ_WITHIN(announced.states(), expected, 2000);
        EXPECT_EQ(window_->activeFocusItem(), box);
        EXPECT_EQ(store_->scanSelection().artifactIDs.empty(), !selected);
    }
}
