/*
 * Finds the signing identifier, team identifier and entitlements that a Mach-O file claims. Both
 * entry points wrap their source in a bounds-checked reader callback, and the rest of the code
 * sees only that callback and a size. Control goes from the leading magic to a universal or thin
 * reader, through the load commands, to the signature's super blob and its blobs. Once a Mach-O
 * magic is recognised, a failed check or read makes that Mach-O damaged.
 */
#include "platform/MachOSignature/MachOSignature.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <vector>

#include "platform/FileSystem/UntouchedFile.hpp"

namespace vorlo::MachOSignature {

namespace {

constexpr std::uint32_t machMagic32 = 0xfeedface;
constexpr std::uint32_t machMagic64 = 0xfeedfacf;
constexpr std::uint32_t fatMagic = 0xcafebabe;
constexpr std::uint32_t fatMagic64 = 0xcafebabf;
constexpr std::uint32_t loadCodeSignature = 0x1d;
constexpr std::uint32_t superBlobMagic = 0xfade0cc0;
constexpr std::uint32_t codeDirectoryMagic = 0xfade0c02;
constexpr std::uint32_t entitlementsMagic = 0xfade7171;
constexpr std::uint32_t codeDirectorySlot = 0;
constexpr std::uint32_t entitlementsSlot = 5;
constexpr std::uint32_t teamVersion = 0x20200;

// Bounds that no real file comes near; a file past them is damaged.
constexpr std::uint32_t maxArchitectures = 32;
constexpr std::uint32_t maxBlobs = 1024;
constexpr std::uint64_t maxCommandBytes = 16u << 20;
constexpr std::uint64_t maxSignatureBytes = 64u << 20;
constexpr std::size_t maxTextBytes = 4096;

// Reads `size` bytes at `offset` of the file; false when they do not all exist.
using ReadAt = std::function<bool(std::uint64_t offset, std::size_t size, void* out)>;

// The casts come before the shifts: a byte of 0x80 or more, promoted to int and shifted by 24,
// would reach the sign bit. Bytes fa de 0c c0 give 0xfade0cc0.
std::uint32_t big32(const unsigned char* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) |
           std::uint32_t(p[3]);
}

std::uint32_t little32(const unsigned char* p) {
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
}

std::uint64_t big64(const unsigned char* p) {
    return (std::uint64_t(big32(p)) << 32) | big32(p + 4);
}

Reading damaged() {
    return Reading{Status::damaged, {}, {}, {}};
}

// A NUL-terminated text at `offset` inside `blob`; nothing when it runs past
// the blob or past the text limit.
std::optional<std::string> textAt(const std::vector<unsigned char>& blob, std::uint32_t offset) {
    if (offset >= blob.size()) {
        return std::nullopt;
    }
    // The limit counts the terminator, so the longest text is 4095 bytes. With a 100-byte blob and
    // offset 90, only the last 10 bytes are searched.
    const std::size_t limit = std::min(blob.size() - offset, maxTextBytes);
    const auto* start = reinterpret_cast<const char*>(blob.data() + offset);
    const void* end = std::memchr(start, '\0', limit);
    if (end == nullptr) {
        return std::nullopt;
    }
    return std::string(start, static_cast<const char*>(end));
}

// The CodeDirectory's identifier and team identifier.
bool readCodeDirectory(const std::vector<unsigned char>& blob, Reading& reading) {
    // 44 bytes cover the fixed fields read at 8 and 20; the team offset at 48 needs 52, which is
    // checked only for versions that have it.
    if (blob.size() < 44 || big32(blob.data()) != codeDirectoryMagic) {
        return false;
    }
    const std::uint32_t version = big32(blob.data() + 8);
    auto identifier = textAt(blob, big32(blob.data() + 20));
    if (!identifier) {
        return false;
    }
    // Filled in before the team is checked, so a false return can leave the reading half set; the
    // caller drops it and returns damaged.
    reading.identifier = std::move(identifier);
    if (version >= teamVersion) {
        if (blob.size() < 52) {
            return false;
        }
        const std::uint32_t teamOffset = big32(blob.data() + 48);
        if (teamOffset != 0) {
            auto team = textAt(blob, teamOffset);
            if (!team) {
                return false;
            }
            reading.teamID = std::move(team);
        }
    }
    return true;
}

// One blob of the signature at `offset` (relative to the file), its length
// read from its own header and checked against the signature's end.
std::optional<std::vector<unsigned char>> blobAt(const ReadAt& readAt, std::uint64_t offset,
                                                 std::uint64_t end) {
    unsigned char header[8];
    if (offset + 8 > end || !readAt(offset, 8, header)) {
        return std::nullopt;
    }
    const std::uint32_t length = big32(header + 4);
    // The length counts the 8-byte header, so callers may read the magic from the returned blob
    // without a size check. The sums are 64-bit, so a 32-bit length can't wrap them, and the check
    // against the end keeps the allocation within the signature's size limit.
    if (length < 8 || offset + length > end) {
        return std::nullopt;
    }
    std::vector<unsigned char> blob(length);
    if (!readAt(offset, length, blob.data())) {
        return std::nullopt;
    }
    return blob;
}

// The embedded signature (a super blob) at `offset`, `size` bytes long.
Reading readSignature(const ReadAt& readAt, std::uint64_t offset, std::uint64_t size) {
    if (size < 12 || size > maxSignatureBytes) {
        return damaged();
    }
    const std::uint64_t end = offset + size;
    unsigned char header[12];
    if (!readAt(offset, 12, header) || big32(header) != superBlobMagic) {
        return damaged();
    }
    const std::uint32_t count = big32(header + 8);
    // Checked before the index is allocated. Each entry takes 8 bytes after the 12-byte header, so
    // 3 entries need a signature of at least 36 bytes.
    if (count > maxBlobs || 12 + std::uint64_t(count) * 8 > size) {
        return damaged();
    }
    std::vector<unsigned char> index(std::size_t(count) * 8);
    if (count > 0 && !readAt(offset + 12, index.size(), index.data())) {
        return damaged();
    }
    Reading reading{Status::signed_, {}, {}, {}};
    bool sawCodeDirectory = false;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint32_t type = big32(index.data() + i * 8);
        const std::uint64_t blobOffset = offset + big32(index.data() + i * 8 + 4);
        // The first blob of each kind wins; later ones of the same type, and slots of other types,
        // are skipped unread.
        if (type == codeDirectorySlot && !sawCodeDirectory) {
            const auto blob = blobAt(readAt, blobOffset, end);
            if (!blob || !readCodeDirectory(*blob, reading)) {
                return damaged();
            }
            sawCodeDirectory = true;
        } else if (type == entitlementsSlot && !reading.entitlements) {
            const auto blob = blobAt(readAt, blobOffset, end);
            if (!blob || big32(blob->data()) != entitlementsMagic) {
                return damaged();
            }
            // Drops the magic and length, leaving the property list. A blob of exactly 8 bytes
            // gives an empty but present text.
            reading.entitlements = std::string(blob->begin() + 8, blob->end());
        }
    }
    return sawCodeDirectory ? reading : damaged();
}

