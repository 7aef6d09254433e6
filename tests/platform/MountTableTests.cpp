/*
 * Parses a fixed table in the kernel's mountinfo format, then asks the running system's own table.
 */
#include <gtest/gtest.h>

#include "platform/Volumes/MountTable.hpp"

using vorlo::MountTable::Mount;

TEST(MountTable, ParsesMountPointsTypesAndReadOnlyFlags) {
    const std::string table =
        "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
        "36 22 8:17 / /Volumes/My\\040Drive ro,nosuid master:2 - vfat /dev/sdb1 ro\n"
        "37 22 0:50 / /Volumes/Share rw - nfs4 server:/x rw\n"
        "garbage line\n"
        "38 22 0:51 / /mnt/roster rw,noatime - btrfs /dev/sdc1 rw\n";
    // The octal escape \040 becomes a space, and the garbage line is dropped without ending the
    // parse. The type is found with or without optional fields such as shared:1 before the dash.
    const std::vector<Mount> expected = {{"/", "ext4", false},
                                         {"/Volumes/My Drive", "vfat", true},
                                         {"/Volumes/Share", "nfs4", false},
                                         {"/mnt/roster", "btrfs", false}};
    EXPECT_EQ(vorlo::MountTable::parse(table), expected);
    EXPECT_FALSE(vorlo::MountTable::mounts().empty());
    EXPECT_EQ(vorlo::MountTable::mountPoint("/"), "/");
    // A path that does not exist counts as read-only.
    EXPECT_TRUE(vorlo::MountTable::isReadOnly("/no/such/path"));
}
