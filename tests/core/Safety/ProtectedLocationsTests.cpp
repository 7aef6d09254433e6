/*
 * Pins down how paths under a home folder are recognised as protected, first by their text and
 * then through symbolic links. isPath and contains compare text, while readablePath follows links
 * and returns the final path, or nothing if it lands in a protected root. isReadable gives a yes
 * or no for a scan access level. The home is passed as an argument, so a temporary folder can play
 * that part without touching HOME.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "core/Safety/ProtectedLocations.hpp"
#include "support/TempDir.hpp"

namespace PL = vorlo::ProtectedLocations;
namespace fs = std::filesystem;
using vorlo::ScanAccess;
using vorlo::testing::TempDir;

TEST(ProtectedLocations, RootPathsFollowTheHomeInOrder) {
    // The home ends in a slash, which must not be doubled in the roots. Positions are checked too,
    // so the order of the list is part of what callers get.
    auto roots = PL::rootPaths("/Users/x/");
    ASSERT_EQ(roots.size(), 18u);
    EXPECT_EQ(roots.front(), "/Users/x/Desktop");
    EXPECT_EQ(roots[3], "/Users/x/Library/Containers");
    EXPECT_EQ(roots[10], "/Users/x/Library/Caches/com.apple.Music");
    EXPECT_EQ(roots.back(), "/Users/x/Library/Caches/com.apple.AMPDevicesAgent");
}

TEST(ProtectedLocations, IsPathIsCaseInsensitiveWithASlashBoundary) {
    // One root has no trailing slash and the other has one; both must match. The slash boundary
    // keeps "ContainersOld" from passing as "Containers".
    std::vector<std::string> roots = {"/Users/x/Library/Containers", "/Volumes/"};
    EXPECT_TRUE(PL::isPath("/Users/x/library/containers/y", roots));
    EXPECT_TRUE(PL::isPath("/USERS/X/LIBRARY/CONTAINERS", roots));
    EXPECT_FALSE(PL::isPath("/Users/x/Library/ContainersOld", roots));
    EXPECT_TRUE(PL::isPath("/volumes/disk", roots));
}

TEST(ProtectedLocations, ContainsFoldsDotDotButIgnoresLinks) {
    TempDir home;
    home.makeDir("Documents/Notes");
    fs::create_directory_symlink(home / "Documents/Notes", home / "Notes");

    EXPECT_TRUE(PL::contains("/Users/x/Music/../Documents/a", "/Users/x"));
    EXPECT_TRUE(PL::contains("/Users/x/Documents", "/Users/x"));
    EXPECT_FALSE(PL::contains("/Users/x/Music/a", "/Users/x"));
    // Both calls get the same path. contains sees only a "Notes" folder in the home, while
    // readablePath follows the link into Documents and returns nothing.
    EXPECT_FALSE(PL::contains(home / "Notes/a", home.path()));
    EXPECT_EQ(PL::readablePath(home / "Notes/a", home.path()), std::nullopt);
}

TEST(ProtectedLocations, ALinkIntoAProtectedRootIsUnreadableWhenLimited) {
    TempDir home;
    home.makeDir("Documents/Notes");
    home.makeDir("Music");
    fs::create_directory_symlink(home / "Documents/Notes", home / "Notes");

    EXPECT_FALSE(PL::isReadable(home / "Notes", ScanAccess::limited, home.path()));
    EXPECT_FALSE(PL::isReadable(home / "Documents", ScanAccess::limited, home.path()));
    // Full access lifts the restriction, so the link refused above is readable here.
    EXPECT_TRUE(PL::isReadable(home / "Notes", ScanAccess::full, home.path()));
    EXPECT_TRUE(PL::isReadable(home / "Music", ScanAccess::limited, home.path()));
    // Neither x nor y exists. The dots are folded as text, and a missing last part does not make
    // the path unreadable.
    EXPECT_EQ(PL::readablePath(home / "Music/./x/../y", home.path()), home / "Music/y");
}

TEST(ProtectedLocations, RelativeAndAbsoluteLinkTargets) {
    TempDir dir;
    dir.makeDir("home");
    dir.makeDir("data/sub");
    dir.makeDir("tree/a");
    fs::create_directory_symlink("../data/sub", dir / "tree/a/rel");  // from the link's folder
    fs::create_directory_symlink(dir / "data", dir / "tree/a/abs");
    std::string home = dir / "home";

    // The relative target starts at tree/a, the folder that holds the link, so "../data/sub"
    // becomes tree/data/sub. That folder was never created, so a link's target need not exist to
    // be resolved.
    EXPECT_EQ(PL::readablePath(dir / "tree/a/rel/f", home), dir / "tree/data/sub/f");
    EXPECT_EQ(PL::readablePath(dir / "tree/a/abs/sub", home), dir / "data/sub");
}

TEST(ProtectedLocations, AtMostEightLinksAreFollowed) {
    TempDir dir;
    std::string home = dir.makeDir("home");
    dir.makeDir("target");
    // chain8/l1 -> l2 -> ... -> l8 -> target; chain9 has one link more.
    for (int chainLength : {8, 9}) {
        std::string chain = dir.makeDir("chain" + std::to_string(chainLength));
        for (int i = 1; i <= chainLength; ++i) {
            // Links inside the chain name their neighbour relatively, and the last one points at
            // the target. With length 8, l7 leads to "l8" and l8 to the target.
            std::string next = i == chainLength ? dir / "target" : "l" + std::to_string(i + 1);
            fs::create_symlink(next, chain + "/l" + std::to_string(i));
        }
    }
    EXPECT_EQ(PL::readablePath(dir / "chain8/l1", home), dir / "target");
    EXPECT_EQ(PL::readablePath(dir / "chain9/l1", home), std::nullopt);
    // A chain that is too long counts as unreadable under limited access, yet full access still
    // allows it.
    EXPECT_FALSE(PL::isReadable(dir / "chain9/l1", ScanAccess::limited, home));
    EXPECT_TRUE(PL::isReadable(dir / "chain9/l1", ScanAccess::full, home));
}

TEST(ProtectedLocations, ALinkedHomeAddsItsResolvedRoots) {
    TempDir dir;
    std::string realHome = dir.makeDir("real-home");
    fs::create_directory_symlink(realHome, dir / "home");
    std::string home = dir / "home";

    // The home is itself a link, so the 18 roots appear twice: first spelled through the link,
    // then from index 18 through the real folder, 36 in all. A home that is not a link gets no
    // second set.
    auto roots = PL::resolvedRootPaths(home);
    ASSERT_EQ(roots.size(), 36u);
    EXPECT_EQ(roots[0], home + "/Desktop");
    EXPECT_EQ(roots[18], realHome + "/Desktop");
    EXPECT_EQ(PL::resolvedRootPaths(realHome).size(), 18u);

    // Reaching Documents by the real path is caught as well.
    dir.makeDir("real-home/Documents");
    EXPECT_EQ(PL::readablePath(realHome + "/Documents/a", home), std::nullopt);
}

TEST(ProtectedLocations, OtherRootsStopTheResolutionAndSaySo) {
    TempDir dir;
    std::string home = dir.makeDir("home");
    dir.makeDir("home/Documents");
    dir.makeDir("project");
    fs::create_directory_symlink("/Volumes/Backup", dir / "project/out");
    fs::create_directory_symlink(dir / "home/Documents", dir / "project/docs");
    std::vector<std::string> mounts = {"/Volumes", "/Network", "/net"};

    // Following "out" gives /Volumes/Backup/x, which lies under one of the extra roots. The path
    // is empty and the flag names those roots as the cause.
    auto toVolume = PL::readablePath(dir / "project/out/x", home, mounts);
    EXPECT_EQ(toVolume.path, std::nullopt);
    EXPECT_TRUE(toVolume.stoppedAtOther);

    // The path is empty here as well, but a protected folder of the home caused it. Only the flag
    // tells the two cases apart.
    auto toDocuments = PL::readablePath(dir / "project/docs", home, mounts);
    EXPECT_EQ(toDocuments.path, std::nullopt);
    EXPECT_FALSE(toDocuments.stoppedAtOther);

    auto plain = PL::readablePath(dir / "project", home, mounts);
    EXPECT_EQ(plain.path, dir / "project");
    EXPECT_FALSE(plain.stoppedAtOther);
}