// One thin Mach-O starting at `base`, `size` bytes long.
Reading readThin(const ReadAt& readAt, std::uint64_t base, std::uint64_t size) {
    unsigned char header[32];
    // 28 bytes is the shorter, 32-bit header, and the fields used below sit at the same offsets in
    // both forms. Anything too short counts as no Mach-O rather than a damaged one.
    if (size < 28 || !readAt(base, 28, header)) {
        return Reading{};
    }
    // The magic is tried in both byte orders; the one that matches decides how the later header
    // and command words are read. The signature is read as big-endian whatever the program's
    // order.
    const std::uint32_t asLittle = little32(header);
    const std::uint32_t asBig = big32(header);
    bool bigEndian = false;
    std::uint32_t magic = asLittle;
    if (asBig == machMagic32 || asBig == machMagic64) {
        bigEndian = true;
        magic = asBig;
    } else if (asLittle != machMagic32 && asLittle != machMagic64) {
        return Reading{};
    }
    const auto word = [bigEndian](const unsigned char* p) {
        return bigEndian ? big32(p) : little32(p);
    };
    const std::uint64_t headerSize = magic == machMagic64 ? 32 : 28;
    const std::uint32_t commandCount = word(header + 16);
    const std::uint64_t commandBytes = word(header + 20);
    // Each command takes at least 8 bytes, so 12 commands can't fit in 88. This rejects an
    // impossible count before the loop starts.
    if (commandBytes > maxCommandBytes || headerSize + commandBytes > size ||
        std::uint64_t(commandCount) * 8 > commandBytes) {
        return damaged();
    }
    std::vector<unsigned char> commands(commandBytes);
    if (commandBytes > 0 && !readAt(base + headerSize, commandBytes, commands.data())) {
        return damaged();
    }
    std::uint64_t at = 0;
    for (std::uint32_t i = 0; i < commandCount; ++i) {
        if (at + 8 > commandBytes) {
            return damaged();
        }
        const std::uint32_t command = word(commands.data() + at);
        const std::uint32_t commandSize = word(commands.data() + at + 4);
        // A size under 8 would not cover the command's own type and size, and a size of 0 would
        // leave the position where it is.
        if (commandSize < 8 || at + commandSize > commandBytes) {
            return damaged();
        }
        if (command == loadCodeSignature) {
            if (commandSize < 16) {
                return damaged();
            }
            const std::uint64_t dataOffset = word(commands.data() + at + 8);
            const std::uint64_t dataSize = word(commands.data() + at + 12);
            // The offset is relative to this Mach-O, not the file, so it is checked against the
            // slice's size and then shifted by the base. A slice at 16384 with its signature at
            // 50000 is read from 66384.
            if (dataOffset + dataSize > size) {
                return damaged();
            }
            return readSignature(readAt, base + dataOffset, dataSize);
        }
        at += commandSize;
    }
    return Reading{Status::unsigned_, {}, {}, {}};
}

