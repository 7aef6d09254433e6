/*
 * Turns the store's safe-clean candidates into the figures of the results step and the rows of the
 * first scan. Both paths match a candidate to the store's rows by standardized path:
 * resultsCategories() to choose a category, findings() to choose an icon source. An icon source
 * holds only a kind and an identity, which findingIcon() looks up again when the icon is needed.
 * Nothing is cached between calls except the fixed lookup tables.
 */
#include "core/Screens/Onboarding/OnboardingResults.hpp"

#include <algorithm>
#include <array>
#include <set>

#include "core/Safety/ExplanationDatabase.hpp"
#include "core/Screens/Lists/BrandIconService.hpp"
#include "core/Store/VorloStore.hpp"
#include "core/Utilities/PathContainment.hpp"

namespace vorlo {

// There is no default case, so a compiler can warn when a kind is added without a title. The empty
// string is reached only by a value outside the enum.
std::string OnboardingResultsCategory::title() const {
    switch (kind) {
        case Kind::appCaches:
            return "App caches";
        case Kind::devArtifacts:
            return "Dev tool artifacts";
        case Kind::browserCaches:
            return "Browser caches";
        case Kind::systemJunk:
            return "System junk";
    }
    return {};
}

std::string OnboardingResultsCategory::symbol() const {
    switch (kind) {
        case Kind::appCaches:
            return "internaldrive";
        case Kind::devArtifacts:
            return "hammer";
        case Kind::browserCaches:
            return "globe";
        case Kind::systemJunk:
            return "doc.text";
    }
    return {};
}

namespace OnboardingResults {

namespace {

using Kind = OnboardingResultsCategory::Kind;

// Built on the first call and shared afterwards. Keys are matched whole and with their case.
const std::set<std::string>& browserDefinitionKeys() {
    static const std::set<std::string> keys{"safari",      "chrome", "firefox", "brave",
                                            "arc-browser", "zen",    "opera"};
    return keys;
}

// Matched as prefixes without regard to case. The entry ending in a dot takes in every identifier
// below it, while the others also match longer names that continue without a dot.
const std::vector<std::string>& browserBundlePrefixes() {
    static const std::vector<std::string> prefixes{
        "com.google.Chrome",      "com.apple.Safari",    "org.mozilla.firefox",
        "com.brave.Browser",      "company.thebrowser.", "com.microsoft.edgemac",
        "com.operasoftware.Opera"};
    return prefixes;
}

const std::set<std::string>& systemJunkDefinitionKeys() {
    static const std::set<std::string> keys{"applogs", "crashreports", "macos-installer"};
    return keys;
}

// Compared with the item's bundleID(), whole and case-sensitive.
const std::set<std::string>& systemJunkFolderNames() {
    static const std::set<std::string> names{"com.apple.ATS"};
    return names;
}

// The unsigned char parameter matters: std::tolower is undefined for negative values, which a
// plain char can hold for bytes beyond ASCII.
std::string lowercased(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

}  // namespace

// Goes from the most specific evidence to the loosest: a listed definition key, then the kind the
// explanation database gives, then the bundle identifier's prefix. A single match is enough.
bool isBrowserCacheItem(const CacheItem& item) {
    const auto& key = item.definitionKey();
    if (key && browserDefinitionKeys().count(*key) != 0) {
        return true;
    }
    // The item's own key takes precedence; the bundle identifier is looked up only when there is
    // none.
    const auto lookedUp = key ? key : ExplanationDatabase::definitionKey(item.bundleID());
    if (lookedUp && ExplanationDatabase::kind(*lookedUp) == CacheKind::browser) {
        return true;
    }
    // Both sides are lowercased, so "com.google.Chrome.canary" matches "com.google.Chrome".
    // Calling rfind with position 0 tests only the start of the string.
    const std::string bundleID = lowercased(item.bundleID());
    return std::any_of(
        browserBundlePrefixes().begin(), browserBundlePrefixes().end(),
        [&](const std::string& prefix) { return bundleID.rfind(lowercased(prefix), 0) == 0; });
}

// A missing definition key is no obstacle: the bundle identifier alone can decide.
bool isSystemJunkCacheItem(const CacheItem& item) {
    const auto& key = item.definitionKey();
    return (key && systemJunkDefinitionKeys().count(*key) != 0) ||
           systemJunkFolderNames().count(item.bundleID()) != 0;
}

// Puts each candidate's bytes into exactly one category, by the App Caches row that lists its
// path.
std::vector<OnboardingResultsCategory> resultsCategories(
    const VorloStore& store, const std::vector<DeletionCandidate>& candidates) {
    // Holds pointers into the store's rows, so it must not be kept beyond this call.
    std::map<std::string, const CacheItem*> itemByPath;
    for (const auto& item : store.cacheItems()) {
        for (const auto& path : item.standardizedPaths()) {
            itemByPath.emplace(path, &item);  // the first row that lists a path keeps it
        }
    }
    // Indexed by the value of Kind, so it needs one slot for each enumerator; a new kind needs a
    // larger array and a place in the loop below.
    std::array<std::int64_t, 4> sums{};
    auto add = [&sums](Kind kind, std::int64_t bytes) {
        sums[static_cast<std::size_t>(kind)] += bytes;
    };
    for (const auto& candidate : candidates) {
        // Both sides use standardized paths; a raw candidate path could miss its row and be
        // counted as a developer artefact.
        const auto found = itemByPath.find(PathContainment::standardized(candidate.path));
        // A path that no App Caches row lists is taken to come from a developer tool or project.
        if (found == itemByPath.end()) {
            add(Kind::devArtifacts, candidate.sizeBytes);
        } else if (isBrowserCacheItem(*found->second)) {
            add(Kind::browserCaches, candidate.sizeBytes);
        } else if (isSystemJunkCacheItem(*found->second)) {
            add(Kind::systemJunk, candidate.sizeBytes);
        } else {
            add(Kind::appCaches, candidate.sizeBytes);
        }
    }
    std::vector<OnboardingResultsCategory> categories;
    for (Kind kind : {Kind::appCaches, Kind::devArtifacts, Kind::browserCaches, Kind::systemJunk}) {
        const auto bytes = sums[static_cast<std::size_t>(kind)];
        if (bytes > 0) {
            categories.push_back({kind, bytes});
        }
    }
    // Stability keeps ties in build order: sums of 5, 0, 8 and 5 come out as browser caches 8, app
    // caches 5, system junk 5.
    std::stable_sort(categories.begin(), categories.end(),
                     [](const auto& a, const auto& b) { return a.bytes > b.bytes; });
    return categories;
}

OnboardingResultsSnapshot snapshot(const VorloStore& store,
                                   const std::vector<DeletionCandidate>& candidates) {
    OnboardingResultsSnapshot result;
    for (const auto& candidate : candidates) {
        // Summed from the candidates themselves; as long as no size is negative, the categories
        // add up to the same total.
        result.totalBytes += candidate.sizeBytes;
    }
    result.categories = resultsCategories(store, candidates);
    return result;
}

OnboardingResultsSnapshot currentSnapshot(VorloStore& store) {
    // Passes the same argument as startResultsCleanup(), so the figures shown and the clean start
    // from the same selection.
    return snapshot(store, store.manualSafeCleanupCandidates(true));
}

std::map<std::string, OnboardingIconSource> iconSourcesByPath(const VorloStore& store) {
    using Source = OnboardingIconSource;
    // Assignment through the index overwrites, unlike the emplace in resultsCategories(), so the
    // order of the three loops sets the precedence. A path listed by both a developer tool and an
    // App Caches row ends with the cache item.
    std::map<std::string, Source> icons;
    for (const auto& group : store.projectGroups()) {
        for (const auto& artifact : group.artifacts) {
            icons[PathContainment::standardized(artifact.path)] = {Source::Kind::projectGroup,
                                                                   group.id()};
        }
    }
    for (const auto& tool : store.devTools()) {
        for (const auto& path : tool.paths()) {
            icons[PathContainment::standardized(path)] = {Source::Kind::devTool, tool.id()};
        }
    }
    for (const auto& item : store.cacheItems()) {
        for (const auto& location : item.locations()) {
            icons[PathContainment::standardized(location.path)] = {Source::Kind::cacheItem,
                                                                   item.id()};
        }
    }
    return icons;
}

BrandRowIcon findingIcon(const VorloStore& store, const OnboardingIconSource& source,
                         BrandIconService& icons) {
    using Kind = OnboardingIconSource::Kind;
    // Takes the rows by reference because the iterator it returns is compared with the store's own
    // end(); a copy would yield iterators of another container.
    const auto byID = [&](const auto& rows) {
        return std::find_if(rows.begin(), rows.end(),
                            [&](const auto& row) { return row.id() == source.identity; });
    };
    switch (source.kind) {
        case Kind::cacheItem:
            if (auto found = byID(store.cacheItems()); found != store.cacheItems().end()) {
                return icons.rowIcon(*found);
            }
            break;
        case Kind::devTool:
            if (auto found = byID(store.devTools()); found != store.devTools().end()) {
                return icons.rowIcon(*found);
            }
            break;
        case Kind::projectGroup:
            if (auto found = byID(store.projectGroups()); found != store.projectGroups().end()) {
                return icons.rowIcon(*found);
            }
            break;
        case Kind::sfSymbol:
            break;
    }
    // Reached by plain symbols and by rows that have left the store since the finding was made.
    return BrandRowIcon::symbol(source.symbolName());
}

std::vector<OnboardingScanFinding> findings(const VorloStore& store,
                                            const std::vector<DeletionCandidate>& candidates) {
    // Built once for the whole batch, not once per candidate.
    const auto icons = iconSourcesByPath(store);
    std::vector<OnboardingScanFinding> result;
    result.reserve(candidates.size());
    for (const auto& candidate : candidates) {
        const auto found = icons.find(PathContainment::standardized(candidate.path));
        result.emplace_back(candidate, found != icons.end()
                                           ? found->second
                                           : OnboardingIconSource::symbol("folder.fill"));
    }
    return result;
}

std::vector<OnboardingScanFinding> scanFindings(VorloStore& store, std::size_t limit) {
    auto candidates = store.manualSafeCleanupCandidates(true);
    // Cut before the findings are built, so icons are matched only for rows that can be used: 30
    // candidates with a limit of 12 give 12, while 5 stay 5.
    if (candidates.size() > limit) {
        candidates.resize(limit);
    }
    return findings(store, candidates);
}

}  // namespace OnboardingResults

}  // namespace vorlo
