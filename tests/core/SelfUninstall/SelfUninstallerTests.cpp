/*
 * Runs the uninstall model from start to end with fake parts, a fake mover and a main actor that
 * the test drives by hand. Loading leads to the confirm phase; starting turns the parts off, then
 * moves data if chosen, then the app. The run ends as done, as a failed step that can be retried
 * or passed over, or as an app that could not be moved. The tests compare phases, step states and
 * call counts, plus the running flag the model reports to its callback.
 */
#include <gtest/gtest.h>

#include "core/SelfUninstall/SelfUninstaller.hpp"
#include "platform/MainActor/ManualMainActor.hpp"
#include "support/FakeSelfUninstall.hpp"

using namespace vorlo;
using vorlo::testing::FakeMover;
using vorlo::testing::FakePart;
using Refusal = SelfUninstallPolicy::Refusal;
using Phase = SelfUninstaller::Phase;
using State = SelfUninstaller::StepState;
using Kind = SelfUninstaller::StepKind;
using Part = SelfUninstallPart;

namespace {

// Parts must be added before make(), which copies the list into the model; one added later would
// not reach it. Members are destroyed in reverse order, so the actor outlives the task scope and
// the model.
class SelfUninstallerTest : public ::testing::Test {
  protected:
    void SetUp() override { MainActor::setShared(&actor); }
    void TearDown() override {
        // The model goes while the shared actor is still set, and before the members its callbacks
        // reach through this.
        model.reset();
        MainActor::setShared(nullptr);
    }

    // The returned part is the same object the model holds, so a test can change its behaviour
    // between two runs.
    std::shared_ptr<FakePart> addPart(Part part, bool on) {
        auto control = std::make_shared<FakePart>(part, on);
        parts.push_back(control);
        return control;
    }
    // May be called again within a test: it builds a fresh model around the current mover and
    // loads it. Replacing mover afterwards does not affect the model already built.
    void make() {
        std::vector<std::shared_ptr<SelfUninstallPartControl>> controls(parts.begin(), parts.end());
        model = std::make_shared<SelfUninstaller>(
            controls, mover, [this](bool running) { runningCalls.push_back(running); },
            [this]() -> MainTask<std::vector<std::string>> { co_return copies; });
        run(model->load());
    }
    // Returns once the actor has nothing left to run. That can be before the task ends, when it
    // waits on a part's gate.
    void run(MainTask<void> task) {
        scope.spawn(std::move(task));
        actor.runUntilIdle();
    }
    std::vector<State> states() const {
        std::vector<State> list;
        for (const auto& step : model->steps()) {
            list.push_back(step.state);
        }
        return list;
    }

