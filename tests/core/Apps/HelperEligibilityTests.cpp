#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "core/Apps/AppFolders.hpp"
#include "core/Apps/HelperEligibility.hpp"
#include "core/Apps/PrivilegedHelperRoute.hpp"
#include "core/Deletion/RemovalRun.hpp"
#include "support/TempDir.hpp"

namespace fs = std::filesystem;
using vorlo::HelperEligibility;
using vorlo::testing::TempDir;

namespace {

// Judged for a user who owns none of the fixture (whoever runs the test, root
// included): only the bits for others count.
const HelperEligibility::User stranger{54321, {54321}};

std::string withMode(const std::string& path, mode_t mode) {
    ::chmod(path.c_str(), mode);
    return path;
}

TEST(HelperEligibility, OffersWhatTheUserCannotMoveAndNothingElse) {
    TempDir dir;
    const std::string library = withMode(dir.makeDir("Library"), 0777);
    const std::string locked = withMode(dir.makeDir("Locked"), 0755);
    struct Case {
        std::string path;
        bool needsHelper;
    };
    const std::vector<Case> cases = {
        // A folder the user cannot write, in a folder the user can: its ".."
        // cannot be rewritten, so only the helper moves it.
        {withMode(dir.makeDir("Library/Root-owned"), 0755), true},
        {withMode(dir.makeDir("Library/Open"), 0777), false},
        {withMode(dir.writeFile("Library/file", "x"), 0644), false},
        {dir.writeFile("Locked/file", "x"), true},
        {withMode(dir.makeDir("Locked/Open"), 0777), true},
        {dir / "Library/missing", false},
    };
    fs::create_directory_symlink(dir / "Library/Root-owned", library + "/link");
    for (const Case& c : cases) {
        EXPECT_EQ(HelperEligibility::needsHelper(c.path, stranger), c.needsHelper) << c.path;
    }
    // A link is renamed as itself: its target's bits do not matter.
    EXPECT_FALSE(HelperEligibility::needsHelper(library + "/link", stranger));
    // The group's bits count for a member of the folder's group.
    struct stat st {};
    ::stat(locked.c_str(), &st);
    withMode(locked, 0775);
    EXPECT_FALSE(HelperEligibility::needsHelper(locked + "/file", {54321, {st.st_gid}}));
    EXPECT_TRUE(HelperEligibility::needsHelper(locked + "/file", stranger));
}

TEST(PrivilegedHelperRoute, ReachesOnlyWhatLiesOnTheVolumeOfTheHelpersTrash) {
    TempDir dir;
    struct stat here {
    }, memory{};
    if (::stat(dir.path().c_str(), &here) != 0 || ::stat("/dev/shm", &memory) != 0 ||
        here.st_dev == memory.st_dev || ::access("/dev/shm", W_OK) != 0) {
        GTEST_SKIP() << "no second volume at /dev/shm";
    }
    const std::string item = dir.writeFile("home/Library/Application Support/item", "x");
    vorlo::FileDeleter::Effects effects;
    effects.home = dir / "home";
    effects.appBundles.isOnHomeVolume = vorlo::AppFolders::isOnHomeVolume;
    const vorlo::RemovalRun run(effects);

    dir.makeDir("home/.local/share/Trash/files");
    EXPECT_TRUE(vorlo::PrivilegedHelperRoute::helperCanReach(item, run));

    // The helper's Trash on another volume than the home folder: nothing of
    // the home folder can be renamed into it.
    const std::string elsewhere = "/dev/shm/glimbrook-trash-" + std::to_string(::getpid());
    fs::create_directories(elsewhere);
    fs::remove_all(dir / "home/.local/share/Trash/files");
    fs::create_directory_symlink(elsewhere, dir / "home/.local/share/Trash/files");
    const bool reached = vorlo::PrivilegedHelperRoute::helperCanReach(item, run);
    fs::remove_all(elsewhere);
    EXPECT_FALSE(reached);
}

}  // namespace
