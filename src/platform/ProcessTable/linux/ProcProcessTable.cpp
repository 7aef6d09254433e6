/*
 * Reads the machine's processes from /proc, afresh on every call. A full listing and a single
 * lookup build their entries with the same reader, so a process whose stat file can no longer be
 * read is left out of both. One parser supplies the start times in entries and from
 * `processStartTime`, which keeps the two comparable.
 */
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <signal.h>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/FileSystem/AtomicFile.hpp"
#include "platform/ProcessTable/ProcessTable.hpp"

namespace vorlo {

namespace {

std::optional<std::string> readLink(const std::string& path) {
    std::string buffer(4096, '\0');
    ssize_t n = ::readlink(path.c_str(), buffer.data(), buffer.size());
    // `readlink` cuts a long target without an error, so a result that fills the buffer may be
    // incomplete and is refused; the longest accepted is 4095 bytes.
    if (n <= 0 || static_cast<std::size_t>(n) >= buffer.size()) {
        return std::nullopt;
    }
    buffer.resize(static_cast<std::size_t>(n));
    // A deleted executable reads as "/path (deleted)".
    const std::string deleted = " (deleted)";
    // "/opt/a (deleted)" becomes "/opt/a". The working directory's link goes through here too.
    if (buffer.size() > deleted.size() &&
        buffer.compare(buffer.size() - deleted.size(), deleted.size(), deleted) == 0) {
        buffer.resize(buffer.size() - deleted.size());
    }
    return buffer;
}

bool isNumber(const char* text) {
    if (*text == '\0') {
        // Without this an empty name would pass, as the loop below would find nothing to reject.
        return false;
    }
    for (; *text; ++text) {
        if (*text < '0' || *text > '9') {
            return false;
        }
    }
    return true;
}

// The 22nd field of a /proc/<pid>/stat text.
std::optional<std::uint64_t> startTimeIn(const std::string& text) {
    // The command name (field 2) is in parentheses and may hold anything.
    const auto close = text.rfind(')');
    if (close == std::string::npos) {
        return std::nullopt;
    }
    // The rest begins at field 3, so the loop discards 19 words and the next read is field 22.
    std::istringstream rest(text.substr(close + 1));
    std::string field;
    // Fields 3 to 21, then the start time.
    for (int index = 3; index <= 21; ++index) {
        if (!(rest >> field)) {
            return std::nullopt;
        }
    }
    std::uint64_t start = 0;
    if (!(rest >> start)) {
        return std::nullopt;
    }
    return start;
}

std::optional<ProcessInfo> readProcess(int pid) {
    const std::string base = "/proc/" + std::to_string(pid);
    struct stat st {};
    // The directory's owner serves as the process's uid, and a failed `stat` ends the read with
    // nothing.
    if (::stat(base.c_str(), &st) != 0) {
        return std::nullopt;
    }
    ProcessInfo info;
    info.pid = pid;
    info.uid = static_cast<int>(st.st_uid);

    // /proc/<pid>/stat: "pid (comm) state ppid ..."; comm may hold spaces and parentheses.
    if (auto stat = AtomicFile::read(base + "/stat")) {
        auto open = stat->find('(');
        auto close = stat->rfind(')');
        // The first "(" and the last ")" bound the name: "7 (a) b) S 1" gives the name "a) b" and
        // the parent 1.
        if (open != std::string::npos && close != std::string::npos && close > open) {
            info.name = stat->substr(open + 1, close - open - 1);
            std::istringstream rest(stat->substr(close + 1));
            std::string state;
            rest >> state >> info.parentPid;
        }
        info.startTime = startTimeIn(*stat).value_or(0);
    } else {
        // The stat text is required; the links and the command line below may fail and only leave
        // their own fields empty.
        return std::nullopt;
    }
    info.executablePath = readLink(base + "/exe").value_or("");
    info.workingDirectory = readLink(base + "/cwd");
    if (auto cmdline = AtomicFile::read(base + "/cmdline")) {
        std::size_t start = 0;
        // Arguments end in NUL bytes: "ls\0-l\0" gives "ls" and "-l". Empty arguments are kept,
        // and a last one without its NUL runs to the end of the text.
        while (start < cmdline->size()) {
            auto end = cmdline->find('\0', start);
            if (end == std::string::npos) {
                end = cmdline->size();
            }
            info.arguments.push_back(cmdline->substr(start, end - start));
            start = end + 1;
        }
    }
    return info;
}

class ProcProcessTable final : public ProcessTable {
  public:
    std::vector<ProcessInfo> processes() const override {
        std::vector<ProcessInfo> result;
        DIR* dir = ::opendir("/proc");
        if (dir == nullptr) {
            return result;
        }
        while (auto* entry = ::readdir(dir)) {
            if (!isNumber(entry->d_name)) {
                continue;
            }
            // A process may end between the directory read and this one; it is then skipped and
            // the listing goes on.
            if (auto info = readProcess(std::atoi(entry->d_name))) {
                result.push_back(std::move(*info));
            }
        }
        ::closedir(dir);
        return result;
    }

    std::optional<ProcessInfo> process(int pid) const override {
        if (pid <= 0) {
            return std::nullopt;
        }
        return readProcess(pid);
    }

    bool isAlive(int pid) const override {
        // For `kill`, 0 and negative numbers name process groups, so they must not get through.
        if (pid <= 0) {
            return false;
        }
        // Signal 0 delivers nothing and only tests for existence. EPERM means the process exists
        // but belongs to someone else; one that has ended but is not yet reaped still counts as
        // alive.
        return ::kill(pid, 0) == 0 || errno == EPERM;
    }

    std::optional<ListedProcess> listed(int pid, std::uint64_t startTime) const override {
        return pid > 0 ? ListedProcess::of(pid, startTime) : std::nullopt;
    }
};

}  // namespace

std::optional<std::uint64_t> processStartTime(int pid) {
    if (pid <= 0) {
        return std::nullopt;
    }
    const auto stat = AtomicFile::read("/proc/" + std::to_string(pid) + "/stat");
    // Nothing for an unreadable stat file as well as for one without a 22nd field; `readProcess`
    // stores 0 in the second case.
    return stat ? startTimeIn(*stat) : std::nullopt;
}

const ProcessTable& ProcessTable::system() {
    static const ProcProcessTable table;
    return table;
}

}  // namespace vorlo
