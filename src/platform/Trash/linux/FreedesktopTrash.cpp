// The freedesktop.org Trash (Trash specification 1.0): items on the home
// trash's volume go to $XDG_DATA_HOME/Trash; items on another volume go to the
// trash at that volume's top directory, $topdir/.Trash/$uid when the
// administrator made $topdir/.Trash a sticky folder, else $topdir/.Trash-$uid.
// Every item gets a "files" entry under a name no earlier item uses and an
// "info/NAME.trashinfo" record (created exclusively before the move, removed
// again when the move fails) with its original path and the deletion date, so
// that any desktop file manager lists it and can put it back.

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "platform/StandardFolders/StandardFolders.hpp"
#include "platform/Trash/Trash.hpp"

namespace vorlo {

TrashError::Kind TrashError::kindOf(int posixError) {
    switch (posixError) {
        case ENOENT:
        case ENOTDIR:
            return Kind::alreadyGone;
        case EACCES:
        case EPERM:
            return Kind::permission;
        case EBUSY:
        case ETXTBSY:
            return Kind::busy;
        case EROFS:
            return Kind::readOnly;
        case ENOSPC:
        case EDQUOT:
            return Kind::noRoom;
        case EXDEV:
            return Kind::crossDevice;
        default:
            return Kind::other;
    }
}

namespace {

constexpr std::string_view infoSuffix = ".trashinfo";

Unexpected<TrashError> failure(int posixError, std::string description = {}) {
    return unexpected(TrashError{TrashError::kindOf(posixError),
                                 PlatformError::posix(posixError, std::move(description))});
}

Unexpected<TrashError> failure(TrashError::Kind kind, int posixError, std::string description) {
    return unexpected(TrashError{kind, PlatformError::posix(posixError, std::move(description))});
}

std::string trimmedOfTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

std::string parentOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos || slash == 0) {
        return "/";
    }
    return path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string joined(const std::string& folder, const std::string& name) {
    return folder == "/" ? "/" + name : folder + "/" + name;
}

// The absolute, lexically normal form of a path (no link resolved).
std::string absolutePath(const std::string& path) {
    std::filesystem::path p(path);
    if (p.is_relative()) {
        std::error_code ec;
        p = std::filesystem::current_path(ec) / p;
    }
    return trimmedOfTrailingSlashes(p.lexically_normal().string());
}

// Creates `path` and its missing parents, new folders private to the user.
int makeFolders(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) {
        return S_ISDIR(info.st_mode) ? 0 : ENOTDIR;
    }
    if (errno != ENOENT) {
        return errno;
    }
    if (path != "/") {
        if (int error = makeFolders(parentOf(path)); error != 0) {
            return error;
        }
    }
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
        return errno;
    }
    return 0;
}

// RFC 2396 escaping of the "Path" key: every byte except unreserved letters,
// digits, "-", "_", ".", "~" and the separator "/" is written as %XX.
std::string percentEncoded(const std::string& path) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(path.size());
    for (unsigned char c : path) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
            c == '-' || c == '_' || c == '.' || c == '~' || c == '/') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0x0F];
        }
    }
    return out;
}

// "YYYY-MM-DDThh:mm:ss" in local time, as the freedesktop.org Trash specification asks.
std::string deletionDate() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%S", &local);
    return buffer;
}

// Cuts a name to at most `limit` bytes without splitting a UTF-8 sequence.
std::string cutToBytes(const std::string& text, std::size_t limit) {
    if (text.size() <= limit) {
        return text;
    }
    std::size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
        --end;
    }
    return text.substr(0, end);
}

// The n-th candidate name of an item in the Trash: the name itself, then
// "stem.N.ext" (folders and extension-less names "name.N"), then random
// suffixes once the numbered names are crowded. Always short enough for
// "NAME.trashinfo" to be a valid file name.
std::string candidateName(const std::string& name, int attempt, std::mt19937& random) {
    std::string suffix;
    if (attempt > 0 && attempt < 100) {
        suffix = std::to_string(attempt + 1);
        suffix.insert(suffix.begin(), '.');
    } else if (attempt >= 100) {
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, ".%08x", static_cast<unsigned>(random()));
        suffix = buffer;
    }
    std::string stem = name;
    std::string extension;
    const auto dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0 && dot + 1 < name.size() && name.size() - dot <= 16) {
        stem = name.substr(0, dot);
        extension = name.substr(dot);
    }
    const std::size_t limit = NAME_MAX - infoSuffix.size();
    const std::size_t room =
        limit > suffix.size() + extension.size() ? limit - suffix.size() - extension.size() : 1;
    return cutToBytes(stem, room) + suffix + extension;
}

bool writeWhole(int fd, const std::string& text) {
    std::size_t written = 0;
    while (written < text.size()) {
        ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        written += static_cast<std::size_t>(n);
    }
    return true;
}

