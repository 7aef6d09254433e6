#pragma once

// What the benchmarks share: timing, peak memory, and running a peer tool
// with its time and peak memory.

#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace vorlo::bench {

using Clock = std::chrono::steady_clock;

inline double seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// The median of `rounds` timed runs of `work`, in seconds.
inline double median(int rounds, const std::function<void()>& work) {
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        const auto start = Clock::now();
        work();
        times.push_back(seconds(Clock::now() - start));
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// The CPU time of the calling thread, in milliseconds.
inline double threadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1000 + static_cast<double>(now.tv_nsec) / 1e6;
}

// One step of a list view: `change` and the work it posts in one turn of the
// main actor, then, while `pending()` (a result worked out off the main
// actor), the turns that take it in.
struct ListStepTimes {
    double wallMs = 0;  // until the rows are in place
    double cpuMs = 0;   // of the main thread
    double longestTurnMs = 0;
};
template <class Actor>
ListStepTimes timeListStep(Actor& actor, const std::function<void()>& change,
                           const std::function<bool()>& pending) {
    ListStepTimes times;
    const double cpuStart = threadCpuMs();
    const auto start = Clock::now();
    auto turn = [&](const std::function<void()>& work) {
        const double turnStart = threadCpuMs();
        work();
        times.longestTurnMs = std::max(times.longestTurnMs, threadCpuMs() - turnStart);
    };
    turn([&] {
        change();
        actor.runUntilIdle();
    });
    while (pending()) {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        turn([&] { actor.runUntilIdle(); });
    }
    times.wallMs = seconds(Clock::now() - start) * 1000;
    times.cpuMs = threadCpuMs() - cpuStart;
    return times;
}

// The machine's load average over the last minute (the machine is shared, so
// every figure is printed beside it).
inline double loadAverage() {
    double load = 0;
    if (std::FILE* file = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(file, "%lf", &load) != 1) {
            load = 0;
        }
        std::fclose(file);
    }
    return load;
}

// This process's peak resident memory so far, in MiB.
inline double ownPeakMiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0) {
            return std::stod(line.substr(6)) / 1024.0;
        }
    }
    return 0;
}

// Resets the peak resident memory figure, so the next reading covers only
// what follows.
inline void resetOwnPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

// The CPU time (user and system, every thread) this process has used so far.
inline double ownCpuSeconds() {
    struct rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    auto toSeconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    return toSeconds(usage.ru_utime) + toSeconds(usage.ru_stime);
}

struct PeerRun {
    bool ran = false;
    double seconds = 0;
    double peakMiB = 0;
    // User and system time of the peer and its children.
    double cpuSeconds = 0;
};

// Runs `sh -c command` (its output discarded) and reports its wall time and
// peak memory.
inline PeerRun runPeer(const std::string& command) {
    PeerRun run;
    std::fflush(nullptr);  // what is buffered is printed once, not once more by the child
    const auto start = Clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        std::freopen("/dev/null", "w", stdout);
        std::freopen("/dev/null", "w", stderr);
        ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    if (pid < 0) {
        return run;
    }
    int status = 0;
    struct rusage usage {};
    if (::wait4(pid, &status, 0, &usage) != pid) {
        return run;
    }
    run.seconds = seconds(Clock::now() - start);
    run.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;
    auto toSeconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    run.cpuSeconds = toSeconds(usage.ru_utime) + toSeconds(usage.ru_stime);
    run.ran = WIFEXITED(status) && WEXITSTATUS(status) != 127;
    return run;
}

// The median of `rounds` peer runs (time), with the largest peak memory.
inline PeerRun medianPeer(int rounds, const std::string& command) {
    std::vector<PeerRun> runs;
    for (int i = 0; i < rounds; ++i) {
        runs.push_back(runPeer(command));
        if (!runs.back().ran) {
            return runs.back();
        }
    }
    std::sort(runs.begin(), runs.end(),
              [](const PeerRun& a, const PeerRun& b) { return a.seconds < b.seconds; });
    PeerRun result = runs[runs.size() / 2];
    for (const auto& run : runs) {
        result.peakMiB = std::max(result.peakMiB, run.peakMiB);
    }
    return result;
}

// `work` and a peer command run in turns, `rounds` times each, so a change in
// the machine's load reaches both alike: the medians of each.
struct AlternatedRuns {
    double seconds = 0;
    double cpuSeconds = 0;  // this process's, every thread
    PeerRun peer;           // its median time and CPU, its largest peak
};
inline AlternatedRuns alternatedWithPeer(int rounds, const std::string& command,
                                         const std::function<void()>& work) {
    std::vector<double> times;
    std::vector<double> cpu;
    std::vector<PeerRun> peers;
    for (int i = 0; i < rounds; ++i) {
        peers.push_back(runPeer(command));
        const double cpuBefore = ownCpuSeconds();
        const auto start = Clock::now();
        work();
        times.push_back(seconds(Clock::now() - start));
        cpu.push_back(ownCpuSeconds() - cpuBefore);
    }
    const auto middle = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };
    AlternatedRuns result{middle(times), middle(cpu), {}};
    std::vector<double> peerTimes;
    std::vector<double> peerCpu;
    result.peer.ran = true;
    for (const auto& run : peers) {
        peerTimes.push_back(run.seconds);
        peerCpu.push_back(run.cpuSeconds);
        result.peer.peakMiB = std::max(result.peer.peakMiB, run.peakMiB);
        result.peer.ran = result.peer.ran && run.ran;
    }
    result.peer.seconds = middle(peerTimes);
    result.peer.cpuSeconds = middle(peerCpu);
    return result;
}

// Warms the cache with `du` and one scan, then runs both in turns and prints
// their medians, CPU and peaks side by side under `label`.
inline void compareWithDu(int rounds, const std::string& duCommand, const char* label,
                          const std::function<void()>& scanOnce) {
    runPeer(duCommand);
    scanOnce();
    resetOwnPeak();
    const double before = ownPeakMiB();
    const AlternatedRuns runs = alternatedWithPeer(rounds, duCommand, scanOnce);
    std::printf("median of %d warm runs, alternated with du (load %.1f):\n", rounds, loadAverage());
    std::printf("  %-28s %8.3f s  %6.3f CPU-s  %8.1f MiB peak\n", "du -sk (peer)",
                runs.peer.seconds, runs.peer.cpuSeconds, runs.peer.peakMiB);
    std::printf("  %-28s %8.3f s  %6.3f CPU-s  %8.1f MiB peak  %5.2fx du\n", label, runs.seconds,
                runs.cpuSeconds, ownPeakMiB() - before, runs.seconds / runs.peer.seconds);
}

}  // namespace vorlo::bench
