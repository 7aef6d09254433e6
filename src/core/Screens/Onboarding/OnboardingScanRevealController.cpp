/*
 * Reveals findings one at a time through a chain of delayed passes on the main actor. Each pass
 * fetches the current items, merges them into a buffer by id, and then shows one, polls again or
 * finishes. A generation number ties a pass to the reveal that scheduled it, so cancelling or
 * restarting makes older passes return early.
 */
#include "core/Screens/Onboarding/OnboardingScanRevealController.hpp"

#include <memory>

namespace vorlo {

// Closes 12% of the gap to 0.9: 0, 0.108, 0.203, and about 0.71 after twelve reveals. Only the
// finish sets 1.
double OnboardingScanRevealController::progress(double afterRevealingFrom) {
    return afterRevealingFrom + (0.9 - afterRevealingFrom) * 0.12;
}

void OnboardingScanRevealController::changed() {
    if (onChange_) {
        onChange_();
    }
}

void OnboardingScanRevealController::startReveal(
    std::function<std::vector<OnboardingScanFinding>()> itemProvider,
    std::function<bool()> scanFinished, std::function<void()> onReadyForResults) {
    cancel();
    revealedItems_.clear();
    simulatedProgress_ = 0;
    // A mark made before this call is lost.
    sourceScanFinished_ = false;
    progressAnimation_ = ProgressAnimation::none;
    bufferedByID_.clear();
    bufferOrder_.clear();
    revealedIDs_.clear();
    itemProvider_ = std::move(itemProvider);
    scanFinished_ = std::move(scanFinished);
    onReadyForResults_ = std::move(onReadyForResults);
    isRunning_ = true;
    // Read after cancel() has raised the number, so this reveal's passes count as current.
    const auto generation = generation_;
    nextPass_ =
        actor_.postAfter(std::chrono::milliseconds(0), [this, generation] { pass(generation); });
    changed();
}

void OnboardingScanRevealController::markSourceScanFinished() {
    if (!sourceScanFinished_) {
        sourceScanFinished_ = true;
        changed();
    }
}

// Revealed rows and progress stay as they are, and no change is reported.
void OnboardingScanRevealController::cancel() {
    ++generation_;
    nextPass_.cancel();
    nextPass_ = {};
    isRunning_ = false;
}

void OnboardingScanRevealController::pass(std::uint64_t generation) {
    if (generation != generation_) {
        return;
    }
    ingest(itemProvider_ ? itemProvider_() : std::vector<OnboardingScanFinding>{});
    if (generation != generation_) {  // the provider cancelled the loop
        return;
    }
    auto again = [this, generation](std::chrono::milliseconds delay) {
        nextPass_ = actor_.postAfter(delay, [this, generation] { pass(generation); });
    };
    if (const std::string* id = nextUnrevealedID()) {
        revealItem(*id);
        again(revealInterval);
        return;
    }
    // Asked only when every buffered item is shown. A missing callback counts as unfinished, so
    // polling goes on until cancelled.
    if (!(scanFinished_ && scanFinished_())) {
        again(idlePollInterval);
        return;
    }
    simulatedProgress_ = 1.0;
    progressAnimation_ = ProgressAnimation::finish;
    isRunning_ = false;
    nextPass_ = {};
    // The ready action may start a new reveal; it runs with this loop ended.
    auto ready = onReadyForResults_;
    changed();
    if (ready) {
        ready();
    }
}

// A known id keeps its place and gets the newer data; a row already revealed is a copy and does
// not change.
void OnboardingScanRevealController::ingest(std::vector<OnboardingScanFinding> items) {
    for (auto& item : items) {
        auto found = bufferedByID_.find(item.id);
        if (found == bufferedByID_.end()) {
            bufferOrder_.push_back(item.id);
            bufferedByID_.emplace(item.id, std::move(item));
        } else {
            found->second = std::move(item);
        }
    }
}

// The pointer leads into bufferOrder_ and is valid only until that list changes.
const std::string* OnboardingScanRevealController::nextUnrevealedID() const {
    for (const auto& id : bufferOrder_) {
        if (revealedIDs_.count(id) == 0) {
            return &id;
        }
    }
    return nullptr;
}

void OnboardingScanRevealController::revealItem(const std::string& id) {
    auto found = bufferedByID_.find(id);
    if (found == bufferedByID_.end()) {
        return;
    }
    revealedIDs_.insert(id);
    revealedItems_.push_back(found->second);
    simulatedProgress_ = progress(simulatedProgress_);
    progressAnimation_ = ProgressAnimation::reveal;
    // Comes last, since a listener may restart the reveal and clear the list that id refers to.
    changed();
}

}  // namespace vorlo
