// The app's start and its memory at rest: the real executable started on a
// fresh sandbox home, the time from its start to its main window's first
// frame on screen, and its resident memory once it has rested a few
// seconds, on the welcome screen and on the main window. Each figure is the
// median of several starts. Run under a private session bus and a virtual
// display (it starts them itself when there are none):
//   dbus-run-session -- xvfb-run -a build/bench_app_start
// Run by scripts/bench.

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "BenchSupport.hpp"
#include "app/AutomatedAppEnvironment.hpp"
#include "support/TempDir.hpp"

namespace {

constexpr int kRounds = 5;
// How long the app rests before its memory is read.
constexpr int kRestMs = 3000;
constexpr double kFirstFrameAim = 0.5;
constexpr double kIdleAimMiB = 150;

std::int64_t monotonicNs() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return std::int64_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// A process's resident and proportional memory, in MiB.
struct Memory {
    double rss = 0;
    double pss = 0;
};

Memory memoryOf(qint64 pid) {
    Memory memory;
    std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
    for (std::string line; std::getline(rollup, line);) {
        const auto value = [&line] { return std::stod(line.substr(line.find(':') + 1)) / 1024.0; };
        if (line.rfind("Rss:", 0) == 0) {
            memory.rss = value();
        } else if (line.rfind("Pss:", 0) == 0) {
            memory.pss = value();
        }
    }
    return memory;
}

// The CPU time (user and system, every thread) a process has used so far:
// on a busy machine the steadier figure beside the wall time.
double cpuSecondsOf(qint64 pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    // The fields after the command's name, which ends at the last ')'.
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string field;
    double ticks = 0;
    for (int index = 3; fields >> field && index <= 15; ++index) {
        if (index == 14 || index == 15) {
            ticks += std::stod(field);
        }
    }
    return ticks / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

int threadsOf(qint64 pid) {
    int threads = 0;
    for ([[maybe_unused]] const auto& entry :
         std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task")) {
        ++threads;
    }
    return threads;
}

struct Start {
    double firstFrame = 0;
    double firstFrameCpu = 0;
    Memory memory;
    int threads = 0;
};

std::string readLine(QProcess& process, int timeoutMs) {
    while (!process.canReadLine()) {
        if (!process.waitForReadyRead(timeoutMs)) {
            return {};
        }
    }
    return process.readLine().trimmed().toStdString();
}

// One start of the app on a fresh home; nothing when it failed.
std::optional<Start> startOnce(bool onboarded) {
    vorlo::testing::TempDir root;
    const std::string home = root.makeDir("home");
    const std::string runtime = root.makeDir("run");
    ::chmod(runtime.c_str(), 0700);
    if (onboarded) {
        root.makeDir("config/local.glimbrook.vavez.orvell.app");
        root.writeFile("config/local.glimbrook.vavez.orvell.app/defaults.json",
                       R"({"hasCompletedOnboarding": true})");
    }
    const QProcessEnvironment environment =
        vorlo::testing::automatedAppEnvironment(root, home, runtime);
    QProcess app;
    app.setProcessEnvironment(environment);
    app.setProcessChannelMode(QProcess::SeparateChannels);
    app.setStandardErrorFile(QProcess::nullDevice());
    const std::int64_t started = monotonicNs();
    app.start(QStringLiteral(GLIMBROOK_AUTOMATION_EXECUTABLE), {});
    std::optional<Start> result;
    if (app.waitForStarted(10000) && readLine(app, 30000) == "ready") {
        app.write("frame 30000\n");
        const std::string frame = readLine(app, 35000);
        if (frame.rfind("ok ", 0) == 0) {
            Start start;
            start.firstFrame = static_cast<double>(std::stoll(frame.substr(3)) - started) / 1e9;
            start.firstFrameCpu = cpuSecondsOf(app.processId());
            ::usleep(kRestMs * 1000);
            start.memory = memoryOf(app.processId());
            start.threads = threadsOf(app.processId());
            result = start;
        }
        app.write("quit\n");
    }
    if (!app.waitForFinished(10000)) {
        app.kill();
        app.waitForFinished(5000);
    }
    return result;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

bool measure(const char* screen, bool onboarded) {
    std::vector<double> frames;
    std::vector<double> frameCpu;
    std::vector<double> rss;
    std::vector<double> pss;
    std::vector<double> threads;
    for (int round = 0; round < kRounds; ++round) {
        const auto start = startOnce(onboarded);
        if (!start) {
            std::fprintf(stderr, "the app did not start on the %s\n", screen);
            return false;
        }
        frames.push_back(start->firstFrame);
        frameCpu.push_back(start->firstFrameCpu);
        rss.push_back(start->memory.rss);
        pss.push_back(start->memory.pss);
        threads.push_back(start->threads);
    }
    std::printf("%s (median of %d starts, load average %.1f):\n", screen, kRounds,
                vorlo::bench::loadAverage());
    std::printf("  first frame after start  %6.2f s   (aim: at most %.1f s; range %.2f-%.2f)\n",
                median(frames), kFirstFrameAim, *std::min_element(frames.begin(), frames.end()),
                *std::max_element(frames.begin(), frames.end()));
    std::printf("  CPU until the first frame %6.2f s   (every thread)\n", median(frameCpu));
    std::printf(
        "  memory at rest           %6.1f MiB resident, %.1f MiB proportional "
        "(aim: at most %.0f MiB), %.0f threads\n",
        median(rss), median(pss), kIdleAimMiB, median(threads));
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (std::getenv("GLIMBROOK_BENCH_SANDBOXED") == nullptr) {
        // A private session bus and a virtual display of its own.
        ::setenv("GLIMBROOK_BENCH_SANDBOXED", "1", 1);
        const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
        ::execlp("dbus-run-session", "dbus-run-session", "--", "xvfb-run", "-a", "-s",
                 "-screen 0 1600x1200x24", self.c_str(), static_cast<char*>(nullptr));
        std::perror("dbus-run-session");
        return 1;
    }
    QCoreApplication application(argc, argv);
    const bool welcome = measure("welcome screen", false);
    const bool main = measure("main window", true);
    return welcome && main ? 0 : 1;
}