// Moves without ever replacing an existing entry.
int renameNoReplace(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return 0;
    }
    if (errno != EINVAL && errno != ENOSYS) {
        return errno;
    }
    // A file system without RENAME_NOREPLACE: the name was checked free and its
    // record created exclusively just before, so a plain rename is the fallback.
    struct stat info {};
    if (::lstat(to.c_str(), &info) == 0) {
        return EEXIST;
    }
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

// A trash folder that this user owns: a real folder (not a link) on `device`.
bool isUsableTrashFolder(const std::string& path, dev_t device, uid_t uid) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == uid &&
           info.st_dev == device;
}

// Creates `path` (mode 0700) when missing; the error number, or 0.
int ensureFolder(const std::string& path) {
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
        return errno;
    }
    return 0;
}

class FreedesktopTrash final : public Trash {
  public:
    TrashOutcome moveToTrash(const std::string& path) override {
        if (path.empty()) {
            return failure(ENOENT);
        }
        const std::string given = absolutePath(path);
        if (given == "/") {
            return failure(EBUSY, "The root folder cannot be moved to the Trash.");
        }
        // The folder that holds the item, with its links resolved (the item
        // itself is not resolved: a link goes to the Trash as a link).
        std::error_code ec;
        std::filesystem::path realParent = std::filesystem::canonical(parentOf(given), ec);
        if (ec) {
            return failure(ec.value());
        }
        const std::string original =
            joined(trimmedOfTrailingSlashes(realParent.string()), nameOf(given));
        struct stat item {};
        if (::lstat(original.c_str(), &item) != 0) {
            return failure(errno);
        }
        struct stat parent {};
        if (::stat(parentOf(original).c_str(), &parent) != 0) {
            return failure(errno);
        }
        if (parent.st_dev != item.st_dev) {
            return failure(EBUSY, "A mounted volume cannot be moved to the Trash.");
        }

        const uid_t uid = ::geteuid();
        std::string trashRoot;
        std::string recordedPath = original;
        const std::optional<std::string> home = homeTrash();
        if (home && deviceOfNearest(*home) == std::optional<dev_t>(item.st_dev)) {
            for (const char* part : {"/files", "/info"}) {
                if (int error = makeFolders(*home + part); error != 0) {
                    // Said of the Trash, not of the item: no retry mends it
                    // until the Trash folder is set right.
                    return failure(error, std::string("The Trash folder can't be used (") +
                                              std::strerror(error) + ")");
                }
            }
            trashRoot = *home;
        } else {
            const std::string top = topDirectory(original, item.st_dev);
            Expected<std::string, TrashError> root = topDirectoryTrash(top, item.st_dev, uid);
            if (!root) {
                return unexpected(std::move(root).error());
            }
            trashRoot = *root;
            // Relative to the top directory, so the volume's items can be put
            // back wherever it is mounted next time.
            recordedPath = top == "/" ? original.substr(1) : original.substr(top.size() + 1);
        }
        return place(original, recordedPath, trashRoot);
    }

    std::vector<std::string> trashFolders() override {
        std::vector<std::string> folders;
        if (std::optional<std::string> home = homeTrash()) {
            folders.push_back(*home);
        }
        const uid_t uid = ::geteuid();
        for (const std::string& mountPoint : mountPoints()) {
            struct stat top {};
            if (::stat(mountPoint.c_str(), &top) != 0) {
                continue;
            }
            const std::string admin = joined(mountPoint, ".Trash");
            struct stat adminInfo {};
            if (::lstat(admin.c_str(), &adminInfo) == 0 && S_ISDIR(adminInfo.st_mode) &&
                (adminInfo.st_mode & S_ISVTX) != 0) {
                const std::string user = admin + "/" + std::to_string(uid);
                if (isUsableTrashFolder(user, top.st_dev, uid)) {
                    addOnce(folders, user);
                }
            }
            const std::string perUser = joined(mountPoint, ".Trash-" + std::to_string(uid));
            if (isUsableTrashFolder(perUser, top.st_dev, uid)) {
                addOnce(folders, perUser);
            }
        }
        return folders;
    }

  private:
    static void addOnce(std::vector<std::string>& folders, const std::string& folder) {
        for (const std::string& known : folders) {
            if (known == folder) {
                return;
            }
        }
        folders.push_back(folder);
    }

    static std::optional<std::string> homeTrash() {
        std::optional<std::string> data = StandardFolders::applicationSupport();
        if (!data) {
            return std::nullopt;
        }
        return joined(trimmedOfTrailingSlashes(*data), "Trash");
    }

    // The device of `path`, or of its nearest existing ancestor.
    static std::optional<dev_t> deviceOfNearest(std::string path) {
        while (true) {
            struct stat info {};
            if (::stat(path.c_str(), &info) == 0) {
                return info.st_dev;
            }
            if (path == "/") {
                return std::nullopt;
            }
            path = parentOf(path);
        }
    }

