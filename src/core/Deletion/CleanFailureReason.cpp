/*
 * Holds the fixed table of what each failure reason shows and the rules that turn a platform error
 * into a reason. The small accessors all read one table row picked by the enum's value.
 * Classification runs in two steps: from() goes by error domain and code and falls back to the
 * description's words, then resolved() looks again at permission errors, using the access state
 * and the item's protection.
 */
#include "core/Deletion/CleanFailureReason.hpp"

#include <algorithm>
#include <cctype>

#include "core/Deletion/FileProtection.hpp"
#include "core/Utilities/PathText.hpp"
#include "platform/Bundle/Bundle.hpp"

namespace vorlo {

namespace {

using PathText::asciiLowercased;

// The views point to string literals, so they stay valid for the whole run. The explanation and
// the retry title are passed to the localisation lookup as they stand; the raw value and the
// symbol name are returned untranslated.
struct ReasonInfo {
    std::string_view raw;
    std::string_view explanation;
    std::string_view systemImage;
    bool showsRetry;
    std::string_view retryTitle;
};

// Rows must stand in the order of the enum, because the enum's value is the index: inUse is the
// fourth case, has the value 3 and reads infos[3]. A new case needs a row at the same position
// here, an entry in allCleanFailureReasons and a larger count in both arrays. A row left out would
// still compile and leave an empty one at the end.
constexpr std::array<ReasonInfo, 12> infos = {{
    {"needsFullDiskAccess", "Glimbrook needs Full Disk Access to remove this.", "lock.fill", false,
     "Retry"},
    {"needsAdministrator",
     "This app was installed by an administrator, so macOS won't let it be moved on its own. Set "
     "up secure removal once and Glimbrook can finish it.",
     "lock.fill", true, "Set Up Secure Removal"},
    {"needsAdministratorAccount",
     "An administrator installed this, so removing it takes an administrator's name and "
     "password.",
     "person.badge.key.fill", true, "Enter Password"},
    {"inUse", "An app is still using this. Quit it and clean again.", "app.badge.fill", true,
     "Retry"},
    {"systemProtected", "macOS protects this one and won't let it be removed.", "lock.shield.fill",
     false, "Retry"},
    {"safetySkipped", "Glimbrook left this one alone to stay on the safe side.", "hand.raised.fill",
     false, "Retry"},
    {"keptForOtherApp", "Another app you still have installed uses this too, so Glimbrook kept it.",
     "square.on.square", false, "Retry"},
    {"xcodeLicenseNotAccepted", "Open Xcode once to accept its license, then try again.",
     "hammer.fill", true, "Retry"},
    {"simulatorServiceNeedsRestart",
     "Apple's simulator service is out of date. Restart your Mac, then clean again.",
     "arrow.clockwise.circle.fill", false, "Retry"},
    {"simulatorToolsMissing",
     "Apple's simulator tools aren't working on this Mac, so Glimbrook can't remove simulators. "
     "Reinstalling Xcode fixes this.",
     "hammer.fill", false, "Retry"},
    {"moveInFinder",
     "macOS won't let Glimbrook move this app from where it is. Drag it to the Trash in Finder, "
     "then retry to remove what it left behind.",
     "externaldrive.fill", true, "Retry"},
    {"unknown", "This one couldn't be removed. Try again.", "exclamationmark.circle.fill", true,
     "Retry"},
}};

// There is no range check, so the reason must be one of the declared cases. Text from elsewhere
// should go through cleanFailureReasonFromRawValue, which yields only such cases.
const ReasonInfo& info(CleanFailureReason reason) {
    return infos[static_cast<std::size_t>(reason)];
}

bool contains(const std::string& text, std::string_view part) {
    return text.find(part) != std::string::npos;
}

}  // namespace

std::string_view rawValue(CleanFailureReason reason) {
    return info(reason).raw;
}

// The comparison is exact and case-sensitive: "inUse" is found, "inuse" gives no value.
std::optional<CleanFailureReason> cleanFailureReasonFromRawValue(std::string_view raw) {
    for (CleanFailureReason reason : allCleanFailureReasons) {
        if (info(reason).raw == raw) {
            return reason;
        }
    }
    return std::nullopt;
}

// The English sentence in the table doubles as the lookup key, so rewording it there also changes
// the key that is looked up.
std::string explanation(CleanFailureReason reason) {
    return Bundle::localizedString(std::string(info(reason).explanation));
}

std::string_view systemImage(CleanFailureReason reason) {
    return info(reason).systemImage;
}

bool showsRetry(CleanFailureReason reason) {
    return info(reason).showsRetry;
}

std::string retryTitle(CleanFailureReason reason) {
    return Bundle::localizedString(std::string(info(reason).retryTitle));
}

// This is compared directly instead of being a table column. The table gives the same reason
// showsRetry = false, so such a row never offers both buttons.
bool showsOpenSettings(CleanFailureReason reason) {
    return reason == CleanFailureReason::needsFullDiskAccess;
}

namespace CleanFailureClassification {

std::optional<CleanFailureReason> from(const PlatformError& error) {
    const bool cocoa = error.domain == PlatformError::cocoaDomain;
    const bool posix = error.domain == PlatformError::posixDomain;
    // These codes mean that nothing is left to remove, so they are handled first; further down
    // they would end up as a failure.
    if ((cocoa && (error.code == 4 || error.code == 260)) || (posix && error.code == 2)) {
        return std::nullopt;
    }
    if (cocoa) {
        // A code not listed here does not settle the matter: the break leads on to the description
        // check below, as it does for POSIX errors. An error from another domain goes there
        // straight away.
        switch (error.code) {
            case 255:
                return CleanFailureReason::inUse;
            case 257:
            case 513:
                // This answer is provisional: resolved() replaces it when Full Disk Access turns
                // out to be granted.
                return CleanFailureReason::needsFullDiskAccess;
            case 642:
                return CleanFailureReason::systemProtected;
            default:
                break;
        }
    } else if (posix) {
        switch (error.code) {
            case 1:
            case 13:
                return CleanFailureReason::needsFullDiskAccess;
            case 16:
                return CleanFailureReason::inUse;
            case 30:
                return CleanFailureReason::systemProtected;
            default:
                break;
        }
    }
    // Lower-casing first lets "Resource busy" and "Resource Busy" match alike. The order counts
    // too: a description that has both "busy" and "read-only" is reported as inUse.
    const std::string description = asciiLowercased(error.localizedDescription);
    if (contains(description, "busy") || contains(description, "in use")) {
        return CleanFailureReason::inUse;
    }
    if (contains(description, "read-only") || contains(description, "read only")) {
        return CleanFailureReason::systemProtected;
    }
    return CleanFailureReason::unknown;
}

std::optional<CleanFailureReason> resolved(const PlatformError& error, const std::string& path,
                                           const std::function<bool()>& fullDiskAccessGranted) {
    std::optional<CleanFailureReason> base = from(error);
    // No value (the item is gone) and every reason other than missing access are passed on
    // untouched, without asking for the access state or probing the path.
    if (!base || *base != CleanFailureReason::needsFullDiskAccess) {
        return base;
    }
    // A missing callback counts as access not granted, so the row then points to Settings.
    if (!fullDiskAccessGranted || !fullDiskAccessGranted()) {
        return CleanFailureReason::needsFullDiskAccess;
    }
    // For POSIX code 13 with access granted, a path whose protection blocks removal becomes
    // systemProtected, which offers no retry; otherwise it becomes unknown, which does.
    return FileProtection::blocksRemoval(path) ? CleanFailureReason::systemProtected
                                               : CleanFailureReason::unknown;
}

}  // namespace CleanFailureClassification

}  // namespace vorlo
