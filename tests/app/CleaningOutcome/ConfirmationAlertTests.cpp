#include <gtest/gtest.h>

#include <QAccessible>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/AccessibleTree.hpp"
#include "app/AppEnvironment.hpp"
#include "app/AppShell.hpp"
#include "app/HeardFocus.hpp"
#include "app/ShownFocus.hpp"
#include "app/WindowTestFixture.hpp"
#include "app/WindowTestSupport.hpp"
#include "core/Store/VorloStore.hpp"
#include "support/CannedCacheScan.hpp"
#include "support/FixedColorScheme.hpp"
#include "support/OwnCleanupRecords.hpp"

// The alerts a clean's confirmation raises, over the main window on a virtual
// display: a store scanned from known rows, a page's items ticked, the clean
// started and confirmed from the keyboard, and each alert answered, as a
// screen reader hears it over AT-SPI.

using namespace vorlo;
using vorlo::testing::settleEvents;

namespace {

MainTask<void> scanAndMark(VorloStore& store, bool& done) {
    co_await store.scanAll();
    done = true;
}

// One alert as the user meets it: its title, the safe button Escape stands
// for, and the button that goes on with the clean.
struct RaisedAlert {
    const char* kind;
    const char* title;
    const char* safe;
    const char* goOn;
};

// A clean confirmed on a page, with what is ticked (folders of the known
// rows, on that page or on another one) and, where one is named, a folder
// nothing could identify that the deletion sheet also offers; and the alerts
// the confirmation raises in turn.
struct Route {
    const char* name;
    VorloStore::Tab tab;
    std::vector<const char*> ticked;
    const char* unidentified;
    std::vector<RaisedAlert> alerts;
};

std::ostream& operator<<(std::ostream& out, const Route& route) {
    return out << route.name;
}

const RaisedAlert missingLockfile{"missingLockfile", "Missing reinstall instructions", "Cancel",
                                  "Delete anyway"};
const RaisedAlert uncommittedGit{"uncommittedGit", "You have unsaved code changes nearby", "Pause",
                                 "Clean anyway"};
const RaisedAlert notSure{"highRisk", "Clean items marked Not Sure?", "Cancel", "Clean anyway"};

class ConfirmationAlertWindow
    : public vorlo::testing::WindowTestFixture<::testing::TestWithParam<Route>> {
  protected:
    void SetUp() override {
        if (const auto why = vorlo::testing::missingSessionBus()) {
            GTEST_SKIP() << *why;
        }
        if (const auto why = vorlo::testing::startAccessibilityBus()) {
            GTEST_SKIP() << *why;
        }
        home_ = std::getenv("HOME");
        tag_ = std::filesystem::path(dir_.path()).filename().string();
        useOwnDataHome();
        useOwnSettings().setString("appearance.mode", "light");
        watchQmlWarnings();
        AppEnvironment::Options options;
        VorloStore::Dependencies deps;
        vorlo::testing::useOwnCleanupRecords(deps);
        deps.scanSources = vorlo::testing::cannedCacheSources(cacheRows(), developerRows());
        deps.initialFullDiskAccess = [] { return true; };
        options.storeDependencies = std::move(deps);
        options.diskReader = [] {
            return std::optional<VolumeCapacity>(VolumeCapacity{500'000'000'000, 120'000'000'000});
        };
        environment_ = std::make_unique<AppEnvironment>(*defaults_, std::move(options));
        shell_ = std::make_unique<AppShell>(*environment_, scheme_);
        ASSERT_TRUE(shell_->load());
        window_ = shell_->mainWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_));
        // Active before the scans: the rows found before the window first
        // becomes active are gone after it.
        window_->requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window_));
        settleEvents();
        bool scanned = false;
        TaskScope scope;
        scope.spawn(scanAndMark(store(), scanned));
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return scanned && !store().isEnrichingDeveloper(); }, 10000));
        scope.spawn(store().scanGeneral());
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return !store().isScanningGeneral() && !store().cacheItems().empty(); }, 10000));
    }
    void TearDown() override {
        shell_.reset();
        environment_.reset();
        expectNoQmlWarnings();
    }

    // The folder of that name among the known rows, made below the home.
    std::string folder(const std::string& name) const {
        if (name == "Spotify" || name == "Mystery") {
            return home_ + "/Library/Caches/com.example." + name + "." + tag_;
        }
        const std::string project = name == "node_modules" ? "storefront" : "ledger-cli";
        return projectRoot(project) + "/" + name;
    }
    std::string projectRoot(const std::string& project) const {
        return home_ + "/Code/" + tag_ + "/" + project;
    }
    static void make(const std::string& path) {
        std::filesystem::create_directories(path);
        std::ofstream(path + "/data.bin") << std::string(20'000, 'x');
    }

    // One App Caches folder.
    std::vector<vorlo::testing::CannedCacheRow> cacheRows() {
        make(folder("Spotify"));
        const std::string relative = folder("Spotify").substr(home_.size() + 1);
        return {{vorlo::testing::cannedCacheItem(home_, relative, "Spotify", SafetyLevel::safe,
                                                 "Temporary files the app downloads again."),
                 20'000, std::chrono::system_clock::now() - std::chrono::hours(24)}};
    }

    // Two projects: one whose dependencies have no lockfile to bring them
    // back, one whose build output sits in a repository with changes.
    vorlo::testing::CannedDeveloperRows developerRows() {
        vorlo::testing::CannedDeveloperRows rows;
        const auto artifact = [&](const char* name, DeletableArtifactKind kind,
                                  ReinstallSafetyStatus reinstall, GitWorktreeStatus git) {
            make(folder(name));
            rows.gitStatuses[folder(name)] = git;
            SafetyInfo safety;
            safety.level = SafetyLevel::safe;
            safety.headline = name;
            safety.explanation = "Rebuilt when needed.";
            return ProjectCacheArtifact{kind,
                                        folder(name),
                                        std::filesystem::path(folder(name)).parent_path(),
                                        20'000,
                                        std::chrono::system_clock::now(),
                                        false,
                                        safety,
                                        reinstall,
                                        git,
                                        std::nullopt};
        };
        const auto project = [&](const char* name, ProjectType type, ProjectCacheArtifact only) {
            return ProjectGroup{name, projectRoot(name), {type}, {std::move(only)}};
        };
        rows.projects = {
            project("storefront", ProjectType::node,
                    artifact("node_modules", DeletableArtifactKind::nodeModules,
                             ReinstallSafetyStatus::missingLockfile, GitWorktreeStatus::clean)),
            project("ledger-cli", ProjectType::rust,
                    artifact("target", DeletableArtifactKind::target,
                             ReinstallSafetyStatus::reinstallable, GitWorktreeStatus::dirty)),
        };
        rows.gitStatuses[folder("Spotify")] = GitWorktreeStatus::clean;
        return rows;
    }

    void tick(const std::string& name) {
        if (name == "Spotify") {
            for (const auto& item : store().cacheItems()) {
                store().setCacheSelected(item.id(), true);
            }
            return;
        }
        const std::string path = folder(name);
        store().setProjectArtifactSelected(std::filesystem::path(path).parent_path().string(), path,
                                           true);
    }

    // The page's "Clean Selected", pressed with Space, opens the deletion
    // sheet with the keyboard on its confirm button (with the `unidentified`
    // folder, opened on the selection and it); Space confirms.
    void confirmTheClean(const char* unidentified) {
        QQuickItem* clean = cleanSelected();
        ASSERT_NE(clean, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return clean->isEnabled(); }, 3000));
        clean->forceActiveFocus(Qt::TabFocusReason);
        if (unidentified != nullptr) {
            make(folder(unidentified));
            auto candidates = store().deletionCandidates();
            DeletionCandidate unknown;
            unknown.title = unidentified;
            unknown.path = folder(unidentified);
            unknown.sizeBytes = 20'000;
            unknown.safetyInfo.level = SafetyLevel::unknown;
            unknown.safetyInfo.explanation = "Glimbrook has no record of this folder.";
            candidates.push_back(unknown);
            store().presentDeletionSheet(candidates);
        } else {
            QTest::keyClick(window_, Qt::Key_Space);
        }
        vorlo::testing::expectFocusedWithRing(window_, QStringLiteral("sheetConfirm"));
        QTest::keyClick(window_, Qt::Key_Space);
    }
    QQuickItem* cleanSelected() {
        return vorlo::testing::shownItemNamed(window_->contentItem(),
                                              QStringLiteral("header_primary"));
    }

    // The alert opens with the keyboard on its safe button, its ring shown,
    // and a screen reader hears that button inside the alert, by the alert's
    // title and text.
    void expectOpenedOnItsSafeButton(vorlo::testing::HeardFocus& heard, const RaisedAlert& alert) {
        const QString title = QString::fromUtf8(alert.title);
        const QString safe = QString::fromUtf8(alert.safe);
        QQuickItem* card = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (card = shownAlert(alert)) != nullptr; }, 5000))
            << alert.title << " never showed";
        EXPECT_EQ(textIn(card, "alertTitle").toStdString(), alert.title);
        QQuickItem* focused = vorlo::testing::shownFocusedControl(window_, card);
        ASSERT_NE(focused, nullptr) << "no control of the alert holds the focus";
        EXPECT_EQ(focused->property("text").toString().toStdString(), alert.safe);
        vorlo::testing::expectFocusedWithRing(window_, focused->objectName());
        const QString message = textIn(card, "alertMessage");
        EXPECT_FALSE(message.isEmpty());
        EXPECT_TRUE(heard.waitFor([&](const vorlo::testing::FocusedElement& element) {
            return element.name == safe && element.dialog == title;
        })) << heard.transcript();
        // The tree is read once the focus has come to rest; what a reader
        // heard last is what it says.
        const auto node = vorlo::testing::focusedElement();
        ASSERT_TRUE(node.has_value()) << "no node of the tree holds the focus";
        EXPECT_EQ(node->role.toStdString(), "push button");
        EXPECT_EQ(node->name.toStdString(), alert.safe);
        const auto elements = heard.elements();
        ASSERT_FALSE(elements.empty());
        const vorlo::testing::FocusedElement& last = elements.back();
        EXPECT_EQ(last.said().toStdString(), "push button: " + std::string(alert.safe))
            << heard.transcript();
        EXPECT_EQ(last.dialog.toStdString(), alert.title) << heard.transcript();
        EXPECT_EQ(last.dialogDescription.toStdString(), message.simplified().toStdString())
            << heard.transcript();
        EXPECT_TRUE(last.ancestors.contains(QStringLiteral("alert: ") + title))
            << heard.transcript();
    }

    QQuickItem* shownAlert(const RaisedAlert& alert) {
        return vorlo::testing::shownItemNamed(window_->contentItem(),
                                              QStringLiteral("alert_") + QLatin1String(alert.kind));
    }
    static QString textIn(QQuickItem* root, const char* name) {
        QObject* found = vorlo::testing::findObject(root, QLatin1String(name));
        return found != nullptr ? found->property("text").toString() : QString();
    }
    VorloStore& store() { return environment_->store(); }

    std::string home_;
    std::string tag_;
    vorlo::testing::FixedColorScheme scheme_;
    std::unique_ptr<AppEnvironment> environment_;
    std::unique_ptr<AppShell> shell_;
    QQuickWindow* window_ = nullptr;
};

