/*
 * Checks what the uninstall sheet shows at each stage: confirming, a failed step, working, and the
 * end pages. A test builds a model from fake parts and a fake mover, runs it to the stage it
 * wants, and then makes a sheet from it. The sheet's two flags say whether a clean is running and
 * whether the app has full disk access. Tasks run on a manual main actor that the fixture installs
 * as the shared one, so they advance only when it is drained.
 */
#include <gtest/gtest.h>

#include "core/Screens/SelfUninstall/SelfUninstallSheet.hpp"
#include "platform/Locations/Locations.hpp"
#include "platform/MainActor/ManualMainActor.hpp"
#include "platform/ServiceRegistry/ServiceRegistry.hpp"
#include "support/FakeSelfUninstall.hpp"
#include "support/TempDir.hpp"

using namespace vorlo;
using vorlo::testing::FakeMover;
using vorlo::testing::FakePart;
using vorlo::testing::ScopedEnv;
using vorlo::testing::TempDir;
using Sheet = SelfUninstallSheet;
using Part = SelfUninstallPart;
using Button = Sheet::Button;

namespace {

class SelfUninstallSheetTest : public ::testing::Test {
  protected:
    void SetUp() override { MainActor::setShared(&actor); }
    // The model is released while the shared actor is still set, in case letting go of it needs
    // the actor. Overrides are reset here too, so a test that ends early leaves none behind for
    // the next.
    void TearDown() override {
        Locations::resetForTesting();
        model.reset();
        MainActor::setShared(nullptr);
    }

    // Loads a model whose parts are on and which turn off unless stubborn.
    void make(std::vector<Part> on, std::vector<Part> stubborn = {}) {
        std::vector<std::shared_ptr<SelfUninstallPartControl>> controls;
        for (auto part : on) {
            auto control = std::make_shared<FakePart>(part, true);
            control->turnsOff = std::find(stubborn.begin(), stubborn.end(), part) == stubborn.end();
            controls.push_back(control);
        }
        // The callback reads the copies member when it runs, so a test fills that member before
        // calling make.
        model = std::make_shared<SelfUninstaller>(
            controls, mover, nullptr,
            [this]() -> MainTask<std::vector<std::string>> { co_return copies; });
        run(model->load());
    }
    // Returns when the actor has nothing left to run, which isn't always the end of the task: one
    // that waits on a gate stays suspended in the scope.
    void run(MainTask<void> task) {
        scope.spawn(std::move(task));
        actor.runUntilIdle();
    }
    static std::vector<Button> shown(const Sheet& sheet) {
        std::vector<Button> list;
        for (const auto& item : sheet.buttons()) {
            list.push_back(item.button);
        }
        return list;
    }

