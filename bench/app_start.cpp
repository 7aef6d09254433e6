// The app's start and its memory at rest: the real executable started on a
// fresh sandbox home, the time from its start to its main window's first
// frame on screen, and its memory once it has rested a few seconds, on the
// welcome screen and on the main window (which runs its launch scans on the
// sandbox home first). Each home sees two starts: the first one, and a later
// one that finds the caches the first left (an OpenGL renderer's compiled
// shaders among them). The app draws as it would on this machine: without a
// graphics processor, with Qt Quick's software renderer (QSG_RHI_BACKEND=opengl
// in the environment measures OpenGL instead). Each figure is the median of
// several homes. Run under a
// private session bus and a virtual display (it starts them itself when there
// are none):
//   dbus-run-session -- xvfb-run -a build/bench_app_start [APP ...]
// Given several builds of the app, it starts them in turn, round by round, so
// that a change of the machine's load meets each of them alike.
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

// A process's resident, proportional and private anonymous memory, in MiB.
struct Memory {
    double rss = 0;
    double pss = 0;
    double anonymous = 0;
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
        } else if (line.rfind("Anonymous:", 0) == 0) {
            memory.anonymous = value();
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

// A sandbox home, on the welcome screen or past it.
void prepareHome(vorlo::testing::TempDir& root, bool onboarded) {
    root.makeDir("home");
    ::chmod(root.makeDir("run").c_str(), 0700);
    if (onboarded) {
        root.makeDir("config/local.glimbrook.vavez.orvell.app");
        root.writeFile("config/local.glimbrook.vavez.orvell.app/defaults.json",
                       R"({"hasCompletedOnboarding": true})");
    }
}

// One start of the app on a home; nothing when it failed.
std::optional<Start> startOnce(const vorlo::testing::TempDir& root, const QString& executable) {
    const std::string home = root / "home";
    const std::string runtime = root / "run";
    const QProcessEnvironment environment =
        vorlo::testing::automatedAppEnvironment(root, home, runtime);
    QProcess app;
    app.setProcessEnvironment(environment);
    app.setProcessChannelMode(QProcess::SeparateChannels);
    app.setStandardErrorFile(QProcess::nullDevice());
    const std::int64_t started = monotonicNs();
    app.start(executable, {});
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

// One figure over the homes: its median and range.
struct Figure {
    std::vector<double> values;

    void print(const char* format) const {
        std::printf(format, median(values));
        std::printf(" (%.2f-%.2f)", *std::min_element(values.begin(), values.end()),
                    *std::max_element(values.begin(), values.end()));
    }
};

// What one build of the app gave on one screen, first and later starts.
struct Starts {
    QString executable;
    Figure frame[2];
    Figure frameCpu[2];
    Figure rss[2];
    Figure pss[2];
    Figure anonymous[2];
    Figure threads;

    void add(int later, const Start& start) {
        frame[later].values.push_back(start.firstFrame);
        frameCpu[later].values.push_back(start.firstFrameCpu);
        rss[later].values.push_back(start.memory.rss);
        pss[later].values.push_back(start.memory.pss);
        anonymous[later].values.push_back(start.memory.anonymous);
        if (later == 0) {
            threads.values.push_back(start.threads);
        }
    }

    void print() const {
        std::printf("  %s\n", executable.toUtf8().constData());
        static const char* const kinds[] = {"first start", "later start"};
        for (int later = 0; later < 2; ++later) {
            std::printf("    %s: first frame ", kinds[later]);
            frame[later].print("%.2f s");
            frameCpu[later].print(", CPU until it %.2f s");
            rss[later].print("\n      at rest: resident %.1f MiB");
            pss[later].print(", proportional %.1f");
            anonymous[later].print(", private anonymous %.1f");
            std::printf("\n");
        }
        threads.print("    threads %.0f");
        std::printf("\n");
    }
};

bool measure(const char* screen, bool onboarded, const QStringList& executables) {
    std::vector<Starts> results(static_cast<std::size_t>(executables.size()));
    const double loadBefore = vorlo::bench::loadAverage();
    for (int round = 0; round < kRounds; ++round) {
        for (qsizetype app = 0; app < executables.size(); ++app) {
            auto& result = results[static_cast<std::size_t>(app)];
            result.executable = executables[app];
            vorlo::testing::TempDir root;
            prepareHome(root, onboarded);
            for (int later = 0; later < 2; ++later) {
                const auto start = startOnce(root, executables[app]);
                if (!start) {
                    std::fprintf(stderr, "%s did not start on the %s\n",
                                 executables[app].toUtf8().constData(), screen);
                    return false;
                }
                result.add(later, *start);
            }
        }
    }
    std::printf(
        "%s (median and range of %d homes, load average %.1f before, %.1f after; aims: first "
        "frame at most %.1f s, at most %.0f MiB at rest):\n",
        screen, kRounds, loadBefore, vorlo::bench::loadAverage(), kFirstFrameAim, kIdleAimMiB);
    for (const auto& result : results) {
        result.print();
    }
    std::printf(
        "  earlier, drawn with OpenGL on the CPU (Mesa's rasteriser, load 1-3): first frame "
        "0.87-1.10 s on a first start, 0.60-0.76 s later; %s\n",
        onboarded ? "203-215 MiB at rest" : "184-196 MiB at rest");
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (std::getenv("GLIMBROOK_BENCH_SANDBOXED") == nullptr) {
        // A private session bus and a virtual display of its own.
        ::setenv("GLIMBROOK_BENCH_SANDBOXED", "1", 1);
        const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
        std::vector<const char*> command = {
            "dbus-run-session",       "--",        "xvfb-run", "-a", "-s",
            "-screen 0 1600x1200x24", self.c_str()};
        command.insert(command.end(), argv + 1, argv + argc);
        command.push_back(nullptr);
        ::execvp(command.front(), const_cast<char* const*>(command.data()));
        std::perror("dbus-run-session");
        return 1;
    }
    QCoreApplication application(argc, argv);
    QStringList executables = application.arguments().mid(1);
    if (executables.isEmpty()) {
        executables.append(QStringLiteral(GLIMBROOK_AUTOMATION_EXECUTABLE));
    }
    const bool welcome = measure("welcome screen", false, executables);
    const bool main = measure("main window", true, executables);
    return welcome && main ? 0 : 1;
}
