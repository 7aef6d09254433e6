#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/SelfUninstall/SelfUninstallFileMover.hpp"
#include "core/SelfUninstall/SelfUninstallMoveProblem.hpp"
#include "core/SelfUninstall/SelfUninstallPart.hpp"
#include "core/SelfUninstall/SelfUninstallPartControl.hpp"
#include "core/Utilities/MainTask.hpp"
#include "platform/Subscription/ObserverList.hpp"

namespace vorlo {

class VorloStore;

// Removes the app at the user's request, in three stages always in this
// order: switch off every background part, then (when chosen) move the app's
// settings and history to the Trash all or nothing, and last move the bundle
// itself. Its state drives the self-uninstall sheet, which calls its
// operations. Lives on the main actor; an operation called in another phase
// than its own does nothing.
class SelfUninstaller {
  public:
    struct Phase {
        enum class Kind { couldNotMove, reading, confirm, working, stepFailed, done };
        Kind kind = Kind::reading;
        // Set for `couldNotMove`.
        SelfUninstallMoveProblem problem = SelfUninstallMoveProblem::notThisApp;

        static Phase couldNotMove(SelfUninstallMoveProblem why) {
            return {Kind::couldNotMove, why};
        }
        friend bool operator==(const Phase& a, const Phase& b) {
            return a.kind == b.kind && (a.kind != Kind::couldNotMove || a.problem == b.problem);
        }
    };
    struct StepKind {
        enum class Kind { part, data, app };
        Kind kind = Kind::app;
        // Set for `part`.
        SelfUninstallPart part = SelfUninstallPart::deletedAppsWatcher;

        static StepKind ofPart(SelfUninstallPart p) { return {Kind::part, p}; }
        static StepKind data() { return {Kind::data, {}}; }
        static StepKind app() { return {Kind::app, {}}; }
        friend bool operator==(const StepKind& a, const StepKind& b) {
            return a.kind == b.kind && (a.kind != Kind::part || a.part == b.part);
        }
    };
    enum class StepState { pending, working, done, failed, skipped };
    // A step is known by its kind: a run holds at most one of each.
    struct Step {
        StepKind kind;
        StepState state = StepState::pending;
        friend bool operator==(const Step&, const Step&) = default;
    };

    SelfUninstaller(std::vector<std::shared_ptr<SelfUninstallPartControl>> parts,
                    std::shared_ptr<SelfUninstallFileMover> mover,
                    std::function<void(bool running)> setRunning = {},
                    std::function<MainTask<std::vector<std::string>>()> otherCopies = {});

    // The uninstaller of the running app, wired to the store (a hosted run
    // gets one that switches nothing off and moves nothing).
    static std::shared_ptr<SelfUninstaller> live(VorloStore& store);

    // ---- Published state ----
    const Phase& phase() const { return phase_; }
    const std::vector<SelfUninstallPart>& partsOn() const { return partsOn_; }
    const std::vector<Step>& steps() const { return steps_; }
    bool movesData() const { return movesData_; }
    void setMovesData(bool moves);
    bool isStopping() const { return isStopping_; }
    bool hasStartedMoving() const { return hasStartedMoving_; }
    bool movedData() const { return movedData_; }
    bool dataIsSplit() const { return dataIsSplit_; }
    const std::vector<std::string>& otherCopies() const { return otherCopies_; }

    bool mayMoveData() const { return otherCopies_.empty(); }
    bool mayCancel() const { return !dataIsSplit_; }
    std::vector<Step> failedSteps() const;

    // `changed` runs on the main actor after each change of the state.
    Subscription observe(std::function<void()> changed);

    // ---- Operations ----
    MainTask<void> load();
    MainTask<void> start();
    MainTask<void> retry();
    MainTask<void> uninstallAnyway();
    void requestStop();
    void dismissed();

    static SelfUninstallMoveProblem problem(SelfUninstallPolicy::Refusal refusal);

  private:
    MainTask<void> runParts();
    MainTask<void> runMoves();
    void finishStop();
    void failRemaining();
    Step* firstStep(StepKind::Kind kind, std::optional<StepState> state = std::nullopt);
    void setStepState(Step& step, StepState state);
    void publish();

    std::map<SelfUninstallPart, std::shared_ptr<SelfUninstallPartControl>> parts_;
    std::shared_ptr<SelfUninstallFileMover> mover_;
    std::function<void(bool)> setRunning_;
    std::function<MainTask<std::vector<std::string>>()> findOtherCopies_;
    bool stopRequested_ = false;

    Phase phase_;
    std::vector<SelfUninstallPart> partsOn_;
    std::vector<Step> steps_;
    bool movesData_ = false;
    bool isStopping_ = false;
    bool hasStartedMoving_ = false;
    bool movedData_ = false;
    bool dataIsSplit_ = false;
    std::vector<std::string> otherCopies_;
    ObserverList<> observers_;
};

}  // namespace vorlo
