/*
 * Builds a last-scan snapshot over a small folder tree and checks that
 * LastScanPathSweep::removeRows prunes it exactly as LastScanSnapshot::removeRows does with a
 * single LastScanPathCheck. Both runs start from equal snapshots and share the same home,
 * exclusions and predicate, so a difference points at the sweep itself. Exact row counts follow,
 * because equality alone would also hold if neither run removed a row.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "core/LastScan/LastScanPathSweep.hpp"
#include "support/TempDir.hpp"

namespace vorlo {
namespace {

namespace fs = std::filesystem;

SavedCacheItem sweptCacheRow(const std::vector<std::string>& paths) {
    SavedCacheItem item;
    for (const std::string& path : paths) {
        item.locations.push_back({path, path, 10, 0, "x"});
    }
    return item;
}

SavedProjectGroup sweptProject(const std::string& root, const std::vector<std::string>& artifacts) {
    SavedProjectGroup group;
    group.rootPath = root;
    for (const std::string& path : artifacts) {
        SavedProjectGroup::Artifact artifact;
        artifact.path = path;
        group.artifacts.push_back(artifact);
    }
    return group;
}

// One failing check is enough to drop a path, and the later checks are then not asked. The check
// comes by non-const reference, so one object serves a whole run of paths.
bool drops(LastScanPathCheck& check, const std::string& path) {
    return check.isProtected(path) || !check.isReadable(path) || check.isExcluded(path) ||
           check.isGone(path);
}

// Spread over many small tasks, the sweep drops what one check asking about
// every path in order drops, in every section, and keeps the order: a home
// reached through a link, a folder read whole, links into a protected place,
// missing items, an exclusion, and rows whose every path or only some go.
TEST(LastScanPathSweepTest, DropsWhatOneCheckDropsInOrder) {
    testing::TempDir tmp;
    tmp.makeDir("real/Library/Containers/com.x");
    for (int i = 0; i < 200; ++i) {
        tmp.makeDir("real/Library/Caches/c" + std::to_string(i));
    }
    fs::create_symlink(tmp / "real", tmp / "home");
    fs::create_symlink(tmp / "real/Library/Containers/com.x", tmp / "real/Library/Caches/link");
    const std::string home = tmp / "home";
    const std::string caches = home + "/Library/Caches/";
    const auto item = [&caches](const std::string& leaf) { return caches + leaf; };
    const std::string locked = home + "/Library/Containers/com.x";
    // Held in canonical form under real, while the row names c40 through the home link, so the row
    // goes only if both are recognised as the same folder.
    const std::set<std::string> excluded = {
        fs::canonical(tmp / "real/Library/Caches/c40").string()};

    LastScanSnapshot snapshot("1");
    snapshot.appCaches.emplace();
    // Folders exist only up to c199, so the rows for c200 to c219 go entirely. Each seventh row
    // also has a missing path and loses just that location. With c40 excluded, 220 - 20 - 1 = 199
    // rows stay.
    for (int i = 0; i < 220; ++i) {
        std::vector<std::string> paths = {item("c" + std::to_string(i))};
        if (i % 7 == 0) {
            paths.push_back(item("gone" + std::to_string(i)));
        }
        snapshot.appCaches->rows.push_back(sweptCacheRow(paths));
    }
    snapshot.appCaches->rows.push_back(sweptCacheRow({item("link")}));
    snapshot.devTools.emplace();
    // A tool needs all its paths: the first stays, the second goes for one missing path, the third
    // for a protected one.
    for (const std::vector<std::string>& paths : std::vector<std::vector<std::string>>{
             {item("c1"), item("c2")}, {item("c3"), item("gone")}, {locked}}) {
        SavedDevTool tool;
        tool.paths = paths;
        snapshot.devTools->rows.push_back(tool);
    }
    // The first project stays with c11 alone, the second goes with its root although c12 exists,
    // and the third goes because no artifact is left.
    snapshot.projects = {
        {0,
         {sweptProject(item("c10"), {item("c11"), item("gone")}),
          sweptProject(item("gone"), {item("c12")}), sweptProject(item("c13"), {item("gone")})}}};
    snapshot.leftovers.emplace();
    for (const std::string& path : {item("c20"), locked, item("gone"), item("link")}) {
        SavedLeftover leftover;
        leftover.path = path;
        snapshot.leftovers->rows.push_back(leftover);
    }
    snapshot.apps.emplace();
    for (const std::string& path : {item("gone"), item("c30")}) {
        SavedInstalledApp app;
        app.bundleURL = path;
        snapshot.apps->rows.push_back(app);
    }

    // Taken before either removal, since both edit their snapshot in place.
    LastScanSnapshot expected = snapshot;
    LastScanPathCheck check(home, excluded);
    expected.removeRows([&check](const std::string& path) { return drops(check, path); });
    LastScanPathSweep::removeRows(snapshot, home, excluded, drops, 7);
    EXPECT_EQ(snapshot, expected);

    // The fixture drops and keeps rows in every section.
    ASSERT_EQ(snapshot.appCaches->rows.size(), 199u);
    EXPECT_EQ(snapshot.appCaches->rows[0].locations.size(), 1u);
    // The excluded c40 was row 40, so its successor moves up into that index.
    EXPECT_EQ(snapshot.appCaches->rows[40].locations[0].path, item("c41"));
    ASSERT_EQ(snapshot.devTools->rows.size(), 1u);
    EXPECT_EQ(snapshot.devTools->rows[0].paths[0], item("c1"));
    ASSERT_EQ(snapshot.projects->rows.size(), 1u);
    EXPECT_EQ(snapshot.projects->rows[0].artifacts.size(), 1u);
    ASSERT_EQ(snapshot.leftovers->rows.size(), 1u);
    ASSERT_EQ(snapshot.apps->rows.size(), 1u);
    EXPECT_EQ(snapshot.apps->rows[0].bundleURL, item("c30"));
}

}  // namespace
}  // namespace vorlo
