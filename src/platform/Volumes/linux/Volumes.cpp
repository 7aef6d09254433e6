/*
 * Asks the kernel about the file system behind a path: its capacity, its type, and whether a
 * folder is where it is mounted. Each function makes its own system calls and keeps no results,
 * and calls to statvfs and statfs are repeated when a signal interrupts them.
 */
#include "platform/Volumes/Volumes.hpp"

#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>

#include <cerrno>
#include <limits>
#include <set>

namespace vorlo::Volumes {

namespace {

// Dividing first finds an overflow before it happens. With 4096-byte blocks, anything above
// 2251799813685247 blocks is held at the largest int64 value.
std::int64_t bytes(unsigned long long blocks, unsigned long long blockSize) {
    constexpr auto max = static_cast<unsigned long long>(std::numeric_limits<std::int64_t>::max());
    if (blockSize != 0 && blocks > max / blockSize) {
        return std::numeric_limits<std::int64_t>::max();
    }
    return static_cast<std::int64_t>(blocks * blockSize);
}

}  // namespace

std::optional<Statistics> statistics(const std::string& path) {
    struct statvfs info {};
    int result = 0;
    do {
        result = ::statvfs(path.c_str(), &info);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        return std::nullopt;
    }
    // statvfs counts blocks in units of f_frsize; f_bsize stands in only when that is 0.
    const unsigned long long blockSize = info.f_frsize != 0 ? info.f_frsize : info.f_bsize;
    return Statistics{bytes(info.f_blocks, blockSize), bytes(info.f_bavail, blockSize),
                      bytes(info.f_bfree, blockSize)};
}

bool isOnLocalDisk(const std::string& path) {
    struct statfs info {};
    int result = 0;
    do {
        result = ::statfs(path.c_str(), &info);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        return false;
    }
    // Block-device and memory file systems; network (NFS, SMB) and user-space
    // (FUSE) mounts are left out, as a remote volume would be.
    static const std::set<long long> local = {
        EXT4_SUPER_MAGIC,       XFS_SUPER_MAGIC,   BTRFS_SUPER_MAGIC,      TMPFS_MAGIC,
        F2FS_SUPER_MAGIC,       MSDOS_SUPER_MAGIC, 0x2011BAB0 /* exfat */, 0x5346544e /* ntfs */,
        0x7366746e /* ntfs3 */, 0x4244 /* hfs */,  0x482b /* hfs+ */,      0x2fc12fc1 /* zfs */,
        OVERLAYFS_SUPER_MAGIC,  RAMFS_MAGIC,       SQUASHFS_MAGIC,         ISOFS_SUPER_MAGIC,
        0x15013346 /* udf */,
    };
    // A type missing from the set counts as not local.
    return local.count(static_cast<long long>(info.f_type)) > 0;
}

bool isVolumeRoot(const std::string& path) {
    struct stat item {};
    if (::stat(path.c_str(), &item) != 0 || !S_ISDIR(item.st_mode)) {
        return false;
    }
    struct stat parent {};
    const std::string above = path + "/..";
    if (::stat(above.c_str(), &parent) != 0) {
        return false;
    }
    // A mounted folder has another device number than the folder above it. For "/" the parent is
    // "/" itself, so the device is the same and the equal inode decides. An ordinary subfolder
    // shares the device but not the inode, and gives false.
    return item.st_dev != parent.st_dev || item.st_ino == parent.st_ino;
}

}  // namespace vorlo::Volumes