    // Declared first and so destroyed last, after the scope with its tasks and the model.
    ManualMainActor actor;
    TaskScope scope;
    std::shared_ptr<FakeMover> mover = std::make_shared<FakeMover>();
    std::vector<std::string> copies;
    std::shared_ptr<SelfUninstaller> model;
};

TEST_F(SelfUninstallSheetTest, TheConfirmPageListsThePartsAndWaitsForARunningClean) {
    make({});
    Sheet empty(*model, false, true);
    EXPECT_EQ(empty.hero().subtitle, "Moves Glimbrook to the Trash.");
    EXPECT_TRUE(empty.rows().empty());

    make({Part::adminHelper, Part::cleanupReminder});
    Sheet busy(*model, true, true);
    EXPECT_EQ(busy.hero().subtitle, "Turns these off, then moves Glimbrook to the Trash.");
    ASSERT_EQ(busy.rows().size(), 2u);
    EXPECT_EQ(busy.rows()[1].title, "Cleanup reminder");
    EXPECT_EQ(busy.rows()[1].systemImage, "bell");
    // Before anything has run, a row has no state, isn't active and gives a screen reader no
    // status.
    EXPECT_FALSE(busy.rows()[1].state.has_value());
    EXPECT_FALSE(busy.rows()[1].isActive);
    EXPECT_EQ(busy.rows()[1].accessibilityStatus, "");
    EXPECT_TRUE(busy.showsWaitingForClean());
    EXPECT_EQ(shown(busy), (std::vector<Button>{Button::cancel, Button::uninstall}));
    // A running clean holds back only the uninstall button; cancel still works. Uninstall isn't
    // the default either, so the sheet asks for a deliberate choice.
    EXPECT_FALSE(busy.buttons()[1].enabled);
    EXPECT_TRUE(busy.buttons()[0].isCancel && busy.buttons()[0].enabled);
    EXPECT_FALSE(busy.buttons()[1].isDefault);

    // Set before make, so the model loaded there sees the other copy. The note needs no parts that
    // are on.
    copies = {"/Other/Glimbrook.app"};
    make({});
    EXPECT_EQ(Sheet(*model, false, true).otherCopyNote(),
              "Another copy of Glimbrook is on this computer, so they stay.");
}

TEST_F(SelfUninstallSheetTest, FailureTitlesAndFixesFollowWhatFailed) {
    // The file manager part turns off and the login item doesn't, so exactly one step fails and
    // the title can name it.
    make({Part::finderService, Part::loginItem}, {Part::loginItem});
    run(model->start());
    Sheet one(*model, false, true);
    EXPECT_EQ(one.page(), Sheet::Page::stepFailed);
    EXPECT_EQ(one.hero().title, "Couldn’t turn off Launch at login");
    EXPECT_EQ(one.hero().subtitle, "Glimbrook wasn’t moved.");
    // Two parts and one more row after them, which stays "Not done" because the run stopped at the
    // failed step.
    ASSERT_EQ(one.rows().size(), 3u);
    EXPECT_EQ(one.rows()[1].detail, "Still in Startup Applications: its entry couldn’t be removed");
    EXPECT_EQ(one.rows()[1].fixOpens, ServiceKind::app);
    EXPECT_EQ(one.rows()[1].fixTitle, "Open Startup Applications");
    EXPECT_EQ(one.rows()[1].accessibilityStatus, "Still on");
    EXPECT_EQ(one.rows()[2].accessibilityStatus, "Not done");
    EXPECT_EQ(shown(one),
              (std::vector<Button>{Button::uninstallAnyway, Button::cancel, Button::tryAgain}));
    EXPECT_TRUE(one.buttons()[2].isDefault);

    // With two failures the title no longer names a part; the rows carry the details.
    make({Part::finderService, Part::cleanupReminder},
         {Part::finderService, Part::cleanupReminder});
    run(model->start());
    Sheet two(*model, false, true);
    EXPECT_EQ(two.hero().title, "Some parts are still on");
    // Parts that are no services have no fix.
    EXPECT_FALSE(two.rows()[0].fixOpens.has_value());
    EXPECT_EQ(two.rows()[0].fixTitle, "");
    EXPECT_EQ(two.rows()[0].detail, "Still in the file manager’s menu");
    EXPECT_EQ(two.rows()[1].detail, "Still scheduled");
}

// Where systemd runs, the watcher and the helper are its services: each row
// says where the part still is and why, and its fix opens where it is
// registered.
TEST_F(SelfUninstallSheetTest, AFailedServiceSaysWhereItIsRegisteredAndWhyItStayed) {
    TempDir dir;
    ScopedEnv config{"XDG_CONFIG_HOME", dir / "config"};
    // This folder is what lets the first row offer a fix. The next test leaves it out and gets
    // none, though systemd is found there too.
    dir.makeDir("config/systemd/user");
    // Together these overrides make systemd look present whatever the test machine runs. The
    // systemctl script does nothing and reports success, so the parts stay on because they are
    // stubborn.
    Locations::setOverride("/run/systemd/system", dir.makeDir("run-systemd"));
    Locations::setOverride("/etc/systemd/system", dir.makeDir("etc-systemd"));
    Locations::setOverride("/usr/bin/systemctl", dir.writeScript("systemctl", "exit 0"));
    make({Part::deletedAppsWatcher, Part::adminHelper},
         {Part::deletedAppsWatcher, Part::adminHelper});
    run(model->start());
    Sheet sheet(*model, false, true);
    // The sheet is built while the overrides hold, and its rows are read after they are gone. The
    // text and fixes must therefore be settled when the sheet is made.
    Locations::resetForTesting();
    ASSERT_GE(sheet.rows().size(), 2u);
    EXPECT_EQ(sheet.rows()[0].detail, "Still a background service: systemd didn’t remove it");
    EXPECT_EQ(sheet.rows()[0].fixOpens, ServiceKind::agent);
    EXPECT_EQ(sheet.rows()[0].fixTitle, "Open Background Services");
    EXPECT_EQ(sheet.rows()[1].detail,
              "Still a system service: only an administrator can remove it");
    EXPECT_EQ(sheet.rows()[1].fixOpens, ServiceKind::daemon);
    EXPECT_EQ(sheet.rows()[1].fixTitle, "Open System Services");
}

// Without systemd no service manager holds the parts: one still on was
// started by hand, and there is no folder of services to open. A service
// manager whose folder is not there yet offers no fix either.
TEST_F(SelfUninstallSheetTest, APartNoServiceManagerHoldsSaysSoAndOffersNoFix) {
    TempDir dir;
    ScopedEnv config{"XDG_CONFIG_HOME", dir / "config"};
    // The slash only names a path and creates nothing, so both locations are missing, unlike the
    // ones made with makeDir above.
    Locations::setOverride("/run/systemd/system", dir / "no-systemd");
    Locations::setOverride("/etc/systemd/system", dir / "no-etc-systemd");
    make({Part::deletedAppsWatcher, Part::adminHelper, Part::loginItem},
         {Part::deletedAppsWatcher, Part::adminHelper, Part::loginItem});
    run(model->start());
    Sheet without(*model, false, true);
    ASSERT_GE(without.rows().size(), 3u);
    // The watcher and the helper get the same text here, although with systemd each has its own.
    // The index is printed to tell which row failed.
    for (int index : {0, 1}) {
        EXPECT_EQ(without.rows()[index].detail,
                  "Still running as a process of its own: no service manager holds it");
        EXPECT_FALSE(without.rows()[index].fixOpens.has_value()) << index;
        EXPECT_EQ(without.rows()[index].fixTitle, "") << index;
    }
    // Startup Applications need no service manager: its folder is made when
    // it is opened.
    EXPECT_EQ(without.rows()[2].fixOpens, ServiceKind::app);

    // The model is the same and has already failed; only the surroundings change. Systemd now
    // appears to run, so the text goes back to the service wording, but neither folder of service
    // files exists, so there is still no fix to open.
    Locations::setOverride("/run/systemd/system", dir.makeDir("run-systemd"));
    Locations::setOverride("/usr/bin/systemctl", dir.writeScript("systemctl", "exit 0"));
    Sheet noFolders(*model, false, true);
    Locations::resetForTesting();
    EXPECT_EQ(noFolders.rows()[0].detail, "Still a background service: systemd didn’t remove it");
    EXPECT_FALSE(noFolders.rows()[0].fixOpens.has_value());
    EXPECT_FALSE(noFolders.rows()[1].fixOpens.has_value());
}

TEST_F(SelfUninstallSheetTest, ADataFailureChangesTheWayOut) {
    // Set on the mover, which outlives each model, so the outcome is given anew before the second
    // run below.
    mover->dataOutcomes = {SelfUninstallDataMove::failed};
    make({});
    // Belongs to the model, so it has to follow make, which builds a new one, and come before
    // start.
    model->setMovesData(true);
    run(model->start());
    Sheet whole(*model, false, true);
    EXPECT_EQ(whole.hero().title, "Couldn’t move settings and history");
    EXPECT_EQ(whole.rows()[0].detail, "Nothing moved");
    // Nothing has moved, so cancel still leaves everything as it was and there is no way to go on
    // without the data.
    EXPECT_EQ(shown(whole), (std::vector<Button>{Button::cancel, Button::tryAgain}));

    mover->dataOutcomes = {SelfUninstallDataMove::failedPartly};
    make({});
    model->setMovesData(true);
    run(model->start());
    Sheet split(*model, false, true);
    EXPECT_EQ(split.rows()[0].detail, "Some are in the Trash");
    // Part of the data is already in the Trash, so cancel is gone: the choices are to go on
    // without the rest or to try again.
    EXPECT_EQ(shown(split), (std::vector<Button>{Button::uninstallAnyway, Button::tryAgain}));
    EXPECT_TRUE(split.buttons()[0].isLeading);
}

TEST_F(SelfUninstallSheetTest, TheEndPagesOfferOnlyToQuit) {
    make({Part::loginItem}, {Part::loginItem});
    model->setMovesData(true);
    run(model->start());
    // The stubborn login item stops the first run at its failed step. This second call goes past
    // it to the end.
    run(model->uninstallAnyway());
    Sheet withAccess(*model, false, true);
    EXPECT_EQ(withAccess.page(), Sheet::Page::done);
    EXPECT_EQ(withAccess.hero().subtitle, "Settings and history too.");
    // The list is down to the part that is still on; what went well has no row.
    ASSERT_EQ(withAccess.rows().size(), 1u);
    EXPECT_EQ(withAccess.rows()[0].id, "loginItem");
    EXPECT_TRUE(withAccess.showsFullDiskAccessNote());
    EXPECT_EQ(shown(withAccess),
              (std::vector<Button>{Button::quitOnly, Button::quitAndOpenFullDiskAccess}));
    // Same finished model, with only the access flag changed: the note disappears and the two quit
    // buttons become one, which is then the default.
    Sheet withoutAccess(*model, false, false);
    EXPECT_FALSE(withoutAccess.showsFullDiskAccessNote());
    EXPECT_EQ(shown(withoutAccess), std::vector<Button>{Button::quit});
    EXPECT_TRUE(withoutAccess.buttons()[0].isDefault);

    // With no parts to turn off, the run goes straight to moving the app, and that move is
    // refused.
    mover->appOutcome = SelfUninstallAppMove::refused(SelfUninstallPolicy::Refusal::readOnlyVolume);
    make({});
    run(model->start());
    Sheet stuck(*model, false, true);
    EXPECT_EQ(stuck.hero().title, "Move Glimbrook to the Trash yourself");
    EXPECT_EQ(stuck.hero().subtitle, "Glimbrook is running from a disk image.");
    EXPECT_EQ(shown(stuck), (std::vector<Button>{Button::quit, Button::showInFinderAndQuit}));
    // A path under the translocation folder comes back unchanged.
    EXPECT_EQ(Sheet::revealTarget("/private/var/AppTranslocation/X/d/Glimbrook.app"),
              "/private/var/AppTranslocation/X/d/Glimbrook.app");
}

TEST_F(SelfUninstallSheetTest, TheStopButtonTurnsToStoppingAndStaysOffOnceMovingBegan) {
    // Built by hand because make offers no way to give a part a gate.
    auto gated = std::make_shared<FakePart>(Part::adminHelper, true);
    // An unset future keeps the part from finishing until the test sets it, which holds the model
    // in its working stage.
    gated->gate = MainFuture<bool>();
    model = std::make_shared<SelfUninstaller>(
        std::vector<std::shared_ptr<SelfUninstallPartControl>>{gated}, mover);
    run(model->load());
    // Comes back with the task suspended at the gate, so the sheet below sees a run in progress.
    run(model->start());
    Sheet working(*model, false, true);
    EXPECT_EQ(working.buttons()[0].title, "Cancel");
    EXPECT_TRUE(working.buttons()[0].enabled);
    EXPECT_FALSE(working.buttons()[0].isCancel);
    // The request is shown at once, while the part is still waiting: the button changes its title
    // and can't be pressed twice.
    model->requestStop();
    Sheet stopping(*model, false, true);
    EXPECT_EQ(stopping.buttons()[0].title, "Stopping…");
    EXPECT_FALSE(stopping.buttons()[0].enabled);
    // Opens the gate and drains, so the suspended task can go on before the fixture is taken down.
    gated->gate->set(true);
    actor.runUntilIdle();
}

}  // namespace