// Each alert a confirmed clean raises opens with the keyboard on its safe
// button and is heard as an alert by its title and text. Escape cancels it
// and the focus comes back to the page's "Clean Selected", heard there and
// never by way of the sidebar; confirmed again, each alert's other button
// goes on, to the next alert and at last to the clean, which moves the
// ticked folders to the Trash; after the clean's "Done" the focus is back on
// the page.
TEST_P(ConfirmationAlertWindow, OpensOnItsSafeButtonAndEscapeGivesTheFocusBack) {
    const Route& route = GetParam();
    for (const char* name : route.ticked) {
        tick(name);
    }
    ASSERT_EQ(store().selectedCount(), static_cast<std::int64_t>(route.ticked.size()));
    store().setSelectedTab(route.tab);
    settleEvents();

    vorlo::testing::HeardFocus heard;
    ASSERT_TRUE(heard.start());
    ASSERT_NO_FATAL_FAILURE(confirmTheClean(route.unidentified));
    ASSERT_NO_FATAL_FAILURE(expectOpenedOnItsSafeButton(heard, route.alerts.front()));
    vorlo::testing::saveLightAndDarkScreenshots(
        window_, *defaults_, QStringLiteral("confirmation-alert-") + QString::fromUtf8(route.name));

    heard.clear();
    QTest::keyClick(window_, Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownAlert(route.alerts.front()) == nullptr; }, 3000))
        << "Escape left the alert open";
    QQuickItem* clean = cleanSelected();
    ASSERT_NE(clean, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window_->activeFocusItem() == clean; }, 3000));
    EXPECT_EQ(vorlo::testing::shownFocusedControl(window_), clean);
    vorlo::testing::expectHeardOnTheScreenOnly(
        heard, QAccessible::queryAccessibleInterface(clean)->text(QAccessible::Name));
    for (const char* name : route.ticked) {
        EXPECT_TRUE(std::filesystem::exists(folder(name) + "/data.bin")) << name;
    }

    ASSERT_NO_FATAL_FAILURE(confirmTheClean(route.unidentified));
    for (const RaisedAlert& alert : route.alerts) {
        SCOPED_TRACE(alert.title);
        ASSERT_NO_FATAL_FAILURE(expectOpenedOnItsSafeButton(heard, alert));
        heard.clear();
        QTest::keyClick(window_, Qt::Key_Tab);
        // Keys reach the window once the accessibility bus has passed them on.
        const auto focusedText = [&] {
            QQuickItem* focused =
                vorlo::testing::shownFocusedControl(window_, shownAlert(alert), 0);
            return focused != nullptr ? focused->property("text").toString().toStdString()
                                      : std::string();
        };
        EXPECT_TRUE(QTest::qWaitFor([&] { return focusedText() == alert.goOn; }, 3000));
        ASSERT_EQ(focusedText(), alert.goOn);
        QTest::keyClick(window_, Qt::Key_Space);
    }
    std::vector<const char*> cleaned = route.ticked;
    if (route.unidentified != nullptr) {
        cleaned.push_back(route.unidentified);
    }
    for (const char* name : cleaned) {
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return !std::filesystem::exists(folder(name) + "/data.bin"); }, 10000))
            << name << " stayed";
    }
    // The clean's outcome takes the focus; "Done" gives it back to the page.
    vorlo::testing::expectFocusedWithRing(window_, QStringLiteral("outcomeDone"), 20000);
    heard.clear();
    QTest::keyClick(window_, Qt::Key_Return);
    QQuickItem* back = vorlo::testing::shownFocusedControl(
        window_,
        vorlo::testing::shownItemNamed(window_->contentItem(), QStringLiteral("detailColumn")),
        10000);
    ASSERT_NE(back, nullptr) << "the focus came back to no control of the page";
    vorlo::testing::expectHeardOnTheScreenOnly(
        heard, QAccessible::queryAccessibleInterface(back)->text(QAccessible::Name));
}

INSTANTIATE_TEST_SUITE_P(
    Routes, ConfirmationAlertWindow,
    ::testing::Values(
        Route{"missingLockfile",
              VorloStore::Tab::devTools,
              {"node_modules"},
              nullptr,
              {missingLockfile}},
        Route{"uncommittedGit", VorloStore::Tab::devTools, {"target"}, nullptr, {uncommittedGit}},
        // One alert after another, each answered from the keyboard.
        Route{"missingLockfileThenUncommittedGit",
              VorloStore::Tab::devTools,
              {"node_modules", "target"},
              nullptr,
              {missingLockfile, uncommittedGit}},
        // A project still ticked in Developer Tools as App Caches cleans.
        Route{"missingLockfileFromAppCaches",
              VorloStore::Tab::appCaches,
              {"Spotify", "node_modules"},
              nullptr,
              {missingLockfile}},
        // The second confirmation of a clean that holds a folder nothing
        // could identify, and the alert after it.
        Route{"notSureThenMissingLockfile",
              VorloStore::Tab::appCaches,
              {"Spotify", "node_modules"},
              "Mystery",
              {notSure, missingLockfile}}),
    [](const ::testing::TestParamInfo<Route>& info) { return std::string(info.param.name); });

}  // namespace