    // The top directory of the volume that holds `path` (its links already
    // resolved): the highest ancestor on the same device.
    static std::string topDirectory(const std::string& path, dev_t device) {
        std::string top = parentOf(path);
        while (top != "/") {
            struct stat info {};
            const std::string up = parentOf(top);
            if (::stat(up.c_str(), &info) != 0 || info.st_dev != device) {
                break;
            }
            top = up;
        }
        return top;
    }

    // The trash at the top of another volume: $top/.Trash/$uid when the
    // administrator made $top/.Trash a sticky folder that is not a link, else
    // $top/.Trash-$uid. Folders are created (0700) when missing; a folder that
    // is a link, belongs to someone else or lies on another volume is not used.
    static Expected<std::string, TrashError> topDirectoryTrash(const std::string& top, dev_t device,
                                                               uid_t uid) {
        const std::string admin = joined(top, ".Trash");
        struct stat adminInfo {};
        if (::lstat(admin.c_str(), &adminInfo) == 0 && S_ISDIR(adminInfo.st_mode) &&
            (adminInfo.st_mode & S_ISVTX) != 0 && adminInfo.st_dev == device) {
            const std::string user = admin + "/" + std::to_string(uid);
            if (ensureFolder(user) == 0 && isUsableTrashFolder(user, device, uid) &&
                ensureFolder(user + "/files") == 0 && ensureFolder(user + "/info") == 0) {
                return user;
            }
        }
        const std::string perUser = joined(top, ".Trash-" + std::to_string(uid));
        int error = ensureFolder(perUser);
        if (error == 0 && isUsableTrashFolder(perUser, device, uid)) {
            error = ensureFolder(perUser + "/files");
            if (error == 0) {
                error = ensureFolder(perUser + "/info");
            }
            if (error == 0) {
                return perUser;
            }
        }
        if (error == EROFS || error == ENOSPC || error == EDQUOT) {
            return failure(error);
        }
        return failure(TrashError::Kind::crossDevice, EXDEV,
                       "The volume that holds this item has no Trash this user can use, "
                       "and items are never copied to another volume.");
    }

    // Writes the record exclusively under a free name, then moves the item.
    static TrashOutcome place(const std::string& original, const std::string& recordedPath,
                              const std::string& trashRoot) {
        const std::string info = Trash::infoRecordText(recordedPath);
        const std::string name = nameOf(original);
        std::mt19937 random(std::random_device{}());
        for (int attempt = 0; attempt < 200; ++attempt) {
            const std::string candidate = candidateName(name, attempt, random);
            const std::string trashed = trashRoot + "/files/" + candidate;
            const std::string infoPath = trashRoot + "/info/" + candidate + std::string(infoSuffix);
            struct stat existing {};
            if (::lstat(trashed.c_str(), &existing) == 0) {
                continue;  // an entry without a record: never overwrite it
            }
            const int fd = ::open(infoPath.c_str(),
                                  O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
            if (fd < 0) {
                if (errno == EEXIST) {
                    continue;
                }
                return failure(errno);
            }
            const bool written = writeWhole(fd, info);
            const int writeError = errno;
            const bool closed = ::close(fd) == 0;
            const int closeError = errno;
            if (!written || !closed) {
                ::unlink(infoPath.c_str());
                return failure(written ? closeError : writeError);
            }
            const int moveError = renameNoReplace(original, trashed);
            if (moveError == 0) {
                return TrashedItem{original, trashed, infoPath};
            }
            ::unlink(infoPath.c_str());
            if (moveError != EEXIST && moveError != ENOTEMPTY) {
                return failure(moveError);
            }
        }
        return failure(EEXIST, "No free name was found for this item in the Trash.");
    }

    // Mount points of this process's mount table, octal escapes decoded.
    static std::vector<std::string> mountPoints() {
        std::vector<std::string> points;
        std::ifstream table("/proc/self/mountinfo");
        std::string line;
        while (std::getline(table, line)) {
            std::istringstream fields(line);
            std::string id, parent, numbers, root, point;
            if (!(fields >> id >> parent >> numbers >> root >> point)) {
                continue;
            }
            std::string decoded;
            for (std::size_t i = 0; i < point.size(); ++i) {
                if (point[i] == '\\' && i + 3 < point.size()) {
                    const std::string digits = point.substr(i + 1, 3);
                    if (digits.size() == 3 &&
                        digits.find_first_not_of("01234567") == std::string::npos) {
                        decoded += static_cast<char>(std::stoi(digits, nullptr, 8));
                        i += 3;
                        continue;
                    }
                }
                decoded += point[i];
            }
            points.push_back(decoded);
        }
        return points;
    }
};

}  // namespace

std::string Trash::infoRecordText(const std::string& originalPath) {
    return "[Trash Info]\nPath=" + percentEncoded(originalPath) +
           "\nDeletionDate=" + deletionDate() + "\n";
}

Trash& Trash::live() {
    static FreedesktopTrash trash;
    return trash;
}

}  // namespace vorlo