    ManualMainActor actor;
    TaskScope scope;
    std::vector<std::shared_ptr<FakePart>> parts;
    std::shared_ptr<FakeMover> mover = std::make_shared<FakeMover>();
    std::vector<std::string> copies;
    // Every value the model passed to its running callback, in order: true at the start of a run,
    // false when it is given up.
    std::vector<bool> runningCalls;
    std::shared_ptr<SelfUninstaller> model;
};

TEST_F(SelfUninstallerTest, LoadListsThePartsOnInOrderAndARunMovesDataThenApp) {
    // Added in the opposite order to the one expected below, which shows that the model orders the
    // parts itself. The part that is off is left out.
    addPart(Part::loginItem, true);
    addPart(Part::deletedAppsWatcher, true);
    addPart(Part::finderService, false);
    make();
    EXPECT_EQ(model->phase(), Phase{Phase::Kind::confirm});
    EXPECT_EQ(model->partsOn(), (std::vector<Part>{Part::deletedAppsWatcher, Part::loginItem}));

    model->setMovesData(true);
    run(model->start());
    EXPECT_EQ(model->phase(), Phase{Phase::Kind::done});
    // Two parts that are on, the data step and the app step make four.
    ASSERT_EQ(model->steps().size(), 4u);
    EXPECT_EQ(model->steps()[0].kind, Kind::ofPart(Part::deletedAppsWatcher));
    EXPECT_EQ(model->steps()[2].kind, Kind::data());
    EXPECT_EQ(states(), std::vector<State>(4, State::done));
    EXPECT_TRUE(model->movedData());
    // parts keeps the order of adding, so index 1 is the watcher, although it is step 0 in the
    // model.
    EXPECT_EQ(parts[1]->thoroughChecks, 1);
    EXPECT_EQ(runningCalls, std::vector<bool>{true});
    // Gone and done: dismissing tells the store nothing.
    model->dismissed();
    EXPECT_EQ(runningCalls, std::vector<bool>{true});
}

TEST_F(SelfUninstallerTest, WithoutPartsOrDataOnlyTheAppStepRuns) {
    copies = {"/Other/Glimbrook.app"};
    make();
    model->setMovesData(true);
    // Another copy: the choice is cleared on load and no data step is made.
    run(model->load());
    EXPECT_FALSE(model->movesData());
    run(model->start());
    // With no part on and the data choice cleared, the app step is all that remains.
    ASSERT_EQ(model->steps().size(), 1u);
    EXPECT_EQ(model->steps()[0].kind, Kind::app());
    EXPECT_EQ(mover->dataMoves, 0);
}

TEST_F(SelfUninstallerTest, AStopLetsTheCurrentPartFinishAndReturnsToConfirm) {
    for (auto part : SelfUninstallParts::allCases) {
        addPart(part, true);
    }
    // An unset future holds the second part in the middle of turning off, so the stop arrives
    // while a step is working.
    parts[1]->gate = MainFuture<bool>();
    make();
    run(model->start());
    EXPECT_EQ(model->steps()[1].state, State::working);
    // Only records the wish: the working part is not interrupted, and the run ends once its gate
    // is set.
    model->requestStop();
    EXPECT_TRUE(model->isStopping());
    parts[1]->gate->set(true);
    actor.runUntilIdle();

    EXPECT_EQ(model->phase(), Phase{Phase::Kind::confirm});
    EXPECT_TRUE(model->steps().empty());
    // The first two parts were turned off and stay off; the untouched ones are what a new run
    // would still have to do.
    EXPECT_EQ(model->partsOn(),
              (std::vector<Part>{Part::finderService, Part::cleanupReminder, Part::loginItem}));
    EXPECT_EQ(runningCalls, (std::vector<bool>{true, false}));
    EXPECT_EQ(mover->appMoves, 0);
    // In confirm a stop changes nothing.
    model->requestStop();
    EXPECT_FALSE(model->isStopping());
}

TEST_F(SelfUninstallerTest, AFailedPartSkipsTheMovesAndRetryTurnsOnlyItOffAgain) {
    auto watcher = addPart(Part::deletedAppsWatcher, true);
    auto login = addPart(Part::loginItem, true);
    watcher->turnsOff = false;
    make();
    run(model->start());
    EXPECT_EQ(model->phase(), Phase{Phase::Kind::stepFailed});
    // A failed part does not keep later parts from being turned off, but the app move is skipped
    // so that the user can decide.
    EXPECT_EQ(states(), (std::vector<State>{State::failed, State::done, State::skipped}));
    EXPECT_EQ(mover->appMoves, 0);

    watcher->turnsOff = true;
    run(model->retry());
    EXPECT_EQ(model->phase(), Phase{Phase::Kind::done});
    // The count includes the failed first try. The login item, already off, is not asked again.
    EXPECT_EQ(watcher->turnOffs, 2);
    EXPECT_EQ(login->turnOffs, 1);
}

TEST_F(SelfUninstallerTest, UninstallAnywayKeepsFailedPartsAndMovesTheApp) {
    auto watcher = addPart(Part::adminHelper, true);
    watcher->turnsOff = false;
    make();
    run(model->start());
    run(model->uninstallAnyway());
    EXPECT_EQ(model->phase(), Phase{Phase::Kind::done});
    // The part keeps its failed state instead of being tidied away, so failedSteps() can still
    // name it after the app has moved.
    EXPECT_EQ(states(), (std::vector<State>{State::failed, State::done}));
    EXPECT_EQ(model->failedSteps().size(), 1u);
}

TEST_F(SelfUninstallerTest, ARefusedBundleIsFoundBeforeAnyDataMoves) {
    for (auto [refusal, problem] :
         {std::pair{Refusal::translocated, SelfUninstallMoveProblem::translocated},
          std::pair{Refusal::readOnlyVolume, SelfUninstallMoveProblem::readOnlyVolume},
          std::pair{Refusal::missing, SelfUninstallMoveProblem::notThisApp}}) {
        // Each round needs its own mover, set up before make() hands it to the model.
        mover = std::make_shared<FakeMover>();
        mover->refusal = refusal;
        mover->appOutcome = SelfUninstallAppMove::refused(refusal);
        make();
        model->setMovesData(true);
        run(model->start());
        // The refusal shows before the data step, so data is not moved away from an app that has
        // to stay. A missing bundle is reported as notThisApp.
        EXPECT_EQ(model->phase(), Phase::couldNotMove(problem));
        EXPECT_EQ(states(), (std::vector<State>{State::skipped, State::failed}));
        EXPECT_EQ(mover->dataMoves, 0);
    }
}

TEST_F(SelfUninstallerTest, TheBundleMoveDecidesTheEnd) {
    const std::vector<std::pair<SelfUninstallAppMove, Phase>> cases = {
        {SelfUninstallAppMove::refused(Refusal::alreadyInTrash), Phase{Phase::Kind::done}},
        {SelfUninstallAppMove::failed(),
         Phase::couldNotMove(SelfUninstallMoveProblem::refusedByMacOS)},
        {SelfUninstallAppMove::refused(Refusal::readOnlyVolume),
         Phase::couldNotMove(SelfUninstallMoveProblem::readOnlyVolume)},
    };
    for (const auto& [outcome, phase] : cases) {
        mover->appOutcome = outcome;
        make();
        run(model->start());
        EXPECT_EQ(model->phase(), phase);
    }
}

TEST_F(SelfUninstallerTest, AnotherCopyFoundAtTheDataStepKeepsTheDataAndMovesTheApp) {
    make();
    model->setMovesData(true);
    // Set after loading, so the choice to move data is still on when the run starts. The data step
    // looks for copies again and skips itself, because the other copy would lose its data too.
    copies = {"/Other/Glimbrook.app"};
    run(model->start());
    EXPECT_EQ(states(), (std::vector<State>{State::skipped, State::done}));
    EXPECT_EQ(model->otherCopies(), copies);
    EXPECT_EQ(mover->dataMoves, 0);
}

TEST_F(SelfUninstallerTest, ASplitDataMoveForbidsCancelAndUninstallAnywayLeavesItSplit) {
    // The data move returns these outcomes in order, one for each try.
    mover->dataOutcomes = {SelfUninstallDataMove::failedPartly};
    make();
    model->setMovesData(true);
    run(model->start());
    EXPECT_EQ(model->phase(), Phase{Phase::Kind::stepFailed});
    EXPECT_TRUE(model->dataIsSplit());
    // With data partly in the trash, cancelling would leave the app without some of it. Dismissing
    // therefore does not report false either.
    EXPECT_FALSE(model->mayCancel());
    model->dismissed();
    EXPECT_EQ(runningCalls, std::vector<bool>{true});

    run(model->uninstallAnyway());
    EXPECT_EQ(model->phase(), Phase{Phase::Kind::done});
    EXPECT_EQ(states(), (std::vector<State>{State::failed, State::done}));
    // Still one: uninstallAnyway does not repeat a split move, it only goes on to the app.
    EXPECT_EQ(mover->dataMoves, 1);
}

TEST_F(SelfUninstallerTest, AFailedDataMoveIsTriedOnceMoreByUninstallAnywayAndRetry) {
    // Two failures are scripted and a third try succeeds, so the count of data moves tells which
    // calls tried again.
    mover->dataOutcomes = {SelfUninstallDataMove::failed, SelfUninstallDataMove::failed};
    make();
    model->setMovesData(true);
    run(model->start());
    EXPECT_EQ(states(), (std::vector<State>{State::failed, State::skipped}));
    // Nothing moved: the user may still walk away.
    model->dismissed();
    EXPECT_EQ(runningCalls, (std::vector<bool>{true, false}));
    // Unlike a split move, a fully undone one is tried again here. It fails a second time, so the
    // run stops before the app instead of leaving the data behind.
    run(model->uninstallAnyway());
    EXPECT_EQ(mover->dataMoves, 2);
    EXPECT_EQ(model->phase(), Phase{Phase::Kind::stepFailed});
    run(model->retry());
    EXPECT_EQ(mover->dataMoves, 3);
    EXPECT_EQ(model->phase(), Phase{Phase::Kind::done});
    EXPECT_TRUE(model->movedData());
}

}  // namespace
