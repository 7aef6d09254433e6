// The watch agent at rest: its resident memory with 1,000 app bundles
// indexed, and the processor time it takes over a minute in which nothing
// changes (the real agent in a fixture home on a private session bus).

#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "BenchSupport.hpp"
#include "support/WatchAgentFixture.hpp"

namespace {

// "VmRSS" of a process, in KiB.
long residentKiB(pid_t pid) {
    // If the process has gone, the file does not open, the loop body is not entered and the answer
    // is 0.
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) {
            // `stol` skips the leading blanks and stops at the unit: "VmRSS:   5120 kB" gives
            // 5120.
            return std::stol(line.substr(6));
        }
    }
    return 0;
}

// Fields of /proc/<pid>/stat after the command name.
std::vector<std::string> statFields(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    std::vector<std::string> fields;
    // The command name stands in parentheses and may itself hold blanks or parentheses, so the
    // split starts after the last one. "42 (a b) S 7 ..." gives "S" as field 0 and "7", the
    // parent's id, as field 1.
    const auto close = text.rfind(')');
    if (close == std::string::npos) {
        return fields;
    }
    std::istringstream rest(text.substr(close + 2));
    for (std::string field; rest >> field;) {
        fields.push_back(field);
    }
    return fields;
}

// User and system processor time in clock ticks.
long cpuTicks(pid_t pid) {
    const auto fields = statFields(pid);
    // utime and stime are fields 14 and 15 of the whole line, so 11 and 12 here, where the id and
    // the name are cut off. A process that has gone counts as 0.
    return fields.size() > 12 ? std::stol(fields[11]) + std::stol(fields[12]) : 0;
}

// The agent's children (its property-list readers).
std::vector<pid_t> children(pid_t parent) {
    std::vector<pid_t> found;
    DIR* proc = ::opendir("/proc");
    while (proc != nullptr && (errno = 0, true)) {
        const dirent* entry = ::readdir(proc);
        if (entry == nullptr) {
            break;
        }
        // Names that are not numbers, such as "self", become 0 and are passed over.
        const pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
        if (pid > 0) {
            const auto fields = statFields(pid);
            // A process can end between the listing and this read; its fields are then empty and
            // the size check skips it.
            if (fields.size() > 1 && std::stol(fields[1]) == parent) {
                found.push_back(pid);
            }
        }
    }
    if (proc != nullptr) {
        ::closedir(proc);
    }
    return found;
}

}  // namespace

int main() {
    vorlo::testing::WatchAgentFixture fixture;
    if (!fixture.ready()) {
        std::puts("watch_agent_idle: no dbus-daemon, skipped");
        return 0;
    }
    const std::string app = fixture.makeAppBundle();
    for (int i = 0; i < 1000; ++i) {
        // The bundles spread over 20 folders of 50 each: App23 goes to Group3.
        fixture.writeApp("Group" + std::to_string(i % 20) + "/App" + std::to_string(i) + ".app",
                         "com.example.app" + std::to_string(i));
    }
    const auto start = vorlo::bench::Clock::now();
    const pid_t agent = fixture.startAgent(app);
    if (!fixture.waitUntilWatching(agent, 1000)) {
        std::puts("watch_agent_idle: the agent did not index the bundles");
        return 1;
    }
    const double indexSeconds = vorlo::bench::seconds(vorlo::bench::Clock::now() - start);
    // Two seconds to settle, so that work trailing the indexing stays out of the idle figure.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const long ticksBefore = cpuTicks(agent);
    const long rssAfterIndex = residentKiB(agent);
    std::this_thread::sleep_for(std::chrono::seconds(60));
    const long ticks = cpuTicks(agent) - ticksBefore;
    long readersKiB = 0;
    const auto readers = children(agent);
    // The readers are separate processes, so their memory is summed apart from the agent's own.
    for (pid_t reader : readers) {
        readersKiB += residentKiB(reader);
    }
    std::printf("watch agent, 1000 bundles indexed in %.2f s (load %.1f)\n", indexSeconds,
                vorlo::bench::loadAverage());
    std::printf(
        "  resident memory: %.1f MiB (after index %.1f MiB); %zu idle plist reader(s): %.1f MiB\n",
        residentKiB(agent) / 1024.0, rssAfterIndex / 1024.0, readers.size(), readersKiB / 1024.0);
    // The tick rate is printed beside the count to make it readable: at 100 per second, 3 ticks
    // are 30 ms.
    std::printf("  processor time over 60 s idle: %ld tick(s) of %ld per second\n", ticks,
                ::sysconf(_SC_CLK_TCK));
    return 0;
}
