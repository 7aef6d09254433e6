/*
 * Picks a failure reason from a simulator tool run: a missing run or a timeout is settled first,
 * then the error text, and whatever matches nothing stays unknown.
 */
#include <algorithm>
#include <cctype>

#include "core/Deletion/CleanFailureReason.hpp"
#include "core/Utilities/PathText.hpp"
#include "core/Utilities/Simctl.hpp"

namespace vorlo::CleanFailureClassification {

CleanFailureReason fromSimctl(const std::optional<ProcessRunner::Output>& output) {
    if (!output) {
        return CleanFailureReason::simulatorToolsMissing;
    }
    // A run that was cut off may have written only part of its errors, so its text is not
    // consulted.
    if (output->timedOut) {
        return CleanFailureReason::unknown;
    }
    // Lowercased once, so the phrases searched for below must be in lower case.
    const std::string text = PathText::asciiLowercased(output->stderrText());
    if (Simctl::mentionsXcodeLicense(text)) {
        return CleanFailureReason::xcodeLicenseNotAccepted;
    }
    if (text.find("coresimulator is out of date") != std::string::npos ||
        text.find("coresimulatorservice connection became invalid") != std::string::npos) {
        return CleanFailureReason::simulatorServiceNeedsRestart;
    }
    if (Simctl::xcrunRefused(*output)) {
        return CleanFailureReason::simulatorToolsMissing;
    }
    return CleanFailureReason::unknown;
}

}  // namespace vorlo::CleanFailureClassification
