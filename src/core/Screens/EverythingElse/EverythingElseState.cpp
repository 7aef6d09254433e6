/*
 * Derives the screen's figures, texts and button state from the current phase, breakdown and
 * measurement, without storing them. Bucket figures depend on hasLanded while a breakdown is
 * incomplete, so a bucket stays without a figure rather than showing a false zero. The button's
 * title, symbol, help and action all go through isBusy, which keeps what the button says in line
 * with what it does.
 */
#include "core/Screens/EverythingElse/EverythingElseState.hpp"

#include <algorithm>

#include "core/Store/VorloStore.hpp"
#include "core/Utilities/RelativeDateText.hpp"
#include "platform/Bundle/Bundle.hpp"

namespace vorlo {

std::optional<std::int64_t> EverythingElseState::trashBytes(TrashAccess access,
                                                            std::int64_t bytes) {
    switch (access) {
        // Zero here is a provisional figure, distinct from the empty result that means the Trash
        // can't be read.
        case TrashAccess::measuring:
            return 0;
        case TrashAccess::readable:
            return bytes;
        case TrashAccess::unreadable:
            break;
    }
    return std::nullopt;
}

bool EverythingElseState::hasLanded(EverythingElseGroup group,
                                    const EverythingElseBreakdown& breakdown) {
    switch (group) {
        case EverythingElseGroup::trash:
            return breakdown.trashBytes.has_value();
        case EverythingElseGroup::macOS:
            return breakdown.macOSBytes.has_value();
        case EverythingElseGroup::systemData:
            // System data is the remainder, so it has no measurement of its own that could land.
            // Counting it would give its bucket a figure too early.
            return false;
        default:
            break;
    }
    const auto* entry = breakdown[group];
    // A group without an entry, or with one still being walked, hasn't landed, even if some bytes
    // were already counted.
    return entry != nullptr && entry->isFinished;
}

std::optional<std::int64_t> EverythingElseState::bucketBytes(
    EverythingElseBucket bucket, const std::optional<EverythingElseBreakdown>& breakdown) {
    if (!breakdown) {
        return std::nullopt;
    }
    // A complete breakdown skips the landing test, so its buckets get a figure even if a group has
    // none of its own.
    if (breakdown->isComplete) {
        return breakdown->bytes(bucket);
    }
    const auto members = groups(bucket);
    if (std::none_of(members.begin(), members.end(),
                     [&](EverythingElseGroup g) { return hasLanded(g, *breakdown); })) {
        return std::nullopt;
    }
    if (bucket == EverythingElseBucket::managedByMacOS) {
        // Until the walk ends, the remainder still contains bytes that other groups will claim.
        // With 30 GB in the bucket and 12 GB of that system data, the figure is 18 GB.
        return breakdown->bytes(bucket) - breakdown->systemDataBytes();
    }
    return breakdown->bytes(bucket);
}

std::string EverythingElseState::statusLine(
    EverythingElsePhase phase, const std::optional<EverythingElseMeasurement>& measurement) {
    // An empty plan gives no line either, which avoids showing "0 of 0 groups".
    if (phase != EverythingElsePhase::measuring || !measurement ||
        measurement->plannedGroups().empty()) {
        return {};
    }
    return Bundle::localizedFormat("%lld of %lld groups",
                                   {std::to_string(measurement->finishedGroupCount()),
                                    std::to_string(measurement->plannedGroups().size())});
}

std::string EverythingElseState::footnote(const EverythingElseBreakdown& breakdown) {
    return breakdown.isApproximate
               ? Bundle::localizedString(
                     "Sizes are as counted on disk. Some categories show totals from an earlier "
                     "scan, so these are close, not exact.")
               : Bundle::localizedString("Sizes are as counted on disk.");
}

const std::string& EverythingElseState::footnoteInfo() {
    // Looked up on the first call and kept for the life of the process, so the returned reference
    // stays valid.
    static const std::string text = Bundle::localizedString(
        "Clones and purgeable files can make a folder read larger than what removing it "
        "would free. Hard links are counted once within each folder.");
    return text;
}

bool EverythingElseState::isBusy(EverythingElsePhase phase) {
    return phase == EverythingElsePhase::measuring || phase == EverythingElsePhase::waiting;
}

std::string EverythingElseState::measureTitle(EverythingElsePhase phase) {
    return isBusy(phase) ? Bundle::localizedString("Stop")
                         : Bundle::localizedString("Measure again");
}

std::string EverythingElseState::measureSymbol(EverythingElsePhase phase) {
    return isBusy(phase) ? "stop.fill" : "arrow.clockwise";
}

std::string EverythingElseState::measuredHelp(
    EverythingElsePhase phase, const std::optional<EverythingElseMeasurement>& measurement,
    TimePoint now) {
    // The busy test comes first, so a completion date from an earlier walk doesn't hide what the
    // button does now.
    if (isBusy(phase)) {
        return Bundle::localizedString("Stop measuring");
    }
    // Without a completion date there is no age to show, and the help falls through to describing
    // the action.
    if (measurement && measurement->completedAt) {
        return Bundle::localizedFormat("Measured %@",
                                       {compactAgoText(*measurement->completedAt, now)});
    }
    return Bundle::localizedString("Walk the unsorted folders again");
}

void EverythingElseState::measureOrStop(VorloStore& store) {
    // Reads the phase from the store at the moment of the call, so the choice follows the current
    // state and not the one last drawn.
    if (isBusy(store.everythingElsePhase())) {
        store.stopEverythingElse();
    } else {
        store.measureEverythingElseAgain();
    }
}

}  // namespace vorlo
