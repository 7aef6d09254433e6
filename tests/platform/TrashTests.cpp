/*
 * Moves real files and folders through the live Trash and checks both halves of each result: the
 * item under "files" and its record under "info". The home trash is redirected into a temporary
 * folder by an environment variable, so every test starts with an empty one. A second fixture
 * mounts a small tmpfs inside that folder to act as another volume, where the trash has to be
 * found or made on the volume itself. Failure cases check the kind of error, that the item stayed
 * where it was, and that nothing was left behind.
 */
#include "platform/Trash/Trash.hpp"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "platform/FileSystem/FileExistence.hpp"
#include "support/TempDir.hpp"

namespace fs = std::filesystem;

namespace vorlo {
namespace {

using vorlo::testing::readText;

// Counts direct entries only. A folder that can't be opened, or doesn't exist, counts as 0,
// because the error code ends the loop before its first step.
std::size_t entries(const std::string& folder) {
    std::error_code ec;
    std::size_t count = 0;
    for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator();
         it.increment(ec)) {
        ++count;
    }
    return count;
}

// A private home trash for each test.
class TrashTest : public ::testing::Test {
  protected:
    testing::TempDir dir;
    // Keeps the live Trash out of the user's own trash folder. It has to come after dir, from
    // which its value is built, and before any move.
    testing::ScopedEnv data{"XDG_DATA_HOME", dir / "data"};
    std::string homeTrash = dir / "data/Trash";
    Trash& trash = Trash::live();
};

TEST_F(TrashTest, MovesItemsToTheHomeTrashWithARecordOfWhereTheyWere) {
    const std::string file = dir.writeFile("home/Library/Caches/app/data.bin", 100);
    const std::string folder = dir.makeDir("home/Library/Caches/com.example.app");
    dir.writeFile("home/Library/Caches/com.example.app/inner/x", 5);

    TrashOutcome movedFile = trash.moveToTrash(file);
    // The trailing slash must not become part of the name or the record: the Path line checked
    // below ends without it.
    TrashOutcome movedFolder = trash.moveToTrash(folder + "/");
    ASSERT_TRUE(movedFile) << movedFile.error().error.localizedDescription;
    ASSERT_TRUE(movedFolder);

    EXPECT_FALSE(itemExists(file));
    EXPECT_FALSE(itemExists(folder));
    EXPECT_EQ(movedFile->trashedPath, homeTrash + "/files/data.bin");
    EXPECT_EQ(movedFile->infoPath, homeTrash + "/info/data.bin.trashinfo");
    EXPECT_EQ(movedFile->originalPath, file);
    EXPECT_EQ(fs::file_size(movedFile->trashedPath), 100u);
    EXPECT_TRUE(itemExists(movedFolder->trashedPath + "/inner/x"));

    const std::string info = readText(movedFile->infoPath);
    // regex_match needs the whole text to fit, so an extra line, another order of keys or a
    // missing final newline fails the test.
    EXPECT_TRUE(std::regex_match(
        info, std::regex("\\[Trash Info\\]\nPath=" + file +
                         "\nDeletionDate=\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}\n")))
        << info;
    EXPECT_NE(readText(movedFolder->infoPath).find("Path=" + folder + "\n"), std::string::npos);

    struct stat files {};
    ASSERT_EQ(::stat((homeTrash + "/files").c_str(), &files), 0);
    // The mask drops the file type bits. What remains must be access for the owner alone.
    EXPECT_EQ(files.st_mode & 0777, 0700u);
    EXPECT_EQ(trash.trashFolders().front(), homeTrash);
}

TEST_F(TrashTest, ASecondItemOfTheSameNameKeepsBoth) {
    const std::string first = dir.writeFile("a/report.pdf", "first");
    const std::string second = dir.writeFile("b/report.pdf", "second");
    const std::string third = dir.writeFile("c/report.pdf", "third");
    const std::string folder = dir.makeDir("d/Caches");
    const std::string folder2 = dir.makeDir("e/Caches");

    TrashOutcome one = trash.moveToTrash(first);
    TrashOutcome two = trash.moveToTrash(second);
    TrashOutcome three = trash.moveToTrash(third);
    ASSERT_TRUE(one && two && three);
    // The number goes before the extension and starts at 2, so the type of the file stays
    // recognisable.
    EXPECT_EQ(fs::path(two->trashedPath).filename(), "report.2.pdf");
    EXPECT_EQ(fs::path(three->trashedPath).filename(), "report.3.pdf");
    EXPECT_EQ(readText(one->trashedPath), "first");
    EXPECT_EQ(readText(two->trashedPath), "second");
    EXPECT_NE(readText(two->infoPath).find("Path=" + second + "\n"), std::string::npos);
    EXPECT_NE(readText(one->infoPath).find("Path=" + first + "\n"), std::string::npos);

    TrashOutcome f1 = trash.moveToTrash(folder);
    TrashOutcome f2 = trash.moveToTrash(folder2);
    ASSERT_TRUE(f1 && f2);
    // A name without an extension gets the number at its end.
    EXPECT_EQ(fs::path(f2->trashedPath).filename(), "Caches.2");

    // An entry in "files" without a record (left by another tool) is never
    // overwritten either.
    dir.writeFile("data/Trash/files/orphan.txt", "keep me");
    TrashOutcome orphan = trash.moveToTrash(dir.writeFile("f/orphan.txt", "new"));
    ASSERT_TRUE(orphan);
    EXPECT_EQ(readText(homeTrash + "/files/orphan.txt"), "keep me");
    // A name is taken as soon as "files" holds it, even if "info" has no record for it, so the new
    // item moves on to number 2.
    EXPECT_EQ(fs::path(orphan->trashedPath).filename(), "orphan.2.txt");
}

TEST_F(TrashTest, PercentEncodesThePathAndShortensLongNames) {
    const std::string odd = dir.writeFile("x/my file é%#.txt", "z");
    TrashOutcome moved = trash.moveToTrash(odd);
    ASSERT_TRUE(moved);
    // The space becomes %20, é becomes its two UTF-8 bytes %C3%A9, the percent sign %25 and the
    // hash %23. The slashes stay as they are.
    EXPECT_NE(
        readText(moved->infoPath).find("Path=" + dir.path() + "/x/my%20file%20%C3%A9%25%23.txt\n"),
        std::string::npos);

    // 250 characters make a legal file name, but with the 10 of ".trashinfo" the record's name
    // would have 260, over the usual limit of 255. The second item also has to differ from the
    // first within that limit.
    const std::string longName(250, 'n');
    const std::string first = dir.writeFile("y/" + longName, "1");
    const std::string second = dir.writeFile("z/" + longName, "2");
    TrashOutcome a = trash.moveToTrash(first);
    TrashOutcome b = trash.moveToTrash(second);
    // The message is built only when the check fails, and the choice picks the outcome that holds
    // an error: b if a succeeded, otherwise a.
    ASSERT_TRUE(a && b) << (a ? b : a).error().error.localizedDescription;
    EXPECT_LE(fs::path(b->infoPath).filename().string().size(), 255u);
    EXPECT_NE(a->trashedPath, b->trashedPath);
}

TEST_F(TrashTest, FailuresKeepTheirClassAndLeaveNoRecord) {
    TrashOutcome gone = trash.moveToTrash(dir / "no/such/item");
    ASSERT_FALSE(gone);
    EXPECT_EQ(gone.error().kind, TrashError::Kind::alreadyGone);
    EXPECT_EQ(gone.error().error.code, ENOENT);

    // A move that fails after the record was written: the item holds the
    // Trash itself, so it cannot move into it. The record is removed again.
    const std::string holder = dir.makeDir("holder");
    // Overrides the fixture's value until the test ends. The trash folder now lies inside the very
    // item that is to be moved.
    testing::ScopedEnv inside("XDG_DATA_HOME", holder + "/data");
    TrashOutcome failed = trash.moveToTrash(holder);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().kind, TrashError::Kind::other);
    // The system's own error is passed on, although its kind is only "other".
    EXPECT_EQ(failed.error().error.domain, PlatformError::posixDomain);
    EXPECT_TRUE(itemExists(holder));
    EXPECT_EQ(entries(holder + "/data/Trash/info"), 0u);
}

