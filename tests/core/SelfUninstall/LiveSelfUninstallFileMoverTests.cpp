/*
 * Runs the self-uninstall mover and two of its companion parts against real files in a temporary
 * folder, with the home and data folders redirected there so that the Trash lands inside it too.
 * The mover is asked in steps: whether the app may be moved, then the data, then the bundle.
 * Coroutines run on a manually driven main actor, so a test has to pump it before any result
 * appears. The actor pointer and the settings domain to clear are process-wide, and the fixture
 * resets both around each test.
 */
#include <gtest/gtest.h>
#include <sys/mount.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <thread>

#include "core/SelfUninstall/CleanupReminderPart.hpp"
#include "core/SelfUninstall/FinderServicePart.hpp"
#include "core/SelfUninstall/LiveSelfUninstallFileMover.hpp"
#include "core/SelfUninstall/SelfUninstallState.hpp"
#include "core/SelfUninstall/SelfUninstaller.hpp"
#include "platform/MainActor/ManualMainActor.hpp"
#include "platform/Trash/Trash.hpp"
#include "support/AppBundleFixture.hpp"
#include "support/TempDir.hpp"

using namespace vorlo;
using vorlo::testing::ScopedEnv;
using vorlo::testing::TempDir;
namespace fs = std::filesystem;
using Refusal = SelfUninstallPolicy::Refusal;

namespace {

// Names the app's own folder under the data, cache and config places. The handoff folder is a
// separate one under data.
constexpr const char* ownID = "local.glimbrook.vavez.orvell.app";
constexpr const char* handoffName = "local.glimbrook.vavez.orvell.handoff";

// A Trash that refuses the move of one path and passes the others on.
class RefusingTrash final : public Trash {
  public:
    // Matches the refused path by exact string and holds the inner Trash by reference, so the
    // inner one must outlive it.
    RefusingTrash(Trash& inner, std::string refused)
        : inner_(inner), refused_(std::move(refused)) {}
    TrashOutcome moveToTrash(const std::string& path) override {
        if (path == refused_) {
            // The refusal comes before the inner Trash is asked, so the item stays where it was,
            // as it would after a real permission error.
            return unexpected(
                TrashError{TrashError::Kind::permission, PlatformError::posix(EACCES)});
        }
        return inner_.moveToTrash(path);
    }
    std::vector<std::string> trashFolders() override { return inner_.trashFolders(); }

