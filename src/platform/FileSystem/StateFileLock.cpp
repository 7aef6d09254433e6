#include "platform/FileSystem/StateFileLock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

namespace fs = std::filesystem;

namespace vorlo {

StateFileLock::StateFileLock(const std::string& statePath) {
    fs::path folder = fs::path(statePath).parent_path();
    if (folder.empty()) {
        folder = ".";
    }
    std::error_code ec;
    fs::create_directories(folder, ec);
    fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) {
        return;
    }
    int locked = -1;
    while ((locked = ::flock(fd_, LOCK_EX)) != 0 && errno == EINTR) {
    }
    if (locked != 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

StateFileLock::~StateFileLock() {
    if (fd_ >= 0) {
        ::close(fd_);  // also releases the lock
    }
}

}  // namespace vorlo
