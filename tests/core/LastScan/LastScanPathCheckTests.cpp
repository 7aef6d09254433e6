#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "core/LastScan/LastScanPathCheck.hpp"
#include "core/Safety/ExcludedPathsStore.hpp"
#include "core/Safety/ProtectedLocations.hpp"
#include "core/Utilities/PathContainment.hpp"
#include "support/TempDir.hpp"

namespace vorlo {
namespace {

namespace fs = std::filesystem;

// A home reached through a link, with links out of the caches into protected
// places; one check answers every path, so answers kept for a parent folder
// are reused across the table.
class LastScanPathCheckTest : public ::testing::Test {
  protected:
    LastScanPathCheckTest() {
        tmp.makeDir("real/Library/Caches/ok/inner");
        tmp.makeDir("real/Library/Containers/com.x");
        tmp.makeDir("real/Documents/notes");
        tmp.makeDir("elsewhere/data");
        fs::create_symlink(tmp / "real", tmp / "home");
        fs::create_symlink(tmp / "real/Library/Containers/com.x", tmp / "real/Library/Caches/l");
        fs::create_symlink(tmp / "real/Documents", tmp / "real/Library/Caches/docs");
        fs::create_symlink(tmp / "elsewhere", tmp / "real/Library/Caches/out");
        fs::create_symlink(tmp / "real/Library/Caches/l", tmp / "real/Library/Caches/chain");
    }

    std::string home() const { return tmp / "home"; }

    // A hundred folders in ~/Library/Caches, so that the folder is read whole,
    // then `paths()`, asked about once it was read: plain folders, links,
    // missing items.
    std::vector<std::string> manyItemsThenPaths() const {
        std::vector<std::string> asked;
        for (int i = 0; i < 100; ++i) {
            tmp.makeDir("real/Library/Caches/f" + std::to_string(i));
            asked.push_back(home() + "/Library/Caches/f" + std::to_string(i));
        }
        for (const std::string& path : paths()) {
            asked.push_back(path);
        }
        return asked;
    }

    std::vector<std::string> paths() const {
        const std::string h = home();
        const std::string r = tmp / "real";
        return {
            h + "/Library/Caches/ok",
            h + "/Library/Caches/ok/",
            h + "/Library/Caches/ok/inner",
            h + "/Library/Caches/missing",
            h + "/Library/Caches/l",
            h + "/Library/Caches/chain",
            h + "/Library/Caches/docs",
            h + "/Library/Caches/docs/notes",
            h + "/Library/Caches/out/data",
            h + "/Library/Containers",
            h + "/Library/Containers/com.x",
            h + "/Desktop",
            h + "/DESKTOP",
            h + "/Desktop/a",
            h + "/Library/Caches/../Containers/com.x",
            h + "/Library/Caches/./ok",
            h + "//Library/Caches/ok",
            r + "/Library/Caches/ok",
            r + "/Documents/notes",
            r + "/Library/Caches/l",
            "/",
            "/etc",
        };
    }

