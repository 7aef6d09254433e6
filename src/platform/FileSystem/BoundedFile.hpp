#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace vorlo::BoundedFile {

// Reads the whole of a small file from a place others may write (a desktop
// entry, a thumbnailer's entry or picture): what lies there may be a FIFO no
// one writes, a device that never ends, or a file of any size. Only a regular
// file (links followed) of at most `maxBytes` is read: it is opened as
// `UntouchedFile` opens it (without blocking, checked again once open, its
// access time left as it was), and one that grows past the limit while it is
// read is refused as well. Nothing for anything else.
std::optional<std::string> read(const std::string& path, std::size_t maxBytes);

// The same for a small file whose text names paths (a link record, a
// repository pointer, a settings file of folders): nothing as well when it
// holds a NUL byte, which no path can hold and at which the system would cut
// the path it names. A file of zeros is what a crash or a power loss leaves.
std::optional<std::string> readPathText(const std::string& path, std::size_t maxBytes);

// The same for a file already opened (without blocking) by the caller, which
// keeps and closes `fd`: read only when it is a regular file within the limit.
std::optional<std::string> readOpen(int fd, std::size_t maxBytes);

}  // namespace vorlo::BoundedFile
