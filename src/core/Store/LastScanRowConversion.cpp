/*
 * Converts scan rows to their saved form and back, with a saved() and a restored() overload for
 * each row type. Enumerations are stored as names and times as LastScanCoding dates, so the two
 * directions must stay in step. On the way back, a row that lacks something essential becomes
 * nullopt, while an unrecognised safety or git status falls back to a default and the row
 * survives. The restored() overloads take their argument by value and move its contents out, so a
 * caller that is done with a saved row can move it in.
 */
#include "core/Store/LastScanRowConversion.hpp"

#include <algorithm>
#include <array>
#include <limits>
#include <string_view>
#include <utility>

namespace vorlo::LastScanRowConversion {

using LastScanCoding::date;
using LastScanCoding::timePoint;

namespace {

// An unrecognised name becomes notApplicable, so the rest of the row is still usable.
ReinstallSafetyStatus reinstallSafety(const std::string& name) {
    return reinstallSafetyStatusFromRawValue(name).value_or(ReinstallSafetyStatus::notApplicable);
}

// Falls back to unknown, not clean. DeveloperResults::countsAsSafeCleanup() accepts only clean, so
// a status that cannot be read keeps a restored artefact out of safe cleanup.
GitWorktreeStatus gitStatus(const std::string& name) {
    return gitWorktreeStatusFromRawValue(name).value_or(GitWorktreeStatus::unknown);
}

// An absent time stays absent instead of turning into some default date. T is whatever time type
// the row holds, passed on to LastScanCoding::date.
template <class T>
std::optional<LastScanCoding::Date> optionalDate(const std::optional<T>& time) {
    return time ? std::optional(date(*time)) : std::nullopt;
}

// The way back from optionalDate(), with the result fixed to a system_clock time point.
std::optional<std::chrono::system_clock::time_point> optionalTime(
    const std::optional<LastScanCoding::Date>& saved) {
    return saved ? std::optional(timePoint(*saved)) : std::nullopt;
}

// One table serves both directions: name() searches it by reason and reason() by text. Changing a
// text means that leftovers saved under the old one are no longer recognised and are dropped by
// restored(). The array size has to match the entries, as a larger one would add pairs with empty
// text.
constexpr std::array<std::pair<MatchReason, std::string_view>, 7> kMatchReasonNames = {{
    {MatchReason::appBundle, "appBundle"},
    {MatchReason::bundleID, "bundleID"},
    {MatchReason::groupID, "groupID"},
    {MatchReason::appName, "appName"},
    {MatchReason::ownerLedger, "ownerLedger"},
    {MatchReason::libraryCrossEvidence, "libraryCrossEvidence"},
    {MatchReason::dotFolderCatalog, "dotFolderCatalog"},
}};

// A new MatchReason needs an entry in the table, since a reason that is not listed yields an empty
// name.
std::string name(MatchReason reason) {
    for (const auto& [known, text] : kMatchReasonNames) {
        if (known == reason) {
            return std::string(text);
        }
    }
    return {};
}

// Compares the whole text, case included. The result decides whether restored(SavedLeftover) keeps
// the row.
std::optional<MatchReason> reason(std::string_view named) {
    for (const auto& [known, text] : kMatchReasonNames) {
        if (text == named) {
            return known;
        }
    }
    return std::nullopt;
}

}  // namespace

SavedCacheItem saved(const CacheItem& item) {
    SavedCacheItem result;
    result.definitionKey = item.definitionKey();
    const auto& locations = item.locations();
    const auto& standardized = item.standardizedPaths();
    // Locations and standardized paths belong together by index, and the shorter list sets the
    // count: three locations with two standardized paths save two entries.
    const std::size_t paired = std::min(locations.size(), standardized.size());
    result.locations.reserve(paired);
    for (std::size_t i = 0; i < paired; ++i) {
        const CacheLocation& location = locations[i];
        // Both forms of the path go into one saved entry, so the pairing cannot come apart in
        // storage.
        result.locations.push_back({location.path, standardized[i], location.sizeBytes,
                                    date(location.lastModified), location.folderName});
    }
    result.appName = item.appName;
    result.safety = SavedSafety(item.safetyInfo);
    // Storing the name and not the enumerator's number means that reordering the enumeration
    // leaves saved rows readable.
    result.reinstallSafety = std::string(rawValue(item.reinstallSafety));
    result.gitStatus = std::string(rawValue(item.gitStatus));
    return result;
}

// Values are passed by position, so they must follow the order SavedDevTool expects. Swapping two
// of the same type, such as the two path lists, would compile and save the wrong data. The lists
// are saved separately and whole, which is why restored() compares their lengths.
SavedDevTool saved(const DevTool& tool) {
    return SavedDevTool{tool.definitionKey(),
                        tool.toolName,
                        tool.paths(),
                        tool.standardizedPaths(),
                        tool.sizeBytes,
                        tool.pathSizeBytesByPath,
                        date(tool.lastModified),
                        tool.isDetected,
                        SavedSafety(tool.safetyInfo),
                        std::string(rawValue(tool.reinstallSafety))};
}

SavedSimulatorDevice saved(const SimulatorDevice& device) {
    return SavedSimulatorDevice{device.id,
                                device.deviceName,
                                device.runtimeVersion,
                                device.isAvailable,
                                optionalDate(device.lastBootedAt),
                                device.sizeOnDisk,
                                device.folderURL,
                                SavedSafety(device.safetyInfo)};
}

// A known device count is widened to 64 bits and an absent one stays absent; restored() brings the
// number back into the range of int.
SavedSimulatorRuntime saved(const SimulatorRuntime& runtime) {
    return SavedSimulatorRuntime{
        runtime.id,
        runtime.runtimeIdentifier,
        runtime.platformName,
        runtime.version,
        runtime.build,
        runtime.kind,
        runtime.state,
        runtime.sizeBytes,
        optionalDate(runtime.lastUsedAt),
        runtime.deviceCount ? std::optional<std::int64_t>(*runtime.deviceCount) : std::nullopt,
        runtime.locationURL,
        SavedSafety(runtime.safetyInfo)};
}

SavedProjectGroup saved(const ProjectGroup& group) {
    SavedProjectGroup result;
    result.displayName = group.displayName;
    result.rootPath = group.rootPath;
    for (ProjectType type : group.inferredTypes) {
        result.inferredTypes.emplace_back(rawValue(type));
    }
    result.artifacts.reserve(group.artifacts.size());
    for (const ProjectCacheArtifact& artifact : group.artifacts) {
        // The check-first reason is stored under its case name, unlike the other enumerations
        // here, which use their raw value. It must be read back with
        // projectCheckFirstReasonFromCaseName.
        result.artifacts.push_back(
            {std::string(rawValue(artifact.kind)), artifact.path, artifact.projectRoot,
             artifact.sizeBytes, date(artifact.lastModified), SavedSafety(artifact.safetyInfo),
             std::string(rawValue(artifact.reinstallSafety)),
             std::string(rawValue(artifact.gitStatus)),
             artifact.checkFirstReason
                 ? std::optional<std::string>(caseName(*artifact.checkFirstReason))
                 : std::nullopt});
    }
    return result;
}

// An item without locations is refused. The loop splits each saved entry into a location and its
// standardized path, so the two lists always have the same length and order and need no
// comparison.
std::optional<CacheItem> restored(SavedCacheItem item) {
    if (item.locations.empty()) {
        return std::nullopt;
    }
    std::vector<CacheLocation> locations;
    std::vector<std::string> standardized;
    locations.reserve(item.locations.size());
    standardized.reserve(item.locations.size());
    for (auto& location : item.locations) {
        locations.push_back({std::move(location.path), location.sizeBytes,
                             timePoint(location.lastModified), std::move(location.folderName)});
        standardized.push_back(std::move(location.standardizedPath));
    }
    return CacheItem(CacheItem::Restoring{}, std::move(item.definitionKey), std::move(locations),
                     std::move(standardized), std::move(item.appName),
                     std::move(item.safety).info(), reinstallSafety(item.reinstallSafety),
                     gitStatus(item.gitStatus));
}

std::optional<DevTool> restored(SavedDevTool tool) {
    // Both lists are read by index, for instance in appendToolItems, so unequal lengths would pair
    // the wrong paths. Two paths with one standardized path restore nothing.
    if (tool.paths.empty() || tool.paths.size() != tool.standardizedPaths.size()) {
        return std::nullopt;
    }
    return DevTool::restoring(std::move(tool.definitionKey), std::move(tool.toolName),
                              std::move(tool.paths), std::move(tool.standardizedPaths),
                              tool.sizeBytes, std::move(tool.pathSizeBytesByPath),
                              timePoint(tool.lastModified), tool.isDetected,
                              std::move(tool.safety).info(), reinstallSafety(tool.reinstallSafety));
}

SimulatorDevice restored(SavedSimulatorDevice device) {
    // The literal false fills a field that saved() does not store, so a restored device always
    // starts with it unset.
    return SimulatorDevice{device.id,
                           std::move(device.deviceName),
                           std::move(device.runtimeVersion),
                           device.isAvailable,
                           optionalTime(device.lastBootedAt),
                           device.sizeOnDisk,
                           std::move(device.folderURL),
                           false,
                           std::move(device.safety).info()};
}

SimulatorRuntime restored(SavedSimulatorRuntime runtime) {
    SimulatorRuntime result;
    result.id = std::move(runtime.id);
    result.runtimeIdentifier = std::move(runtime.runtimeIdentifier);
    result.platformName = std::move(runtime.platformName);
    result.version = std::move(runtime.version);
    result.build = std::move(runtime.build);
    result.kind = std::move(runtime.kind);
    result.state = std::move(runtime.state);
    result.sizeBytes = runtime.sizeBytes;
    result.lastUsedAt = optionalTime(runtime.lastUsedAt);
    if (runtime.deviceCount) {
        // Clamping comes before the cast, so an out-of-range number cannot change its meaning: -1
        // becomes 0, and with a 32-bit int 5000000000 becomes 2147483647.
        result.deviceCount = static_cast<int>(
            std::clamp<std::int64_t>(*runtime.deviceCount, 0, std::numeric_limits<int>::max()));
    }
    result.locationURL = std::move(runtime.locationURL);
    result.safetyInfo = std::move(runtime.safety).info();
    return result;
}

std::optional<ProjectGroup> restored(SavedProjectGroup group) {
    ProjectGroup result;
    for (auto& artifact : group.artifacts) {
        std::optional<DeletableArtifactKind> kind =
            deletableArtifactKindFromRawValue(artifact.kind);
        // The kind has no fallback value, so an unrecognised one drops this artefact while the
        // others in the group are kept.
        if (!kind) {
            continue;
        }
        // As with devices, the literal false stands for a field that is not saved. Safety and git
        // status go through the lenient helpers, so they never cost the group an artefact.
        result.artifacts.push_back(ProjectCacheArtifact{
            *kind, std::move(artifact.path), std::move(artifact.projectRoot), artifact.sizeBytes,
            timePoint(artifact.lastModified), false, std::move(artifact.safety).info(),
            reinstallSafety(artifact.reinstallSafety), gitStatus(artifact.gitStatus),
            artifact.checkFirstReason
                ? projectCheckFirstReasonFromCaseName(*artifact.checkFirstReason)
                : std::nullopt});
    }
    // Tested after the loop, so a group is refused both when it was saved empty and when each of
    // its artefacts had an unrecognised kind.
    if (result.artifacts.empty()) {
        return std::nullopt;
    }
    result.displayName = std::move(group.displayName);
    result.rootPath = std::move(group.rootPath);
    for (const std::string& name : group.inferredTypes) {
        // Unrecognised project types are skipped without dropping the group, so the list can come
        // back shorter than it was saved, or empty.
        if (auto type = projectTypeFromRawValue(name)) {
            result.inferredTypes.push_back(*type);
        }
    }
    return result;
}

// The removable size comes from the caller and is kept only in the saved record.
// restored(SavedInstalledApp) does not put it into the app, so code that needs it has to read it
// from the record.
SavedInstalledApp saved(const InstalledApp& app, std::optional<std::int64_t> removableBytes) {
    SavedInstalledApp result;
    result.name = app.name;
    result.bundleURL = app.bundleURL;
    result.bundleID = app.bundleID;
    result.bundleSizeBytes = app.bundleSizeBytes;
    result.lastOpened = optionalDate(app.lastOpened);
    // Token and prefix are written together or not at all, which matches the test in restored().
    if (app.homebrewCask) {
        result.caskToken = app.homebrewCask->token;
        result.caskPrefix = app.homebrewCask->prefix;
    }
    result.removableBytes = removableBytes;
    return result;
}

SavedLeftover saved(const UninstallItem& leftover) {
    return SavedLeftover{leftover.path,
                         leftover.sizeBytes,
                         std::string(rawValue(leftover.category)),
                         SavedSafety(leftover.safetyInfo),
                         name(leftover.matchReason),
                         leftover.keptForApp,
                         date(leftover.lastModified),
                         leftover.ownerBundleIDs};
}

InstalledApp restored(SavedInstalledApp app) {
    InstalledApp result;
    result.name = std::move(app.name);
    result.bundleURL = std::move(app.bundleURL);
    result.bundleID = std::move(app.bundleID);
    result.bundleSizeBytes = app.bundleSizeBytes;
    result.lastOpened = optionalTime(app.lastOpened);
    // A cask needs both parts. If either is absent, the app comes back as one without a cask, not
    // with half of one.
    if (app.caskToken && app.caskPrefix) {
        result.homebrewCask = HomebrewCask{std::move(*app.caskToken), std::move(*app.caskPrefix)};
    }
    return result;
}

std::optional<UninstallItem> restored(SavedLeftover leftover) {
    const std::optional<UninstallCategory> category =
        uninstallCategoryFromRawValue(leftover.category);
    const std::optional<MatchReason> matched = reason(leftover.matchReason);
    // Category and match reason have no default to fall back on, so an unrecognised name in either
    // drops the leftover. An unreadable category is thus never replaced by a guess.
    if (!category || !matched) {
        return std::nullopt;
    }
    UninstallItem result;
    result.path = std::move(leftover.path);
    result.sizeBytes = leftover.sizeBytes;
    result.category = *category;
    result.safetyInfo = std::move(leftover.safety).info();
    result.matchReason = *matched;
    result.keptForApp = leftover.keptForApp;
    result.lastModified = timePoint(leftover.lastModified);
    result.ownerBundleIDs = std::move(leftover.ownerBundleIDs);
    return result;
}

}  // namespace vorlo::LastScanRowConversion
