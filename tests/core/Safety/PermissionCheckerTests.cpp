/*
 * Decides when PermissionChecker reports full disk access and how currentScanAccess turns that
 * answer into full or limited. The fixture makes the platform claim to guard its privacy folders
 * and points both home and system root at temporary folders, so a test steers the outcome just by
 * creating files. The same checker is asked again after each change, and its answer has to follow
 * the disk.
 */
#include <gtest/gtest.h>

#include "core/Safety/ScanAccess.hpp"
#include "core/Safety/PermissionChecker.hpp"
#include "platform/Locations/Locations.hpp"
#include "support/TempDir.hpp"

#include <filesystem>

namespace fs = std::filesystem;

using vorlo::PermissionChecker;
using vorlo::ScanAccess;
using vorlo::testing::ScopedEnv;
using vorlo::testing::TempDir;

namespace {

// A platform that guards the privacy folders (macOS answers), over fixture
// folders: the home and a system root with no privacy database.
struct GuardedPlatform : ::testing::Test {
    // Order matters here: env reads home.path() while it is built, so home has to be declared
    // first.
    TempDir home;
    TempDir systemRoot;
    ScopedEnv env{"HOME", home.path()};
    PermissionChecker checker;

    // The system root is set through a static call and outlives the test, hence the reset in the
    // destructor. Without it, later tests would look inside a deleted folder.
    GuardedPlatform() {
        checker.platformGuardsPrivacyFolders = [] { return true; };
        vorlo::Locations::setSystemRoot(systemRoot.path());
    }
    ~GuardedPlatform() override { vorlo::Locations::resetForTesting(); }
};

}  // namespace

TEST(PermissionChecker, APlatformWithoutThePermissionAlwaysHasFullAccess) {
    TempDir emptyHome;
    ScopedEnv env("HOME", emptyHome.path());
    EXPECT_TRUE(PermissionChecker().hasFullDiskAccess());
    EXPECT_EQ(vorlo::currentScanAccess(), ScanAccess::full);
}

TEST_F(GuardedPlatform, EitherPrivacyDatabaseGrantsAccess) {
    EXPECT_FALSE(checker.hasFullDiskAccess());
    EXPECT_EQ(vorlo::currentScanAccess(checker), ScanAccess::limited);

    systemRoot.writeFile("Library/Application Support/com.apple.TCC/TCC.db", "db");
    EXPECT_TRUE(checker.hasFullDiskAccess());

    // The fresh root has no database, so from here only the copy in the home can grant access.
    TempDir otherRoot;
    vorlo::Locations::setSystemRoot(otherRoot.path());
    home.writeFile("Library/Application Support/com.apple.TCC/TCC.db", "db");
    EXPECT_TRUE(checker.hasFullDiskAccess());
    EXPECT_EQ(vorlo::currentScanAccess(checker), ScanAccess::full);
}

TEST_F(GuardedPlatform, WithoutADatabaseAllThreeProbeFoldersMustList) {
    home.makeDir("Library/Containers");
    home.makeDir("Library/Application Support");
    EXPECT_FALSE(checker.hasFullDiskAccess()) << "Library/Safari is missing";

    // The third folder is empty, which is enough: being able to list it counts, not what it holds.
    home.makeDir("Library/Safari");
    EXPECT_TRUE(checker.hasFullDiskAccess()) << "empty folders list";

    // The path exists again afterwards, but as a plain file, so existence alone must not pass the
    // probe.
    fs::remove(home / "Library/Containers");
    home.writeFile("Library/Containers", "not a folder");
    EXPECT_FALSE(checker.hasFullDiskAccess());
}

TEST(PermissionChecker, CanListFolders) {
    TempDir dir;
    dir.makeDir("empty");
    dir.writeFile("full/a", "1");
    dir.writeFile("file", "1");
    EXPECT_TRUE(PermissionChecker::canList(dir / "empty"));
    EXPECT_TRUE(PermissionChecker::canList(dir / "full"));
    EXPECT_FALSE(PermissionChecker::canList(dir / "missing"));
    EXPECT_FALSE(PermissionChecker::canList(dir / "file"));
}