TEST_F(TrashTest, MovesASymbolicLinkNotItsTarget) {
    const std::string target = dir.writeFile("target.txt", "t");
    const std::string link = dir / "link";
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    TrashOutcome moved = trash.moveToTrash(link);
    ASSERT_TRUE(moved);
    // is_symlink looks at the entry itself and doesn't follow it, so a copy of the target's
    // contents would fail here.
    EXPECT_TRUE(fs::is_symlink(moved->trashedPath));
    EXPECT_TRUE(itemExists(target));
}

// Items on another volume: a tmpfs mounted in a private mount namespace. Needs
// the right to create mount namespaces; skipped where that is refused.
class OtherVolumeTrashTest : public TrashTest {
  protected:
    // Made while the fixture is constructed, so the mount point exists by the time SetUp mounts on
    // it.
    std::string volume = dir.makeDir("volume");
    bool mounted = false;

    void SetUp() override {
        // The order matters: first a mount namespace of its own, then private propagation for
        // every mount in it, and only then the tmpfs. Without the second step the new mount could
        // spread back to the namespace it came from. The chain stops at the first failure, so
        // errno belongs to the call that failed. TearDown removes the mount but doesn't return to
        // the old namespace.
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", volume.c_str(), "tmpfs", 0, "size=8m,mode=0777") != 0) {
            GTEST_SKIP() << "no private mount namespace here: " << std::strerror(errno);
        }
        mounted = true;
    }
    // Runs before the members are destroyed, so the volume is gone from the tree when the
    // temporary folder is cleaned up. MNT_DETACH takes it out at once, even if something still has
    // a file open on it.
    void TearDown() override {
        if (mounted) {
            ::umount2(volume.c_str(), MNT_DETACH);
        }
    }
    // The effective id, since that is the user whose trash folder is used on the volume.
    std::string uid() const { return std::to_string(::geteuid()); }
};

