/*
 * Reads and rewrites a file that holds one JSON array, with a lock file beside it to keep writers
 * apart. The update function takes the lock, calls read, hands the result to the caller's function
 * and writes the array that comes back.
 */
#include "core/Apps/HandoffStateFile.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "core/Utilities/PathText.hpp"
#include "platform/FileSystem/AtomicFile.hpp"

namespace vorlo::HandoffStateFile {

namespace {

// An exclusive advisory lock on "<folder>/.<name>.lock" for as long as it lives.
class FileLock {
  public:
    explicit FileLock(const std::string& path) {
        const auto slash = path.rfind('/');
        const std::string lockPath =
            path.substr(0, slash + 1) + "." + PathText::lastComponent(path) + ".lock";
        // The lock has a file of its own because an atomic write replaces the data file, and a
        // lock on the replaced one would no longer keep others out.
        fd_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd_ < 0) {
            return;
        }
        int result = 0;
        // A signal can interrupt the wait, so it is resumed; another error leaves the lock not
        // held.
        while ((result = ::flock(fd_, LOCK_EX)) != 0 && errno == EINTR) {
        }
        if (result != 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~FileLock() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    bool isHeld() const { return fd_ >= 0; }

  private:
    int fd_ = -1;
};

}  // namespace

Contents read(const std::string& path) {
    const auto file = AtomicFile::readState(path);
    Contents contents;
    if (file.status == AtomicFile::StateFile::Status::missing) {
        return contents;
    }
    if (file.status == AtomicFile::StateFile::Status::refused) {
        contents.damaged = true;
        return contents;
    }
    // With exceptions turned off, bad JSON gives a discarded value, which is not an array and so
    // ends as damaged below.
    const auto value = nlohmann::json::parse(file.contents, nullptr, false);
    if (!value.is_array()) {
        contents.damaged = true;
        return contents;
    }
    contents.elements.assign(value.begin(), value.end());
    return contents;
}

bool update(const std::string& path,
            const std::function<std::optional<nlohmann::json>(Contents&)>& change) {
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    if (error) {
        return false;
    }
    const FileLock lock(path);
    if (!lock.isHeld()) {
        return false;
    }
    Contents contents = read(path);
    const auto array = change(contents);
    if (!array) {
        return true;
    }
    // Looked at only after the caller's function has run, since that may have set the flag for an
    // element it could not decode.
    const auto original =
        contents.damaged ? AtomicFile::Original::keepAside : AtomicFile::Original::replace;
    return !AtomicFile::write(path, array->dump(2) + "\n", original).has_value();
}

}  // namespace vorlo::HandoffStateFile
