/*
 * Tests the helper's move of files into a user's Trash with real folders, owners and threads. One
 * fixture opens a Trash that belongs to an unprivileged uid and calls the static functions of
 * HelperService directly; the other sends a whole request through a service instance. Some tests
 * run a second thread that exchanges two names while the move is under way, and one uses a
 * callback to place the exchange at a fixed point. Both fixtures skip unless run as root, since
 * the results are judged by which files changed owner and which still belong to root.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "core/Helper/HelperDirectory.hpp"
#include "core/Helper/HelperIdleTracker.hpp"
#include "core/Helper/HelperService.hpp"
#include "core/Helper/VorloHelperProtocol.hpp"
#include "platform/Locations/Locations.hpp"
#include "support/TempDir.hpp"

namespace fs = std::filesystem;
using vorlo::HelperService;
using vorlo::HelperTrash;
using vorlo::testing::TempDir;

namespace {

// Differs from root's 0, so a file that was handed over can be told from one that was not.
constexpr uid_t user = 65534;
constexpr gid_t group = 65534;

// Uses lstat, so for a symbolic link this is the owner of the link itself and not of its target.
// If the call fails, the zeroed struct gives 0, the same value as for root.
uid_t ownerOf(const std::string& path) {
    struct stat st {};
    ::lstat(path.c_str(), &st);
    return st.st_uid;
}

// A Trash under a fixture home, owned by the fixture user.
class HelperSecureMove : public ::testing::Test {
  protected:
    // GoogleTest does not run the test body after a skip or a fatal failure here, which is why the
    // tests may dereference `trash` without checking it.
    void SetUp() override {
        if (::geteuid() != 0) {
            std::printf("skipped: owners can only be changed by root\n");
            GTEST_SKIP() << "owners can only be changed by root";
        }
        for (const char* folder :
             {"home/.local/share/Trash/files", "home/.local/share/Trash/info"}) {
            dir.makeDir(folder);
        }
        // Root has just created these folders, and openTrash refuses a Trash that belongs to
        // someone other than the given user.
        for (const char* folder : {"home/.local/share/Trash", "home/.local/share/Trash/files",
                                   "home/.local/share/Trash/info"}) {
            ::chown((dir / folder).c_str(), user, group);
        }
        auto opened = HelperService::openTrash(dir / "home", user);
        ASSERT_TRUE(opened);
        trash.emplace(std::move(*opened));
    }

    std::string files() const { return dir / "home/.local/share/Trash/files"; }
    std::string info() const { return dir / "home/.local/share/Trash/info"; }

    TempDir dir;
    // Filled at the end of SetUp, because a HelperTrash comes from a successful openTrash.
    // Declared after `dir`, so it is destroyed before it.
    std::optional<HelperTrash> trash;
};

TEST_F(HelperSecureMove, TakesTheFirstFreeNameWithItsRecordAndNeverReplaces) {
    fs::create_directories(files() + "/Example.app");
    // Here the record exists without an item of that name. That alone must make "Example 1.app"
    // count as taken, so with "Example.app" present in files the first free name is "Example
    // 2.app".
    std::ofstream(info() + "/Example 1.app.trashinfo") << "taken";
    std::ofstream(files() + "/notes") << "old";
    const std::string app = dir.makeDir("Applications/Example.app");
    const std::string notes = dir.writeFile("Library/notes", "new");

    auto moved = HelperService::secureMoveToTrash(app, *trash, user, group);
    EXPECT_TRUE(moved.moved);
    EXPECT_TRUE(fs::is_directory(files() + "/Example 2.app"));
    EXPECT_TRUE(fs::exists(info() + "/Example 2.app.trashinfo"));
    // The name was free in the files folder, so this catches a search that looks there and ignores
    // the records.
    EXPECT_FALSE(fs::exists(files() + "/Example 1.app"));

    moved = HelperService::secureMoveToTrash(notes, *trash, user, group);
    EXPECT_TRUE(moved.moved);
    std::ifstream old(files() + "/notes");
    // The old content shows that the existing file was not overwritten by the new one. A name
    // without an extension gets its number at the end, as in "notes 1".
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(old), {}), "old");
    EXPECT_TRUE(fs::exists(files() + "/notes 1"));
}

TEST_F(HelperSecureMove, AFailedRenameTakesItsRecordBack) {
    // Another volume than the Trash: the rename fails and nothing stays behind.
    TempDir shm;
    // `a` is the device of an ordinary temporary folder, taken as the device of the Trash, which
    // lies in another TempDir. `b` is the device of /dev/shm.
    struct stat a {
    }, b{};
    ::stat(shm.path().c_str(), &a);
    ::stat("/dev/shm", &b);
    // With equal device numbers the rename would succeed and there would be no EXDEV to observe.
    if (::access("/dev/shm", W_OK) != 0 || a.st_dev == b.st_dev) {
        GTEST_SKIP() << "no second volume at /dev/shm";
    }
    // Lies outside the fixture folder, so the test removes it itself. The process id keeps runs at
    // the same time from sharing the name.
    const std::string item = "/dev/shm/glimbrook-helper-test-" + std::to_string(::getpid());
    fs::create_directories(item);
    const auto result = HelperService::secureMoveToTrash(item, *trash, user, group);
    fs::remove_all(item);
    EXPECT_FALSE(result.moved);
    EXPECT_EQ(result.failureErrno, EXDEV);
    EXPECT_TRUE(fs::is_empty(info()));
}

TEST_F(HelperSecureMove, HandsOverATreeButNotHardLinkedFilesOrLinkTargets) {
    const std::string folder = dir.makeDir("Library/Example");
    dir.writeFile("Library/Example/plain", "x");
    const std::string target = dir.writeFile("outside/target", "x");
    fs::create_symlink(target, folder + "/link");
    const std::string linked = dir.writeFile("Library/Example/linked", "x");
    // Gives the file a second name outside the moved tree. Both names share one inode, so a change
    // of owner through either would show at the other.
    fs::create_hard_link(linked, dir / "elsewhere-name");

    const auto result = HelperService::secureMoveToTrash(folder, *trash, user, group);
    EXPECT_TRUE(result.moved);
    // A file left with its old owner does not undo the move; it is reported through this flag
    // alone, while `moved` stays true.
    EXPECT_FALSE(result.ownershipComplete);
    const std::string moved = files() + "/Example";
    EXPECT_EQ(ownerOf(moved), user);
    EXPECT_EQ(ownerOf(moved + "/plain"), user);
    EXPECT_EQ(ownerOf(moved + "/link"), user);
    // The link itself changed owner, as checked above, but the change must not pass through it to
    // the file it points at.
    EXPECT_EQ(ownerOf(target), 0u);
    EXPECT_EQ(ownerOf(moved + "/linked"), 0u);
}

TEST_F(HelperSecureMove, ADeepTreeNeitherExhaustsDescriptorsNorTheStack) {
    // Ten thousand nested folders (on a memory volume when there is one, where
    // they come and go quickly), with fewer descriptors allowed than levels.
    std::string base = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : dir.path();
    // mkdtemp writes the final name over the X's in place, so `base` holds the real path
    // afterwards.
    base += "/glimbrook-deep-XXXXXX";
    ASSERT_NE(::mkdtemp(base.data()), nullptr);
    const int top = ::open(base.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    // The loop closes `current` at each level, so it works on a duplicate and `top` stays open for
    // chownRecursively.
    int current = ::dup(top);
    // Each level is made relative to the one above. As one path, ten thousand times "/d" would be
    // 20000 bytes, far over Linux's PATH_MAX of 4096.
    for (int i = 0; i < 10000; ++i) {
        ASSERT_EQ(::mkdirat(current, "d", 0755), 0);
        const int next = ::openat(current, "d", O_PATH | O_DIRECTORY | O_CLOEXEC);
        ::close(current);
        current = next;
    }
    rlimit limit{};
    ::getrlimit(RLIMIT_NOFILE, &limit);
    // Lowers the soft limit and keeps the hard one, so the old value can be restored below. A walk
    // that held one descriptor per level would run out long before level 10000.
    const rlimit low{512, limit.rlim_max};
    ::setrlimit(RLIMIT_NOFILE, &low);
    const bool complete = HelperService::chownRecursively(top, user, group);
    ::setrlimit(RLIMIT_NOFILE, &limit);
    // A tree this deep is expected to be reported as incomplete. The two owner checks below show
    // that the upper levels were handed over all the same.
    EXPECT_FALSE(complete);
    EXPECT_EQ(ownerOf(base), user);
    EXPECT_EQ(ownerOf(base + "/d/d"), user);
    // Removed from the bottom up, one level at a time.
    for (;;) {
        // `current` starts at the deepest folder, so each turn steps to its parent and removes the
        // now empty "d" below. After 10000 turns it stands at `base`; the next step goes above it,
        // where removing "d" fails and ends the loop.
        const int parent = ::openat(current, "..", O_PATH | O_DIRECTORY | O_CLOEXEC);
        ::close(current);
        current = parent;
        if (::unlinkat(current, "d", AT_REMOVEDIR) != 0) {
            break;
        }
    }
    ::close(current);
    ::close(top);
    ::rmdir(base.c_str());
}

TEST_F(HelperSecureMove, AParentSwappedForALinkAgainAndAgainNeverLetsTheTargetMove) {
    const std::string target = dir.makeDir("Secret");
    dir.writeFile("Secret/Example.app/Contents/Info.plist", "x");
    // "Flip" swaps atomically, again and again, between an empty folder and a
    // link to the folder that holds the target.
    const std::string parent = dir.makeDir("Library/Flip");
    // RENAME_EXCHANGE needs both names to exist, so the link is in place before the thread starts.
    fs::create_directory_symlink(target, dir / "Library/Other");
    std::atomic<bool> stop{false};
    std::thread flipper([&] {
        const std::string other = dir / "Library/Other";
        while (!stop) {
            ::renameat2(AT_FDCWD, parent.c_str(), AT_FDCWD, other.c_str(), RENAME_EXCHANGE);
        }
    });
    for (int i = 0; i < 300; ++i) {
        const auto result =
            HelperService::secureMoveToTrash(parent + "/Example.app", *trash, user, group);
        // Must hold in either state: the empty folder has no Example.app, and the link must not be
        // followed. An ASSERT would return from the test with the thread still joinable, and its
        // destructor would then end the process.
        EXPECT_FALSE(result.moved);
    }
    stop = true;
    flipper.join();
    // Looked up through the real folder and after the join, so the swapped names have no influence
    // on the result.
    EXPECT_TRUE(fs::exists(target + "/Example.app/Contents/Info.plist"));
    EXPECT_TRUE(fs::is_empty(files()));
    EXPECT_TRUE(fs::is_empty(info()));
}

// Swaps two names of a folder atomically, again and again, until stopped.
class NameSwapper {
  public:
    // `next` gives the pair of names to swap on each turn.
    NameSwapper(const std::string& folder,
                std::function<std::pair<std::string, std::string>()> next)
        : folderFD_(::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC)),
          thread_([this, next = std::move(next)] {
              while (!stop_) {
                  // Called on the swapping thread, so state that `next` captures needs no lock as
                  // long as no one else touches it. A failed exchange is ignored and the next turn
                  // asks for a new pair.
                  const auto [a, b] = next();
                  ::renameat2(folderFD_, a.c_str(), folderFD_, b.c_str(), RENAME_EXCHANGE);
              }
          }) {}
    // The order matters: the thread is told to stop and joined before the descriptor is closed, or
    // it could go on swapping with a closed or reused number. Once the destructor returns, the
    // names stand still.
    ~NameSwapper() {
        stop_ = true;
        thread_.join();
        ::close(folderFD_);
    }
    // The thread holds a pointer to this object, so it must not be copied.
    NameSwapper(const NameSwapper&) = delete;
    NameSwapper& operator=(const NameSwapper&) = delete;

  private:
    // Names are resolved from this descriptor and not from a path, so the swaps go on inside the
    // folder after it was renamed into the Trash.
    int folderFD_;
    std::atomic<bool> stop_{false};
    // Declared last because members are initialized in this order: the thread starts at once and
    // reads the two members above.
    std::thread thread_;
};

TEST_F(HelperSecureMove, AHardLinkSwappedThroughTheLinksOfAMovedFolderKeepsItsOwner) {
    // A root-owned file anyone may write: a hard link to it may be made by
    // anyone, even under protected hard links.
    const std::string outside = dir.writeFile("outside/root-file", "x");
    ::chmod(outside.c_str(), 0666);
    constexpr int links = 400;
    const auto linkName = [](int i) { return "l" + std::to_string(i); };
    for (int round = 0; round < 50; ++round) {
        SCOPED_TRACE(round);
        const std::string folder = dir.makeDir("Library/Race " + std::to_string(round));
        // Each round adds one more name for the same file, so its link count is 2 in the first
        // round and 51 in the last, provided the earlier folders remain in the Trash.
        ASSERT_EQ(::link(outside.c_str(), (folder + "/" + linkName(0)).c_str()), 0);
        for (int i = 1; i < links; ++i) {
            ::symlink("target", (folder + "/" + linkName(i)).c_str());
        }
        {
            // The hard link bubbles up and down through the links' names.
            int at = 0;
            // Follows the hard link as long as the exchanges succeed: the pairs run l0 and l1, l1
            // and l2, up to l398 and l399. At 399 the next step would reach 400, so the direction
            // turns and the next pair is l399 and l398.
            int step = 1;
            const NameSwapper swapper(folder, [&] {
                if (at + step < 0 || at + step >= links) {
                    step = -step;
                }
                const int from = at;
                at += step;
                return std::pair{linkName(from), linkName(at)};
            });
            const auto result = HelperService::secureMoveToTrash(folder, *trash, user, group);
            // ownershipComplete is not checked, as it may depend on what the walk meets under each
            // name at that moment.
            EXPECT_TRUE(result.moved);
        }
        ASSERT_EQ(ownerOf(outside), 0u);
    }
}

TEST_F(HelperSecureMove, ALeafSwappedForALinkBeforeTheRenameGoesBackAndIsNotReportedMoved) {
    const std::string secret = dir.makeDir("Secret/Kept");
    const std::string parent = dir.makeDir("Library/Swap");
    const std::string item = parent + "/Item";
    const std::string other = parent + "/Other";
    // Counted for the printed line at the end and not asserted, because how often the swap hits
    // the gap before the rename differs from run to run.
    int swappedBack = 0;
    constexpr int rounds = 500;
    for (int round = 0; round < rounds; ++round) {
        fs::create_directory(item);
        fs::create_directory_symlink(secret, other);
        HelperService::SecureMoveResult result;
        {
            // The inner scope ends the swapping before the checks below, which need names that no
            // longer change.
            const NameSwapper swapper(parent, [] { return std::pair{"Item", "Other"}; });
            result = HelperService::secureMoveToTrash(item, *trash, user, group);
        }
        // Whatever was moved is the folder that was checked; the link and,
        // when not moved, the folder stay behind untouched.
        int foldersLeft = 0;
        // The folder may have ended up under either name, so both are looked at, and a name that
        // is gone is skipped.
        for (const std::string& name : {item, other}) {
            struct stat st {};
            if (::lstat(name.c_str(), &st) == 0) {
                foldersLeft += S_ISDIR(st.st_mode) ? 1 : 0;
                ASSERT_EQ(st.st_uid, 0u) << name;
            }
        }
        // If the folder was moved, just the link may remain; if not, the folder must still be
        // there under one of the names. A link moved in its place and reported as success would
        // leave one folder and fail here.
        ASSERT_EQ(foldersLeft, result.moved ? 0 : 1) << round;
        swappedBack += result.failureErrno == EAGAIN ? 1 : 0;
        fs::remove_all(item);
        fs::remove_all(other);
    }
    for (const auto& entry : fs::directory_iterator(files())) {
        EXPECT_FALSE(entry.is_symlink()) << entry.path();
    }
    EXPECT_EQ(ownerOf(secret), 0u);
    std::printf("swapped back in %d of %d rounds\n", swappedBack, rounds);
}

// One connection's service in this process, for the user "nobody", whose home
// and Trash lie under a fixture system root, with an approval that says yes.
class HelperServiceRace : public ::testing::Test {
  protected:
    void SetUp() override {
        // Gives null when the system has no account for this uid; the home folder below could not
        // be derived then.
        const passwd* entry = ::getpwuid(user);
        if (::geteuid() != 0 || entry == nullptr) {
            std::printf("skipped: the move changes owners, which only root may do\n");
            GTEST_SKIP() << "the move changes owners, which only root may do";
        }
        vorlo::Locations::setSystemRoot(dir.path());
        // `pw_dir` is an absolute path, so appending it places the home inside the fixture:
        // "/home/x" becomes the fixture folder followed by "/home/x".
        home = dir.path() + entry->pw_dir;
        for (const char* folder : {"", "/files", "/info"}) {
            const std::string path = home + "/.local/share/Trash" + folder;
            fs::create_directories(path);
            ::chown(path.c_str(), user, group);
        }
        // Stands in for the system's authorization check under the fixture root; exit status 0
        // means approved.
        dir.writeScript("usr/bin/pkcheck", "#!/bin/sh\nexit 0\n");
        item = dir / "Library/Application Support/Item";
    }
    // The system root is shared by the whole process and would otherwise still point at this
    // fixture in later tests.
    void TearDown() override { vorlo::Locations::resetForTesting(); }

    // Sends one request for `item` through a new tracker and service, so neither carries state
    // from one call to the next.
    vorlo::VorloHelperProtocol::Reply move() {
        vorlo::HelperIdleTracker tracker(
            30, [] {}, [](double, std::function<void()>) {});
        vorlo::HelperPeer peer;
        peer.uid = user;
        peer.gid = group;
        peer.pid = ::getpid();
        vorlo::HelperService service(tracker, peer);
        vorlo::VorloHelperProtocol::Request request;
        request.operation = vorlo::VorloHelperProtocol::Operation::moveToTrashWithAuthorization;
        request.paths = {item};
        request.authorization = std::string(32, 'a');
        auto reply = service.handle(request);
        EXPECT_TRUE(reply) << "a request on a live daemon is answered";
        // The check above does not stop on failure, so an empty reply is replaced by a default one
        // and not dereferenced.
        return reply.value_or(vorlo::VorloHelperProtocol::Reply{});
    }
    std::string files() const { return home + "/.local/share/Trash/files"; }
    std::string info() const { return home + "/.local/share/Trash/info"; }

    TempDir dir;
    std::string home;
    std::string item;
};

// Just before the rename, the checked folder is put aside and another one
// takes its name; when it cannot go back, its name was taken again.
TEST_F(HelperServiceRace, WhatAStrayMoveTookGoesBackOrTheReplyNamesItsTrashEntry) {
    for (const bool nameRetaken : {false, true}) {
        SCOPED_TRACE(nameRetaken ? "the name taken again" : "the name free");
        const std::string aside = item + " aside";
        // Both turns use the same names. An "Item" left in the Trash by an earlier turn would give
        // the next one a numbered name and break the paths expected below.
        for (const std::string& path :
             {item, aside, files() + "/Item", info() + "/Item.trashinfo"}) {
            fs::remove_all(path);
        }
        fs::create_directories(item + "/vetted");
        HelperService::setRaceStepForTesting([&](HelperService::MoveRacePoint point) {
            // Replaces the folder after it was checked, so the rename picks up the one with
            // "swapped in". At the other point, "taken again" occupies the original name and
            // blocks the way back.
            if (point == HelperService::MoveRacePoint::beforeRename) {
                fs::rename(item, aside);
                fs::create_directories(item + "/swapped in");
            } else if (nameRetaken) {
                fs::create_directories(item + "/taken again");
            }
        });
        const auto reply = move();
        // The callback is static state and captures locals by reference, so it must be removed
        // before they go out of scope.
        HelperService::setRaceStepForTesting(nullptr);

        EXPECT_TRUE(reply.moved.empty());
        // The error is the same in both turns; whether the stray folder could go back shows in
        // `leftInTrash`.
        EXPECT_EQ(reply.failures, (std::map<std::string, std::int64_t>{{item, EAGAIN}}));
        EXPECT_TRUE(fs::exists(aside + "/vetted"));
        EXPECT_EQ(ownerOf(aside), 0u);
        if (!nameRetaken) {
            EXPECT_TRUE(reply.leftInTrash.empty());
            EXPECT_TRUE(fs::exists(item + "/swapped in"));
            EXPECT_TRUE(fs::is_empty(files()));
            EXPECT_TRUE(fs::is_empty(info()));
            continue;
        }
        const std::string entry = files() + "/Item";
        // Maps the requested path to where the stray folder now lies, so that the user can be told
        // where to find it.
        EXPECT_EQ(reply.leftInTrash, (std::map<std::string, std::string>{{item, entry}}));
        EXPECT_TRUE(fs::exists(item + "/taken again"));
        EXPECT_TRUE(fs::exists(entry + "/swapped in"));
        // Restorable from the Trash, and not handed over.
        EXPECT_TRUE(fs::exists(info() + "/Item.trashinfo"));
        EXPECT_EQ(ownerOf(entry), 0u);
    }
}

TEST_F(HelperSecureMove, TrashChecksRefuseLinksForeignOwnersAndFiles) {
    EXPECT_FALSE(HelperService::openTrash(dir / "nowhere", user));
    EXPECT_FALSE(HelperService::openTrash(dir / "home", user + 1));
    dir.makeDir("other/.local/share");
    fs::create_directory_symlink(dir / "home/.local/share/Trash", dir / "other/.local/share/Trash");
    // The link leads to the Trash that SetUp opened for this same user, so the folder behind it is
    // not the reason for the refusal.
    EXPECT_FALSE(HelperService::openTrash(dir / "other", user));
    dir.writeFile("third/.local/share/Trash", "a file");
    // Asks for uid 0, which owns the file just written by root, so the refusal comes from the type
    // and not from the owner.
    EXPECT_FALSE(HelperService::openTrash(dir / "third", 0));
    // Names an existing folder; it is the ".." in the path that is refused.
    EXPECT_FALSE(vorlo::HelperDirectory::openWithoutFollowingSymlinks(dir / "home/../home"));
    EXPECT_FALSE(vorlo::HelperDirectory::openWithoutFollowingSymlinks("relative/path"));
}

}  // namespace
