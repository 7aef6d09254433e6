#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Reads who signed a Mach-O program from the signature embedded in the file
// itself: the LC_CODE_SIGNATURE load command leads to the signature's
// CodeDirectory, which names the signing identifier and (from version 0x20200)
// the team identifier; the entitlements blob holds the claimed entitlements
// as a property list. A universal file holds one Mach-O per architecture; the
// first one that reads decides. Nothing here checks a signature
// cryptographically: it reports what the file claims.
//
// The file is outside input: every offset and length is checked against the
// bytes that exist, every count is bounded, so a hostile file ends in
// `damaged`, never in a crash or a hang.
namespace vorlo::MachOSignature {

enum class Status {
    // An embedded signature with a CodeDirectory was read.
    signed_,
    // A well-formed Mach-O without a signature.
    unsigned_,
    // The bytes are no Mach-O (or universal) file at all.
    notMachO,
    // A Mach-O whose headers, commands or signature point past what exists
    // or do not hold together.
    damaged,
};

struct Reading {
    Status status = Status::notMachO;
    // The CodeDirectory's identifier; nothing when unsigned or damaged.
    std::optional<std::string> identifier;
    // The team identifier (CodeDirectory version 0x20200 and later).
    std::optional<std::string> teamID;
    // The entitlements property list's bytes, when the signature has them.
    std::optional<std::string> entitlements;
};

// The reading of a Mach-O file's bytes.
Reading parse(std::string_view bytes);

// The reading of the file at `path` (links followed); `notMachO` when it
// cannot be opened or is no regular file. Only the headers and the signature
// are read, never the whole program.
Reading read(const std::string& path);

}  // namespace vorlo::MachOSignature