    testing::TempDir tmp;
};

TEST_F(LastScanPathCheckTest, AnswersAsTheFullResolutionDoes) {
    LastScanPathCheck check(home());
    for (int pass = 0; pass < 2; ++pass) {
        for (const std::string& path : paths()) {
            EXPECT_EQ(check.isProtected(path), ProtectedLocations::contains(path, home())) << path;
            EXPECT_EQ(check.isReadable(path),
                      ProtectedLocations::isReadable(path, ScanAccess::limited, home()))
                << path;
            EXPECT_EQ(check.resolved(path), PathContainment::resolved(path)) << path;
        }
    }
    EXPECT_TRUE(check.isWritable(home() + "/Library/Caches/ok"));
    EXPECT_FALSE(check.isWritable(home() + "/Library/Caches/l"));
    EXPECT_FALSE(check.isWritable(home() + "/Library/Caches/docs/notes"));
    EXPECT_FALSE(check.isWritable("Library/Caches/ok"));
    EXPECT_FALSE(check.isWritable(""));
}

// The answers kept per folder must not change what is protected: paths
// around the protected roots of a folder that holds some, in other cases,
// with trailing slashes, ".." steps and links, reached through the home's
// link and through its resolved folder.
TEST_F(LastScanPathCheckTest, PathsAroundProtectedRootsAnswerAsTheFullRules) {
    tmp.makeDir("real/Library/Caches/com.apple.Music/inner");
    tmp.makeDir("real/Library/Caches/com.apple.tv");
    tmp.makeDir("real/Library/Caches/com.apple.Musi");
    tmp.makeDir("real/Library/Caches/com.apple.MusicX");
    tmp.makeDir("real/desktop");
    fs::create_symlink(tmp / "real/Library/Caches/com.apple.Music",
                       tmp / "real/Library/Caches/music");
    fs::create_symlink(tmp / "real/Library/Caches", tmp / "caches");
    fs::create_symlink(tmp / "real/Library", tmp / "real/Documents/lib");
    const std::string h = home();
    const std::string r = tmp / "real";
    const std::string c = tmp / "caches";
    std::vector<std::string> asked;
    for (const std::string& base : {h, r}) {
        for (const char* leaf : {
                 "/Library/Caches/com.apple.Music",
                 "/Library/Caches/COM.APPLE.MUSIC",
                 "/Library/caches/com.apple.music",
                 "/LIBRARY/CACHES/com.apple.TV",
                 "/Library/Caches/com.apple.Music/",
                 "/Library/Caches/com.apple.Music//",
                 "/Library/Caches/com.apple.Music/inner",
                 "/Library/Caches/com.apple.Musi",
                 "/Library/Caches/com.apple.MusicX",
                 "/Library/Caches/com.apple.Music.x",
                 "/Library/Caches/com.apple.AMPLibraryAgent",
                 "/Library/Caches/ok/../com.apple.Music",
                 "/Library/Caches/com.apple.Music/..",
                 "/Library/Caches/./com.apple.tv",
                 "/Library/Caches/music",
                 "/Library/Caches/music/inner",
                 "/Library/Caches/ok",
                 "/Library/Containers",
                 "/library/containers/com.x",
                 "/desktop",
                 "/Desktop/",
                 "/Documents/lib/Caches/com.apple.Music",
                 "/Documents/lib/Caches/ok",
                 "",
             }) {
            asked.push_back(base + leaf);
        }
    }
    for (const char* leaf : {"/com.apple.Music", "/COM.apple.music", "/com.apple.tv", "/ok",
                             "/music", "/com.apple.MusicX"}) {
        asked.push_back(c + leaf);
    }
    LastScanPathCheck shared(home());
    for (int pass = 0; pass < 2; ++pass) {
        for (const std::string& path : asked) {
            const bool isProtected = ProtectedLocations::contains(path, home());
            const bool isReadable =
                ProtectedLocations::isReadable(path, ScanAccess::limited, home());
            EXPECT_EQ(shared.isProtected(path), isProtected) << path;
            EXPECT_EQ(shared.isReadable(path), isReadable) << path;
            LastScanPathCheck fresh(home());
            EXPECT_EQ(fresh.isReadable(path), isReadable) << path;
            EXPECT_EQ(fresh.isProtected(path), isProtected) << path;
        }
    }
    // The table reaches both answers on each side.
    LastScanPathCheck check(home());
    EXPECT_TRUE(check.isProtected(h + "/Library/Caches/COM.APPLE.MUSIC"));
    EXPECT_FALSE(check.isProtected(h + "/Library/Caches/com.apple.MusicX"));
    EXPECT_FALSE(check.isReadable(c + "/com.apple.Music"));
    EXPECT_TRUE(check.isReadable(c + "/com.apple.Musi"));
}

// Every route gives the same answer: an item looked at by itself, an item of
// a folder read whole, and the full resolution (a path with a "." step). A
// trailing slash never lets a link pass for the folder it leads to.
TEST_F(LastScanPathCheckTest, GoneMeansMissingALinkOrResolvingElsewhere) {
    struct Case {
        std::string path;
        bool gone;
    };
    const std::string h = home();
    const std::vector<Case> cases = {
        {h + "/Library/Caches/ok", false},        {h + "/Library/Caches/ok/", false},
        {h + "/Library/Caches/ok//", false},      {h + "/Library/Caches/ok/inner", false},
        {h + "/Library/Caches/ok/inner/", false}, {tmp / "real/Library/Caches/ok", false},
        {tmp / "real/Library/Caches/ok/", false}, {h + "/Library/Caches/missing", true},
        {h + "/Library/Caches/missing/", true},   {h + "/Library/Caches/l", true},
        {h + "/Library/Caches/l/", true},         {h + "/Library/Caches/docs/", true},
        {h + "/Library/Caches/chain//", true},    {tmp / "real/Library/Caches/l/", true},
        {h + "/Library/Caches/out/data", true},   {h + "/Library/Caches/out/data/", true},
        {h + "/Library/Caches/docs/notes", true}, {h + "/Library/Caches/docs/notes/", true},
        {tmp / "elsewhere/data", false},          {tmp / "elsewhere/data/", false},
    };
    // The same place through a "." step, which only the full resolution reads.
    const auto withDotStep = [](const std::string& path) {
        const std::size_t slash = path.rfind('/', path.find_last_not_of('/'));
        return path.substr(0, slash) + "/." + path.substr(slash);
    };
    // The Caches folder holds enough items to be read whole once they were
    // asked about.
    const std::vector<std::string> many = manyItemsThenPaths();
    LastScanPathCheck single(home());
    LastScanPathCheck listed(home());
    for (const std::string& path : many) {
        (void)listed.isGone(path);
    }
    for (int pass = 0; pass < 2; ++pass) {
        for (const Case& c : cases) {
            EXPECT_EQ(single.isGone(c.path), c.gone) << c.path;
            EXPECT_EQ(listed.isGone(c.path), c.gone) << "read whole: " << c.path;
            EXPECT_EQ(single.isGone(withDotStep(c.path)), c.gone) << withDotStep(c.path);
        }
    }
    // A link in the folder that was read whole, made after the reading.
    fs::create_symlink(tmp / "real/Documents", tmp / "real/Library/Caches/late");
    EXPECT_TRUE(listed.isGone(h + "/Library/Caches/late/"));
    EXPECT_TRUE(LastScanPathCheck(home()).isGone(h + "/Library/Caches/late/"));
}

TEST_F(LastScanPathCheckTest, AFolderAskedAboutOftenIsReadWholeWithTheSameAnswers) {
    const std::vector<std::string> asked = manyItemsThenPaths();
    LastScanPathCheck check(home());
    for (const std::string& path : asked) {
        EXPECT_EQ(check.isReadable(path),
                  ProtectedLocations::isReadable(path, ScanAccess::limited, home()))
            << path;
        // A check of its own looks at the one item by itself.
        EXPECT_EQ(check.isGone(path), LastScanPathCheck(home()).isGone(path)) << path;
        EXPECT_EQ(check.resolved(path), PathContainment::resolved(path)) << path;
    }
    // Items made after the folder was read are looked at themselves.
    tmp.makeDir("real/Library/Caches/late");
    fs::create_symlink(tmp / "real/Library/Containers/com.x", tmp / "real/Library/Caches/lateLink");
    EXPECT_FALSE(check.isGone(home() + "/Library/Caches/late"));
    EXPECT_TRUE(check.isGone(home() + "/Library/Caches/lateLink"));
    EXPECT_FALSE(check.isReadable(home() + "/Library/Caches/lateLink"));
    EXPECT_TRUE(check.isReadable(home() + "/Library/Caches/late"));
    EXPECT_EQ(check.resolved(home() + "/Library/Caches/late"),
              fs::canonical(tmp / "real/Library/Caches/late").string());
    EXPECT_EQ(check.resolved(home() + "/Library/Caches/lateLink"),
              fs::canonical(tmp / "real/Library/Containers/com.x").string());
}

// Exclusions are answered per folder; each set must give the store's own
// answer for every path: keys equal to a leaf, below one, holding the
// folder, differing in case or by a trailing "/", reached through links, and
// the items of a folder read whole.
TEST_F(LastScanPathCheckTest, ExclusionsAnswerAsTheStoreDoes) {
    const std::vector<std::string> asked = manyItemsThenPaths();
    const std::string r = fs::canonical(tmp / "real").string();
    const std::string caches = r + "/Library/Caches";
    const std::vector<std::set<std::string>> exclusions = {
        {caches + "/ok"},
        {caches + "/ok/"},
        {caches + "/ok/inner"},
        {caches + "/o"},
        {caches + "/OK"},
        {caches + "/f7", caches + "/f70/x"},
        {caches},
        {caches + "/"},
        {r + "/Library/caches"},
        {r + "/Library/Cache"},
        {r + "/Library"},
        {r + "/Library/Containers/com.x"},
        {r + "/Documents"},
        {r + "/elsewhere", fs::canonical(tmp / "elsewhere").string()},
        {"/"},
        {""},
    };
    std::set<std::string> excludedSomewhere;
    std::set<std::string> keptSomewhere;
    for (const std::set<std::string>& excluded : exclusions) {
        LastScanPathCheck check(home(), excluded);
        for (int pass = 0; pass < 2; ++pass) {
            for (const std::string& path : asked) {
                const bool expected =
                    ExcludedPathsStore::isExcludedKey(PathContainment::resolved(path), excluded);
                EXPECT_EQ(check.isExcluded(path), expected) << path << " by " << *excluded.begin();
                (expected ? excludedSomewhere : keptSomewhere).insert(path);
            }
        }
    }
    EXPECT_TRUE(excludedSomewhere.count(home() + "/Library/Caches/f7"));
    EXPECT_TRUE(keptSomewhere.count(home() + "/Library/Caches/f7"));
    EXPECT_TRUE(excludedSomewhere.count(home() + "/Library/Caches/l"));
    EXPECT_FALSE(
        LastScanPathCheck(home(), {caches + "/OK"}).isExcluded(home() + "/Library/Caches/ok"));
    EXPECT_TRUE(
        LastScanPathCheck(home(), {caches + "/"}).isExcluded(home() + "/Library/Caches/f1"));
    EXPECT_FALSE(LastScanPathCheck(home()).isExcluded(home() + "/Library/Caches/f1"));
}

}  // namespace
}  // namespace vorlo