// A universal file: the first architecture that reads (signed or unsigned)
// decides; damaged when none does.
Reading readFat(const ReadAt& readAt, std::uint64_t fileSize, bool wide) {
    unsigned char header[8];
    if (!readAt(0, 8, header)) {
        return damaged();
    }
    const std::uint32_t count = big32(header + 4);
    const std::uint64_t entrySize = wide ? 32 : 20;
    if (count == 0 || count > maxArchitectures || 8 + count * entrySize > fileSize) {
        return damaged();
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        unsigned char entry[32];
        if (!readAt(8 + i * entrySize, entrySize, entry)) {
            return damaged();
        }
        const std::uint64_t offset = wide ? big64(entry + 8) : big32(entry + 8);
        const std::uint64_t size = wide ? big64(entry + 16) : big32(entry + 12);
        // Tests the offset first so the subtraction can't wrap: in a 1000-byte file, offset 900
        // leaves room for 100. A slice that points outside is skipped, giving the next
        // architecture a chance.
        if (offset > fileSize || size > fileSize - offset) {
            continue;
        }
        // Read as thin only, so a universal header nested in a slice is not followed and recursion
        // can't occur.
        Reading slice = readThin(readAt, offset, size);
        if (slice.status == Status::signed_ || slice.status == Status::unsigned_) {
            return slice;
        }
    }
    return damaged();
}

Reading readAny(const ReadAt& readAt, std::uint64_t fileSize) {
    unsigned char magic[4];
    if (fileSize < 4 || !readAt(0, 4, magic)) {
        return Reading{};
    }
    const std::uint32_t value = big32(magic);
    if (value == fatMagic || value == fatMagic64) {
        return readFat(readAt, fileSize, value == fatMagic64);
    }
    return readThin(readAt, 0, fileSize);
}

}  // namespace

Reading parse(std::string_view bytes) {
    const ReadAt readAt = [bytes](std::uint64_t offset, std::size_t size, void* out) {
        if (offset > bytes.size() || size > bytes.size() - offset) {
            return false;
        }
        std::memcpy(out, bytes.data() + offset, size);
        return true;
    };
    return readAny(readAt, bytes.size());
}

Reading read(const std::string& path) {
    // Reading a program to check it is no use of it: its access time, which
    // tells when an app was last used, stays as it was.
    const UntouchedFile file(path);
    if (!file.isOpen()) {
        return Reading{};
    }
    const int fd = file.fd();
    const struct stat& info = file.status();
    const auto fileSize = static_cast<std::uint64_t>(info.st_size);
    // The size is fixed once here. If the file shrinks afterwards, pread returns 0 and the read
    // fails instead of looping.
    const ReadAt readAt = [fd, fileSize](std::uint64_t offset, std::size_t size, void* out) {
        if (offset > fileSize || size > fileSize - offset) {
            return false;
        }
        auto* into = static_cast<char*>(out);
        while (size > 0) {
            const ssize_t got = ::pread(fd, into, size, static_cast<off_t>(offset));
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got <= 0) {
                return false;
            }
            into += got;
            offset += static_cast<std::uint64_t>(got);
            size -= static_cast<std::size_t>(got);
        }
        return true;
    };
    return readAny(readAt, fileSize);
}

}  // namespace vorlo::MachOSignature
