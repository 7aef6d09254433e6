#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Records/CleanupHistoryEntry.hpp"
#include "platform/UUID/UUID.hpp"

namespace vorlo {

// Which operation a recorded cleaning came from.
enum class CleanupSource { clean, largeFiles, leftovers, uninstall, retry, commandLineTools };

inline constexpr std::array<CleanupSource, 6> allCleanupSources = {
    CleanupSource::clean,     CleanupSource::largeFiles, CleanupSource::leftovers,
    CleanupSource::uninstall, CleanupSource::retry,      CleanupSource::commandLineTools,
};

std::string_view rawValue(CleanupSource source);
// Exactly the six raw values, letter case included; nothing for any other text.
std::optional<CleanupSource> cleanupSourceFromRawValue(std::string_view raw);

// One removed path of a recorded cleaning.
struct CleanupLedgerItem {
    // With a leading home folder written as "~".
    std::string path;
    std::int64_t bytes = 0;
    // The app or tool the path belonged to.
    std::string label;
    bool movedToTrash = true;

    friend bool operator==(const CleanupLedgerItem&, const CleanupLedgerItem&) = default;
};

// One cleaning, as one line of a year file of the ledger.
struct CleanupLedgerSession {
    // The same id as the cleanup history's entry of the same cleaning.
    UUID id;
    std::chrono::system_clock::time_point date;
    CleanupTrigger trigger = CleanupTrigger::manual;
    CleanupSource source = CleanupSource::clean;
    std::int64_t bytesMovedToTrash = 0;
    std::int64_t bytesRemovedDirectly = 0;
    std::optional<std::int64_t> bytesReclaimedOnVolume;
    std::int64_t skippedForSafetyCount = 0;
    std::int64_t failedCount = 0;
    bool importedFromHistory = false;
    std::vector<CleanupLedgerItem> items;

    friend bool operator==(const CleanupLedgerSession&, const CleanupLedgerSession&) = default;

    // One compact JSON object with sorted keys and no line break.
    std::string encode() const;
    // Nothing when a required key is missing or of another type, or a date,
    // trigger, source or id does not read.
    static std::optional<CleanupLedgerSession> decode(std::string_view text);
};

// What had been cleaned before the ledger began ("baseline.json").
struct CleanupLedgerBaseline {
    std::chrono::system_clock::time_point capturedAt;
    std::string appVersion;
    std::int64_t lifetimeMovedBytes = 0;
    std::int64_t historyEntryCount = 0;
    std::int64_t historyMovedBytes = 0;
    std::optional<std::chrono::system_clock::time_point> historyOldestDate;
    std::optional<std::chrono::system_clock::time_point> firstSeenAt;
    std::optional<std::string> firstSeenVersion;

    friend bool operator==(const CleanupLedgerBaseline&, const CleanupLedgerBaseline&) = default;

    std::string encode() const;
    static std::optional<CleanupLedgerBaseline> decode(std::string_view text);
};

// The rules that name the owner (app or tool) of a removed path.
namespace CleanupLedgerLabel {

using BundleIDResolver = std::function<std::optional<std::string>(const std::string&)>;

// The owner label of a home-abbreviated path.
std::string derive(std::string_view path, const BundleIDResolver& resolveBundleID);

// Whether the last component of the path is an app bundle's name.
bool isAppBundle(std::string_view path);

// The rules below `derive`, exposed for their own checks.
std::string ownerName(std::string_view component, const BundleIDResolver& resolveBundleID);
bool looksLikeBundleID(std::string_view text);
bool isTeamIdentifier(std::string_view text);
bool isAppBundleName(std::string_view name);

// The running app's bundle identifier and its name from Info.plist
// (CFBundleDisplayName, else CFBundleName); replaceable for tests.
struct OwnApp {
    std::optional<std::string> bundleIdentifier;
    std::optional<std::string> displayName;
    std::optional<std::string> name;
};
void setOwnAppForTesting(std::optional<OwnApp> app);

}  // namespace CleanupLedgerLabel

}  // namespace vorlo
