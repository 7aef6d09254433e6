#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Mach-O programs built byte by byte, for tests of the signature reader and of
// everything that reads who signed an app.
namespace vorlo::testing {

struct MachOSigning {
    std::string identifier;
    // Written only with a CodeDirectory of version 0x20200 or later.
    std::optional<std::string> teamID;
    std::uint32_t version = 0x20400;
    // The entitlements property list (XML), when there is one.
    std::optional<std::string> entitlements;
};

namespace machO {

inline void putBig(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<char>((value >> shift) & 0xff));
    }
}

inline void putLittle(std::string& out, std::uint32_t value) {
    for (int shift = 0; shift <= 24; shift += 8) {
        out.push_back(static_cast<char>((value >> shift) & 0xff));
    }
}

inline void setLittle(std::string& out, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        out[at + i] = static_cast<char>((value >> (8 * i)) & 0xff);
    }
}

// The embedded signature: a super blob with a CodeDirectory and, when given,
// an entitlements blob.
inline std::string superBlob(const MachOSigning& signing) {
    std::string directory;
    const std::uint32_t fixed = 52;
    const std::uint32_t identOffset = fixed;
    const std::uint32_t teamOffset =
        signing.teamID ? identOffset + static_cast<std::uint32_t>(signing.identifier.size()) + 1
                       : 0;
    std::string strings = signing.identifier + std::string(1, '\0');
    if (signing.teamID) {
        strings += *signing.teamID + std::string(1, '\0');
    }
    putBig(directory, 0xfade0c02);
    putBig(directory, fixed + static_cast<std::uint32_t>(strings.size()));
    putBig(directory, signing.version);
    putBig(directory, 0);               // flags
    putBig(directory, 0);               // hash offset
    putBig(directory, identOffset);     // identifier
    putBig(directory, 0);               // special slots
    putBig(directory, 0);               // code slots
    putBig(directory, 0);               // code limit
    directory += std::string(4, '\0');  // hash size, type, platform, page size
    putBig(directory, 0);               // spare
    putBig(directory, 0);               // scatter offset
    putBig(directory, teamOffset);
    directory += strings;

    std::string entitlements;
    if (signing.entitlements) {
        putBig(entitlements, 0xfade7171);
        putBig(entitlements, 8 + static_cast<std::uint32_t>(signing.entitlements->size()));
        entitlements += *signing.entitlements;
    }
    const std::uint32_t count = signing.entitlements ? 2 : 1;
    const std::uint32_t first = 12 + 8 * count;
    std::string blob;
    putBig(blob, 0xfade0cc0);
    putBig(blob, first + static_cast<std::uint32_t>(directory.size() + entitlements.size()));
    putBig(blob, count);
    putBig(blob, 0);
    putBig(blob, first);
    if (signing.entitlements) {
        putBig(blob, 5);
        putBig(blob, first + static_cast<std::uint32_t>(directory.size()));
    }
    return blob + directory + entitlements;
}

}  // namespace machO

// A 64-bit little-endian Mach-O with one load command that is not a
// signature and, when `signing` is given, an LC_CODE_SIGNATURE whose data
// follows the commands.
inline std::string thinMachO(const std::optional<MachOSigning>& signing) {
    using namespace machO;
    std::string out;
    const std::uint32_t commands = signing ? 2 : 1;
    const std::uint32_t commandBytes = signing ? 24 + 16 : 24;
    putLittle(out, 0xfeedfacf);
    putLittle(out, 0x0100000c);  // arm64
    putLittle(out, 0);
    putLittle(out, 2);  // executable
    putLittle(out, commands);
    putLittle(out, commandBytes);
    putLittle(out, 0);
    putLittle(out, 0);
    // LC_UUID
    putLittle(out, 0x1b);
    putLittle(out, 24);
    out += std::string(16, '\x11');
    if (signing) {
        const std::string blob = superBlob(*signing);
        const std::uint32_t dataOffset = 32 + commandBytes + 8;
        putLittle(out, 0x1d);
        putLittle(out, 16);
        putLittle(out, dataOffset);
        putLittle(out, static_cast<std::uint32_t>(blob.size()));
        out += std::string(8, '\0');  // padding before the signature
        out += blob;
    }
    return out;
}

// A universal file holding the given slices (32-bit fat headers), each at a
// 16-byte aligned offset.
inline std::string fatMachO(const std::vector<std::string>& slices) {
    using namespace machO;
    std::string header;
    putBig(header, 0xcafebabe);
    putBig(header, static_cast<std::uint32_t>(slices.size()));
    std::uint32_t offset = 8 + 20 * static_cast<std::uint32_t>(slices.size());
    offset = (offset + 15) / 16 * 16;
    std::string body;
    for (const auto& slice : slices) {
        putBig(header, 0x01000007);
        putBig(header, 3);
        putBig(header, offset + static_cast<std::uint32_t>(body.size()));
        putBig(header, static_cast<std::uint32_t>(slice.size()));
        putBig(header, 4);
        body += slice;
        body += std::string((16 - body.size() % 16) % 16, '\0');
    }
    header += std::string(offset - header.size(), '\0');
    return header + body;
}

// An entitlements property list claiming the app groups under the two keys.
inline std::string appGroupEntitlements(const std::vector<std::string>& groups,
                                        const std::vector<std::string>& restricted = {}) {
    auto array = [](const std::vector<std::string>& items) {
        std::string text = "<array>";
        for (const auto& item : items) {
            text += "<string>" + item + "</string>";
        }
        return text + "</array>";
    };
    std::string plist =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
        "<key>com.apple.security.application-groups</key>" +
        array(groups);
    if (!restricted.empty()) {
        plist += "<key>com.apple.private.security.restricted-application-groups</key>" +
                 array(restricted);
    }
    return plist + "</dict></plist>\n";
}

}  // namespace vorlo::testing
