#include "platform/PropertyList/PropertyList.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <system_error>
#include <vector>

#include "platform/Bundle/Bundle.hpp"
#include "platform/FileSystem/BoundedFile.hpp"
#include "platform/Log/Log.hpp"
#include "platform/PropertyList/ReaderProtocol.hpp"

extern char** environ;

namespace fs = std::filesystem;
namespace protocol = vorlo::PropertyListReaderProtocol;

namespace vorlo::PropertyList {
namespace {

// A list the reader has not answered by then is taken for one that hangs it
// (the reader also ends itself after two seconds of processor time on one).
constexpr auto answerTimeout = std::chrono::seconds(4);
// Lists read at once, each by a reader process of its own, so one slow list
// never holds back the others.
constexpr std::size_t maxReaders = 4;

// One reader process, started on first use and again after it died; it reads
// one list at a time.
class Reader {
  public:
    Reader() = default;
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;
    ~Reader() { stop(); }

    std::optional<nlohmann::json> decode(std::string_view bytes, const std::string& program) {
        if (pid_ > 0 && program != program_) {
            stop();
        }
        if (pid_ <= 0 && !start(program)) {
            return std::nullopt;
        }
        const auto deadline = std::chrono::steady_clock::now() + answerTimeout;
        std::uint8_t status = protocol::notAPropertyList;
        std::string answer;
        if (!protocol::writePiece(fd_, bytes, &deadline) ||
            !protocol::readAll(fd_, &status, sizeof status, &deadline) ||
            !protocol::readPiece(fd_, answer, protocol::maxAnswerBytes, &deadline)) {
            // Crashed, hung or answered nonsense on this list: it is unreadable.
            stop();
            return std::nullopt;
        }
        if (status != protocol::decoded) {
            return std::nullopt;
        }
        auto value = nlohmann::json::from_cbor(answer, true, false);
        if (value.is_discarded()) {
            return std::nullopt;
        }
        return value;
    }

  private:
    bool start(const std::string& program) {
        int sockets[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets) != 0) {
            return false;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, sockets[1], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, sockets[1], STDOUT_FILENO);
        // A crashing parser prints its complaint; the user needs none of it.
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
        pid_t pid = 0;
        const int spawned = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(sockets[1]);
        if (spawned != 0) {
            ::close(sockets[0]);
            if (!reportedMissing_) {
                reportedMissing_ = true;
                Log::system("Glimbrook: cannot start the property-list reader " + program);
            }
            return false;
        }
        pid_ = pid;
        fd_ = sockets[0];
        program_ = program;
        return true;
    }

    void stop() {
        if (fd_ >= 0) {
            ::close(fd_);
            fd_ = -1;
        }
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            int status = 0;
            while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
            }
            pid_ = -1;
        }
    }

    pid_t pid_ = -1;
    int fd_ = -1;
    std::string program_;
    bool reportedMissing_ = false;
};

std::mutex mutex;
std::condition_variable readerReturned;
std::optional<std::string> readerOverride;

std::string readerPathLocked() {
    if (readerOverride) {
        return *readerOverride;
    }
    return (fs::path(Bundle::executablePath()).parent_path() / protocol::executableName).string();
}

// The readers: idle ones wait for the next list; a list that finds none idle
// starts another, up to `maxReaders`, or waits for one to come back.
class ReaderPool {
  public:
    std::optional<nlohmann::json> decode(std::string_view bytes) {
        std::unique_ptr<Reader> reader;
        std::string program;
        {
            std::unique_lock lock(mutex);
            readerReturned.wait(lock, [this] { return !idle_.empty() || busy_ < maxReaders; });
            if (!idle_.empty()) {
                reader = std::move(idle_.back());
                idle_.pop_back();
            } else {
                reader = std::make_unique<Reader>();
            }
            ++busy_;
            program = readerPathLocked();
        }
        auto value = reader->decode(bytes, program);
        {
            std::lock_guard lock(mutex);
            --busy_;
            idle_.push_back(std::move(reader));
        }
        readerReturned.notify_one();
        return value;
    }

  private:
    std::vector<std::unique_ptr<Reader>> idle_;
    std::size_t busy_ = 0;
};

}  // namespace

std::optional<nlohmann::json> parse(std::string_view bytes) {
    if (bytes.empty() || bytes.size() > protocol::maxRequestBytes) {
        return std::nullopt;
    }
    static ReaderPool readers;
    return readers.decode(bytes);
}

std::optional<nlohmann::json> read(const std::string& path) {
    // A property list of a bundle or a preference file: far below what one
    // request to the reader may carry (Info.plist files stay within KiB).
    const auto bytes = BoundedFile::read(path, protocol::maxRequestBytes);
    if (!bytes || bytes->empty()) {
        return std::nullopt;
    }
    return parse(*bytes);
}

std::optional<std::string> string(const nlohmann::json& value, std::string_view key) {
    if (!value.is_object()) {
        return std::nullopt;
    }
    const auto found = value.find(key);
    if (found == value.end() || !found->is_string()) {
        return std::nullopt;
    }
    return found->get<std::string>();
}

std::optional<double> dateSeconds(const nlohmann::json& value) {
    if (!value.is_object() || value.size() != 1) {
        return std::nullopt;
    }
    const auto found = value.find("$date");
    if (found == value.end() || !found->is_number()) {
        return std::nullopt;
    }
    return found->get<double>();
}

void setReaderPathForTesting(std::optional<std::string> path) {
    std::lock_guard lock(mutex);
    readerOverride = std::move(path);
}

}  // namespace vorlo::PropertyList
