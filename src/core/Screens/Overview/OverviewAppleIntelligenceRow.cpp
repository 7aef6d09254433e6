/*
 * Maps a snapshot of the model store to the row's status line, trailing control and removal plan.
 * StoreState::of() copies the store's values, and the functions that take a state work on that
 * copy alone, so text and control agree when given the same one. detail() picks its source by
 * priority: a running phase, then the last outcome, then the reading, then whether a reading was
 * tried at all.
 */
#include "core/Screens/Overview/OverviewAppleIntelligenceRow.hpp"

#include "core/Utilities/ByteFormatter.hpp"
#include "platform/Bundle/Bundle.hpp"

namespace vorlo {

namespace {

using Phase = AppleIntelligenceModelStore::Phase;
using Kind = AppleIntelligenceOutcome::Kind;
using State = OverviewAppleIntelligenceRow::StoreState;

std::string text(const char* key) {
    return Bundle::localizedString(key);
}

// Idle yields nothing, which is what lets detail() go on to the outcome and the reading. A phase
// added without a text here would be treated like idle there.
std::optional<std::string> phaseText(const State& state) {
    switch (state.phase) {
        case Phase::idle:
            return std::nullopt;
        case Phase::checking:
            return text(state.isStopping ? "Stopping..." : "Checking...");
        case Phase::waitingForProfileInstall:
            return text("Install the profile in System Settings to continue");
        case Phase::releasing:
            return text(state.isStopping ? "Stopping after this set..."
                                         : "Asking macOS to release the models...");
        case Phase::measuring:
            return text("Checking...");
        case Phase::waitingForProfileRemoval:
            return text("Remove the Glimbrook profile in System Settings to continue");
        case Phase::requestingDownload:
            return text("Asking macOS to download them again...");
    }
    return std::nullopt;
}

// Two optional measures decide the wording. With neither, it is plain "Removed"; with the raw one
// alone, the space is described as already counted available. With 3 GB shown and 5 GB raw both
// figures are named; with 5 GB shown and 3 GB raw only the shown one is.
std::string removedText(const AppleIntelligenceOutcome& outcome) {
    const auto& shown = outcome.freedShownBytes;
    const auto& raw = outcome.freedRawBytes;
    if (!shown && !raw) {
        return text("Removed");
    }
    if (!shown) {
        return text("Removed, ") + formatBytes(*raw) +
               text(" freed on the disk that macOS already counted as available");
    }
    // The missing raw figure is tested first, so *raw is read only when it exists. The shown
    // figure is known to exist from the check above.
    if (!raw || *shown >= *raw) {
        return text("Removed, freed ") + formatBytes(*shown);
    }
    return text("Removed: Settings shows ") + formatBytes(*shown) + text(" more, ") +
           formatBytes(*raw) + text(" freed on the disk");
}

std::string outcomeText(const State& state, const AppleIntelligenceOutcome& outcome) {
    switch (outcome.kind) {
        case Kind::removed:
            return removedText(outcome);
        case Kind::someLeft:
            return text("Removed ") + std::to_string(outcome.removedCount) + text(", but ") +
                   std::to_string(outcome.left) + text(" stayed: ") + outcome.text;
        case Kind::notReady:
            return outcome.text;
        case Kind::downloadRequestFailed:
            return text("macOS didn't accept the download request: ") + outcome.text;
        case Kind::profileNotInstalled:
            return text("The profile wasn't installed, so nothing was removed");
        case Kind::downloadRequested: {
            // The outcome stays the same while the download goes on, so the progress comes from
            // the live state beside it. Once isDownloading is false, the text falls back to the
            // bare request.
            if (!state.isDownloading) {
                return text("Download requested");
            }
            const auto bytes = state.reading ? state.reading->latestBytes() : std::nullopt;
            // Zero bytes are treated like an unknown size, so the line doesn't claim an amount
            // before anything has arrived.
            if (bytes && *bytes > 0) {
                return text("Downloading in the background, ") + formatStorageBytes(*bytes) +
                       text(" so far");
            }
            return text("Downloading in the background");
        }
        case Kind::downloadNotStarted:
            return text("Download requested, but nothing has arrived yet");
        case Kind::profileStillInstalled:
            return text("The profile is still installed, so downloads stay blocked");
    }
    return {};
}

std::string readingText(const State& state, const AppleIntelligenceReading& reading) {
    // With nothing on the disk, the profile tells the two cases apart: installed means the sets
    // were removed earlier and are kept away, not installed means they are simply absent.
    if (!reading.isAnythingPresent()) {
        return text(state.isProfileInstalled ? "Removed earlier, downloads blocked"
                                             : "None on this Mac right now");
    }
    const auto bytes = reading.latestBytes();
    std::string size = bytes
                           ? text("About ") + formatStorageBytes(*bytes) + text(" (Apple's number)")
                           : text("On this Mac, size unknown");
    // The profile can be installed while sets are still present, so the blocked note is added to
    // the size instead of replacing it.
    if (state.isProfileInstalled) {
        size += text(", downloads blocked");
    }
    return size;
}

}  // namespace

State State::of(const AppleIntelligenceModelStore& store) {
    State state;
    state.phase = store.phase();
    state.isStopping = store.isStopping();
    state.lastOutcome = store.lastOutcome();
    state.reading = store.reading();
    state.hasTriedReading = store.hasTriedReading();
    state.isProfileInstalled = store.isProfileInstalled();
    state.isDownloading = store.isDownloading();
    state.offersRemove = store.offersRemove();
    state.offersDownloadAgain = store.offersDownloadAgain();
    state.otherAccounts = store.otherAccounts();
    return state;
}

std::string OverviewAppleIntelligenceRow::title() {
    return text("Apple Intelligence models");
}

std::string OverviewAppleIntelligenceRow::info() {
    // The text is looked up on the first call and kept for the life of the process; each call
    // returns a copy of it.
    static const std::string made = text(
        "These are the on-device models Apple Intelligence uses. macOS counts them as System "
        "Data. Remove has you install a profile that stops them downloading again, then asks "
        "macOS to delete them. Download Again has you remove the profile, then asks macOS to "
        "download them again. The size is Apple's number. You'll usually get back less than "
        "that.");
    return made;
}

std::string OverviewAppleIntelligenceRow::detail(const StoreState& state) {
    // A running phase comes first, so an outcome left by an earlier run doesn't hide what is
    // happening now. An outcome in turn hides the reading for as long as the store keeps it.
    if (auto progress = phaseText(state)) {
        return *progress;
    }
    if (state.lastOutcome) {
        return outcomeText(state, *state.lastOutcome);
    }
    if (state.reading) {
        return readingText(state, *state.reading);
    }
    return text(state.hasTriedReading ? "Couldn't check right now" : "Checking...");
}

OverviewAppleIntelligenceRow::Trailing OverviewAppleIntelligenceRow::trailing(
    const StoreState& state) {
    // The order settles overlaps: a phase that waits in System Settings shows cancel even if it
    // could also be stopped. What neither test takes is idle, with its actions, or a phase that
    // shows work but offers no way to end it.
    if (AppleIntelligenceModelStore::isWaitingInSettings(state.phase)) {
        return Trailing::cancel;
    }
    if (AppleIntelligenceModelStore::canStop(state.phase)) {
        return Trailing::stop;
    }
    return state.phase == Phase::idle ? Trailing::actions : Trailing::working;
}

std::string OverviewAppleIntelligenceRow::stopTitle(const StoreState& state) {
    return text(state.isStopping ? "Stopping..." : "Stop");
}

AppleIntelligenceRemovalPlan OverviewAppleIntelligenceRow::plan(const StoreState& state) {
    AppleIntelligenceRemovalPlan plan;
    // Each call makes a new id, so two plans made from an equal state can still be told apart.
    plan.id = UUID::random();
    // Without a reading both the bytes and the sets stay empty, and the confirmation then uses its
    // wording for an unstated size.
    plan.bytes = state.reading ? state.reading->latestBytes() : std::nullopt;
    if (state.reading) {
        for (const auto& set : state.reading->present()) {
            // Only the set itself is copied from each present entry; the measured details stay
            // available through plan.reading.
            plan.sets.push_back(set.set);
        }
    }
    plan.otherAccounts = state.otherAccounts;
    plan.reading = state.reading;
    return plan;
}

}  // namespace vorlo
