#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/LastScan/LastScanCoding.hpp"
#include "core/LastScan/LastScanSection.hpp"
#include "core/LastScan/SavedCacheItem.hpp"
#include "core/LastScan/SavedDevTool.hpp"
#include "core/LastScan/SavedInstalledApp.hpp"
#include "core/LastScan/SavedLeftover.hpp"
#include "core/LastScan/SavedProjectGroup.hpp"
#include "core/LastScan/SavedSimulatorDevice.hpp"
#include "core/LastScan/SavedSimulatorRuntime.hpp"

namespace vorlo {

// One section of the last-scan file: when it was saved and its rows. Known to
// the snapshot as `LastScanSnapshot::Section`; defined out here because clang 14
// silently drops the default member initializer of a member class template
// that its enclosing class instantiates (here through std::optional), and
// then crashes generating code that reads the member.
template <class Row>
struct LastScanSnapshotSection {
    LastScanCoding::Date savedAt = 0;
    std::vector<Row> rows;
    friend bool operator==(const LastScanSnapshotSection&,
                           const LastScanSnapshotSection&) = default;
};

// The previous scan's rows, section by section, as "last-scan.json" holds
// them. An absent section records nothing; a present one with no rows records
// a scan that found nothing.
struct LastScanSnapshot {
    template <class Row>
    using Section = LastScanSnapshotSection<Row>;

    static constexpr std::int64_t currentVersion = 1;

    std::int64_t version = currentVersion;
    std::string appBuild;
    std::optional<Section<SavedCacheItem>> appCaches;
    std::optional<Section<SavedDevTool>> devTools;
    std::optional<Section<SavedSimulatorDevice>> simulators;
    std::optional<Section<SavedSimulatorRuntime>> runtimes;
    std::optional<Section<SavedProjectGroup>> projects;
    std::optional<Section<SavedInstalledApp>> apps;
    std::optional<Section<SavedLeftover>> leftovers;

    // Version 1, the given build, every section absent.
    explicit LastScanSnapshot(std::string appBuild);

    // This app's "CFBundleVersion" when the bundle has it as text, else "unknown".
    static std::string currentAppBuild();

    // Replaces this snapshot's section by the other one's, present or absent.
    void copy(LastScanSection section, const LastScanSnapshot& other);
    // The same, moving the section out of `other` (left unspecified there).
    void copy(LastScanSection section, LastScanSnapshot&& other);

    // Removes every row location `matches` (given the location's path) and
    // the rows left with nothing; section presence and dates stay.
    void removeRows(const std::function<bool(const std::string& path)>& matches);

    // Whether a row at `path` may be recorded: an absolute path outside the
    // protected locations of `home`, also once its links are resolved.
    static bool isWritable(const std::string& path, const std::string& home);

    // Compact JSON, slashes not escaped. Nothing when a text cannot be
    // written as JSON (not UTF-8).
    std::optional<std::string> encoded() const;
    // The same into `text` (emptied first, its memory kept); whether the
    // document could be written.
    bool encode(std::string& text) const;
    // The document in `text`; nothing when anything of it fails to decode.
    static std::optional<LastScanSnapshot> decoded(std::string_view text);
    // The same, leaving the sections in `skipped` absent without reading
    // their rows at all (for a text known to decode whole).
    static std::optional<LastScanSnapshot> decoded(std::string_view text,
                                                   const std::set<LastScanSection>& skipped);

    friend bool operator==(const LastScanSnapshot&, const LastScanSnapshot&) = default;
};

}  // namespace vorlo
