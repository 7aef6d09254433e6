#pragma once

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <ostream>
#include <string>

#include "core/Deletion/DeletionProgressEvent.hpp"

namespace vorlo {

// Readable progress events in test failure messages.
inline void PrintTo(const DeletionProgressEvent& event, std::ostream* out) {
    switch (event.kind) {
        case DeletionProgressEvent::Kind::itemStarted:
            *out << "itemStarted(" << event.name << ")";
            break;
        case DeletionProgressEvent::Kind::bytesMoved:
            *out << "bytesMoved(" << event.bytes << ")";
            break;
        case DeletionProgressEvent::Kind::itemFinished:
            *out << "itemFinished(" << event.bytes << ")";
            break;
    }
}

// Sets or clears the immutable flag (FS_IOC_SETFLAGS); false where this
// process may not, or the file system does not keep it.
inline bool makeImmutable(const std::string& path, bool on) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return done;
}

}  // namespace vorlo
