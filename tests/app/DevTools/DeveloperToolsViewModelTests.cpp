/*
 * Drives DeveloperToolsViewModel over a fixture store and checks the flat row list it builds from
 * live scan results and rows saved by an earlier scan. Each test fills the store, the saved rows
 * or both, and builds the model at the point its scenario needs. It then reads rows back through
 * the list model's roles. The first test follows one list through expanding, selecting and menus;
 * the second builds the model before the scan so that it sees the scan complete.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "app/DevTools/DeveloperToolsViewModel.hpp"
#include "core/Screens/ScreensStoreFixture.hpp"

namespace vorlo {
namespace {

using namespace std::chrono_literals;

SafetyInfo verdict(SafetyLevel level, const std::string& headline) {
    SafetyInfo info;
    info.level = level;
    info.headline = headline;
    return info;
}

class DeveloperToolsViewModelTest : public testing::ScreensStoreFixture {
  protected:
    void SetUp() override {
        ScreensStoreFixture::SetUp();
        makeStore();
        defaults->setString("filter.devTools", "all");
    }
    void TearDown() override {
        // The model was built on *store and *defaults, so it is destroyed before the base
        // fixture's teardown runs.
        model.reset();
        ScreensStoreFixture::TearDown();
    }

    DevTool tool(const std::string& name, const std::string& relative, std::int64_t size) {
        return DevTool(name, name, {at(relative)}, size, {}, wallClock, false, true,
                       verdict(SafetyLevel::safe, name), ReinstallSafetyStatus::notApplicable);
    }
    // Paths derive from the project name: artifact("web", ".next", 70) lies at code/web/.next and
    // belongs to code/web. That project path must equal the one given to its ProjectGroup.
    ProjectCacheArtifact artifact(const std::string& project, const std::string& folder,
                                  std::int64_t size, SafetyLevel level = SafetyLevel::safe) {
        return ProjectCacheArtifact{DeletableArtifactKind::nodeModules,
                                    at("code/" + project + "/" + folder),
                                    at("code/" + project),
                                    size,
                                    wallClock,
                                    false,
                                    verdict(level, folder),
                                    ReinstallSafetyStatus::reinstallable,
                                    GitWorktreeStatus::clean,
                                    std::nullopt};
    }
    void makeModel() {
        DeveloperToolsState::Hooks hooks;
        // The hook returns a copy of `saved` as it stands when called, so a test fills `saved`
        // before makeModel().
        hooks.savedRows = [this] { return saved; };
        model = std::make_unique<DeveloperToolsViewModel>(*store, *defaults, hooks);
    }
    std::vector<std::string> rows(int role = ScanRowListModel::IdRole) const {
        std::vector<std::string> list;
        auto& rowModel = model->rowModel();
        for (int i = 0; i < rowModel.rowCount(); ++i) {
            list.push_back(rowModel.data(rowModel.index(i), role).toString().toStdString());
        }
        return list;
    }
    // Finds the row by id on each call, so it keeps working after an expansion has shifted the
    // indexes. The id must be in the list.
    QVariantMap extra(const std::string& id) const {
        auto& rowModel = model->rowModel();
        const int i = rowModel.indexOf(QString::fromStdString(id));
        return rowModel.data(rowModel.index(i), ScanRowListModel::ExtraRole).toMap();
    }

    // Left empty, with nothing scanned yet, the model starts as NotScanned, which the scroll test
    // relies on.
    DeveloperLastScanRows saved;
    std::unique_ptr<DeveloperToolsViewModel> model;
};

TEST_F(DeveloperToolsViewModelTest, OneListOfToolsSectionsAndCardsInOrder) {
    const auto npm = tool("npm Cache", ".npm/_cacache", 300);
    const auto brew = tool("Homebrew Cache", "Library/Caches/Homebrew", 900);
    fillDeveloper(
        {npm, brew},
        {ProjectGroup{"web",
                      at("code/web"),
                      {ProjectType::node},
                      {artifact("web", "node_modules", 50), artifact("web", ".next", 70)}}});
    ASSERT_EQ(store->devTools().size(), 2u);
    ASSERT_EQ(store->projectGroups().size(), 1u);
    // A runtime from the previous scan, and a saved project no scan found again.
    SimulatorRuntime runtime;
    runtime.id = "R1";
    runtime.build = "21C62";
    runtime.sizeBytes = 7;
    runtime.safetyInfo = verdict(SafetyLevel::medium, "iOS 17.2 Runtime");
    saved.simulatorRuntimes = {runtime};
    saved.projectGroups = {
        ProjectGroup{"old", at("code/old"), {}, {artifact("old", "target", 10)}}};
    makeModel();

    const std::string web = "project-group-" + at("code/web");
    const std::string old = "project-group-" + at("code/old");
    // The tools went in as 300 then 900 and come out largest first. They have no header, while
    // runtimes and projects each follow one. The live web card (50 + 70 = 120) precedes the saved
    // one (10).
    EXPECT_EQ(rows(), (std::vector<std::string>{"merged-tool-" + brew.id(),
                                                "merged-tool-" + npm.id(), "section-runtimes",
                                                "runtime-R1", "section-projects", web, old}));
    EXPECT_EQ(rows(ScanRowListModel::KindRole),
              (std::vector<std::string>{"", "", "header", "", "header", "project", "project"}));
    EXPECT_EQ(extra("section-runtimes").value("note").toString().toStdString(),
              "Deleted permanently, not moved to the Trash");
    // Six fits two tools, one runtime and three artefacts (two in web, one in old); counting each
    // project card once would give five.
    EXPECT_EQ(model->chips()[0].count, 6);
    EXPECT_EQ(model->content(), DeveloperToolsViewModel::Content::List);

    // Expanding the live card puts its artefact rows right below it, largest first.
    model->toggleProjectExpanded(QString::fromStdString(web));
    const auto expanded = rows();
    // The seven earlier rows plus two artefacts. The web card stays at index 5, its artefacts take
    // 6 and 7, and the old card moves to 8.
    ASSERT_EQ(expanded.size(), 9u);
    EXPECT_EQ(expanded[6], "project-" + at("code/web") + "-artifact-" + at("code/web/.next"));
    EXPECT_EQ(expanded[7],
              "project-" + at("code/web") + "-artifact-" + at("code/web/node_modules"));
    EXPECT_TRUE(extra(web).value("isExpanded").toBool());
    // The saved card cannot be expanded.
    model->toggleProjectExpanded(QString::fromStdString(old));
    EXPECT_EQ(rows().size(), 9u);

    // The card's checkbox selects both artefacts; the list shows it.
    model->toggleProjectSelection(QString::fromStdString(web));
    // Runs the work queued on the test actor before the selection is read back.
    actor.runUntilIdle();
    EXPECT_EQ(extra(web).value("selection").toString().toStdString(), "all");
    EXPECT_EQ(store->scanSelection().artifactIDs.size(), 2u);

    // Card menus: a live card offers the exclusion first, a saved one only Finder entries.
    EXPECT_EQ(model->menuEntries(QString::fromStdString(web))[0].toMap().value("title").toString(),
              QStringLiteral("Exclude project from scans"));
    EXPECT_EQ(model->menuEntries(QString::fromStdString(old))[0].toMap().value("title").toString(),
              QStringLiteral("Show in File Manager"));
}

TEST_F(DeveloperToolsViewModelTest, ACompletedScanScrollsToTheFirstLiveRow) {
    makeModel();
    EXPECT_FALSE(model->showsControls());
    EXPECT_EQ(model->content(), DeveloperToolsViewModel::Content::NotScanned);
    // The spy must be connected before fillDeveloper(), since it records only signals emitted
    // after it exists.
    QSignalSpy scroll(model.get(), &DeveloperToolsViewModel::scrollRequested);
    const auto npm = tool("npm Cache", ".npm/_cacache", 300);
    fillDeveloper({npm}, {});
    ASSERT_EQ(store->scanPhase(), VorloStore::ScanPhase::completed);
    // Fatal on mismatch, because the next line reads the first recorded signal.
    ASSERT_EQ(scroll.count(), 1);
    // The argument is a row index: npm is the only row and tools have no header above them, so it
    // is 0.
    EXPECT_EQ(scroll.at(0).at(0).toInt(), 0);
    EXPECT_TRUE(model->showsControls());
    // Back to idle and nothing more is asked.
    advance(3s);
    actor.runUntilIdle();
    EXPECT_EQ(scroll.count(), 1);
}

}  // namespace
}  // namespace vorlo