  private:
    Trash& inner_;
    std::string refused_;
};

// An installed app on a Mac-shaped fixture with this desktop's data places.
class SelfUninstallMoverTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The actor is set before anything else because the mover's tasks need a shared one to run
        // on. Clearing the settings domain keeps a mark left by an earlier test out of this one.
        MainActor::setShared(&actor);
        SelfUninstallState::setDefaultsDomainToClear(std::nullopt);
        bundle = vorlo::testing::writeAppBundle(dir, "Applications/Glimbrook.app", ownID);
        executable = dir.writeFile("Applications/Glimbrook.app/Contents/MacOS/Glimbrook", "app");
        supportFile = dir.writeFile(std::string("data/") + ownID + "/cleanup_history.json", "[]");
        cacheFile = dir.writeFile(std::string("cache/") + ownID + "/thumbs", "t");
        settings = dir.writeFile(std::string("config/") + ownID + "/defaults.json", "{}");
        serviceStatus = dir.writeFile(std::string("config/") + ownID + "/pbs.json", "{}");
        // The toolkit's cache sits under the app's plain name, not its identifier, so moving the
        // identifier's cache folder alone would leave it behind.
        toolkitCacheFile = dir.writeFile("cache/Glimbrook/qmlcache/Main.qmlc", "c");
        // What the watch agent's shared folder holds once its records are
        // gone: an empty lock file.
        handoffLock =
            dir.writeFile(std::string("data/") + handoffName + "/.drive-apps.json.lock", "");
    }
    void TearDown() override {
        SelfUninstallState::setDefaultsDomainToClear(std::nullopt);
        // The shared pointer must be dropped here, since the actor it points to is a member and
        // goes away with the fixture.
        MainActor::setShared(nullptr);
    }

    // Reads bundle and executable at the moment of the call, so a test that relocates the app
    // reassigns both first. The list of other copies is read later, through the callback.
    LiveSelfUninstallFileMover::Options options(Trash* trash = nullptr) {
        LiveSelfUninstallFileMover::Options o;
        o.bundleURL = bundle;
        o.bundleIdentifier = ownID;
        // The first two roots are parent folders, while the fourth is already the app's own
        // settings folder and the fifth names the file inside it.
        o.roots = SelfUninstallPolicy::DataRoots{
            dir / "data",    dir / "cache", "",         dir / "config/" + ownID,
            "defaults.json", "Glimbrook",   handoffName};
        o.runningExecutable = executable;
        o.otherCopies = [this] { return copies; };
        o.trash = trash;
        return o;
    }
    // Turns a task into a plain return value: a wrapper coroutine stores the result, and the loop
    // pumps the actor until it is there. The short sleep gives work on other threads time to post
    // back.
    template <class T>
    T await(MainTask<T> task) {
        std::optional<T> result;
        // The task and the result go in as parameters, not captures. Parameters live in the
        // coroutine's frame, whereas captures would die with this temporary lambda at the end of
        // the statement. The reference to result stays valid because the loop does not leave
        // before it is set.
        scope.spawn([](MainTask<T> inner, std::optional<T>& out) -> MainTask<void> {
            out = co_await inner;
        }(std::move(task), result));
        while (!result) {
            actor.runUntilIdle();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return *result;
    }
    // With XDG_DATA_HOME pointing at "data", the home Trash is "data/Trash": items go under
    // "files" and their records under "info".
    std::string trashed(const std::string& name) const {
        return dir / ("data/Trash/files/" + name);
    }

    // The declaration order matters. The folder comes first because both environment overrides
    // build their values from it, and the scope comes after the actor so that its tasks are
    // destroyed first.
    TempDir dir;
    ScopedEnv dataHome{"XDG_DATA_HOME", dir / "data"};
    ScopedEnv home{"HOME", dir / "home"};
    ManualMainActor actor;
    TaskScope scope;
    std::string bundle, executable, supportFile, cacheFile, settings, serviceStatus,
        toolkitCacheFile, handoffLock;
    std::vector<std::string> copies;
};

