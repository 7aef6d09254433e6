/*
 * Runs the desktop's colour scheme, motion setting and file reveal against fake services on a
 * session bus. The fixture installs a hand-driven main actor; changes made on the fake portal
 * reach observers when a test pumps that actor. Since delivery is asynchronous, the tests wait for
 * a condition with a time limit instead of checking at once. To show that something is not
 * reported, they send a later change that is reported and then count what was heard.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "platform/FileReveal/FileReveal.hpp"
#include "platform/FileSystem/AtomicFile.hpp"
#include "platform/Locations/Locations.hpp"
#include "platform/MainActor/ManualMainActor.hpp"
#include "platform/SystemColorScheme/SystemColorScheme.hpp"
#include "platform/SystemMotion/SystemMotion.hpp"
#include "support/FakeDesktopServices.hpp"
#include "support/TempDir.hpp"

using namespace vorlo;
using vorlo::testing::FakeFileManager;
using vorlo::testing::FakeSettingsPortal;
using vorlo::testing::TempDir;

namespace {

// Tests on this fixture need a session bus and are skipped without one. The shared main actor is a
// plain pointer to a member, so TearDown clears it before the fixture is destroyed.
class DesktopServices : public ::testing::Test {
  protected:
    void SetUp() override {
        if (std::getenv("DBUS_SESSION_BUS_ADDRESS") == nullptr) {
            // Skipping returns from SetUp and leaves out the test body, but TearDown still runs,
            // so it must cope with an actor that was not installed.
            GTEST_SKIP() << "needs a session bus (run under dbus-run-session)";
        }
        MainActor::setShared(&actor_);
    }
    void TearDown() override {
        MainActor::setShared(nullptr);
        Locations::resetForTesting();
    }

    // Runs the main actor until `done` holds or five seconds pass.
    template <class Predicate>
    bool runUntil(Predicate done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            // Queued work runs on the test's own thread, so observers called from here can write
            // to local variables without a lock.
            actor_.runUntilIdle();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // Asked once more after the loop, so a condition that came true during the last sleep
        // still counts.
        return done();
    }

    ManualMainActor actor_;
};

}  // namespace

TEST_F(DesktopServices, ColourSchemeIsReadFromThePortalAndFollowedLive) {
    FakeSettingsPortal portal(1);
    SystemColorScheme& scheme = SystemColorScheme::live();
    EXPECT_EQ(scheme.current(), DesktopColorScheme::preferDark);

    std::vector<DesktopColorScheme> seen;
    // The observer writes to a local declared before the token; locals are destroyed in reverse
    // order, so the token goes first.
    auto token = scheme.observe([&](DesktopColorScheme value) { seen.push_back(value); });
    portal.setColorScheme(2);
    ASSERT_TRUE(runUntil([&] { return !seen.empty(); }));
    EXPECT_EQ(seen, std::vector<DesktopColorScheme>{DesktopColorScheme::preferLight});

    // A value the portal does not define changes nothing; a dropped token
    // hears nothing more.
    portal.setColorScheme(7);
    // The valid 0 follows the undefined 7, so a count of exactly two shows that 7 was not
    // reported.
    portal.setColorScheme(0);
    ASSERT_TRUE(runUntil([&] { return seen.size() == 2; }));
    EXPECT_EQ(seen.back(), DesktopColorScheme::noPreference);
    token.reset();
    portal.setColorScheme(1);
    // The dropped observer can no longer signal the change, so the wait is on the current value;
    // the extra run of the actor then flushes any notification still queued.
    ASSERT_TRUE(runUntil([&] { return scheme.current() == DesktopColorScheme::preferDark; }));
    actor_.runUntilIdle();
    EXPECT_EQ(seen.size(), 2u);
}

TEST_F(DesktopServices, ReduceMotionIsReadFromThePortalAndFollowedLive) {
    FakeSettingsPortal portal(0);
    SystemMotion& motion = SystemMotion::live();
    std::vector<bool> seen;
    auto token = motion.observe([&](bool reduces) { seen.push_back(reduces); });
    // GNOME's animations switch off: less motion.
    portal.setReducedMotion(0);
    portal.setEnableAnimations(false);
    ASSERT_TRUE(runUntil([&] { return !seen.empty() && seen.back(); }));
    EXPECT_TRUE(motion.reducesMotion());

    // The portal's own key asks for less motion even with animations on.
    std::size_t heard = seen.size();
    portal.setReducedMotion(1);
    portal.setEnableAnimations(true);
    // Both changes are heard although the answer stays true each time: first the portal's key is
    // set, then the animations come back on.
    ASSERT_TRUE(runUntil([&] { return seen.size() == heard + 2; }));
    EXPECT_TRUE(seen.back());
    EXPECT_TRUE(motion.reducesMotion());

    // A value the portal does not define changes nothing.
    heard = seen.size();
    portal.setReducedMotion(9);
    portal.setReducedMotion(0);
    // Only the 0 is heard. With animations already on, nothing asks for less motion any more, so
    // the answer turns false.
    ASSERT_TRUE(runUntil([&] { return seen.size() == heard + 1; }));
    EXPECT_FALSE(seen.back());
    EXPECT_FALSE(motion.reducesMotion());

    // A dropped token hears nothing more.
    token.reset();
    portal.setEnableAnimations(false);
    ASSERT_TRUE(runUntil([&] { return motion.reducesMotion(); }));
    actor_.runUntilIdle();
    EXPECT_EQ(seen.size(), heard + 1);
}

TEST(DesktopColorSchemeValues, OnlyThePortalsThreeValuesMeanSomething) {
    EXPECT_EQ(desktopColorScheme(0), DesktopColorScheme::noPreference);
    EXPECT_EQ(desktopColorScheme(1), DesktopColorScheme::preferDark);
    EXPECT_EQ(desktopColorScheme(2), DesktopColorScheme::preferLight);
    EXPECT_FALSE(desktopColorScheme(3));
}

TEST_F(DesktopServices, RevealAsksTheFileManagerToShowTheItems) {
    FakeFileManager fileManager;
    FileReveal::show({"/tmp/a b/ü#1.txt", "/tmp/x"});
    // Paths become percent-encoded file URIs: the space is %20, the two UTF-8 bytes of ü are
    // %C3%BC, and # is %23 because it would otherwise start a fragment.
    EXPECT_EQ(fileManager.waitForShowItems(std::chrono::seconds(5)),
              (std::vector<std::string>{"file:///tmp/a%20b/%C3%BC%231.txt", "file:///tmp/x"}));
}

TEST_F(DesktopServices, WithoutAFileManagerRevealOpensTheEnclosingFolder) {
    TempDir dir;
    const std::string record = dir / "opened";
    const std::string opener =
        dir.writeScript("xdg-open", "printf '%s' \"$1\" > '" + record + ".tmp' && mv '" + record +
                                        ".tmp' '" + record + "'\n");
    Locations::setOverride("/usr/bin/xdg-open", opener);
    FileReveal::show({dir / "some folder/report.pdf"});
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!std::filesystem::exists(record) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // The report and its folder were never created, so the enclosing folder is taken from the path
    // alone.
    EXPECT_EQ(AtomicFile::read(record), dir / "some folder");
}

TEST_F(DesktopServices, AColourSchemeChangeWithNoMainActorIsKeptAndTellsNobody) {
    FakeSettingsPortal portal(1);
    SystemColorScheme& scheme = SystemColorScheme::live();
    MainActor::setShared(nullptr);  // before start-up or after shutdown
    portal.setColorScheme(2);
    // The loop still pumps the fixture's actor, but that is no longer the shared one, so the new
    // value has to arrive without it.
    EXPECT_TRUE(runUntil([&] { return scheme.current() == DesktopColorScheme::preferLight; }));
}
