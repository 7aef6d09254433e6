/*
 * Runs a live deletion gate against real files in temporary folders and checks rules whose answer
 * depends on links and other files on disk. The fixture points HOME and the system root at those
 * folders, then builds the gate from the composed rules. Two questions are kept apart: evaluate
 * tells whether a path is of a deletable kind, while isOfferedForCleanup also needs proof that the
 * item is not in use. A test that changes the files between two questions resets the policy first.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>

#include "core/Composition/Composition.hpp"
#include "core/Developer/PlaywrightBuildScanPolicy.hpp"
#include "core/Safety/DeletionGate.hpp"
#include "core/Safety/DeletionSafetyPolicy.hpp"
#include "platform/Locations/Locations.hpp"
#include "support/FakeWorkspace.hpp"
#include "support/TempDir.hpp"

namespace fs = std::filesystem;
namespace Policy = vorlo::DeletionSafetyPolicy;
using vorlo::DeletionSafetyDecision;
using vorlo::testing::TempDir;

namespace {

// Sets access and modification time to three days ago (3 * 86400 = 259200 seconds). With
// AT_SYMLINK_NOFOLLOW a link is aged itself, not its target.
void age(const std::string& path) {
    timespec times[2];
    times[0].tv_sec = times[1].tv_sec = ::time(nullptr) - 3 * 86400;
    times[0].tv_nsec = times[1].tv_nsec = 0;
    ::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

// The gate over a fixture home and system root, asking the policies of old
// tools, browser builds, AI model caches and installer leftovers.
class GateWithPolicies : public ::testing::Test {
  protected:
    void SetUp() override {
        Policy::resetForTesting();
        vorlo::PlaywrightBuildScanPolicy::resetForTesting();
        vorlo::Locations::resetForTesting();
        // Set after the reset, so the test runs with the fixture's system root in force.
        vorlo::Locations::setSystemRoot(system.path());
    }
    void TearDown() override {
        vorlo::Locations::resetForTesting();
        Policy::resetForTesting();
    }

    // Declaration order matters: homeEnv reads home.path() and scopedWorkspace takes workspace, so
    // home and workspace must be built first and destroyed last.
    TempDir home;
    TempDir system;
    vorlo::testing::ScopedEnv homeEnv{"HOME", home.path()};
    vorlo::testing::FakeWorkspace workspace;
    vorlo::testing::ScopedWorkspace scopedWorkspace{workspace};
    const vorlo::DeletionGate gate{vorlo::Composition::liveSafetyRules()};
};

}  // namespace

TEST_F(GateWithPolicies, AppModelCacheIsProtected) {
    const std::string h = home.path();
    home.makeDir("Library/Caches/huggingface/models/x");
    // Shares only the beginning of its name with the protected folder, so it shows that the match
    // ends at a whole path component.
    home.makeDir("Library/Caches/huggingface-other");
    EXPECT_EQ(gate.evaluate(h + "/Library/Caches/huggingface/models/x"),
              DeletionSafetyDecision::protected_);
    EXPECT_EQ(gate.evaluate(h + "/Library/Caches/huggingface-other"),
              DeletionSafetyDecision::allowed);
}

TEST_F(GateWithPolicies, OldToolVersionsPassOnlyWhileNotInUse) {
    const std::string h = home.path();
    const std::string download =
        home.writeFile(".claude/downloads/claude-2.0.14-darwin-arm64", "x");
    age(download);
    EXPECT_EQ(gate.evaluate(download), DeletionSafetyDecision::allowed);
    // No command link: the version in use is unknown, so it is not offered.
    EXPECT_FALSE(gate.isOfferedForCleanup(download));

    // The same gate is asked about the same path again after the files change, so the reset must
    // come in between.
    Policy::resetForTesting();
    home.makeDir(".local/share/claude/versions/2.0.20");
    home.makeDir(".local/bin");
    // The command now leads to 2.0.20, which proves that the 2.0.14 download is not the version in
    // use.
    fs::create_symlink(h + "/.local/share/claude/versions/2.0.20", h + "/.local/bin/claude");
    EXPECT_TRUE(gate.isOfferedForCleanup(download));
}

TEST_F(GateWithPolicies, PlaywrightBuildsPassOnlyWhenUnused) {
    const std::string h = home.path();
    const std::string cache = h + "/Library/Caches/ms-playwright";
    home.makeDir("Library/Caches/ms-playwright/chromium-1000");
    home.makeDir("Library/Caches/ms-playwright/firefox-1400");
    EXPECT_EQ(gate.evaluate(cache + "/chromium-1000"), DeletionSafetyDecision::allowed);
    EXPECT_FALSE(gate.isOfferedForCleanup(cache + "/chromium-1000"));  // no ".links"

    Policy::resetForTesting();
    // The file under .links holds the path of a project, and that project's browsers.json names
    // firefox 1400. So firefox-1400 is in use, while no linked project names chromium-1000.
    home.writeFile("dev/app/browsers.json",
                   R"({"browsers": [{"name": "firefox", "revision": "1400"}]})");
    home.writeFile("Library/Caches/ms-playwright/.links/one", h + "/dev/app");
    EXPECT_TRUE(gate.isOfferedForCleanup(cache + "/chromium-1000"));
    EXPECT_FALSE(gate.isOfferedForCleanup(cache + "/firefox-1400"));
}

TEST_F(GateWithPolicies, InstallerLeftoverEntries) {
    // Entries are judged one by one: UpdateBundle may go, but neither the locked entry nor the
    // folder that holds them. EXPECT_NE leaves open which kind of refusal is given.
    const std::string root = system / "System/Volumes/Data/macOS Install Data";
    EXPECT_EQ(gate.evaluate(root + "/UpdateBundle"), DeletionSafetyDecision::allowed);
    EXPECT_NE(gate.evaluate(root + "/Locked Files"), DeletionSafetyDecision::allowed);
    EXPECT_NE(gate.evaluate(root), DeletionSafetyDecision::allowed);
}
