#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/Utilities/ProcessRunner.hpp"
#include "platform/FileSystem/PlatformError.hpp"

namespace vorlo {

// Why an item could not be removed. Everything the screens show about a failed
// row (its sentence, symbol, retry button, Settings offer) follows from this
// value alone. The raw value of each case is its name.
enum class CleanFailureReason {
    needsFullDiskAccess,
    needsAdministrator,
    needsAdministratorAccount,
    inUse,
    systemProtected,
    safetySkipped,
    keptForOtherApp,
    xcodeLicenseNotAccepted,
    simulatorServiceNeedsRestart,
    simulatorToolsMissing,
    moveInFinder,
    unknown,
};

inline constexpr std::array<CleanFailureReason, 12> allCleanFailureReasons = {
    CleanFailureReason::needsFullDiskAccess,
    CleanFailureReason::needsAdministrator,
    CleanFailureReason::needsAdministratorAccount,
    CleanFailureReason::inUse,
    CleanFailureReason::systemProtected,
    CleanFailureReason::safetySkipped,
    CleanFailureReason::keptForOtherApp,
    CleanFailureReason::xcodeLicenseNotAccepted,
    CleanFailureReason::simulatorServiceNeedsRestart,
    CleanFailureReason::simulatorToolsMissing,
    CleanFailureReason::moveInFinder,
    CleanFailureReason::unknown,
};

// The case name ("inUse").
std::string_view rawValue(CleanFailureReason reason);
// The case of a raw value; nothing for any other text.
std::optional<CleanFailureReason> cleanFailureReasonFromRawValue(std::string_view raw);

// The sentence that explains the failure, localised when read.
std::string explanation(CleanFailureReason reason);
// The name of the symbol the row shows (not localised).
std::string_view systemImage(CleanFailureReason reason);
// Whether the row offers a retry, and what the button says (localised).
bool showsRetry(CleanFailureReason reason);
std::string retryTitle(CleanFailureReason reason);
// Whether the row offers to open Settings instead of a retry.
bool showsOpenSettings(CleanFailureReason reason);

// The rules that turn a failed move, a protection probe or a simulator-tool run
// into a reason.
namespace CleanFailureClassification {

// Classifies an error of a move to the Trash. No value: the file does not exist
// any more, and the item is skipped without a failure.
std::optional<CleanFailureReason> from(const PlatformError& error);

// `from` refined by the access state and the protection probes: a permission
// error while Full Disk Access is granted has another cause (protected or
// unknown). `fullDiskAccessGranted` is called only when that matters.
std::optional<CleanFailureReason> resolved(const PlatformError& error, const std::string& path,
                                           const std::function<bool()>& fullDiskAccessGranted);

// Classifies a failed run of the simulator tool; no output means it could not
// be started. The exit status is not consulted.
CleanFailureReason fromSimctl(const std::optional<ProcessRunner::Output>& output);

}  // namespace CleanFailureClassification

}  // namespace vorlo
