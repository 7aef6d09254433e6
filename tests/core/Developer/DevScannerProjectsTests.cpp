/*
 * Exercises project discovery on a real temporary tree: the walk that finds project roots, the
 * typing of folders by their markers, the collecting of build artefacts, and the sizing that
 * hides, holds or offers a project. The fixture's helpers run single stages, while the later tests
 * run discoverProjects() or buildProjectGroups() and compare their groups with those of a single
 * stage or a full run. Tests that depend on a project's age must write its files first and call
 * age() afterwards, because writing renews the timestamps. The tree, the saved user settings and
 * the gate are shared by the calls within a test.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <stop_token>

#include "core/Composition/Composition.hpp"
#include "core/Developer/DevScanFixture.hpp"
#include "core/Developer/DevScanner.hpp"
#include "core/Utilities/DirectoryListing.hpp"
#include "core/Utilities/ShellQuoting.hpp"

using namespace vorlo;
namespace fs = std::filesystem;
using Clock = std::chrono::system_clock;

namespace {

class DevScannerProjects : public vorlo::testing::DevScanFixture {
  protected:
    // Returns the roots in the order the walk reports them, unsorted, so tests that use it check
    // the order as well. The walk's depth limit is fixed at 4.
    std::vector<std::string> foundRoots(ScanAccess access = ScanAccess::full) {
        std::vector<std::string> paths;
        for (const auto& root : DevScanner::findProjectRoots(DevScanner::projectSearchRoots(home),
                                                             home, access, 4, {})) {
            paths.push_back(root.path);
        }
        return paths;
    }

    // Every file and folder of the tree (links themselves included) last
    // changed `days` days ago.
    void age(const std::string& path, int days) {
        const auto when = Clock::now() - std::chrono::hours(24 * days);
        const timespec stamp{Clock::to_time_t(when), 0};
        // utimensat() expects the access time first and the modification time second; both get the
        // same whole-second stamp.
        const timespec times[2] = {stamp, stamp};
        // The paths are gathered before anything is stamped, so the sort below can choose the
        // order.
        std::vector<std::string> items;
        for (const auto& entry : fs::recursive_directory_iterator(path)) {
            items.push_back(entry.path().string());
        }
        // The recursive iterator yields only what lies below the starting folder, so the folder
        // itself is added by hand.
        items.push_back(path);
        // Deepest first, so setting a child does not touch its folder again.
        std::sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return a > b; });
        // A child's path extends its parent's, so descending string order puts "/a/b" before "/a".
        // The no-follow flag stamps a link itself and leaves its target's time alone.
        for (const auto& item : items) {
            ::utimensat(AT_FDCWD, item.c_str(), times, AT_SYMLINK_NOFOLLOW);
        }
    }

    // Gives a filter with the current time and otherwise default settings; tests then change
    // single fields, such as the entry limit or the live processes. A staleDays of 0 turns the age
    // threshold off.
    DevScanner::ProjectListingFilter filter(int staleDays) {
        DevScanner::ProjectListingFilter value;
        value.staleDays = staleDays;
        value.now = Clock::now();
        return value;
    }

    // Sizes one project by itself, from a fresh listing and without the walk. An empty optional
    // means that the project is hidden, which differs from a group whose artefacts are held for
    // checking.
    std::optional<ProjectGroup> group(const std::string& root,
                                      const DevScanner::ProjectListingFilter& f) {
        const auto types = DevScanner::projectTypes(root, DevScanner::listFolder(root));
        return DevScanner::sizeProjectGroup(root, types, ScanAccess::full, f, *gate);
    }

    std::vector<std::string> artifactPaths(const std::string& root) {
        return artifactPaths(root, *gate);
    }
    // Takes the gate as an argument so that a test can swap in a different one; the overload above
    // passes the fixture's live gate. Sorting makes the result independent of the order of the
    // rules.
    static std::vector<std::string> artifactPaths(const std::string& root,
                                                  const vorlo::DeletionGate& offering) {
        std::vector<std::string> paths;
        const auto types = DevScanner::projectTypes(root, DevScanner::listFolder(root));
        for (const auto& artifact :
             DevScanner::collectArtifacts(root, types, ScanAccess::full, offering)) {
            paths.push_back(artifact.path);
        }
        std::sort(paths.begin(), paths.end());
        return paths;
    }

    // The live gate, as the composition builds it.
    std::shared_ptr<const vorlo::DeletionGate> gate =
        std::make_shared<const vorlo::DeletionGate>(vorlo::Composition::liveSafetyRules());
};

// Gives a braced list a concrete type for EXPECT_EQ, and its parentheses keep the commas from
// splitting the macro's arguments.
std::vector<ProjectType> types(std::initializer_list<ProjectType> list) {
    return list;
}

}  // namespace

TEST_F(DevScannerProjects, TheWalkIsShallowAndBounded) {
    // Depth counts from the search root Developer: a is 1, d is 4 and e is 5, one past the limit
    // that foundRoots() passes.
    root.writeFile("home/Developer/a/b/c/d/package.json", "{}");    // depth 4: found
    root.writeFile("home/Developer/a/b/c/d/e/package.json", "{}");  // depth 5: not
    root.writeFile("home/misc/Cargo.toml", "");                     // directly under home
    root.writeFile("home/misc/deeper/Cargo.toml", "");              // two below home
    root.writeFile("home/package.json", "{}");                      // never the home itself
    for (const char* skipped : {"node_modules", "Library", "build", "vendor", "android", "ios",
                                ".git", "DerivedData", ".hidden"}) {
        // Each of these folders holds a manifest one level down, so entering even one of them
        // would add a root to the result.
        root.writeFile(std::string("home/Code/app/") + skipped + "/inner/package.json", "{}");
    }
    root.writeFile("home/Code/app/package.json", "{}");
    root.writeFile("home/Code/app/packages/web/package.json", "{}");  // nested projects too
    root.writeFile("home/Code/mobile/ios/Podfile", "");
    // The real folder lies two levels below home, as far out of reach as misc/deeper. It could
    // therefore turn up only through the link in Code, which the walk must not follow.
    root.writeFile("home/elsewhere/linked/package.json", "{}");
    fs::create_directory_symlink(home + "/elsewhere/linked", home + "/Code/link");

    // The order matters here: the project nested in app comes last, after the deeper one under
    // Developer.
    EXPECT_EQ(foundRoots(), (std::vector<std::string>{
                                home + "/misc", home + "/Code/app", home + "/Code/mobile",
                                home + "/Developer/a/b/c/d", home + "/Code/app/packages/web"}));
    // The walk does not enter ios, but ios/Podfile still marks the folder above it. A marker can
    // thus be a relative path of more than one part.
    const auto mobile = DevScanner::projectTypes(home + "/Code/mobile",
                                                 DevScanner::listFolder(home + "/Code/mobile"));
    EXPECT_EQ(mobile, types({ProjectType::xcode}));
}

TEST_F(DevScannerProjects, CrowdedFoldersAreTypedButNotEntered) {
    // These 1998 files, package.json and inner make exactly 2000 entries, the most a folder may
    // hold and still be entered. The file added later makes 2001: crowded keeps its type from its
    // own marker, but inner is no longer reached.
    for (int i = 0; i < 1998; ++i) {
        root.writeFile("home/Code/crowded/f" + std::to_string(i), "");
    }
    root.writeFile("home/Code/crowded/package.json", "{}");
    root.writeFile("home/Code/crowded/inner/Cargo.toml", "");  // entry 2000
    EXPECT_EQ(foundRoots(),
              (std::vector<std::string>{home + "/Code/crowded", home + "/Code/crowded/inner"}));
    root.writeFile("home/Code/crowded/one-more", "");
    EXPECT_EQ(foundRoots(), std::vector<std::string>{home + "/Code/crowded"});
}

TEST_F(DevScannerProjects, ProjectTypesFromMarkersAndEntries) {
    struct Case {
        std::vector<std::string> files;
        std::vector<ProjectType> expected;
    };
    // A lone build.gradle is ambiguous and gives two types, until an Android manifest settles it.
    // The hidden .App.xcodeproj is ignored, while App.CSPROJ counts despite its capitals. The
    // vectors compare element by element, so the order of the types is checked too.
    const Case cases[] = {
        {{"build.gradle"}, types({ProjectType::androidGradle, ProjectType::gradleJVM})},
        {{"build.gradle", "app/src/main/AndroidManifest.xml"}, types({ProjectType::androidGradle})},
        {{"android/build.gradle", "package.json"},
         types({ProjectType::androidGradle, ProjectType::node})},
        {{".App.xcodeproj/project.pbxproj"}, {}},
        {{"App.xcodeproj/project.pbxproj", "App.CSPROJ"},
         types({ProjectType::dotnet, ProjectType::xcode})},
        {{"main.tf", "x.cabal", "Game.uproject", "ProjectSettings/ProjectVersion.txt"},
         types({ProjectType::haskellCabal, ProjectType::terraform, ProjectType::unity,
                ProjectType::unreal})},
        {{"README.md"}, {}},
    };
    int index = 0;
    for (const auto& c : cases) {
        const std::string folder = root.makeDir("types" + std::to_string(index++));
        for (const auto& file : c.files) {
            // The absolute folder is turned back into a path relative to the tree, which is what
            // writeFile takes.
            root.writeFile(folder.substr(root.path().size() + 1) + "/" + file, "");
        }
        EXPECT_EQ(DevScanner::projectTypes(folder, DevScanner::listFolder(folder)), c.expected)
            << folder;
    }
    // A marker that is a link counts only when it leads somewhere.
    const std::string linked = root.makeDir("types-links");
    root.writeFile("types-links/real.toml", "");
    // The target's own name, real.toml, is no marker, so the rust type can come only from the link
    // called Cargo.toml.
    fs::create_symlink(linked + "/real.toml", linked + "/Cargo.toml");
    fs::create_symlink(linked + "/nowhere", linked + "/package.json");
    EXPECT_EQ(DevScanner::projectTypes(linked, DevScanner::listFolder(linked)),
              types({ProjectType::rust}));
}

TEST_F(DevScannerProjects, TheWalkKeepsTheListingsOfProjectsAndTheFoldersAboveThem) {
    root.writeFile("home/Code/app/package.json", "{}");
    root.writeFile("home/Code/app/src/b.txt", "");
    root.writeFile("home/Code/app/src/a.txt", "");
    root.writeFile("home/Code/app/node_modules/x/index.js", "");
    root.writeFile("home/Code/notes/todo.txt", "");
    // The walk fills this map through the last argument. src is kept although it has no marker of
    // its own, because it lies inside a project; notes leads to no project and is dropped.
    DirectoryListingMemo::Listings listings;
    DevScanner::findProjectRoots(DevScanner::projectSearchRoots(home), home, ScanAccess::full, 4,
                                 {}, {}, &listings);
    std::set<std::string> folders;
    for (const auto& [folder, names] : listings) {
        folders.insert(folder);
        // As a later reader of the folder would list it.
        EXPECT_EQ(names->names, directoryEntryNames(folder)) << folder;
    }
    // Neither the folder beside the project nor the artefact folder the walk
    // never enters.
    EXPECT_EQ(folders,
              (std::set<std::string>{home + "/Code", home + "/Code/app", home + "/Code/app/src"}));
}

TEST_F(DevScannerProjects, SearchRootsReachedTwiceAreWalkedOnce) {
    root.writeFile("home/Developer/tool/package.json", "{}");
    // Both names lead to the same folder, so walking each of them would report the project twice
    // under different paths.
    fs::create_directory_symlink(home + "/Developer", home + "/developer");
    int visits = 0;
    const auto roots =
        DevScanner::findProjectRoots(DevScanner::projectSearchRoots(home), home, ScanAccess::full,
                                     4, [&visits](const std::string& folder) {
                                         // Both spellings of the project's path contain "/tool",
                                         // so a second walk under the other name would raise the
                                         // count to 2.
                                         visits += folder.find("/tool") != std::string::npos;
                                     });
    ASSERT_EQ(roots.size(), 1u);
    EXPECT_EQ(roots[0].path, home + "/Developer/tool");
    EXPECT_EQ(visits, 1);
}

TEST_F(DevScannerProjects, WithLimitedAccessASearchRootLinkedIntoAProtectedPlaceIsSkipped) {
    root.writeFile("home/Library/Mail/docs/project/package.json", "{}");
    // Unlike a link met during the walk, a search root that is itself a link is followed. With
    // limited access its target decides, so the protected place behind it rules it out; with full
    // access the project is reported under the link's path, not under Library/Mail.
    fs::create_directory_symlink(home + "/Library/Mail/docs", home + "/Documents");
    EXPECT_TRUE(foundRoots(ScanAccess::limited).empty());
    EXPECT_EQ(foundRoots(ScanAccess::full), std::vector<std::string>{home + "/Documents/project"});
}

TEST_F(DevScannerProjects, ArtefactsAreCollectedByTheRulesOfTheProjectsTypes) {
    root.writeFile("home/Code/web/package.json", "{}");
    root.writeFile("home/Code/web/node_modules/.vite/deps.js", "x");
    // The .vite folder lies inside node_modules and must not be listed separately, or the same
    // bytes would be offered twice.
    EXPECT_EQ(artifactPaths(home + "/Code/web"),
              std::vector<std::string>{home + "/Code/web/node_modules"});

    root.writeFile("home/Code/both/Cargo.toml", "");
    root.writeFile("home/Code/both/pom.xml", "");
    root.writeFile("home/Code/both/target/classes/A.class", "x");
    // The Maven and Rust rules both name target. The folder may appear just once, and its kind,
    // explanation and command must all come from the same rule, here Maven's.
    const auto both = DevScanner::collectArtifacts(home + "/Code/both",
                                                   types({ProjectType::maven, ProjectType::rust}),
                                                   ScanAccess::full, *gate);
    ASSERT_EQ(both.size(), 1u);
    EXPECT_EQ(both[0].kind, DeletableArtifactKind::mavenTarget);
    EXPECT_EQ(both[0].safetyInfo.explanation, "Maven build output.");
    EXPECT_EQ(both[0].safetyInfo.reinstallCommand,
              "cd " + shellQuoted(home + "/Code/both") + " && mvn package");

    root.writeFile("home/Code/file/Cargo.toml", "");
    // A plain file with an artefact's name is not collected, even though the project has the
    // matching type.
    root.writeFile("home/Code/file/target", "not a folder");
    EXPECT_TRUE(artifactPaths(home + "/Code/file").empty());

    root.writeFile("home/Code/infra/main.tf", "");
    // A state file inside .terraform keeps the whole folder out of the result. Once it is removed
    // the folder is collected, but at medium level.
    root.writeFile("home/Code/infra/.terraform/terraform.tfstate", "{}");
    EXPECT_TRUE(artifactPaths(home + "/Code/infra").empty());
    fs::remove(home + "/Code/infra/.terraform/terraform.tfstate");
    root.writeFile("home/Code/infra/.terraform/providers/p", "x");
    const auto infra = DevScanner::collectArtifacts(
        home + "/Code/infra", types({ProjectType::terraform}), ScanAccess::full, *gate);
    ASSERT_EQ(infra.size(), 1u);
    EXPECT_EQ(infra[0].safetyInfo.level, SafetyLevel::medium);
}

TEST_F(DevScannerProjects, OnlyArtefactsTheGivenGateOffersAreCollected) {
    root.writeFile("home/Code/web/package.json", "{}");
    root.writeFile("home/Code/web/node_modules/left-pad/index.js", "x");
    EXPECT_EQ(artifactPaths(home + "/Code/web"),
              std::vector<std::string>{home + "/Code/web/node_modules"});
    // The check above has shown that the live gate admits this same folder, so the empty result
    // below is due to the gate and not to the rules.
    const vorlo::DeletionGate closed;  // admits nothing
    EXPECT_TRUE(artifactPaths(home + "/Code/web", closed).empty());
}

TEST_F(DevScannerProjects, ReinstallCommandsQuoteThePath) {
    // This local hides the fixture member of the same name, which is why the writes below go
    // through this->root.
    const std::string root = this->root.makeDir("home/Code/it's $(here)");
    this->root.writeFile("home/Code/it's $(here)/pnpm-lock.yaml", "");
    this->root.writeFile("home/Code/it's $(here)/ios/Podfile", "");
    const auto& rules = ProjectArtifactCatalog::rules();
    // Returns a copy of the first rule of a kind. The kind must exist in the catalogue, because
    // the search result is dereferenced without comparing it with end().
    auto ruleOf = [&rules](DeletableArtifactKind kind) {
        return *std::find_if(rules.begin(), rules.end(),
                             [kind](const ProjectArtifactRule& r) { return r.kind == kind; });
    };
    // The expected text is spelled out so that this check does not lean on shellQuoted(). The
    // apostrophe becomes '\'' (close the quote, escaped apostrophe, open it again), and $(here)
    // stays literal inside single quotes. The pnpm lock file selects pnpm.
    EXPECT_EQ(DevScanner::reinstallCommand(ruleOf(DeletableArtifactKind::nodeModules), root),
              "cd '" + home + "/Code/it'\\''s $(here)' && pnpm install");
    // The Podfile lies in ios, so the command must change to that folder and not to the project's
    // root.
    EXPECT_EQ(DevScanner::reinstallCommand(ruleOf(DeletableArtifactKind::pods), root),
              "cd " + shellQuoted(root + "/ios") + " && pod install");
    EXPECT_EQ(DevScanner::reinstallCommand(ruleOf(DeletableArtifactKind::target), root),
              "cd " + shellQuoted(root) + " && cargo build");
    // Some artefacts need no command; the same call then returns a sentence instead, so its result
    // is not always something a shell can run.
    EXPECT_EQ(DevScanner::reinstallCommand(ruleOf(DeletableArtifactKind::pytestCache), root),
              "Recreated automatically the next time you run your tests.");
}

TEST_F(DevScannerProjects, RecentWorkHidesOrHoldsAProject) {
    const std::string project = root.makeDir("home/Code/app");
    root.writeFile("home/Code/app/package.json", "{}");
    root.writeFile("home/Code/app/package-lock.json", "{}");
    // Five files here against two in .turbo and one in .next fix the size order that is checked
    // further down.
    for (int i = 0; i < 5; ++i) {
        root.writeFile("home/Code/app/node_modules/p" + std::to_string(i), "x");
    }
    root.writeFile("home/Code/app/.turbo/t1", "x");
    root.writeFile("home/Code/app/.turbo/t2", "x");
    root.writeFile("home/Code/app/.next/n", "x");

    // Ageing comes after the last write to the project, since a later write would make it look
    // freshly used.
    age(project, 10);
    EXPECT_EQ(group(project, filter(90)), std::nullopt);  // worked on within 90 days
    const auto held = group(project, filter(0));          // threshold off: held instead
    ASSERT_TRUE(held.has_value());
    for (const auto& artifact : held->artifacts) {
        EXPECT_EQ(artifact.checkFirstReason, ProjectCheckFirstReason::usedRecently);
        EXPECT_EQ(artifact.safetyInfo.level, SafetyLevel::medium);
    }

    age(project, 200);
    // The same filter hid the project at 10 days; at 200 days it is past the threshold of 90 and
    // is offered.
    const auto stale = group(project, filter(90));
    ASSERT_TRUE(stale.has_value());
    EXPECT_EQ(stale->displayName, "app");
    EXPECT_EQ(stale->rootPath, project);
    EXPECT_EQ(stale->inferredTypes, types({ProjectType::node}));
    ASSERT_EQ(stale->artifacts.size(), 3u);
    // Largest first.
    EXPECT_EQ(stale->artifacts[0].path, project + "/node_modules");
    // Five files of one byte count as 5120 bytes, so the size reported here is not the sum of the
    // file lengths.
    EXPECT_EQ(stale->artifacts[0].sizeBytes, 5 * 1024);
    EXPECT_EQ(stale->artifacts[1].path, project + "/.turbo");
    EXPECT_EQ(stale->artifacts[2].path, project + "/.next");
    EXPECT_EQ(stale->artifacts[0].reinstallSafety, ReinstallSafetyStatus::reinstallable);
    EXPECT_EQ(stale->artifacts[0].safetyInfo.level, SafetyLevel::safe);
    // package-lock.json leads to npm, just as pnpm-lock.yaml leads to pnpm in the quoting test.
    EXPECT_EQ(stale->artifacts[0].safetyInfo.reinstallCommand,
              "cd " + shellQuoted(project) + " && npm install");
    EXPECT_EQ(stale->artifacts[0].checkFirstReason, std::nullopt);
    EXPECT_EQ(stale->artifacts[0].gitStatus, GitWorktreeStatus::unknown);
    EXPECT_FALSE(stale->artifacts[0].isSelected);
    // With the threshold off, 200 days is old enough not to be held, whereas 10 days was not.
    // Holding a project therefore has an age limit of its own, apart from staleDays.
    EXPECT_EQ(group(project, filter(0))->artifacts[0].checkFirstReason, std::nullopt);

    // Too big to check: held, but the user's own verdict stands.
    root.writeFile("data/local.glimbrook.vavez.orvell.app/user_overrides.json",
                   R"({")" + project + R"(/.turbo": {"overrideTag": "safe",
                   "overrideDate": "2025-01-01T00:00:00Z", "originalTag": "safe"}})");
    // The overrides file was written directly and not through the store, so the store is reset
    // before the next project is sized.
    UserOverridesStore::resetForTesting();
    auto tight = filter(90);
    // The project has far more than one entry, so its activity check cannot finish. It is then
    // shown and held rather than hidden, although the filter still asks for 90 days.
    tight.activityEntryLimit = 1;
    const auto big = group(project, tight);
    ASSERT_TRUE(big.has_value());
    // The reason is set on every artefact, including the one the user has judged. The saved
    // verdict changes only the level: .turbo stays safe while the other two become medium.
    for (const auto& artifact : big->artifacts) {
        EXPECT_EQ(artifact.checkFirstReason, ProjectCheckFirstReason::tooBigToCheck);
        EXPECT_EQ(artifact.safetyInfo.level,
                  artifact.path == project + "/.turbo" ? SafetyLevel::safe : SafetyLevel::medium);
    }

    // A running process working in the project hides it whatever its age.
    auto live = filter(90);
    // The process works below the project, not in its root, so the match must cover subfolders.
    // With the same age and threshold but no process, the project was offered above.
    live.live.workingDirectories = {project + "/node_modules"};
    EXPECT_EQ(group(project, live), std::nullopt);
}

TEST_F(DevScannerProjects, DiscoveryFindsTheRepositoryAboveAProject) {
    // git works in the repository that holds `held`; its project is in use.
    for (const char* name : {"held", "free"}) {
        root.writeFile(std::string("home/Projects/") + name + "/app/Cargo.toml", "");
        root.writeFile(std::string("home/Projects/") + name + "/app/target/debug/bin", "x");
    }
    // The lock lies in held while the project is held/app, so discovery must look at the folders
    // above a project. The two projects are otherwise alike, and age() stamps the lock as well, so
    // age cannot explain why one of them is missing.
    root.writeFile("home/Projects/held/.git/index.lock", "");
    age(home + "/Projects", 400);
    // Discovery is handed this table of processes, so programs running on the test machine do not
    // affect the result.
    FakeProcessTable processes;
    const auto groups = DevScanner::discoverProjects(ScanAccess::full, 4, std::nullopt, home,
                                                     nullptr, {}, {}, *gate, processes);
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].rootPath, home + "/Projects/free/app");
}

TEST_F(DevScannerProjects, DiscoverySendsEachGroupAndStopsWhenCancelled) {
    for (const char* name : {"one", "two", "three", "four", "five", "six"}) {
        root.writeFile(std::string("home/Projects/") + name + "/Cargo.toml", "");
        root.writeFile(std::string("home/Projects/") + name + "/target/debug/bin", "x");
    }
    age(home + "/Projects", 400);
    vorlo::testing::EventLog events;
    DeveloperScanContinuation continuation(events.onEvent());
    FakeProcessTable processes;
    // Sent groups are the receiver's alone: none are kept to come back.
    EXPECT_TRUE(DevScanner::discoverProjects(ScanAccess::full, 4, std::nullopt, home, &continuation,
                                             {}, {}, *gate, processes)
                    .empty());
    // The groups are taken out of the recorded events so that they can be compared with those
    // returned by a second run without a receiver.
    std::vector<ProjectGroup> sent;
    for (const auto& found : events.all<DeveloperScanEvents::ProjectGroupFound>()) {
        sent.push_back(found.group);
    }
    // Without a receiver, the same groups come back.
    auto groups = DevScanner::discoverProjects(ScanAccess::full, 4, std::nullopt, home, nullptr, {},
                                               {}, *gate, processes);
    ASSERT_EQ(groups.size(), 6u);
    // The order in which groups arrive is not part of the promise being tested, so both lists are
    // sorted by root path before they are compared.
    const auto byRoot = [](const ProjectGroup& a, const ProjectGroup& b) {
        return a.rootPath < b.rootPath;
    };
    std::sort(sent.begin(), sent.end(), byRoot);
    std::sort(groups.begin(), groups.end(), byRoot);
    EXPECT_EQ(sent, groups);

    // Cancelled during the walk: nothing is sized or sent.
    vorlo::testing::EventLog cancelled;
    DeveloperScanContinuation quiet(cancelled.onEvent());
    std::stop_source stop;
    // The callback asks for a stop at the first folder visited, and the token passed next to it
    // belongs to the same source. The walk thus ends before sizing has produced anything to send.
    const auto none = DevScanner::discoverProjects(
        ScanAccess::full, 4, std::nullopt, home, &quiet,
        [&stop](const std::string&) { stop.request_stop(); }, stop.get_token(), *gate, processes);
    EXPECT_TRUE(none.empty());
    EXPECT_TRUE(cancelled.events.empty());
}

// The walk's listings spare looking for markers and folders a project does not
// have, and projects are sized while the walk goes on; what discovery finds
// must stay what each project sized on its own (with no listings at hand)
// finds, links and all, each project once.
TEST_F(DevScannerProjects, DiscoveryFindsWhatEachProjectSizedOnItsOwnFinds) {
    struct Case {
        const char* project;  // below the home folder
        // Each number is the size handed to writeFile, so projects differ in size and a mix-up
        // between them would show.
        std::vector<std::pair<const char*, std::int64_t>> files;
        std::vector<std::pair<const char*, const char*>> links;  // link, target
        std::vector<const char*> artefacts;                      // none: no group
    };
    const std::vector<Case> cases = {
        {"Code/web",
         {{"package.json", 2}, {"node_modules/a/index.js", 5000}},
         {},
         {"node_modules"}},
        // One of the two python markers is missing: the other still counts.
        {"Code/py", {{"pyproject.toml", 1}, {".venv/lib/site.py", 9000}}, {}, {".venv"}},
        // A marker that is a link to a file counts; a dangling one does not.
        {"Code/linked-marker",
         {{".venv/bin/python", 300}},
         {{"requirements.txt", "../shared/reqs.txt"}},
         {".venv"}},
        {"Code/dangling-marker",
         {{"node_modules/x.js", 10}},
         {{"package.json", "../shared/missing.json"}},
         {}},
        // A linked build folder is never followed.
        {"Code/linked-target", {{"Cargo.toml", 1}}, {{"target", "../shared/real-target"}}, {}},
        // A marker inside a folder the walk does not enter.
        {"Code/droid",
         {{"android/build.gradle", 1}, {"android/.gradle/caches/c.bin", 4000}},
         {},
         {"android/.gradle"}},
        // A rule matched by a file name's extension.
        {"Code/infra", {{"main.tf", 1}, {".terraform/providers/p", 7000}}, {}, {".terraform"}},
        // Projects nested in a project, two deep, are their own groups.
        {"Code/outer", {{"package.json", 1}, {"node_modules/o.js", 800}}, {}, {"node_modules"}},
        {"Code/outer/tools", {{"Cargo.toml", 1}, {"target/debug/t", 700}}, {}, {"target"}},
        {"Code/outer/tools/gen", {{"pyproject.toml", 1}, {".venv/lib/g.py", 600}}, {}, {".venv"}},
        // A search root that is a project itself is reached from the home
        // folder and again as a search root; the project inside it only then.
        {"Developer", {{"package.json", 1}, {"node_modules/d.js", 500}}, {}, {"node_modules"}},
        {"Developer/app", {{"Cargo.toml", 1}, {"target/debug/a", 400}}, {}, {"target"}},
    };
    // The relative links in the cases lead here from their project folders. Neither reqs.txt nor
    // real-target is a marker, so shared forms no group of its own; missing.json is left out on
    // purpose to make one link dangle.
    root.writeFile("home/Code/shared/reqs.txt", "x");
    root.writeFile("home/Code/shared/real-target/debug/app", 6000);
    for (const auto& c : cases) {
        const std::string project = home + "/" + c.project;
        fs::create_directories(project);
        for (const auto& [file, size] : c.files) {
            root.writeFile("home/" + std::string(c.project) + "/" + file, size);
        }
        for (const auto& [link, target] : c.links) {
            // The target is stored as written and resolved from the folder that holds the link:
            // ../shared from Code/linked-marker is Code/shared.
            fs::create_symlink(target, project + "/" + link);
        }
    }
    // "work", a later search root, reaches the nested projects again.
    fs::create_symlink("Code/outer", home + "/work");
    age(home + "/Code", 400);
    age(home + "/Developer", 400);
    FakeProcessTable processes;
    const auto groups = DevScanner::discoverProjects(ScanAccess::full, 4, std::nullopt, home,
                                                     nullptr, {}, {}, *gate, processes);
    // Counts the cases that expect a group, ten of the twelve. Comparing it with the number of
    // groups at the end exposes a group that no case accounts for.
    std::size_t offered = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.project);
        const std::string project = home + "/" + c.project;
        const auto isProject = [&](const ProjectGroup& g) { return g.rootPath == project; };
        const auto found = std::find_if(groups.begin(), groups.end(), isProject);
        if (c.artefacts.empty()) {
            EXPECT_EQ(found, groups.end());
            continue;
        }
        ++offered;
        ASSERT_NE(found, groups.end());
        // The search above stops at the first match, so duplicates need a separate count.
        EXPECT_EQ(std::count_if(groups.begin(), groups.end(), isProject), 1);
        std::vector<std::string> paths;
        for (const auto& artifact : found->artifacts) {
            paths.push_back(artifact.path);
            EXPECT_GT(artifact.sizeBytes, 0);
        }
        std::vector<std::string> expected;
        for (const char* artefact : c.artefacts) {
            expected.push_back(project + "/" + artefact);
        }
        EXPECT_EQ(paths, expected);
        // Sizing the project alone looks at the disk with no listings from a walk. Comparing whole
        // groups, not just paths, reveals a size, type or verdict that the listings changed.
        const auto alone = group(project, filter(0));
        ASSERT_TRUE(alone.has_value());
        EXPECT_EQ(*found, *alone);
    }
    // Nothing else: no project twice under the second name.
    EXPECT_EQ(groups.size(), offered);
}

// Stopped part-way through the walk, discovery walks no further, sizes no
// project found after the stop, and sends only whole groups.
TEST_F(DevScannerProjects, DiscoveryStoppedMidWalkSizesNothingFoundAfter) {
    constexpr int kProjects = 24;
    constexpr int kStopAt = 14;
    // The padding to two digits makes string order equal number order (p09 before p10), which the
    // path comparison with the stopping project depends on.
    auto name = [](int i) { return std::string(i < 10 ? "p0" : "p") + std::to_string(i); };
    for (int i = 0; i < kProjects; ++i) {
        root.writeFile("home/Projects/" + name(i) + "/Cargo.toml", "");
        root.writeFile("home/Projects/" + name(i) + "/target/debug/bin", "x");
    }
    age(home + "/Projects", 400);
    FakeProcessTable processes;
    // A full run over the same tree comes first. It proves that all 24 projects qualify and
    // supplies the groups that the stopped run is compared with.
    const auto all = DevScanner::discoverProjects(ScanAccess::full, 4, std::nullopt, home, nullptr,
                                                  {}, {}, *gate, processes);
    ASSERT_EQ(all.size(), static_cast<std::size_t>(kProjects));

    vorlo::testing::EventLog events;
    DeveloperScanContinuation continuation(events.onEvent());
    std::stop_source stop;
    const std::string stopAt = home + "/Projects/" + name(kStopAt);
    std::vector<std::string> visitedAfterStop;
    DevScanner::discoverProjects(
        ScanAccess::full, 4, std::nullopt, home, &continuation,
        [&](const std::string& folder) {
            // The stop is tested before the folder is compared, so p14, which triggers it, is not
            // recorded itself. Whatever is visited later is, and the list must stay empty.
            if (stop.stop_requested()) {
                visitedAfterStop.push_back(folder);
            } else if (folder == stopAt) {
                stop.request_stop();
            }
        },
        stop.get_token(), *gate, processes);
    EXPECT_EQ(visitedAfterStop, std::vector<std::string>{});
    const auto sent = events.all<DeveloperScanEvents::ProjectGroupFound>();
    // Only p00 to p13 come before p14, so 14 is the upper limit. The number may be lower, since
    // projects already found can still be waiting to be sized when the stop comes.
    EXPECT_LE(sent.size(), static_cast<std::size_t>(kStopAt));
    for (const auto& found : sent) {
        SCOPED_TRACE(found.group.rootPath);
        EXPECT_LT(found.group.rootPath, stopAt);
        // A group cut short by the stop would differ from its counterpart in the full run, for
        // example by a smaller size.
        const auto same = std::find_if(all.begin(), all.end(), [&](const ProjectGroup& g) {
            return g.rootPath == found.group.rootPath;
        });
        ASSERT_NE(same, all.end());
        EXPECT_EQ(found.group, *same);
    }
}

// An exclusion or a verdict the user saves while projects are being sized
// reaches the projects checked after it: nothing takes such a row out once it
// is sent.
TEST_F(DevScannerProjects, SettingsSavedDuringSizingReachTheProjectsCheckedAfter) {
    // Six batches of projects, four sized at once: the last two start only
    // once a group has been sent.
    constexpr int kProjects = 48;
    // The roots are handed over directly, without a walk, so their order and hence their batches
    // are known.
    std::vector<DevScanner::ProjectRoot> roots;
    for (int i = 0; i < kProjects; ++i) {
        // Starting at 100 gives names of equal length, from p100 to p147.
        const std::string name = "Projects/p" + std::to_string(100 + i);
        root.writeFile("home/" + name + "/Cargo.toml", "");
        root.writeFile("home/" + name + "/target/debug/bin", "x");
        roots.push_back({home + "/" + name, {ProjectType::rust}});
    }
    age(home + "/Projects", 400);
    // The two affected projects are the last in the list, p147 and p146. With 48 projects in six
    // batches of eight they share the final batch, which starts after the settings have been
    // saved.
    const std::string excluded = roots[kProjects - 1].path;
    const std::string overridden = roots[kProjects - 2].path + "/target";
    std::vector<ProjectGroup> sent;
    // Settings are saved on the first event alone, while sent is still empty; the push has to come
    // after that check. The vector has no lock, so the test relies on events arriving one at a
    // time.
    DeveloperScanContinuation continuation([&](const DeveloperScanEvent& event) {
        if (sent.empty()) {
            // A failed ASSERT here leaves only the callback, not the test; that group is then not
            // recorded, and the count below falls short.
            ASSERT_TRUE(ExcludedPathsStore::write(excluded, "p147", Clock::now()));
            // The store is not reset after this write, unlike in the earlier test: the sizing
            // already under way must pick up the new file by itself.
            root.writeFile("data/local.glimbrook.vavez.orvell.app/user_overrides.json",
                           R"({")" + overridden + R"(": {"overrideTag": "medium",
                           "overrideDate": "2025-01-01T00:00:00Z", "originalTag": "safe"}})");
        }
        // std::get throws if the event holds another type, so a different kind of event would not
        // pass unnoticed.
        sent.push_back(std::get<DeveloperScanEvents::ProjectGroupFound>(event).group);
    });
    DevScanner::buildProjectGroups(roots, ScanAccess::full, filter(90), *gate, &continuation);

    // 47 of the 48 arrive: the exclusion removes p147 completely, while the verdict on p146
    // changes its level and leaves it in the list.
    ASSERT_EQ(sent.size(), static_cast<std::size_t>(kProjects - 1));
    for (const auto& group : sent) {
        SCOPED_TRACE(group.rootPath);
        EXPECT_NE(group.rootPath, excluded);
        ASSERT_EQ(group.artifacts.size(), 1u);
        EXPECT_EQ(group.artifacts[0].safetyInfo.level,
                  group.artifacts[0].path == overridden ? SafetyLevel::medium : SafetyLevel::safe);
    }
}
