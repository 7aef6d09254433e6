#include "platform/FileSystem/AtomicFile.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace fs = std::filesystem;

namespace vorlo::AtomicFile {

std::optional<std::string> read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    if (in.bad()) {
        return std::nullopt;
    }
    return buffer.str();
}

namespace {

std::string temporarySibling(const fs::path& target) {
    static thread_local std::mt19937_64 random{std::random_device{}()};
    std::ostringstream name;
    name << "." << target.filename().string() << ".tmp-" << std::hex << random();
    return (target.parent_path() / name.str()).string();
}

std::string errnoText(const char* what) {
    return std::string(what) + ": " + std::strerror(errno);
}

}  // namespace

std::optional<std::string> write(const std::string& path, std::string_view contents) {
    fs::path target(path);
    std::error_code ec;
    if (target.has_parent_path()) {
        fs::create_directories(target.parent_path(), ec);
        if (ec) {
            return "cannot create folder: " + ec.message();
        }
    }
    const std::string temporary = temporarySibling(target);
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        return errnoText("cannot create temporary file");
    }
    const char* data = contents.data();
    std::size_t left = contents.size();
    while (left > 0) {
        ssize_t written = ::write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            std::string reason = errnoText("cannot write");
            ::close(fd);
            ::unlink(temporary.c_str());
            return reason;
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    const bool flushed = ::fsync(fd) == 0;
    std::string reason = flushed ? std::string() : errnoText("cannot flush");
    if (::close(fd) != 0 && flushed) {
        reason = errnoText("cannot close");
    }
    if (!reason.empty()) {
        ::unlink(temporary.c_str());
        return reason;
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        std::string reason = errnoText("cannot replace file");
        ::unlink(temporary.c_str());
        return reason;
    }
    return std::nullopt;
}

std::optional<std::string> moveAside(const std::string& path,
                                     std::chrono::system_clock::time_point now) {
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(path, ec))) {
        return std::nullopt;
    }
    std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
    std::string base = path + ".damaged-" + stamp;
    std::string candidate = base;
    for (int n = 2; fs::exists(fs::symlink_status(candidate, ec)); ++n) {
        candidate = base + "-" + std::to_string(n);
    }
    fs::rename(path, candidate, ec);
    if (ec) {
        return std::nullopt;
    }
    return candidate;
}

}  // namespace vorlo::AtomicFile
