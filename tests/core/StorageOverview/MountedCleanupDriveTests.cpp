/*
 * Builds a volumes folder in a temporary directory and checks which drives are offered for
 * cleanup, in what order, and which files on them may be touched. The fixture supplies the mounted
 * list and the values of each volume from memory, while folders, links and files are real, because
 * the code under test looks at the disk as well. A drive read once is then asked about many paths,
 * and again after another folder has taken its place.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "core/StorageOverview/MountedCleanupDrive.hpp"
#include "support/TempDir.hpp"

namespace vorlo::testing {
namespace {

namespace fs = std::filesystem;
using Values = MountedVolumes::ResourceValues;

// A volumes folder with drives in it, and what the system says of each.
class MountedCleanupDriveTest : public ::testing::Test {
  protected:
    // The lambdas read the fixture's members when called, so volumes added later are still seen,
    // but a source must not outlive the fixture. A path with no entry in values answers nullopt,
    // as a volume that cannot be queried.
    MountedCleanupDrive::Source source() {
        MountedCleanupDrive::Source s;
        s.volumesFolder = [this] { return tmp / "Volumes"; };
        s.mountedVolumes = [this] { return listed; };
        s.resourceValues = [this](const std::string& url) -> std::optional<Values> {
            auto found = values.find(url);
            return found == values.end() ? std::nullopt : std::optional(found->second);
        };
        s.capacity = [](const std::string&) {
            return std::optional(VolumeCapacity{64'000'000'000, 24'000'000'000});
        };
        return s;
    }
    // Keeps three things in step: the folder on disk, the mounted list and the values under the
    // same path. Tests that need them to disagree change one of them afterwards.
    std::string volume(const std::string& name, Values value) {
        const std::string url = tmp.makeDir("Volumes/" + name);
        listed.push_back(url);
        values[url] = std::move(value);
        return url;
    }
    // Takes the first drive read, so it fits a fixture with no other volumes in it. Calling it
    // twice would list the same path twice.
    MountedCleanupDrive stick() {
        volume("Stick", {"Stick", true, false});
        return MountedCleanupDrive::read(source()).front();
    }

    TempDir tmp;
    std::vector<std::string> listed;
    std::map<std::string, Values> values;
};

TEST_F(MountedCleanupDriveTest, ListsDrivesInTheVolumesFolderInFinderOrder) {
    volume("Disk 10", {"Disk 10", true, false});
    volume("Share", {std::nullopt, false, false});
    volume("Image", {"Image", true, true});
    volume("Disk 9", {"Disk 9", true, false});
    volume("Unreadable", {"x", true, false});
    // Still mounted and still on disk, but without values, so it is left out.
    values.erase(tmp / "Volumes/Unreadable");
    // A link in the volumes folder, and a volume mounted elsewhere.
    fs::create_directory_symlink(tmp / "Volumes/Disk 9", tmp / "Volumes/Alias");
    listed.push_back(tmp / "Volumes/Alias");
    values[tmp / "Volumes/Alias"] = {"Alias", true, false};
    listed.push_back(tmp.makeDir("mnt/Other"));
    values[tmp / "mnt/Other"] = {"Other", true, false};
    // Listed and with good values, but no such folder was ever made on disk.
    listed.push_back(tmp / "Volumes/Gone");
    values[tmp / "Volumes/Gone"] = {"Gone", true, false};

    // Eight volumes are listed and four come out: the unreadable one, the link, the one outside
    // the folder and the absent one are left out.
    const auto drives = MountedCleanupDrive::read(source());
    std::vector<std::string> names;
    for (const auto& drive : drives) {
        names.push_back(drive.name + (drive.writable ? "" : " (read only)"));
    }
    // A share is listed under its folder's name and cannot be cleaned, as a
    // read-only image cannot.
    EXPECT_EQ(names, (std::vector<std::string>{"Disk 9", "Disk 10", "Image (read only)",
                                               "Share (read only)"}));
    EXPECT_EQ(drives[0].url, tmp / "Volumes/Disk 9");
    // 64 billion bytes in total less 24 billion free leaves 40 billion used.
    EXPECT_EQ(drives[0].capacity->usedBytes(), 40'000'000'000);

    // The folders are still on disk here, so an empty result shows that drives come from the
    // mounted list and not from a scan of the volumes folder.
    EXPECT_TRUE(MountedCleanupDrive::read(
                    MountedCleanupDrive::Source{source().volumesFolder,
                                                [] { return std::vector<std::string>{}; },
                                                source().resourceValues, source().capacity})
                    .empty());
}

TEST_F(MountedCleanupDriveTest, FileRules) {
    const auto drive = stick();
    const std::string root = drive.url;
    tmp.writeFile("Volumes/Stick/Movies/film.mov", "f");
    tmp.writeFile("Volumes/Stick/.hidden", "h");
    tmp.writeFile("Volumes/Stick/.Trashes/x", "x");
    tmp.writeFile("Volumes/Stick/Tool.app/Contents/Info.plist", "p");
    tmp.writeFile("Volumes/Stick/Old.backup/data", "d");
    tmp.writeFile("Volumes/Stick/Notes.APP", "n");
    tmp.writeFile("Volumes/Stick/Notes.app", "n");
    fs::create_symlink(root + "/Movies/film.mov", root + "/film-link.mov");
    fs::create_directory_symlink(root + "/Movies", root + "/MoviesLink");
    tmp.writeFile("outside.txt", "o");

    // Hidden names, .app and .backup rule out a path at any level, not just in its last part.
    // Links are refused both as the file itself and as a folder on the way to it, while a path
    // with .. that leads back into the drive is accepted.
    const std::vector<std::pair<std::string, bool>> cases = {
        {root + "/Movies/film.mov", true},
        {root + "/Movies/../Movies/film.mov", true},
        {root + "/Notes.APP", true},  // the suffix tests are case-sensitive
        {root + "/Notes.app", false},
        {root + "/.hidden", false},
        {root + "/.Trashes/x", false},
        {root + "/Tool.app/Contents/Info.plist", false},
        {root + "/Tool.app", false},
        {root + "/Old.backup/data", false},
        {root + "/film-link.mov", false},
        {root + "/MoviesLink/film.mov", false},
        {root + "/Movies", false},
        {root + "/missing.bin", false},
        {root, false},
        {tmp / "outside.txt", false},
        {tmp / "Volumes/Stick2/x", false},
    };
    for (const auto& [path, eligible] : cases) {
        const auto identity = drive.eligibleFile(path);
        EXPECT_EQ(identity.has_value(), eligible) << path;
        // An eligible file comes back as its identity, which must match the one on disk.
        if (identity) {
            EXPECT_EQ(*identity, *FileIdentity::forPath(path));
        }
    }

    // A read-only drive refuses everything; so does another volume mounted
    // at the same place.
    auto readOnly = drive;
    // Changes a copy, since the original drive is needed again below.
    readOnly.writable = false;
    EXPECT_FALSE(readOnly.eligibleFile(root + "/Movies/film.mov"));
    // The path and the file name are the same as before, but the root is now a different folder.
    // The refusal therefore has to rest on what the drive recorded when it was read, not on its
    // path.
    fs::rename(root, tmp / "Volumes/Ejected");
    tmp.writeFile("Volumes/Stick/Movies/film.mov", "other");
    EXPECT_FALSE(drive.eligibleFile(root + "/Movies/film.mov"));
}

TEST(MountedCleanupDriveNames, FinderOrder) {
    // Runs of digits compare as numbers, so 9 comes before 10 and 007 before 8, and letters
    // compare without regard to case. In a2b and a10a the numbers 2 and 10 decide before the later
    // letters are reached.
    const std::vector<std::pair<std::string, std::string>> ascending = {
        {"Disk 9", "Disk 10"}, {"disk a", "Disk B"}, {"Disk", "Disk 1"},
        {"a2b", "a10a"},       {"x007", "x8"},       {"Backup", "backup 2"},
    };
    for (const auto& [a, b] : ascending) {
        EXPECT_TRUE(MountedCleanupDrive::namesAscending(a, b)) << a << " < " << b;
        // The reverse is checked too, since a comparison that held both ways could not be used for
        // sorting.
        EXPECT_FALSE(MountedCleanupDrive::namesAscending(b, a)) << b << " < " << a;
    }
    // Names that differ only in case are equal: neither comes before the other.
    EXPECT_FALSE(MountedCleanupDrive::namesAscending("Stick", "stick"));
    EXPECT_FALSE(MountedCleanupDrive::namesAscending("stick", "Stick"));
}

}  // namespace
}  // namespace vorlo::testing