TEST_F(OtherVolumeTrashTest, UsesTheVolumesOwnTrashWithARelativePath) {
    const std::string item = dir.writeFile("volume/projects/build.log", "log");
    TrashOutcome moved = trash.moveToTrash(item);
    ASSERT_TRUE(moved) << moved.error().error.localizedDescription;
    EXPECT_EQ(moved->trashedPath, volume + "/.Trash-" + uid() + "/files/build.log");
    // The path is relative to the top of the volume: the item at volume/projects/build.log is
    // recorded as projects/build.log.
    EXPECT_NE(readText(moved->infoPath).find("Path=projects/build.log\n"), std::string::npos);
    EXPECT_EQ(entries(homeTrash + "/files"), 0u);

    std::vector<std::string> folders = trash.trashFolders();
    EXPECT_EQ(folders.front(), homeTrash);
    // The volume's trash is only required to be somewhere in the list; the home trash has to come
    // first.
    EXPECT_NE(std::find(folders.begin(), folders.end(), volume + "/.Trash-" + uid()),
              folders.end());
}

TEST_F(OtherVolumeTrashTest, PrefersTheAdministratorsStickyTrashAndIgnoresALink) {
    const std::string admin = dir.makeDir("volume/.Trash");
    // The leading 1 is the sticky bit: everyone may add entries, but users can't remove those of
    // others. Setting the mode by chmod keeps the umask from cutting it down.
    ASSERT_EQ(::chmod(admin.c_str(), 01777), 0);
    TrashOutcome moved = trash.moveToTrash(dir.writeFile("volume/a.txt", "a"));
    ASSERT_TRUE(moved);
    // Inside the shared folder each user has a subfolder named by the bare id, unlike the
    // .Trash-id folder at the top of the volume.
    EXPECT_EQ(moved->trashedPath, admin + "/" + uid() + "/files/a.txt");

    // A .Trash that is a link (even to a sticky folder) is not trusted.
    ASSERT_EQ(::rename(admin.c_str(), (volume + "/real").c_str()), 0);
    // The link takes the folder's old name and leads to the same sticky folder, so being a link is
    // the only difference. The move then falls back to the user's own folder.
    ASSERT_EQ(::symlink((volume + "/real").c_str(), admin.c_str()), 0);
    TrashOutcome other = trash.moveToTrash(dir.writeFile("volume/b.txt", "b"));
    ASSERT_TRUE(other);
    EXPECT_EQ(other->trashedPath, volume + "/.Trash-" + uid() + "/files/b.txt");
}

TEST_F(OtherVolumeTrashTest, AReadOnlyVolumeFailsAndTheItemStays) {
    const std::string item = dir.writeFile("volume/keep.txt", "k");
    // The item has to be written before this, since the remount refuses every later write to the
    // volume, including the making of a trash folder.
    ASSERT_EQ(::mount(nullptr, volume.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
    TrashOutcome failed = trash.moveToTrash(item);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().kind, TrashError::Kind::readOnly);
    EXPECT_EQ(failed.error().error.code, EROFS);
    EXPECT_EQ(readText(item), "k");
    EXPECT_EQ(entries(homeTrash + "/files"), 0u);
}

TEST_F(OtherVolumeTrashTest, AVolumeWithoutAUsableTrashFailsAsCrossDevice) {
    // Another user's .Trash-$uid folder is not used, and nothing is copied to
    // the home trash instead.
    const std::string planted = dir.makeDir("volume/.Trash-" + uid());
    // The folder has the name meant for this user but belongs to someone else. There is no shared
    // .Trash either, so the volume offers no place to move to.
    ASSERT_EQ(::chown(planted.c_str(), 12345, 12345), 0);
    const std::string item = dir.writeFile("volume/stay.txt", "s");
    TrashOutcome failed = trash.moveToTrash(item);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().kind, TrashError::Kind::crossDevice);
    EXPECT_EQ(failed.error().error.code, EXDEV);
    EXPECT_TRUE(itemExists(item));
    // A copy into the home trash would show up here, even if the original had stayed.
    EXPECT_EQ(entries(homeTrash + "/files"), 0u);
}

}  // namespace
}  // namespace vorlo
