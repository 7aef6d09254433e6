/*
 * Folds walk events into lists and maps, then derives progress from them on demand. No counter is
 * stored: a root is done once it appears among the locked, skipped or measured roots, and the
 * counts, the current root and the fractions follow from that test over the plan. The plan
 * therefore has to arrive before the fractions mean anything; until then they stay at 0.
 * Completion is a separate flag that applying events does not set.
 */
#include "core/StorageOverview/EverythingElseMeasurement.hpp"

#include <algorithm>

namespace vorlo {

namespace {

template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

// Equality covers the group, url, kind and lock flag, so applying the same skip twice leaves the
// list unchanged.
void appendOnce(std::vector<EverythingElseMeasureRoot>& roots,
                const EverythingElseMeasureRoot& root) {
    if (std::find(roots.begin(), roots.end(), root) == roots.end()) {
        roots.push_back(root);
    }
}

}  // namespace

EverythingElseMeasurement::EverythingElseMeasurement(ScanAccess access) : access(access) {}

void EverythingElseMeasurement::apply(const EverythingElseMeasureEvent& event) {
    using Event = EverythingElseMeasureEvent;
    // One handler per event alternative: a new alternative without a handler here fails to
    // compile.
    std::visit(Overloaded{
                   [&](const Event::Planned& e) { plannedRoots = e.roots; },
                   [&](const Event::Skipped& e) {
                       rootProgress.erase(e.root);
                       appendOnce(e.locked ? lockedRoots : skippedRoots, e.root);
                   },
                   [&](const Event::Progress& e) {
                       const double value = std::min(e.fraction, 1.0);
                       // A first report starts from 0 and a smaller later one is ignored, so 0.4
                       // followed by 0.3 stays at 0.4 and the shown progress does not move back.
                       double& stored = rootProgress[e.root];
                       stored = std::max(stored, value);
                   },
                   [&](const Event::Measured& e) {
                       rootProgress.erase(e.result.root);
                       // The older result goes before the new one is appended, so a root is not
                       // counted twice; a replaced root moves to the end of the list.
                       std::erase_if(measuredRoots, [&](const EverythingElseMeasuredRoot& r) {
                           return r.root == e.result.root;
                       });
                       measuredRoots.push_back(e.result);
                   },
                   [&](const Event::MacOS& e) { macOSBytes = std::max<std::int64_t>(e.bytes, 0); },
                   [&](const Event::SteamGames& e) {
                       for (const SteamGame& game : e.games) {
                           steamGames.insert_or_assign(game.installPath, game);
                       }
                   },
                   [&](const Event::CommandLineTools& e) {
                       for (const auto& [folder, name] : e.tools) {
                           commandLineTools.insert_or_assign(folder, name);
                       }
                   },
               },
               event.value);
}

bool EverythingElseMeasurement::isDone(const EverythingElseMeasureRoot& root) const {
    return std::find(lockedRoots.begin(), lockedRoots.end(), root) != lockedRoots.end() ||
           std::find(skippedRoots.begin(), skippedRoots.end(), root) != skippedRoots.end() ||
           std::any_of(measuredRoots.begin(), measuredRoots.end(),
                       [&](const EverythingElseMeasuredRoot& r) { return r.root == root; });
}

std::int64_t EverythingElseMeasurement::finishedRootCount() const {
    return std::count_if(plannedRoots.begin(), plannedRoots.end(),
                         [this](const auto& root) { return isDone(root); });
}

// The first unfinished root in plan order. When several are measured at once, the progress of a
// later one waits in the map until it becomes the current root.
std::optional<EverythingElseMeasureRoot> EverythingElseMeasurement::currentRoot() const {
    for (const auto& root : plannedRoots) {
        if (!isDone(root)) {
            return root;
        }
    }
    return std::nullopt;
}

std::vector<EverythingElseGroup> EverythingElseMeasurement::plannedGroups() const {
    std::vector<EverythingElseGroup> groups;
    // The order comes from the fixed group list, not from the plan, and a group with many roots
    // appears once.
    for (EverythingElseGroup group : measuredEverythingElseGroups()) {
        if (std::any_of(plannedRoots.begin(), plannedRoots.end(),
                        [group](const auto& root) { return root.group == group; })) {
            groups.push_back(group);
        }
    }
    return groups;
}

bool EverythingElseMeasurement::hasFinished(EverythingElseGroup group) const {
    // A group the walk does not measure finishes only with the whole walk; a measured one can
    // finish earlier, through its roots.
    if (!isMeasured(group) || isComplete) {
        return isComplete;
    }
    // The test below is true for an empty plan, so without this check the groups would look
    // finished before the plan arrives.
    if (plannedRoots.empty()) {
        return false;
    }
    return std::all_of(plannedRoots.begin(), plannedRoots.end(),
                       [&](const auto& root) { return root.group != group || isDone(root); });
}

std::int64_t EverythingElseMeasurement::finishedGroupCount() const {
    const auto groups = plannedGroups();
    return std::count_if(groups.begin(), groups.end(),
                         [this](EverythingElseGroup group) { return hasFinished(group); });
}

bool EverythingElseMeasurement::isLocked(EverythingElseGroup group) const {
    return std::any_of(lockedRoots.begin(), lockedRoots.end(),
                       [group](const auto& root) { return root.group == group; });
}

// Finished roots plus the share of the current one, over the plan: 4 of 10 done and the current at
// 0.5 gives 0.45.
double EverythingElseMeasurement::walkFraction() const {
    if (plannedRoots.empty()) {
        return 0;
    }
    if (isComplete) {
        return 1;
    }
    double current = 0;
    if (auto root = currentRoot()) {
        auto found = rootProgress.find(*root);
        current = found == rootProgress.end() ? 0 : found->second;
    }
    const double fraction = (static_cast<double>(finishedRootCount()) + current) /
                            static_cast<double>(plannedRoots.size());
    return std::min(fraction, 1.0);
}

// Counts the current root as if it were done: 4 of 10 done gives 0.5. With all 10 done the sum
// would be 1.1, hence the cap.
double EverythingElseMeasurement::walkCeiling() const {
    if (plannedRoots.empty()) {
        return 0;
    }
    if (isComplete) {
        return 1;
    }
    return std::min(
        (static_cast<double>(finishedRootCount()) + 1) / static_cast<double>(plannedRoots.size()),
        1.0);
}

}  // namespace vorlo
