/*
 * Runs the self-uninstall as a state machine over one list of steps. load finds the parts that are
 * on and other copies of the app, start turns the user's choice into steps, runParts switches the
 * parts off, and runMoves moves the data and then the bundle. The phase decides which operation
 * may run: start needs confirm, while retry and uninstallAnyway need stepFailed. A stop request is
 * only a flag that runParts reads between parts, and it is ignored once runMoves has begun. Steps
 * are looked up again after a suspension instead of being held by pointer.
 */
#include "core/SelfUninstall/SelfUninstaller.hpp"

namespace vorlo {

using Refusal = SelfUninstallPolicy::Refusal;

namespace {

MainTask<std::vector<std::string>> noOtherCopies() {
    co_return std::vector<std::string>{};
}

}  // namespace

SelfUninstaller::SelfUninstaller(std::vector<std::shared_ptr<SelfUninstallPartControl>> parts,
                                 std::shared_ptr<SelfUninstallFileMover> mover,
                                 std::function<void(bool running)> setRunning,
                                 std::function<MainTask<std::vector<std::string>>()> otherCopies)
    : mover_(std::move(mover)),
      setRunning_(setRunning ? std::move(setRunning) : [](bool) {}),
      findOtherCopies_(otherCopies ? std::move(otherCopies) : noOtherCopies) {
    // Null controls are dropped here, so an entry found in parts_ is never null.
    for (auto& control : parts) {
        if (control) {
            // The first control of a part wins.
            parts_.emplace(control->part(), std::move(control));
        }
    }
}

void SelfUninstaller::setMovesData(bool moves) {
    if (movesData_ != moves) {
        movesData_ = moves;
        publish();
    }
}

std::vector<SelfUninstaller::Step> SelfUninstaller::failedSteps() const {
    std::vector<Step> failed;
    for (const auto& step : steps_) {
        if (step.state == StepState::failed) {
            failed.push_back(step);
        }
    }
    return failed;
}

Subscription SelfUninstaller::observe(std::function<void()> changed) {
    return observers_.subscribe(std::move(changed));
}

void SelfUninstaller::publish() {
    observers_.notify();
}

MainTask<void> SelfUninstaller::load() {
    phase_ = Phase{Phase::Kind::reading};
    publish();
    std::vector<SelfUninstallPart> on;
    for (auto part : SelfUninstallParts::allCases) {
        auto control = parts_.find(part);
        if (control == parts_.end()) {
            continue;
        }
        // The copied shared pointer keeps the control alive while the coroutine is suspended.
        auto keep = control->second;
        if (co_await keep->isOn(false)) {
            on.push_back(part);
        }
    }
    partsOn_ = std::move(on);
    publish();
    otherCopies_ = co_await findOtherCopies_();
    // Finding another copy drops the data choice, so the confirm phase opens with it switched off.
    if (!mayMoveData()) {
        movesData_ = false;
    }
    phase_ = Phase{Phase::Kind::confirm};
    publish();
}

// Builds the list in running order. With two parts on, data chosen and no other copy found, it
// holds four steps: part, part, data, app. The app step is added in any case, so a run with no
// parts goes straight to the moves.
MainTask<void> SelfUninstaller::start() {
    if (phase_.kind != Phase::Kind::confirm) {
        co_return;
    }
    std::vector<Step> steps;
    for (auto part : partsOn_) {
        steps.push_back({StepKind::ofPart(part), StepState::pending});
    }
    if (movesData_ && mayMoveData()) {
        steps.push_back({StepKind::data(), StepState::pending});
    }
    steps.push_back({StepKind::app(), StepState::pending});
    steps_ = std::move(steps);
    stopRequested_ = false;
    isStopping_ = false;
    setRunning_(true);
    phase_ = Phase{Phase::Kind::working};
    publish();
    co_await runParts();
}

MainTask<void> SelfUninstaller::runParts() {
    const std::size_t count = steps_.size();
    // Walks by index and checks the size again because the loop suspends inside. Steps that are
    // not pending are passed over, so a retry leaves parts already switched off alone.
    for (std::size_t index = 0; index < count && index < steps_.size(); ++index) {
        if (steps_[index].kind.kind != StepKind::Kind::part ||
            steps_[index].state != StepState::pending) {
            continue;
        }
        // A stop takes effect only between parts: one already being switched off is finished and
        // checked first. The same test after the loop catches a request made during the last part.
        if (stopRequested_) {
            finishStop();
            co_return;
        }
        setStepState(steps_[index], StepState::working);
        auto control = parts_.find(steps_[index].kind.part);
        if (control == parts_.end()) {
            setStepState(steps_[index], StepState::failed);
            continue;
        }
        auto keep = control->second;
        co_await keep->turnOff();
        // Success is judged by asking the control again, not by turnOff returning: a part that
        // still reports on becomes a failed step.
        const bool stillOn = co_await keep->isOn(true);
        setStepState(steps_[index], stillOn ? StepState::failed : StepState::done);
    }
    if (stopRequested_) {
        finishStop();
        co_return;
    }
    // A single failed part keeps the data and the bundle where they are until the user picks retry
    // or uninstallAnyway.
    if (failedSteps().empty()) {
        co_await runMoves();
    } else {
        failRemaining();
    }
}

MainTask<void> SelfUninstaller::runMoves() {
    // From here on requestStop does nothing, and a stop that was still showing is withdrawn.
    hasStartedMoving_ = true;
    isStopping_ = false;
    publish();
    if (firstStep(StepKind::Kind::data, StepState::pending) != nullptr) {
        // The app is checked before its data is touched, so a bundle that cannot be moved does not
        // lose its settings first. An app already in the Trash passes, since its data can still
        // follow.
        const auto refusal = co_await mover_->appRefusal();
        if (refusal && *refusal != Refusal::alreadyInTrash) {
            setStepState(*firstStep(StepKind::Kind::data, StepState::pending), StepState::skipped);
            if (auto* app = firstStep(StepKind::Kind::app)) {
                setStepState(*app, StepState::failed);
            }
            phase_ = Phase::couldNotMove(problem(*refusal));
            publish();
            co_return;
        }
        setStepState(*firstStep(StepKind::Kind::data, StepState::pending), StepState::working);
        // Searches again because a copy may have turned up since load. If one has, the data step
        // is skipped but the app is still moved.
        auto copies = co_await findOtherCopies_();
        if (!copies.empty()) {
            otherCopies_ = std::move(copies);
            setStepState(*firstStep(StepKind::Kind::data, StepState::working), StepState::skipped);
        } else {
            const auto outcome = co_await mover_->moveData();
            Step& data = *firstStep(StepKind::Kind::data, StepState::working);
            switch (outcome) {
                case SelfUninstallDataMove::moved:
                    movedData_ = true;
                    dataIsSplit_ = false;
                    setStepState(data, StepState::done);
                    break;
                case SelfUninstallDataMove::keptForOtherCopy:
                    setStepState(data, StepState::skipped);
                    break;
                case SelfUninstallDataMove::failed:
                    setStepState(data, StepState::failed);
                    failRemaining();
                    co_return;
                case SelfUninstallDataMove::failedPartly:
                    // A split state makes mayCancel false and tells uninstallAnyway not to queue
                    // the data again; only a later complete move clears it.
                    dataIsSplit_ = true;
                    setStepState(data, StepState::failed);
                    failRemaining();
                    co_return;
            }
        }
    }
    if (auto* app = firstStep(StepKind::Kind::app)) {
        setStepState(*app, StepState::working);
    }
    const auto move = co_await mover_->moveApp();
    Step* app = firstStep(StepKind::Kind::app);
    // An app found already in the Trash counts as moved, since the wanted end state is reached.
    const bool moved = move.kind == SelfUninstallAppMove::Kind::moved ||
                       (move.kind == SelfUninstallAppMove::Kind::refused &&
                        move.refusal == Refusal::alreadyInTrash);
    if (app != nullptr) {
        // Written directly, not through setStepState, so observers hear of the step and the final
        // phase in one notification.
        app->state = moved ? StepState::done : StepState::failed;
    }
    if (moved) {
        phase_ = Phase{Phase::Kind::done};
    } else if (move.kind == SelfUninstallAppMove::Kind::failed) {
        phase_ = Phase::couldNotMove(SelfUninstallMoveProblem::refusedByMacOS);
    } else {
        phase_ = Phase::couldNotMove(problem(move.refusal));
    }
    publish();
}

// Returns to confirm with the parts that still need work. If the first part is done, the second
// failed and the third is pending, partsOn_ becomes the second and third, and the next start
// covers just those.
void SelfUninstaller::finishStop() {
    stopRequested_ = false;
    isStopping_ = false;
    setRunning_(false);
    std::vector<SelfUninstallPart> stillOn;
    for (const auto& step : steps_) {
        if (step.kind.kind == StepKind::Kind::part && step.state != StepState::done) {
            stillOn.push_back(step.kind.part);
        }
    }
    partsOn_ = std::move(stillOn);
    steps_.clear();
    phase_ = Phase{Phase::Kind::confirm};
    publish();
}

// Marks untouched steps as skipped, which retry and uninstallAnyway later turn back to pending.
// Finished and failed steps keep their state.
void SelfUninstaller::failRemaining() {
    for (auto& step : steps_) {
        if (step.state == StepState::pending) {
            step.state = StepState::skipped;
        }
    }
    phase_ = Phase{Phase::Kind::stepFailed};
    publish();
}

MainTask<void> SelfUninstaller::retry() {
    if (phase_.kind != Phase::Kind::stepFailed) {
        co_return;
    }
    for (auto& step : steps_) {
        if (step.state == StepState::failed || step.state == StepState::skipped) {
            step.state = StepState::pending;
        }
    }
    stopRequested_ = false;
    phase_ = Phase{Phase::Kind::working};
    publish();
    co_await runParts();
}

// Goes straight to runMoves, so failed parts stay failed and are not tried again. Data that failed
// without being split is queued once more; split data stays failed, so runMoves finds no pending
// data step and moves only the app.
MainTask<void> SelfUninstaller::uninstallAnyway() {
    if (phase_.kind != Phase::Kind::stepFailed) {
        co_return;
    }
    for (auto& step : steps_) {
        if (step.state == StepState::skipped) {
            step.state = StepState::pending;
        } else if (step.state == StepState::failed && step.kind.kind == StepKind::Kind::data &&
                   !dataIsSplit_) {
            step.state = StepState::pending;
        }
    }
    phase_ = Phase{Phase::Kind::working};
    publish();
    co_await runMoves();
}

void SelfUninstaller::requestStop() {
    if (phase_.kind != Phase::Kind::working || hasStartedMoving_) {
        return;
    }
    stopRequested_ = true;
    isStopping_ = true;
    publish();
}

// Reports the run as over only if no move has begun or a step failed, and not while the data is
// split.
void SelfUninstaller::dismissed() {
    if (mayCancel() && (!hasStartedMoving_ || phase_.kind == Phase::Kind::stepFailed)) {
        setRunning_(false);
    }
}

SelfUninstallMoveProblem SelfUninstaller::problem(Refusal refusal) {
    switch (refusal) {
        case Refusal::translocated:
            return SelfUninstallMoveProblem::translocated;
        case Refusal::readOnlyVolume:
            return SelfUninstallMoveProblem::readOnlyVolume;
        case Refusal::missing:
        case Refusal::notAnApp:
        case Refusal::notThisApp:
        case Refusal::alreadyInTrash:
            break;
    }
    // Refusals without a problem of their own are shown as notThisApp.
    return SelfUninstallMoveProblem::notThisApp;
}

// Without a state the first step of that kind matches. The pointer goes stale once start replaces
// steps_ or finishStop clears it.
SelfUninstaller::Step* SelfUninstaller::firstStep(StepKind::Kind kind,
                                                  std::optional<StepState> state) {
    for (auto& step : steps_) {
        if (step.kind.kind == kind && (!state || step.state == *state)) {
            return &step;
        }
    }
    return nullptr;
}

void SelfUninstaller::setStepState(Step& step, StepState state) {
    step.state = state;
    publish();
}

}  // namespace vorlo