TEST_F(SelfUninstallMoverTest, DataAndBundleGoToTheTrashAndTheSettingsGoAtQuit) {
    LiveSelfUninstallFileMover mover(options());
    EXPECT_EQ(await(mover.appRefusal()), std::nullopt);
    EXPECT_EQ(await(mover.moveData()), SelfUninstallDataMove::moved);
    EXPECT_FALSE(fs::exists(dir / (std::string("data/") + ownID)));
    EXPECT_TRUE(fs::exists(trashed(ownID) + "/cleanup_history.json"));
    EXPECT_FALSE(fs::exists(dir / (std::string("cache/") + ownID)));
    // Everything the app writes goes, each item with its Trash record naming
    // where it was: the data and cache folders, the toolkit's cache, the
    // folder shared with the watch agent, and the settings folder itself (the
    // settings and the file-manager status beside them), so Restore puts
    // each back in its place.
    EXPECT_FALSE(fs::exists(settings));
    EXPECT_FALSE(fs::exists(serviceStatus));
    EXPECT_FALSE(fs::exists(toolkitCacheFile));
    EXPECT_FALSE(fs::exists(dir / (std::string("data/") + handoffName)));
    EXPECT_TRUE(fs::exists(trashed(handoffName) + "/.drive-apps.json.lock"));
    std::set<std::string> origins;
    for (const auto& record : fs::directory_iterator(dir / "data/Trash/info")) {
        std::ifstream in(record.path());
        const std::string text{std::istreambuf_iterator<char>(in), {}};
        const auto at = text.find("Path=");
        ASSERT_NE(at, std::string::npos);
        // "Path=" is five characters long, so the value starts at at + 5 and its length is the
        // distance to the line's end less those five. It is compared undecoded, which works as
        // long as the path has no characters the Trash format escapes.
        origins.insert(text.substr(at + 5, text.find('\n', at) - at - 5));
    }
    EXPECT_EQ(origins,
              (std::set<std::string>{dir / (std::string("data/") + ownID),
                                     dir / (std::string("cache/") + ownID), dir / "cache/Glimbrook",
                                     dir / (std::string("data/") + handoffName),
                                     dir / (std::string("config/") + ownID)}));
    // Five entries for more than five files: each folder moves whole, so settings and file-manager
    // status arrive as one item.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "data/Trash/files"), {}), 5);
    // Moving the settings folder is not the whole job: the domain is also marked, for the clearing
    // at quit.
    EXPECT_EQ(SelfUninstallState::defaultsDomainToClear(), std::optional<std::string>(ownID));

    // The bundle is a call of its own after the data, and gets its own Trash record.
    EXPECT_EQ(await(mover.moveApp()), SelfUninstallAppMove::moved());
    EXPECT_FALSE(fs::exists(bundle));
    EXPECT_TRUE(fs::exists(trashed("Glimbrook.app/Contents/Info.plist")));
    EXPECT_TRUE(fs::exists(dir / "data/Trash/info/Glimbrook.app.trashinfo"));
}

TEST_F(SelfUninstallMoverTest, AFailureMidwayPutsEverythingBack) {
    // The refusal hits the cache folder, one of five items. The checks below do not depend on
    // which items went first: each must be in its old place at the end.
    RefusingTrash trash(Trash::live(), dir / (std::string("cache/") + ownID));
    LiveSelfUninstallFileMover mover(options(&trash));
    EXPECT_EQ(await(mover.moveData()), SelfUninstallDataMove::failed);
    EXPECT_TRUE(fs::exists(supportFile));
    EXPECT_TRUE(fs::exists(cacheFile));
    EXPECT_TRUE(fs::exists(settings));
    EXPECT_TRUE(fs::exists(toolkitCacheFile));
    EXPECT_TRUE(fs::exists(handoffLock));
    // Putting back has to clear both halves of a Trash entry. A record left without its file would
    // be a stale item in the Trash.
    EXPECT_FALSE(fs::exists(trashed(ownID)));
    EXPECT_FALSE(fs::exists(dir / (std::string("data/Trash/info/") + ownID + ".trashinfo")));
    // The mark must not survive a failed move, or an app that stays installed would lose its
    // settings at quit.
    EXPECT_FALSE(SelfUninstallState::clearsDefaultsOnQuit());
}

TEST_F(SelfUninstallMoverTest, AnotherCopyKeepsTheData) {
    // No such bundle is written to disk. Being listed as another copy is enough to keep the data.
    copies = {dir / "Other/Glimbrook.app"};
    LiveSelfUninstallFileMover mover(options());
    EXPECT_EQ(await(mover.moveData()), SelfUninstallDataMove::keptForOtherCopy);
    EXPECT_TRUE(fs::exists(supportFile));
}

