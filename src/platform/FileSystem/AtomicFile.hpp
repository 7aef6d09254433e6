#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace vorlo::AtomicFile {

// Reads a whole file; nothing when it does not exist or cannot be read.
std::optional<std::string> read(const std::string& path);

// Writes the contents to a hidden temporary file in the same folder, flushes
// it and renames it over `path`, so a reader sees the old or the new file,
// never half of one. Creates missing parent folders. On failure returns the
// reason and leaves any earlier file as it was.
std::optional<std::string> write(const std::string& path, std::string_view contents);

// Moves a damaged file aside as "<name>.damaged-<UTC time>" so it is never lost
// when its replacement is written. Returns the new path, or nothing when there
// was no file to move or the move failed.
std::optional<std::string> moveAside(
    const std::string& path,
    std::chrono::system_clock::time_point now = std::chrono::system_clock::now());

}  // namespace vorlo::AtomicFile
