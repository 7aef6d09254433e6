/*
 * Finds suites of apps that share a folder and a team, and arranges the app list around them.
 * groups() buckets the apps by groupKey(), keeps the buckets with one common team and picks a
 * remover with uninstaller(). Its result feeds partialSuites(), which reports suites that a
 * removal would break up, and entries(), which folds the members into one list entry. Both match
 * apps to suites by id, so the ids must be those groups() saw.
 */
#include "core/Apps/AppSuiteGrouping.hpp"

#include <algorithm>
#include <map>

#include "core/Utilities/PathText.hpp"

namespace vorlo::AppSuiteGrouping {

namespace {

bool containsUninstall(const std::string& text) {
    return PathText::asciiLowercased(text).find("uninstall") != std::string::npos;
}

// Sorts its own copy, so the caller's order stays as it was.
std::vector<InstalledApp> byPath(std::vector<InstalledApp> apps) {
    std::stable_sort(apps.begin(), apps.end(), [](const InstalledApp& a, const InstalledApp& b) {
        return a.bundleURL < b.bundleURL;
    });
    return apps;
}

}  // namespace

std::optional<std::string> groupKey(const std::string& appPath,
                                    const std::vector<std::string>& roots) {
    const std::string* root = nullptr;
    for (const auto& candidate : roots) {
        // The added slash keeps "/Applications" from matching "/Applications2/A.app". The longest
        // root wins: with "/Applications" and "/Applications/Work" as roots,
        // "/Applications/Work/Suite/A.app" belongs to "/Applications/Work/Suite".
        if (PathText::beginsWith(appPath, candidate + "/") &&
            (root == nullptr || candidate.size() > root->size())) {
            root = &candidate;
        }
    }
    if (root == nullptr) {
        return std::nullopt;
    }
    // Dropping the bundle's own name leaves the folders between root and app.
    // "/Applications/Suite/Tools/A.app" leaves "Suite" and "Tools", of which the first makes the
    // key; an app directly in the root leaves none and has no suite.
    auto folders = PathText::components(std::string_view(appPath).substr(root->size() + 1));
    if (!folders.empty()) {
        folders.pop_back();
    }
    if (folders.empty()) {
        return std::nullopt;
    }
    // "Utilities" is no suite itself: "/Applications/Utilities/A.app" has no key, while
    // "/Applications/Utilities/Suite/A.app" gets "/Applications/Utilities/Suite".
    if (folders[0] == "Utilities") {
        if (folders.size() == 1) {
            return std::nullopt;
        }
        return *root + "/Utilities/" + folders[1];
    }
    return *root + "/" + folders[0];
}

std::optional<InstalledApp> uninstaller(const std::vector<InstalledApp>& apps) {
    // Going by path makes the choice independent of the input order when several apps qualify.
    for (const auto& app : byPath(apps)) {
        const std::string name =
            PathText::deletingExtension(PathText::lastComponent(app.bundleURL));
        if (containsUninstall(name) || (app.bundleID && containsUninstall(*app.bundleID))) {
            return app;
        }
    }
    return std::nullopt;
}

std::vector<AppSuiteGroup> groups(const std::vector<InstalledApp>& apps,
                                  const std::vector<std::string>& roots,
                                  const TeamIDReader& teamID) {
    std::vector<std::string> keys;
    std::map<std::string, std::vector<InstalledApp>> buckets;
    for (const auto& app : apps) {
        if (auto key = groupKey(app.bundleURL, roots)) {
            if (!buckets.count(*key)) {
                keys.push_back(*key);
            }
            buckets[*key].push_back(app);
        }
    }
    std::vector<AppSuiteGroup> result;
    for (const auto& key : keys) {
        const auto& members = buckets[key];
        // Lone apps drop out before their team is read, which spares a call to the reader.
        if (members.size() < 2) {
            continue;
        }
        std::vector<std::optional<std::string>> teams;
        for (const auto& member : members) {
            auto team = teamID(member.bundleURL);
            teams.push_back(team ? std::optional(PathText::asciiUppercased(*team)) : std::nullopt);
        }
        // Two missing teams compare equal, so without the test on the first one a folder of apps
        // without a team would pass as a suite. Indexing it is valid because the bucket holds at
        // least two members.
        const bool oneTeam = teams[0] && !teams[0]->empty() &&
                             std::all_of(teams.begin(), teams.end(),
                                         [&](const auto& team) { return team == teams[0]; });
        if (!oneTeam) {
            continue;
        }
        const auto sorted = byPath(members);
        AppSuiteGroup group{key, PathText::lastComponent(key), {}, std::nullopt};
        for (const auto& member : sorted) {
            group.appIDs.push_back(member.id());
        }
        if (auto remover = uninstaller(sorted)) {
            group.uninstallerID = remover->id();
        }
        result.push_back(std::move(group));
    }
    std::sort(result.begin(), result.end(),
              [](const AppSuiteGroup& a, const AppSuiteGroup& b) { return a.id < b.id; });
    return result;
}

std::vector<PartialSuite> partialSuites(const std::set<std::string>& removingIDs,
                                        const std::vector<AppSuiteGroup>& groups,
                                        const std::vector<InstalledApp>& apps) {
    // The pointers lead into the caller's list and are used during this call alone. Of apps with
    // the same id the first is kept.
    std::map<std::string, const InstalledApp*> index;
    for (const auto& app : apps) {
        index.try_emplace(app.id(), &app);
    }
    std::vector<PartialSuite> result;
    for (const auto& group : groups) {
        // Without a remover among the given apps there is nothing to point the user to, so the
        // suite is passed over.
        if (!group.uninstallerID || !index.count(*group.uninstallerID)) {
            continue;
        }
        const InstalledApp& remover = *index[*group.uninstallerID];
        int parts = 0;
        int picked = 0;
        for (const auto& id : group.appIDs) {
            if (id != *group.uninstallerID) {
                ++parts;
                picked += removingIDs.count(id) ? 1 : 0;
            }
        }
        // With three parts and the remover kept, picking one or two gives someParts, while picking
        // none or all three reports nothing. Picking the remover gives uninstallerRemoved whatever
        // the number of parts.
        PartialSuite::Kind kind = PartialSuite::Kind::someParts;
        if (removingIDs.count(*group.uninstallerID)) {
            kind = PartialSuite::Kind::uninstallerRemoved;
        } else if (picked == 0 || picked == parts) {
            continue;
        }
        result.push_back(
            PartialSuite{kind, group.name, remover.name, remover.bundleURL, picked, parts});
    }
    return result;
}

std::vector<AppListEntry> entries(const std::vector<InstalledApp>& apps,
                                  const std::vector<AppSuiteGroup>& groups) {
    std::map<std::string, std::size_t> suiteOf;
    for (std::size_t g = 0; g < groups.size(); ++g) {
        for (const auto& id : groups[g].appIDs) {
            // An id listed in two suites goes to the later one.
            suiteOf[id] = g;
        }
    }
    // Members are gathered from the given apps, so a suite entry holds just those listed, in list
    // order.
    std::vector<std::vector<InstalledApp>> members(groups.size());
    for (const auto& app : apps) {
        if (auto found = suiteOf.find(app.id()); found != suiteOf.end()) {
            members[found->second].push_back(app);
        }
    }
    std::vector<AppListEntry> result;
    std::set<std::size_t> emitted;
    for (const auto& app : apps) {
        const auto found = suiteOf.find(app.id());
        // A suite with a single listed member is shown as a plain app. Otherwise its entry takes
        // the place of its first member and the others are passed over: app, member, app, member
        // becomes app, suite, app.
        if (found != suiteOf.end() && members[found->second].size() > 1) {
            if (emitted.insert(found->second).second) {
                result.emplace_back(
                    AppListEntry::Group{groups[found->second], members[found->second]});
            }
            continue;
        }
        result.emplace_back(app);
    }
    return result;
}

}  // namespace vorlo::AppSuiteGrouping