TEST_F(SelfUninstallMoverTest, ABundleOnAReadOnlyVolumeIsRefusedBeforeAnyDataMoves) {
    const std::string mountPoint = dir.makeDir("Volumes/Image");
    // Mounting needs privileges that an ordinary test run lacks, so the test is skipped there and
    // does not fail.
    if (::mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=1m") != 0) {
        GTEST_SKIP() << "needs the right to mount a file system";
    }
    // Declared straight after the mount so that it also runs when an ASSERT leaves the test early.
    // As a local it goes before the fixture's temporary folder, and the detach flag lets the
    // unmount succeed even while something still uses the volume.
    struct Unmount {
        std::string path;
        ~Unmount() { ::umount2(path.c_str(), MNT_DETACH); }
    } unmount{mountPoint};
    // The bundle has to be written while the volume is still writable. Only then is it remounted
    // read-only.
    bundle = vorlo::testing::writeAppBundle(dir, "Volumes/Image/Glimbrook.app", ownID);
    executable = dir.writeFile("Volumes/Image/Glimbrook.app/Contents/MacOS/Glimbrook", "app");
    ASSERT_EQ(::mount(nullptr, mountPoint.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);

    auto mover = std::make_shared<LiveSelfUninstallFileMover>(options());
    EXPECT_EQ(await(mover->appRefusal()), Refusal::readOnlyVolume);
    SelfUninstaller model({}, mover);
    scope.spawn(model.load());
    actor.runUntilIdle();
    // Data is asked for as well, so the support file still being there at the end shows that the
    // refusal stopped the run before the data step.
    model.setMovesData(true);
    scope.spawn(model.start());
    actor.runUntilIdle();
    // One run to idle may not be enough, because the work can finish off the actor. The loop pumps
    // until the phase is no longer working.
    while (model.phase().kind == SelfUninstaller::Phase::Kind::working) {
        actor.runUntilIdle();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(model.phase(),
              SelfUninstaller::Phase::couldNotMove(SelfUninstallMoveProblem::readOnlyVolume));
    EXPECT_TRUE(fs::exists(supportFile));
    EXPECT_TRUE(fs::exists(bundle));
}

TEST_F(SelfUninstallMoverTest, ABundleAlreadyInTheTrashCountsAsMoved) {
    // The bundle is renamed into the Trash folder by hand, without a record, and both members
    // follow it so that the running executable is still inside the bundle.
    const std::string inTrash = dir / "data/Trash/files/Glimbrook.app";
    fs::create_directories(dir / "data/Trash/files");
    fs::rename(bundle, inTrash);
    bundle = inTrash;
    executable = inTrash + "/Contents/MacOS/Glimbrook";
    LiveSelfUninstallFileMover mover(options());
    // The answer is a refusal with a reason of its own, not moved(), so a caller has to treat this
    // reason as the app being gone already.
    EXPECT_EQ(await(mover.moveApp()), SelfUninstallAppMove::refused(Refusal::alreadyInTrash));
}

TEST(SelfUninstallPartsTest, TheReminderIsOnOnlyWhilePendingInEveryThoroughRead) {
    ManualMainActor actor;
    MainActor::setShared(&actor);
    TaskScope scope;
    int reads = 0;
    int pendingReads = 0;
    // The probe counts its calls and answers "pending" for the first pendingReads of them. With 4,
    // reads one to four say yes and the fifth says no.
    CleanupReminderPart part({[&] { return ++reads <= pendingReads; }, [] {}});
    auto check = [&](bool thorough, int pending) {
        reads = 0;
        pendingReads = pending;
        std::optional<bool> on;
        scope.spawn([](CleanupReminderPart& p, bool t, std::optional<bool>& out) -> MainTask<void> {
            out = co_await p.isOn(t);
        }(part, thorough, on));
        actor.runUntilIdle();
        // Moves the manual clock on so that the waits between thorough reads pass without real
        // time.
        actor.advance(std::chrono::seconds(1));
        // The number of reads is returned too, because a task that never finished would also read
        // as off.
        return std::pair{on.value_or(false), reads};
    };
    // A quick check settles on a single read, whichever way it answers. A thorough one needs all
    // five to say pending.
    EXPECT_EQ(check(false, 1), (std::pair{true, 1}));
    EXPECT_EQ(check(false, 0), (std::pair{false, 1}));
    EXPECT_EQ(check(true, 5), (std::pair{true, 5}));
    // Listed in the first reads, gone in the fifth: off.
    EXPECT_EQ(check(true, 4), (std::pair{false, 5}));
    MainActor::setShared(nullptr);
}

// Asks the part whether it is on, turns it off, and asks again thoroughly.
std::vector<bool> turnOffAndCheck(FinderServicePart& part) {
    // These tests do without the fixture, so the helper brings its own actor and takes it down
    // again before returning.
    ManualMainActor actor;
    MainActor::setShared(&actor);
    TaskScope scope;
    std::vector<bool> answers;
    scope.spawn([](FinderServicePart& p, std::vector<bool>& out) -> MainTask<void> {
        out.push_back(co_await p.isOn(false));
        co_await p.turnOff();
        out.push_back(co_await p.isOn(true));
    }(part, answers));
    // This one run has to carry the coroutine to its end. If it were still waiting, the list would
    // come back short and the comparison would fail.
    actor.runUntilIdle();
    MainActor::setShared(nullptr);
    return answers;
}

TEST(SelfUninstallPartsTest, TheFileManagerEntriesGoAndTheDesktopEntryGoesToTheTrash) {
    TempDir dir;
    ScopedEnv dataHome{"XDG_DATA_HOME", dir / "data"};
    const std::string entry = dir.writeFile("kio/servicemenus/entry.desktop", "[Desktop Entry]");
    const std::string target = dir.writeFile("kept", "x");
    fs::create_directories(dir / "nemo");
    // The link carries the path of a listed entry but leads to a file of the user's. Neither the
    // link nor its target may be removed.
    fs::create_symlink(target, dir / "nemo/link");
    const std::string desktopEntry =
        dir.writeFile("data/applications/glimbrook.desktop", "[Desktop Entry]\nName=Glimbrook\n");
    FinderServicePart part({{entry, dir / "nemo/link"}, desktopEntry, &Trash::live()});

    // On at first because of the entry and the desktop file. Off afterwards even though the link
    // is still there, so a link does not count as an entry.
    EXPECT_EQ(turnOffAndCheck(part), (std::vector<bool>{true, false}));
    EXPECT_FALSE(fs::exists(entry));
    EXPECT_TRUE(fs::exists(target)) << "a link of an entry's name is not the app's";
    EXPECT_TRUE(fs::exists(dir / "nemo/link"));
    EXPECT_FALSE(fs::exists(desktopEntry));
    EXPECT_TRUE(fs::exists(dir / "data/Trash/files/glimbrook.desktop"));
    EXPECT_TRUE(fs::exists(dir / "data/Trash/info/glimbrook.desktop.trashinfo"));
}

TEST(SelfUninstallPartsTest, TheDesktopEntryAloneKeepsThePartOnUntilItHasGone) {
    TempDir dir;
    ScopedEnv dataHome{"XDG_DATA_HOME", dir / "data"};
    const std::string desktopEntry =
        dir.writeFile("data/applications/glimbrook.desktop", "[Desktop Entry]\n");
    // The Trash refuses it: it stays, and the part still counts as on.
    RefusingTrash refusing(Trash::live(), desktopEntry);
    // The listed script does not exist, which leaves the desktop entry as the only thing that can
    // keep the part on.
    FinderServicePart stubborn({{dir / "nautilus/scripts/none"}, desktopEntry, &refusing});
    EXPECT_EQ(turnOffAndCheck(stubborn), (std::vector<bool>{true, true}));
    EXPECT_TRUE(fs::exists(desktopEntry));

    // A folder of the entry's name is not the app's entry.
    fs::remove(desktopEntry);
    // A folder now stands at the desktop entry's path. The part must read as off from the start,
    // and turning it off must leave the folder alone.
    fs::create_directories(desktopEntry);
    FinderServicePart folder({{}, desktopEntry, &Trash::live()});
    EXPECT_EQ(turnOffAndCheck(folder), (std::vector<bool>{false, false}));
    EXPECT_TRUE(fs::is_directory(desktopEntry));
}

}  // namespace
