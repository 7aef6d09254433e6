/*
 * Decides what the developer tools list shows and builds the state of its rows and cards.
 * DeveloperListPlan::make merges the live rows with those kept from the previous scan, filters and
 * sorts them, and counts them for the filter chips; the plan it returns holds ids and positions,
 * not rows. DeveloperToolsState makes that plan from the store, resolves its entries back to rows,
 * and gives the rows closures that call the store. A plan fits only the store contents and the
 * saved rows it was made from, so the same saved rows must go to plan() and to the lookups after
 * it.
 */
#include "core/Screens/DevTools/DeveloperToolsState.hpp"

#include <algorithm>
#include <unordered_set>

#include "core/Screens/DevTools/SimulatorOrdering.hpp"
#include "core/Utilities/ByteFormatter.hpp"
#include "core/Utilities/PathContainment.hpp"
#include "platform/Bundle/Bundle.hpp"
#include "platform/UserDefaults/UserDefaults.hpp"

namespace vorlo {
namespace {

using Plan = DeveloperListPlan;
using TimePoint = std::chrono::system_clock::time_point;

// Gates totalRowCount: a row whose level is still unknown is left out of the total, whatever the
// chip counts make of it.
bool isKnown(const SafetyInfo& info) {
    return info.level != SafetyLevel::unknown;
}

// Adds one under each filter that matches, so a row that matches two filters is counted in both
// chips.
void count(const SafetyInfo& info, std::map<SafetyFilter, int>& counts) {
    for (SafetyFilter filter : allSafetyFilters) {
        if (matches(filter, info)) {
            ++counts[filter];
        }
    }
}

// One matching artefact is enough to keep a whole saved group in the list. A group without
// artefacts matches no filter.
bool anyArtifactMatches(const ProjectGroup& group, SafetyFilter filter) {
    return std::any_of(group.artifacts.begin(), group.artifacts.end(),
                       [filter](const auto& a) { return matches(filter, a.safetyInfo); });
}

// A group is as recent as its newest artefact. Without artefacts the result stays at
// TimePoint::min(), the earliest time there is, and not at the current time.
TimePoint groupModified(const ProjectGroup& group) {
    TimePoint latest = TimePoint::min();
    for (const auto& artifact : group.artifacts) {
        latest = std::max(latest, artifact.lastModified);
    }
    return latest;
}

SortKey sortKeyOf(const DevTool& tool, SortOption sort) {
    return makeSortKey(sort, tool.sizeBytes, tool.lastModified, tool.safetyInfo.headline);
}

// The key is taken from the whole group and not from the artefacts that pass the filter, so
// changing the filter does not change where a group sorts relative to another.
SortKey sortKeyOf(const ProjectGroup& group, SortOption sort) {
    return makeSortKey(sort, group.totalBytes(), groupModified(group), group.displayName);
}

SortKey sortKeyOf(const ProjectCacheArtifact& artifact, SortOption sort) {
    return makeSortKey(sort, artifact.sizeBytes, artifact.lastModified,
                       artifact.safetyInfo.headline);
}

// Stably sorts `items` by the key each one resolves to.
template <class Item, class KeyFn>
void stableSortBy(std::vector<Item>& items, SortOption sort, KeyFn keyFor) {
    // Each key is worked out once and stored beside its item, so the comparisons do not build keys
    // again and again.
    std::vector<std::pair<SortKey, Item>> keyed;
    keyed.reserve(items.size());
    for (auto& item : items) {
        // std::move is only a cast here: the item is moved when the pair is constructed, after
        // keyFor has returned, so the key is still read from an intact item.
        keyed.emplace_back(keyFor(item), std::move(item));
    }
    // Items with equal keys keep the order they came in. Callers that append saved rows after live
    // ones rely on this to keep the live row ahead on a tie.
    std::stable_sort(keyed.begin(), keyed.end(), [sort](const auto& a, const auto& b) {
        return sortsBefore(a.first, b.first, sort);
    });
    for (std::size_t i = 0; i < items.size(); ++i) {
        items[i] = std::move(keyed[i].second);
    }
}

// Returns positions in `saved`, in ascending order, of the rows whose id is not among the live
// ones. With saved ids A, B, C and B live, the result is 0 and 2.
template <class Row, class ID>
std::vector<std::size_t> notLive(const std::vector<Row>& saved, const std::set<ID>& liveIDs) {
    std::vector<std::size_t> kept;
    for (std::size_t j = 0; j < saved.size(); ++j) {
        if (!liveIDs.contains(saved[j].id)) {
            kept.push_back(j);
        }
    }
    return kept;
}

// The section rows that pass the filter, live first then saved, in the
// section's order.
template <class Row, class ID>
std::vector<Plan::SectionEntry<ID>> sectionRows(const std::vector<Row>& live,
                                                const std::vector<Row>& saved,
                                                const std::vector<std::size_t>& lastScan,
                                                SafetyFilter filter, SortOption sort,
                                                std::vector<std::size_t>& visibleLive) {
    // The ordering works on row pointers, so the map remembers which entry belongs to which
    // address. The pointers lead into `live` and `saved`, which must not change until the function
    // returns. Keying by address also keeps two rows apart if they share an id.
    std::vector<const Row*> rows;
    std::map<const Row*, Plan::SectionEntry<ID>> entries;
    for (std::size_t i = 0; i < live.size(); ++i) {
        if (matches(filter, live[i].safetyInfo)) {
            // Collected in store order and for live rows only, because the select-all works from
            // these positions and saved rows cannot be selected.
            visibleLive.push_back(i);
            rows.push_back(&live[i]);
            entries.emplace(&live[i], Plan::SectionEntry<ID>{live[i].id, i, false});
        }
    }
    // The entry stores k, the place in lastScan, and not the place in `saved`. With lastScan
    // holding 2 and 5, the saved row at 5 gets index 1.
    for (std::size_t k = 0; k < lastScan.size(); ++k) {
        const Row& row = saved[lastScan[k]];
        if (matches(filter, row.safetyInfo)) {
            rows.push_back(&row);
            entries.emplace(&row, Plan::SectionEntry<ID>{row.id, k, true});
        }
    }
    SimulatorOrdering::sort(rows, sort);
    std::vector<Plan::SectionEntry<ID>> sorted;
    sorted.reserve(rows.size());
    for (const Row* row : rows) {
        // The lookup cannot miss, since each pointer put into `rows` was put into `entries` in the
        // same step.
        sorted.push_back(entries.at(row));
    }
    return sorted;
}

// The previous scan's rows that no live row has taken over.
void planLastScanRows(Plan& plan, const DeveloperListInput& in) {
    // Fills the lastScan lists that the later planning steps read, so it has to run before them.
    // The lists hold positions in the saved vectors, not copies of rows.
    const DeveloperLastScanRows& saved = in.saved;
    std::set<std::string> liveToolIDs;
    for (const auto& tool : in.tools) {
        liveToolIDs.insert(tool.id());
    }
    for (std::size_t j = 0; j < saved.devTools.size(); ++j) {
        // Saved tools need one more test than the other kinds: a tool that was recorded but not
        // detected is dropped.
        if (saved.devTools[j].isDetected && !liveToolIDs.contains(saved.devTools[j].id())) {
            plan.lastScanTools.push_back(j);
        }
    }
    std::set<UUID> liveSimulatorIDs;
    for (const auto& device : in.simulators) {
        liveSimulatorIDs.insert(device.id);
    }
    // Running devices count as live too. Otherwise a simulator that was stopped in the previous
    // scan and has been started since would show twice, once as running and once as a saved row.
    for (const auto& device : in.runningSimulators) {
        liveSimulatorIDs.insert(device.id);
    }
    plan.lastScanSimulators = notLive(saved.simulatorDevices, liveSimulatorIDs);
    std::set<std::string> liveRuntimeIDs;
    for (const auto& runtime : in.runtimes) {
        liveRuntimeIDs.insert(runtime.id);
    }
    plan.lastScanRuntimes = notLive(saved.simulatorRuntimes, liveRuntimeIDs);
    std::set<std::string> liveGroupIDs;
    for (const auto& group : in.groups) {
        liveGroupIDs.insert(group.id());
    }
    for (std::size_t j = 0; j < saved.projectGroups.size(); ++j) {
        if (!liveGroupIDs.contains(saved.projectGroups[j].id())) {
            plan.lastScanProjectGroups.push_back(j);
        }
    }
    // Asks the saved rows as a whole, not the lists built above, so it stays true even when live
    // rows have taken over every saved one.
    plan.hasLastScanRows = !saved.isEmpty();
}

// Tools: live rows the store shows, then saved ones, sorted together.
void planTools(Plan& plan, const DeveloperListInput& in) {
    const SafetyFilter filter = in.filter;
    const DeveloperLastScanRows& saved = in.saved;
    // The hook is optional, and an empty one means that nothing is hidden. It is tested first
    // because calling an empty std::function throws.
    auto removed = [&in](const std::vector<std::string>& paths) {
        return in.isVisuallyRemoved && in.isVisuallyRemoved(paths);
    };
    for (std::size_t i = 0; i < in.tools.size(); ++i) {
        const DevTool& tool = in.tools[i];
        // The counting comes before the filter and the removal test, so the chips show how many
        // rows each filter would match and do not change when another filter is picked.
        if (tool.isDetected) {
            count(tool.safetyInfo, plan.chipCounts);
            plan.totalRowCount += isKnown(tool.safetyInfo) ? 1 : 0;
        }
        if (tool.isDetected && matches(filter, tool.safetyInfo) &&
            !removed(tool.standardizedPaths())) {
            plan.filteredToolIndices.push_back(i);
        }
    }
    // Two lists are kept on purpose: filteredToolIndices stays in store order for the select-all,
    // and the copy is sorted for display.
    plan.sortedToolIndices = plan.filteredToolIndices;
    stableSortBy(plan.sortedToolIndices, in.sort,
                 [&](std::size_t i) { return sortKeyOf(in.tools[i], in.sort); });
    for (std::size_t i : plan.sortedToolIndices) {
        plan.toolEntries.push_back({in.tools[i].id(), i, false});
    }
    // Saved tools add to the chips but not to totalRowCount, which covers live rows. Their entries
    // carry j, a direct position in saved.devTools, unlike the section entries, which point into a
    // lastScan list.
    for (std::size_t j : plan.lastScanTools) {
        const DevTool& tool = saved.devTools[j];
        count(tool.safetyInfo, plan.chipCounts);
        if (matches(filter, tool.safetyInfo)) {
            plan.toolEntries.push_back({tool.id(), j, true});
        }
    }
    // The second sort merges the saved tools into the live ones. The index of an entry means a
    // different list depending on isFromLastScan, so the flag has to choose the list before the
    // index is used.
    stableSortBy(plan.toolEntries, in.sort, [&](const Plan::ToolEntry& entry) {
        return sortKeyOf(entry.isFromLastScan ? saved.devTools[entry.index] : in.tools[entry.index],
                         in.sort);
    });
}

// Simulators: the stopped ones sorted; the running ones after them.
void planSimulators(Plan& plan, const DeveloperListInput& in) {
    const SafetyFilter filter = in.filter;
    const DeveloperLastScanRows& saved = in.saved;
    // Counts run over all stopped devices before any filtering. Running devices are not counted at
    // all, neither in the chips nor in totalRowCount.
    for (const auto& device : in.simulators) {
        count(device.safetyInfo, plan.chipCounts);
        plan.totalRowCount += isKnown(device.safetyInfo) ? 1 : 0;
    }
    for (std::size_t k : plan.lastScanSimulators) {
        count(saved.simulatorDevices[k].safetyInfo, plan.chipCounts);
    }
    plan.sortedSimulators = sectionRows<SimulatorDevice, UUID>(
        in.simulators, saved.simulatorDevices, plan.lastScanSimulators, filter, in.sort,
        plan.visibleSimulatorIndices);
    // Running devices keep the order of the store and are stored as positions in
    // runningSimulators, not in simulators.
    for (std::size_t i = 0; i < in.runningSimulators.size(); ++i) {
        if (matches(filter, in.runningSimulators[i].safetyInfo)) {
            plan.visibleRunningSimulators.push_back(i);
        }
    }
    // One running device that passes the filter is enough to show the section, even with no
    // stopped or saved one to list.
    plan.simulatorSectionVisible =
        !plan.sortedSimulators.empty() || !plan.visibleRunningSimulators.empty();
}

// Runtimes, live and saved, sorted together.
void planRuntimes(Plan& plan, const DeveloperListInput& in) {
    const SafetyFilter filter = in.filter;
    const DeveloperLastScanRows& saved = in.saved;
    // Follows the same steps as the simulators, without a running list: live rows add to the chips
    // and the total, saved ones to the chips alone, and sectionRows then merges both kinds.
    for (const auto& runtime : in.runtimes) {
        count(runtime.safetyInfo, plan.chipCounts);
        plan.totalRowCount += isKnown(runtime.safetyInfo) ? 1 : 0;
    }
    for (std::size_t k : plan.lastScanRuntimes) {
        count(saved.simulatorRuntimes[k].safetyInfo, plan.chipCounts);
    }
    plan.sortedRuntimes = sectionRows<SimulatorRuntime, std::string>(
        in.runtimes, saved.simulatorRuntimes, plan.lastScanRuntimes, filter, in.sort,
        plan.visibleRuntimeIndices);
    plan.runtimeSectionVisible = !plan.sortedRuntimes.empty();
}

// Project groups with an artefact under the filter, live then saved.
void planProjects(Plan& plan, const DeveloperListInput& in) {
    const SafetyFilter filter = in.filter;
    const DeveloperLastScanRows& saved = in.saved;
    auto removed = [&in](const std::vector<std::string>& paths) {
        return in.isVisuallyRemoved && in.isVisuallyRemoved(paths);
    };
    // The path is standardized before the removal test. DeveloperToolsState::showsArtifact makes
    // the same two checks for the cards, so a change to one belongs in the other too, or a planned
    // group could open with different artefacts than the plan counted on.
    auto artifactShown = [&](const ProjectCacheArtifact& artifact) {
        return matches(filter, artifact.safetyInfo) &&
               !removed({PathContainment::standardized(artifact.path)});
    };
    for (std::size_t g = 0; g < in.groups.size(); ++g) {
        const ProjectGroup& group = in.groups[g];
        bool visible = false;
        for (std::size_t a = 0; a < group.artifacts.size(); ++a) {
            const auto& artifact = group.artifacts[a];
            count(artifact.safetyInfo, plan.chipCounts);
            plan.totalRowCount += isKnown(artifact.safetyInfo) ? 1 : 0;
            // Once one artefact is shown, the short circuit skips the test for the rest. The
            // counting lines stand above it as statements of their own, so they still run for each
            // artefact.
            visible = visible || artifactShown(artifact);
        }
        if (visible) {
            plan.filteredProjectGroupIndices.push_back(g);
            // The key of a live group holds g, its position in in.groups; the saved groups below
            // use k, a position in lastScanProjectGroups. projectGroup() has to undo exactly this
            // difference.
            plan.projectRows.push_back(Plan::ProjectKey::make(group, g, false));
            for (std::size_t a = 0; a < group.artifacts.size(); ++a) {
                if (artifactShown(group.artifacts[a])) {
                    // Pairs of group and artefact positions, for the select-all. A group with
                    // three artefacts of which the first and last are shown adds (g, 0) and (g,
                    // 2).
                    plan.eligibleArtifactPairs.emplace_back(g, a);
                }
            }
        }
    }
    for (std::size_t k = 0; k < plan.lastScanProjectGroups.size(); ++k) {
        const ProjectGroup& group = saved.projectGroups[plan.lastScanProjectGroups[k]];
        for (const auto& artifact : group.artifacts) {
            count(artifact.safetyInfo, plan.chipCounts);
        }
        // Saved groups go through the filter only; the visual removal test is applied to live
        // artefacts.
        if (anyArtifactMatches(group, filter)) {
            plan.projectRows.push_back(Plan::ProjectKey::make(group, k, true));
        }
    }
    // A saved key takes two steps to its group: groupIndex selects an element of
    // lastScanProjectGroups, and that element is the position in saved.projectGroups.
    stableSortBy(plan.projectRows, in.sort, [&](const Plan::ProjectKey& key) {
        return sortKeyOf(key.isFromLastScan
                             ? saved.projectGroups[plan.lastScanProjectGroups[key.groupIndex]]
                             : in.groups[key.groupIndex],
                         in.sort);
    });
}

// The first row, where the list scrolls once a scan completes. A first tool
// row from the previous scan is passed over.
void planFirstRow(Plan& plan, const DeveloperListInput& in) {
    using RowID = DeveloperListRowID;
    // Only the front entry is looked at. If it is a saved tool, the target moves on to the
    // sections below, even when a live tool follows further down.
    if (!plan.toolEntries.empty() && !plan.toolEntries.front().isFromLastScan) {
        plan.firstRowID = RowID{RowID::Kind::tool, plan.toolEntries.front().id};
    } else if (plan.simulatorSectionVisible) {
        plan.firstRowID = RowID{RowID::Kind::simulators, {}};
    } else if (plan.runtimeSectionVisible) {
        // The sections are tried in the fixed order simulators, runtimes, projects. Projects
        // qualify during their scan even without a row, and if no branch applies, firstRowID keeps
        // its initial value.
        plan.firstRowID = RowID{RowID::Kind::runtimes, {}};
    } else if (!plan.projectRows.empty() || in.isScanningProjects) {
        plan.firstRowID = RowID{RowID::Kind::projects, {}};
    }
}

}  // namespace

// The ids come in display order and include saved rows among the live ones.
std::vector<UUID> DeveloperListPlan::sortedSimulatorIDs() const {
    std::vector<UUID> ids;
    for (const auto& entry : sortedSimulators) {
        ids.push_back(entry.id);
    }
    return ids;
}

std::vector<std::string> DeveloperListPlan::sortedRuntimeIDs() const {
    std::vector<std::string> ids;
    for (const auto& entry : sortedRuntimes) {
        ids.push_back(entry.id);
    }
    return ids;
}

DeveloperListPlan DeveloperListPlan::make(const DeveloperListInput& in) {
    Plan plan;
    // Every filter gets an entry up front, so a chip that matches nothing reads 0 and is not
    // missing from the map.
    for (SafetyFilter filter : allSafetyFilters) {
        plan.chipCounts[filter] = 0;
    }
    // The saved rows are matched against the live ones first because the next four steps use that
    // result. planFirstRow comes last, as it looks at the finished entries and section flags.
    planLastScanRows(plan, in);
    planTools(plan, in);
    planSimulators(plan, in);
    planRuntimes(plan, in);
    planProjects(plan, in);
    planFirstRow(plan, in);
    return plan;
}

// ---- DeveloperToolsState ----

DeveloperToolsState::DeveloperToolsState(VorloStore& store, UserDefaults& defaults, Hooks hooks)
    : ScreenListSettings(store, defaults, VorloStore::Tab::devTools, filterKey, sortKey,
                         hooks.endSafetyFilterVisit),
      store_(store),
      hooks_(std::move(hooks)) {}

// A savedRows hook, when set, replaces the rows the store restored; the two are not merged.
// Callers should keep the result and hand the same one to plan() and the lookups, since entries
// refer to it by position.
DeveloperLastScanRows DeveloperToolsState::savedRows() const {
    if (hooks_.savedRows) {
        return hooks_.savedRows();
    }
    const LastScanRows& restored = store_.lastScanRows();
    return DeveloperLastScanRows{restored.devTools, restored.simulatorDevices,
                                 restored.simulatorRuntimes, restored.projectGroups};
}

// The filter and sort are read once here and built into the plan, so a change of either needs a
// new plan before the list can follow it.
DeveloperListPlan DeveloperToolsState::plan(const DeveloperLastScanRows& saved) const {
    const VorloStore& store = store_;
    return DeveloperListPlan::make(DeveloperListInput{
        store.devTools(), store.simulatorDevices(), store.runningSimulatorDevices(),
        store.simulatorRuntimes(), store.projectGroups(), saved, currentFilter(), currentSort(),
        [&store](const std::vector<std::string>& paths) {
            return store.isVisuallyRemovedBySafeCleanup(paths);
        },
        store.isScanningProjects()});
}

const DevTool* DeveloperToolsState::tool(const DeveloperListPlan::ToolEntry& entry,
                                         const DeveloperLastScanRows& saved) const {
    const auto& list = entry.isFromLastScan ? saved.devTools : store_.devTools();
    // The position alone is not trusted: if the list has changed since the plan was made, another
    // tool may sit there. The id has to agree as well, and otherwise the caller gets null and must
    // handle it.
    if (entry.index < list.size() && list[entry.index].id() == entry.id) {
        return &list[entry.index];
    }
    return nullptr;
}

namespace {

template <class Row, class ID>
const Row* findRow(const ID& id, const std::vector<Row>& live, const std::vector<Row>& saved,
                   const std::vector<std::size_t>& lastScan) {
    // Searches by id, so the index stored in the entry is not used. Live rows come first, which
    // means that an entry planned as saved resolves to the live row once one with the same id has
    // appeared.
    for (const Row& row : live) {
        if (row.id == id) {
            return &row;
        }
    }
    // Saved rows are reached through the plan's lastScan positions, so a saved row that live data
    // had already replaced is not found here. The bounds test covers a saved list shorter than the
    // one planned from.
    for (std::size_t j : lastScan) {
        if (j < saved.size() && saved[j].id == id) {
            return &saved[j];
        }
    }
    return nullptr;
}

}  // namespace

const SimulatorDevice* DeveloperToolsState::simulator(
    const DeveloperListPlan::SectionEntry<UUID>& entry, const DeveloperListPlan& plan,
    const DeveloperLastScanRows& saved) const {
    return findRow(entry.id, store_.simulatorDevices(), saved.simulatorDevices,
                   plan.lastScanSimulators);
}

const SimulatorRuntime* DeveloperToolsState::runtime(
    const DeveloperListPlan::SectionEntry<std::string>& entry, const DeveloperListPlan& plan,
    const DeveloperLastScanRows& saved) const {
    return findRow(entry.id, store_.simulatorRuntimes(), saved.simulatorRuntimes,
                   plan.lastScanRuntimes);
}

const ProjectGroup* DeveloperToolsState::projectGroup(const DeveloperListPlan::ProjectKey& key,
                                                      const DeveloperListPlan& plan,
                                                      const DeveloperLastScanRows& saved) const {
    const ProjectGroup* group = nullptr;
    if (key.isFromLastScan) {
        // Both steps of the lookup are checked, the place in the plan's list and the position it
        // holds, before either is used as an index.
        if (key.groupIndex < plan.lastScanProjectGroups.size() &&
            plan.lastScanProjectGroups[key.groupIndex] < saved.projectGroups.size()) {
            group = &saved.projectGroups[plan.lastScanProjectGroups[key.groupIndex]];
        }
    } else if (key.groupIndex < store_.projectGroups().size()) {
        group = &store_.projectGroups()[key.groupIndex];
    }
    // The prefix has to match the one in the key's id, as the comparison is on the full string. A
    // position that now holds a different group gives null, not the wrong project.
    return group != nullptr && "project-group-" + group->id() == key.id ? group : nullptr;
}

// ---- Select-all ----

SafeFirstSelectAll<DeveloperSelectAllKey> DeveloperToolsState::selectAll(
    const DeveloperListPlan& plan) const {
    using Key = DeveloperSelectAllKey;
    const ScanSelection& selection = store_.scanSelection();
    // The entries are gathered from the plan's live lists alone, in the order tools, artefacts,
    // simulators, runtimes. Saved rows and running simulators are not offered, so a select-all
    // cannot reach them.
    std::vector<SafeFirstSelectAll<Key>::Entry> entries;
    auto isSafe = [](const SafetyInfo& info) { return info.level == SafetyLevel::safe; };
    const auto& tools = store_.devTools();
    // The positions are used without a bounds check here and in the loops below, so the plan must
    // have been made from the current contents of the store.
    for (std::size_t i : plan.filteredToolIndices) {
        const DevTool& tool = tools[i];
        entries.push_back({Key::tool(tool.id()), isSafe(tool.safetyInfo),
                           selection.devToolIDs.contains(tool.id()), tool.sizeBytes});
    }
    const auto& groups = store_.projectGroups();
    for (const auto& [g, a] : plan.eligibleArtifactPairs) {
        const ProjectCacheArtifact& artifact = groups[g].artifacts[a];
        entries.push_back({Key::artifact(groups[g].id(), artifact.id()),
                           isSafe(artifact.safetyInfo),
                           selection.artifactIDs.contains(artifact.id()), artifact.sizeBytes});
    }
    const auto& devices = store_.simulatorDevices();
    for (std::size_t i : plan.visibleSimulatorIndices) {
        const SimulatorDevice& device = devices[i];
        // A device whose size is not known yet is entered with 0 bytes, so it can be selected but
        // adds nothing to a sum of sizes.
        entries.push_back({Key::simulator(device.id), isSafe(device.safetyInfo),
                           selection.simulatorIDs.contains(device.id),
                           device.sizeOnDisk.value_or(0)});
    }
    const auto& runtimes = store_.simulatorRuntimes();
    for (std::size_t i : plan.visibleRuntimeIndices) {
        const SimulatorRuntime& runtime = runtimes[i];
        entries.push_back({Key::runtime(runtime.id), isSafe(runtime.safetyInfo),
                           selection.simulatorRuntimeIDs.contains(runtime.id), runtime.sizeBytes});
    }
    return SafeFirstSelectAll<Key>(std::move(entries), currentFilter());
}

void DeveloperToolsState::applySelectAll(
    const SafeFirstSelectAll<DeveloperSelectAllKey>::Change& change) {
    // The kind decides which fields of the key are read: a tool or runtime uses id, an artefact
    // needs groupID and id together, and a simulator uses simulatorID.
    auto apply = [this](const DeveloperSelectAllKey& key, bool isSelected) {
        switch (key.kind) {
            case DeveloperSelectAllKey::Kind::tool:
                store_.setDevToolSelected(key.id, isSelected);
                break;
            case DeveloperSelectAllKey::Kind::artifact:
                store_.setProjectArtifactSelected(key.groupID, key.id, isSelected);
                break;
            case DeveloperSelectAllKey::Kind::simulator:
                store_.setSimulatorDeviceSelected(key.simulatorID, isSelected);
                break;
            case DeveloperSelectAllKey::Kind::runtime:
                store_.setSimulatorRuntimeSelected(key.id, isSelected);
                break;
        }
    };
    // Selections are applied before deselections, so a key present in both lists would end up
    // deselected.
    for (const auto& key : change.select) {
        apply(key, true);
    }
    for (const auto& key : change.deselect) {
        apply(key, false);
    }
}

// ---- Rows ----

bool DeveloperToolsState::toolShowsUncommitted(const DevTool& tool) const {
    const auto& statuses = store_.devToolRepoStatusByPath();
    return std::any_of(tool.standardizedPaths().begin(), tool.standardizedPaths().end(),
                       [&statuses](const std::string& path) {
                           auto found = statuses.find(path);
                           // A path without a recorded status does not count as dirty. One dirty
                           // path among several is enough to mark the whole tool.
                           return found != statuses.end() &&
                                  found->second == GitWorktreeStatus::dirty;
                       });
}

bool DeveloperToolsState::isDevToolMetadataPending(const DevTool& tool) const {
    // An outstanding size makes the row pending by itself, whether or not the enrichment is
    // running.
    if (store_.pendingDevToolSizeIDs().contains(tool.id())) {
        return true;
    }
    // Past this point the wait is for repository statuses, which matters only during enrichment
    // and for a tool that has paths. During it, a tool with two paths and one recorded status is
    // still pending.
    if (!store_.isEnrichingDeveloper() || tool.paths().empty()) {
        return false;
    }
    const auto& statuses = store_.devToolRepoStatusByPath();
    return std::any_of(tool.standardizedPaths().begin(), tool.standardizedPaths().end(),
                       [&statuses](const std::string& path) { return !statuses.contains(path); });
}

bool DeveloperToolsState::isArtifactMetadataPending(const ProjectCacheArtifact& artifact) const {
    // An unknown status means "not yet" only while the enrichment runs. Once it has ended, unknown
    // is the final answer and the row stops being pending.
    return store_.isEnrichingDeveloper() && artifact.gitStatus == GitWorktreeStatus::unknown;
}

bool DeveloperToolsState::isSimulatorMetadataPending(const SimulatorDevice& device) const {
    return store_.isEnrichingDeveloper() && !device.sizeOnDisk.has_value();
}

namespace {

// Fills what live and saved tool rows have in common. Selection and the actions that change the
// store are left to liveToolRow, so a saved row does not get them by accident.
ScanResultRowState commonToolRow(const DevTool& tool) {
    ScanResultRowState row;
    row.primaryLabel = tool.safetyInfo.headline;
    row.formattedSize = tool.formattedSize();
    row.safetyInfo = tool.safetyInfo;
    row.reinstallSafety = tool.reinstallSafety;
    // The closure captures its own copies, because it may run after the tool it was built from is
    // gone.
    row.revealLocations = [paths = tool.paths(), standardized = tool.standardizedPaths(),
                           sizes = tool.pathSizeBytesByPath, total = tool.sizeBytes] {
        std::vector<ScanRowLocation> locations;
        // The two path lists are read in step: entry i of one is the standardized form of entry i
        // of the other. The raw path is shown, while the standardized one is the key to the size.
        for (std::size_t i = 0; i < paths.size() && i < standardized.size(); ++i) {
            std::optional<std::int64_t> size;
            if (auto found = sizes.find(standardized[i]); found != sizes.end()) {
                size = found->second;
            } else if (paths.size() == 1) {
                size = total;
            }
            locations.push_back({paths[i], size});
        }
        return locations;
    };
    return row;
}

}  // namespace

ScanResultRowState DeveloperToolsState::liveToolRow(const DevTool& tool) const {
    ScanResultRowState row = commonToolRow(tool);
    // The closures below keep a pointer to the store and a copy of the id, so the store has to
    // outlive the row, while the tool may go away.
    VorloStore* store = &store_;
    const std::string id = tool.id();
    row.isSelected = store_.scanSelection().devToolIDs.contains(id);
    // The selection is read again when the toggle runs. A row drawn before another change
    // therefore still flips the current state and does not repeat an outdated one.
    row.onToggle = [store, id] {
        store->setDevToolSelected(id, !store->scanSelection().devToolIDs.contains(id));
    };
    row.isMetadataPending = isDevToolMetadataPending(tool);
    // The mark for uncommitted changes is held back while the row is pending, since the statuses
    // may be incomplete until then.
    row.showUncommittedRepoChanges = !row.isMetadataPending && toolShowsUncommitted(tool);
    // Without a primary override path the row gets no reset action and isUserOverride keeps its
    // default.
    if (auto primary = tool.primaryOverridePath()) {
        row.onResetToAutomatic = [store, id] { store->resetDevToolToAutomatic(id); };
        row.isUserOverride =
            store_.userOverridePaths().contains(PathContainment::standardized(*primary));
    }
    row.onExcludeFromScans = [store, tool] { store->excludeFromScans(tool); };
    return row;
}

// A saved row stays informational: it gets no toggle, reset or exclude action, as there is no live
// tool in the store for them to act on.
ScanResultRowState DeveloperToolsState::lastScanToolRow(const DevTool& tool) {
    ScanResultRowState row = commonToolRow(tool);
    row.isFromLastScan = true;
    return row;
}

ScanResultRowState DeveloperToolsState::simulatorRow(const SimulatorDevice& device,
                                                     SimulatorRowKind kind) const {
    ScanResultRowState row;
    row.primaryLabel = device.safetyInfo.headline;
    row.formattedSize = device.formattedSize();
    row.safetyInfo = device.safetyInfo;
    row.usesCompactExplanation = true;
    row.revealLocations = [url = device.folderURL, size = device.sizeOnDisk] {
        return std::vector<ScanRowLocation>{{url, size}};
    };
    // Only the live kind gets a selection, a toggle and an exclude action. A saved device is just
    // flagged as such, and a running one is barred from bulk selection, which matches its absence
    // from selectAll.
    switch (kind) {
        case SimulatorRowKind::live: {
            VorloStore* store = &store_;
            const UUID id = device.id;
            row.isSelected = store_.scanSelection().simulatorIDs.contains(id);
            // As with the tools, the current selection is looked up at the time of the click.
            row.onToggle = [store, id] {
                store->setSimulatorDeviceSelected(
                    id, !store->scanSelection().simulatorIDs.contains(id));
            };
            row.reinstallSafety = ReinstallSafetyStatus::notApplicable;
            row.onExcludeFromScans = [store, device] { store->excludeFromScans(device); };
            row.isMetadataPending = isSimulatorMetadataPending(device);
            break;
        }
        case SimulatorRowKind::lastScan:
            row.isFromLastScan = true;
            break;
        case SimulatorRowKind::running:
            row.allowsBulkSelection = false;
            break;
    }
    return row;
}

ScanResultRowState DeveloperToolsState::runtimeRow(const SimulatorRuntime& runtime,
                                                   bool isFromLastScan) const {
    ScanResultRowState row;
    row.primaryLabel = runtime.safetyInfo.headline;
    row.formattedSize = runtime.formattedSize();
    row.safetyInfo = runtime.safetyInfo;
    row.usesCompactExplanation = true;
    row.detailCaption = Bundle::localizedFormat("Build %@", {runtime.build});
    row.revealLocations = [url = runtime.locationURL, size = runtime.sizeBytes] {
        return std::vector<ScanRowLocation>{{url, size}};
    };
    // Returns before any closure that changes the store is attached, so a saved runtime shows its
    // texts and its location and nothing more.
    if (isFromLastScan) {
        row.isFromLastScan = true;
        return row;
    }
    VorloStore* store = &store_;
    const std::string id = runtime.id;
    row.isSelected = store_.scanSelection().simulatorRuntimeIDs.contains(id);
    row.onToggle = [store, id] {
        store->setSimulatorRuntimeSelected(
            id, !store->scanSelection().simulatorRuntimeIDs.contains(id));
    };
    row.reinstallSafety = ReinstallSafetyStatus::notApplicable;
    row.onExcludeFromScans = [store, runtime] { store->excludeFromScans(runtime); };
    return row;
}

// ---- Project cards ----

bool DeveloperToolsState::showsArtifact(const ProjectCacheArtifact& artifact,
                                        SafetyFilter filter) const {
    // The per-card counterpart of the test in planProjects. The filter is passed in so that one
    // value can serve a whole list.
    return matches(filter, artifact.safetyInfo) &&
           !store_.isVisuallyRemovedBySafeCleanup({PathContainment::standardized(artifact.path)});
}

// The position holds only until the list of groups in the store changes, so look it up again for
// each action instead of keeping it.
std::optional<std::size_t> DeveloperToolsState::projectGroupIndex(
    const std::string& groupID) const {
    const auto& groups = store_.projectGroups();
    for (std::size_t g = 0; g < groups.size(); ++g) {
        if (groups[g].id() == groupID) {
            return g;
        }
    }
    return std::nullopt;
}

namespace {

// The positions of the group's artefacts that pass `keep`; none for a
// position outside the list.
template <class Keep>
std::vector<std::size_t> artifactIndices(const std::vector<ProjectGroup>& groups,
                                         std::size_t groupIndex, Keep keep) {
    std::vector<std::size_t> indices;
    // An index past the end yields an empty list. Callers rely on this: a result that is not empty
    // proves that groupIndex is valid.
    if (groupIndex < groups.size()) {
        const auto& artifacts = groups[groupIndex].artifacts;
        for (std::size_t a = 0; a < artifacts.size(); ++a) {
            if (keep(artifacts[a])) {
                indices.push_back(a);
            }
        }
    }
    return indices;
}

}  // namespace

// projectSelectTriState and toggleProjectEligibleSelection both work from this list, so the
// checkbox state and the effect of a click agree on which artefacts count.
std::vector<std::size_t> DeveloperToolsState::eligibleArtifactIndices(
    std::size_t groupIndex) const {
    const SafetyFilter filter = currentFilter();
    return artifactIndices(store_.projectGroups(), groupIndex,
                           [filter](const auto& a) { return matches(filter, a.safetyInfo); });
}

std::vector<std::size_t> DeveloperToolsState::sortedVisibleArtifactIndices(
    std::size_t groupIndex) const {
    const SafetyFilter filter = currentFilter();
    const SortOption sort = currentSort();
    auto indices = artifactIndices(store_.projectGroups(), groupIndex,
                                   [&](const auto& a) { return showsArtifact(a, filter); });
    // The groups may be indexed here because artifactIndices found something, which it cannot do
    // for a position out of range.
    if (!indices.empty()) {
        const auto& artifacts = store_.projectGroups()[groupIndex].artifacts;
        stableSortBy(indices, sort, [&](std::size_t a) { return sortKeyOf(artifacts[a], sort); });
    }
    return indices;
}

// Sums what the card shows, not the whole group: with artefacts of 300 and 200 bytes and the
// second one filtered out, the total is 300. A position out of range gives 0.
std::int64_t DeveloperToolsState::visibleGroupByteTotal(std::size_t groupIndex) const {
    std::int64_t total = 0;
    for (std::size_t a : sortedVisibleArtifactIndices(groupIndex)) {
        total += store_.projectGroups()[groupIndex].artifacts[a].sizeBytes;
    }
    return total;
}

SelectAllTriState DeveloperToolsState::projectSelectTriState(std::size_t groupIndex) const {
    const auto eligible = eligibleArtifactIndices(groupIndex);
    // This return also guards the indexing below, since an invalid groupIndex ends here with an
    // empty list.
    if (eligible.empty()) {
        return SelectAllTriState::none;
    }
    const auto& selected = store_.scanSelection().artifactIDs;
    const auto& artifacts = store_.projectGroups()[groupIndex].artifacts;
    const auto count = std::count_if(eligible.begin(), eligible.end(), [&](std::size_t a) {
        return selected.contains(artifacts[a].id());
    });
    if (count == 0) {
        return SelectAllTriState::none;
    }
    // With three eligible artefacts, one or two selected give mixed and three give all. Selected
    // artefacts that the filter excludes do not enter the count.
    return static_cast<std::size_t>(count) == eligible.size() ? SelectAllTriState::all
                                                              : SelectAllTriState::mixed;
}

void DeveloperToolsState::toggleProjectEligibleSelection(const std::string& groupID) {
    const auto g = projectGroupIndex(groupID);
    if (!g) {
        return;
    }
    const auto eligible = eligibleArtifactIndices(*g);
    if (eligible.empty()) {
        return;
    }
    // Decided once before the loop, because each call below changes the selection that the
    // tri-state is computed from. A mixed group becomes fully selected, and only a fully selected
    // one is cleared.
    const bool select = projectSelectTriState(*g) != SelectAllTriState::all;
    for (std::size_t a : eligible) {
        store_.setProjectArtifactSelected(static_cast<std::ptrdiff_t>(*g),
                                          static_cast<std::ptrdiff_t>(a), select);
    }
}

void DeveloperToolsState::toggleProjectExpanded(const std::string& groupID) {
    // erase returns how many ids it removed, so 0 means that the project was collapsed and is now
    // to be expanded. The set is keyed by group id and not by position, so sorting the list does
    // not change which cards are open.
    if (!expandedProjectRoots_.erase(groupID)) {
        expandedProjectRoots_.insert(groupID);
    }
}

std::string DeveloperToolsState::projectSummary(
    const std::vector<const ProjectCacheArtifact*>& shown) {
    for (const auto* artifact : shown) {
        // The first medium artefact that has a reason supplies the whole summary, and the
        // headlines are then left out. First means first in `shown`, so for a live card the sort
        // order can change which reason appears.
        if (artifact->safetyInfo.level == SafetyLevel::medium && artifact->checkFirstReason) {
            return summary(*artifact->checkFirstReason);
        }
    }
    std::string joined;
    for (const auto* artifact : shown) {
        // The separator goes in before every headline but the first, so a single artefact stands
        // alone and an empty list gives an empty summary.
        if (!joined.empty()) {
            joined += Bundle::localizedString(", ");
        }
        joined += artifact->safetyInfo.headline;
    }
    return joined;
}

std::string DeveloperToolsState::projectIconAccessibilityLabel(const ProjectGroup& group) {
    std::string types;
    for (ProjectType type : group.inferredTypes) {
        if (!types.empty()) {
            types += Bundle::localizedString(", ");
        }
        types += displayName(type);
    }
    return types.empty() ? Bundle::localizedString("Project")
                         : Bundle::localizedFormat("Project, %@", {types});
}

ProjectCardState DeveloperToolsState::projectCard(const DeveloperListPlan::ProjectKey& key,
                                                  const DeveloperListPlan& plan,
                                                  const DeveloperLastScanRows& saved) const {
    ProjectCardState card;
    const ProjectGroup* group = projectGroup(key, plan, saved);
    // A key that no longer resolves gives a card with default values and an empty id, which the
    // caller can tell from a real one.
    if (group == nullptr) {
        return card;
    }
    card.id = group->id();
    card.displayName = group->displayName;
    card.isFromLastScan = key.isFromLastScan;
    card.iconAccessibilityLabel = projectIconAccessibilityLabel(*group);
    card.accessibilityLabel = Bundle::localizedFormat("Project %@", {group->displayName});
    card.accessibilityHint = key.isFromLastScan
                                 ? ScanResultRowState::lastScanHelp()
                                 : Bundle::localizedString("Grouped dev tool cleanup targets");
    card.checkboxAccessibilityLabel =
        Bundle::localizedFormat("Select all %@ items", {group->displayName});

    std::vector<const ProjectCacheArtifact*> shown;
    std::vector<std::size_t> shownIndices;
    const SafetyFilter filter = currentFilter();
    // Saved artefacts are shown in their stored order with the filter alone. shownIndices stays
    // empty for them, and the selection keeps its default.
    if (key.isFromLastScan) {
        for (const auto& artifact : group->artifacts) {
            if (matches(filter, artifact.safetyInfo)) {
                shown.push_back(&artifact);
            }
        }
    } else {
        // The positions come from the store's group at key.groupIndex, the same one that
        // projectGroup() resolved for a live key, so they are valid in group->artifacts.
        shownIndices = sortedVisibleArtifactIndices(key.groupIndex);
        for (std::size_t a : shownIndices) {
            shown.push_back(&group->artifacts[a]);
        }
        card.selection = projectSelectTriState(key.groupIndex);
    }
    std::int64_t total = 0;
    bool anyMedium = false;
    bool anyUnknown = false;
    // Size and level are taken from the shown artefacts, so both can change with the filter.
    for (const auto* artifact : shown) {
        total += artifact->sizeBytes;
        anyMedium = anyMedium || artifact->safetyInfo.level == SafetyLevel::medium;
        anyUnknown = anyUnknown || artifact->safetyInfo.level == SafetyLevel::unknown;
    }
    card.formattedSize = formatBytes(total);
    card.summary = projectSummary(shown);
    // In a live card one unknown artefact outranks any medium one, so the card does not promise a
    // level while part of it is undecided. With nothing unknown, a single medium artefact makes
    // the card medium.
    card.level = anyUnknown && !key.isFromLastScan ? SafetyLevel::unknown
                 : anyMedium                       ? SafetyLevel::medium
                                                   : SafetyLevel::safe;
    // A saved card stays collapsed even if a live project with the same id was expanded.
    card.isExpanded = !key.isFromLastScan && isProjectExpanded(card.id);
    card.expandButtonLabel =
        Bundle::localizedString(card.isExpanded ? "Collapse project" : "Expand project");
    card.expandButtonValue = displayName(card.level) + ". " + card.summary;
    // The artefact rows are built only for an open card, so a collapsed one has an empty list but
    // a complete summary, size and level.
    if (!card.isExpanded) {
        return card;
    }
    VorloStore* store = &store_;
    const auto& selected = store_.scanSelection().artifactIDs;
    const auto& overrides = store_.userOverridePaths();
    for (std::size_t a : shownIndices) {
        const ProjectCacheArtifact& artifact = group->artifacts[a];
        // Each closure takes copies of both ids, as the group and its artefacts may be replaced in
        // the store before the user clicks.
        const std::string groupID = group->id();
        const std::string artifactID = artifact.id();
        ScanResultRowState row;
        row.isSelected = selected.contains(artifactID);
        row.onToggle = [store, groupID, artifactID] {
            store->setProjectArtifactSelected(
                groupID, artifactID, !store->scanSelection().artifactIDs.contains(artifactID));
        };
        row.primaryLabel = artifact.safetyInfo.headline;
        row.formattedSize = artifact.formattedSize();
        row.safetyInfo = artifact.safetyInfo;
        // This covers the git status alone and is what holds back the uncommitted mark. The row's
        // own pending flag, set further down, also takes in paths the store still lists as
        // pending.
        const bool pending = isArtifactMetadataPending(artifact);
        row.showUncommittedRepoChanges = !pending && artifact.gitStatus == GitWorktreeStatus::dirty;
        row.onResetToAutomatic = [store, groupID, artifactID] {
            store->resetProjectArtifactToAutomatic(groupID, artifactID);
        };
        row.onExcludeFromScans = [store, groupID, artifactID] {
            store->excludeProjectArtifactFromScans(groupID, artifactID);
        };
        row.revealLocations = [path = artifact.path, size = artifact.sizeBytes] {
            return std::vector<ScanRowLocation>{{path, size}};
        };
        // Overrides and pending paths are both looked up by the standardized path; the raw one
        // could miss them because of a mere difference in spelling.
        const std::string standardized = PathContainment::standardized(artifact.path);
        row.isUserOverride = overrides.contains(standardized);
        // Each artefact keeps its own checkbox: without it a selected
        // artefact would show no state and could not be picked alone.
        row.isMetadataPending =
            pending || store_.pendingProjectArtifactPaths().contains(standardized);
        // The id joins the group and the artefact, so rows of different projects stay distinct.
        // The row is moved in last, once all its fields are set.
        card.artifacts.push_back({"project-" + groupID + "-artifact-" + artifactID, groupID,
                                  artifactID, std::move(row)});
    }
    return card;
}

std::vector<ScanRowMenuEntry> DeveloperToolsState::projectMenuEntries(const std::string& groupID,
                                                                      bool isFromLastScan) const {
    std::vector<ScanRowMenuEntry> entries;
    // Excluding needs a project that the store still lists, so a saved card gets just the entries
    // for the file manager, without a leading separator.
    if (!isFromLastScan) {
        VorloStore* store = &store_;
        entries.push_back({Bundle::localizedString("Exclude project from scans"),
                           [store, groupID] { store->excludeProjectGroupFromScans(groupID); },
                           {},
                           false});
        entries.push_back(ScanRowMenuEntry::separator());
    }
    // The group id itself is passed as the location to reveal, with no size.
    auto finder = FinderReveal::menuEntries({{groupID, std::nullopt}});
    entries.insert(entries.end(), std::make_move_iterator(finder.begin()),
                   std::make_move_iterator(finder.end()));
    return entries;
}

// ---- The list area ----

bool DeveloperToolsState::isLoading() const {
    // A scan of everything includes this tab, so it counts as loading just like a scan of the
    // developer tools alone.
    return store_.isScanningDeveloper() || store_.isScanningAll();
}

bool DeveloperToolsState::hasLiveRows() const {
    // Looks at the raw lists of the store, before the filter and the visual removal, so it can be
    // true while no row is drawn.
    return !store_.projectGroups().empty() || !store_.devTools().empty() ||
           !store_.simulatorDevices().empty() || !store_.runningSimulatorDevices().empty() ||
           !store_.simulatorRuntimes().empty();
}

bool DeveloperToolsState::isAwaitingFirstScan(const DeveloperListPlan& plan) const {
    // One live row, one completed scan in this session or one saved row is enough to end the
    // waiting state.
    return !hasLiveRows() && !store_.hasSessionCacheScan() && !plan.hasLastScanRows;
}

bool DeveloperToolsState::showsListContent(const DeveloperListPlan& plan) const {
    // The plan's filter test is reached only when there is something to filter. The outcome has to
    // agree with the list case of content(), since the cleaning overlay depends on it.
    if (!hasLiveRows() && !plan.hasLastScanRows) {
        return false;
    }
    return !plan.nothingMatchesFilter();
}

DeveloperToolsContent DeveloperToolsState::content(const DeveloperListPlan& plan) const {
    const bool listEmpty = !(hasLiveRows() || plan.hasLastScanRows);
    // Rows win over a running scan, so the list stays in place during a rescan. If rows exist but
    // the filter hides them all, the tab shows scanning while one runs and emptyFilter afterwards.
    if (!listEmpty && !plan.nothingMatchesFilter()) {
        return DeveloperToolsContent::list;
    }
    if (isLoading()) {
        return DeveloperToolsContent::scanning;
    }
    if (!listEmpty) {
        return DeveloperToolsContent::emptyFilter;
    }
    return isAwaitingFirstScan(plan) ? DeveloperToolsContent::notScanned
                                     : DeveloperToolsContent::noData;
}

bool DeveloperToolsState::showsCleaningOverlay(const DeveloperListPlan& plan) const {
    // A hook, when set, overrides the value of the store. Each of the three questions is decided
    // separately, so replacing one answer leaves the other two with the store.
    auto ask = [](const std::function<bool()>& hook, bool stored) {
        return hook ? hook() : stored;
    };
    // The overlay covers deletions that have no other display of their own: an interactive cleanup
    // or a manual deletion session rules it out, and so does a tab with no list to cover.
    return ask(hooks_.isDeleting, store_.isDeleting()) && showsListContent(plan) &&
           !ask(hooks_.isInteractiveSafeCleanupInProgress,
                store_.isInteractiveSafeCleanupInProgress()) &&
           !ask(hooks_.hasManualDeletionSession, store_.manualDeletionSession() != nullptr);
}

// ---- Texts ----

std::pair<std::string, std::string> DeveloperToolsState::noDataTexts(VorloStore::ScanPhase phase) {
    // The first text is the same in every phase. Only a completed scan gets the reassuring second
    // line; any other phase asks for a scan.
    return {Bundle::localizedString("No dev tool folders surfaced yet."),
            Bundle::localizedString(phase == VorloStore::ScanPhase::completed
                                        ? "Your Mac is looking clean. Check back later."
                                        : "Run a scan after adding projects or tool-generated "
                                          "folders.")};
}

std::string DeveloperToolsState::simulatorsTitle() {
    return Bundle::localizedString("iOS Simulators");
}

std::string DeveloperToolsState::runtimesTitle() {
    return Bundle::localizedString("Simulator Runtimes");
}

std::string DeveloperToolsState::projectsTitle() {
    return Bundle::localizedString("Developer Projects");
}

std::string DeveloperToolsState::permanentDeletionNote() {
    return Bundle::localizedString("Deleted permanently, not moved to the Trash");
}

std::string DeveloperToolsState::projectSearchStatus(int found) {
    // Zero, and any negative number, reads as still searching, so the counted text starts at 1.
    if (found < 1) {
        return Bundle::localizedString("Searching…");
    }
    return Bundle::localizedFormat("%lld found, still looking…", {std::to_string(found)});
}

int DeveloperToolsState::liveProjectCount(const DeveloperListPlan& plan) {
    // Counts the project rows of the plan, hence after filtering, and skips those kept from the
    // previous scan.
    return static_cast<int>(std::count_if(plan.projectRows.begin(), plan.projectRows.end(),
                                          [](const auto& key) { return !key.isFromLastScan; }));
}

}  // namespace vorlo
