#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace vorlo {

// Which file an item is: its file system's device number and its inode
// number. Two paths of one hard-linked file have equal identities.
struct FileIdentity {
    // Wider than the 32 bits other systems use: Linux device numbers can need
    // more, and cutting them could make two devices look the same.
    std::int64_t device = 0;
    std::uint64_t inode = 0;

    // The identity of the item at `path`, following symbolic links; no value
    // when its status cannot be read.
    static std::optional<FileIdentity> forPath(const std::string& path);

    bool operator==(const FileIdentity&) const = default;
};

}  // namespace vorlo

template <>
struct std::hash<vorlo::FileIdentity> {
    std::size_t operator()(const vorlo::FileIdentity& identity) const noexcept {
        const std::size_t a = std::hash<std::int64_t>{}(identity.device);
        const std::size_t b = std::hash<std::uint64_t>{}(identity.inode);
        return a ^ (b + 0x9e3779b97f4a7c15ULL + (a << 6) + (a >> 2));
    }
};
