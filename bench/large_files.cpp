// Three benchmarks of the large-file core, each side by side with the system
// tools on the same generated tree, in one run:
//  1. the large-file walk of a tree of 1,000,000 files against
//     `find -type f -size +64k` and `du -sk`;
//  2. duplicate detection over 26,000 files (about 1.1 GB) holding 2,000
//     sets of 3 copies against `jdupes -r`, with the sets each one finds;
//  3. the same over about 2.9 GB of 5 to 12 MiB files.
// Every measured run happens in a child process, so its peak memory is its
// own. Trees live in a temporary folder that is removed at the end.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "BenchSupport.hpp"
#include "core/LargeFiles/DuplicateFileDetector.hpp"
#include "core/LargeFiles/LargeFileScanner.hpp"
#include "support/TempDir.hpp"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kRounds = 3;

struct Run {
    double seconds = 0;
    long peakKB = 0;
    // User and system time of the child (every thread).
    double cpuSeconds = 0;
    std::string output;
};

// Runs `work` in a child; its standard output comes back as text.
Run measured(const std::function<void()>& work) {
    int pipeFDs[2];
    if (::pipe(pipeFDs) != 0) {
        std::perror("pipe");
        std::exit(1);
    }
    std::fflush(stdout);  // the child must not print the parent's pending output
    const auto start = Clock::now();
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeFDs[0]);
        ::dup2(pipeFDs[1], STDOUT_FILENO);
        work();
        std::fflush(stdout);
        ::_exit(0);
    }
    ::close(pipeFDs[1]);
    Run run;
    char buffer[65536];
    ssize_t got;
    while ((got = ::read(pipeFDs[0], buffer, sizeof buffer)) > 0) {
        run.output.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(pipeFDs[0]);
    int status = 0;
    struct rusage usage {};
    ::wait4(child, &status, 0, &usage);
    run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    run.peakKB = usage.ru_maxrss;
    auto toSeconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    run.cpuSeconds = toSeconds(usage.ru_utime) + toSeconds(usage.ru_stime);
    return run;
}

Run tool(const std::vector<std::string>& arguments) {
    return measured([&] {
        std::vector<char*> argv;
        for (const auto& argument : arguments) {
            argv.push_back(const_cast<char*>(argument.c_str()));
        }
        argv.push_back(nullptr);
        ::execvp(argv[0], argv.data());
        std::perror(argv[0]);
        ::_exit(127);
    });
}

Run best(const std::function<Run()>& once) {
    Run fastest = once();
    for (int i = 1; i < kRounds; ++i) {
        Run next = once();
        if (next.seconds < fastest.seconds) {
            fastest = next;
        }
    }
    return fastest;
}

void print(const char* what, const Run& run, double reference, const std::string& answer) {
    std::printf("  %-34s %8.3f s  %6.3f s CPU  %8.1f MB peak  %5.2fx  %s\n", what, run.seconds,
                run.cpuSeconds, run.peakKB / 1024.0, run.seconds / reference, answer.c_str());
}

bool makeFile(const std::string& path, std::size_t size, const std::string& fill = {}) {
    const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
    if (fd < 0) {
        return false;
    }
    bool ok = true;
    if (size > 0) {
        if (fill.empty()) {
            ok = ::posix_fallocate(fd, 0, static_cast<off_t>(size)) == 0;
        } else {
            ok = ::write(fd, fill.data(), size) == static_cast<ssize_t>(size);
        }
    }
    ::close(fd);
    return ok;
}

// ---- 1. the walk ----

void walkBenchmark(const std::string& base) {
    constexpr int kTop = 100;
    constexpr int kMiddle = 10;
    constexpr int kFiles = 1000;
    constexpr std::size_t kFloor = 64 * 1024;
    const std::string root = base + "/home/Documents";
    const auto generated = Clock::now();
    int large = 0;
    for (int t = 0; t < kTop; ++t) {
        for (int m = 0; m < kMiddle; ++m) {
            const std::string folder = root + "/t" + std::to_string(t) + "/m" + std::to_string(m);
            fs::create_directories(folder);
            for (int f = 0; f < kFiles; ++f) {
                // One file in a hundred is above the floor; the rest are empty.
                const bool big = f % 100 == 7;
                makeFile(folder + "/f" + std::to_string(f) + (big ? ".mov" : ".txt"),
                         big ? kFloor * 2 : 0);
                large += big ? 1 : 0;
            }
        }
    }
    std::printf("walk tree: %d files in %d folders, %d above 64 KiB (generated in %.1f s)\n",
                kTop * kMiddle * kFiles, kTop * kMiddle + kTop, large,
                std::chrono::duration<double>(Clock::now() - generated).count());

    tool({"du", "-sk", root});  // warm the caches
    const Run du = best([&] { return tool({"du", "-sk", root}); });
    const Run find = best([&] { return tool({"find", root, "-type", "f", "-size", "+64k"}); });
    const Run walk = best([&] {
        return measured([&] {
            vorlo::LargeFileScanner::Options options;
            options.minBytes = kFloor;
            options.roots = std::vector<std::string>{root};
            options.home = base + "/home";
            options.installedApps = std::set<vorlo::VirtualMachineApp>{};
            options.isAppRunning = [](const std::string&) { return false; };
            options.exclusions = vorlo::ScanExclusions{};
            options.isExcluded = [](const std::string&) { return false; };
            int rows = 0;
            vorlo::LargeFileScanner::run(
                options, [&](vorlo::LargeFileScanEvent event) { rows += event.file() ? 1 : 0; });
            std::printf("%d", rows);
        });
    });
    const auto lines = std::count(find.output.begin(), find.output.end(), '\n');
    std::printf("best of %d warm runs (load average %.2f):\n", kRounds,
                vorlo::bench::loadAverage());
    print("du -sk (reference)", du, du.seconds, du.output.substr(0, du.output.find('\t')) + " KB");
    print("find -type f -size +64k", find, du.seconds, std::to_string(lines) + " files");
    print("large-file walk", walk, du.seconds, walk.output + " rows");
}

// ---- 2. duplicates ----

std::set<std::set<std::string>> parseJdupes(const std::string& text) {
    std::set<std::set<std::string>> groups;
    std::set<std::string> current;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty()) {
            if (!current.empty()) {
                groups.insert(current);
            }
            current.clear();
        } else {
            current.insert(line);
        }
    }
    if (!current.empty()) {
        groups.insert(current);
    }
    return groups;
}

// Our detection and `jdupes -r` over the same tree, taking turns (so a burst
// of load on the shared machine falls on both), best of the warm runs each,
// with the sets each one finds.
void compareWithJdupes(const std::string& root, const std::string& base) {
    std::vector<vorlo::LargeFile> rows;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.is_regular_file()) {
            rows.emplace_back(
                vorlo::LargeFile::Fields{.path = entry.path().string(), .sizeBytes = 1}, base);
        }
    }
    tool({"jdupes", "-q", "-r", root});  // warm the caches
    Run jdupes;
    Run ours;
    for (int round = 0; round < kRounds; ++round) {
        Run peer = tool({"jdupes", "-q", "-r", root});
        if (round == 0 || peer.seconds < jdupes.seconds) {
            jdupes = std::move(peer);
        }
        Run own = measured([&] {
            const auto index = vorlo::DuplicateFileDetector().findDuplicates(rows);
            for (const auto& group : index.groups) {
                for (const auto& id : group.fileIDs) {
                    std::printf("%s\n", id.c_str());
                }
                std::printf("\n");
            }
        });
        if (round == 0 || own.seconds < ours.seconds) {
            ours = std::move(own);
        }
    }
    const auto jdupesGroups = parseJdupes(jdupes.output);
    const auto ourGroups = parseJdupes(ours.output);
    std::printf("best of %d warm runs (load average %.2f):\n", kRounds,
                vorlo::bench::loadAverage());
    print("jdupes -r (reference)", jdupes, jdupes.seconds,
          std::to_string(jdupesGroups.size()) + " sets");
    print("duplicate detection", ours, jdupes.seconds, std::to_string(ourGroups.size()) + " sets");
    std::printf("  same sets as jdupes: %s\n", jdupesGroups == ourGroups ? "yes" : "NO");
}

// Writes the tree of 26,000 small files below `base` and returns its root.
std::string smallDuplicateTree(const std::string& base) {
    constexpr int kGroups = 2000;
    constexpr int kCopies = 3;
    constexpr int kTotal = 26000;
    const std::string root = base + "/dupes";
    std::mt19937_64 random(42);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<std::size_t> length(8'000, 76'000);
    auto content = [&](std::size_t size) {
        std::string text(size, '\0');
        for (auto& c : text) {
            c = static_cast<char>(byte(random));
        }
        return text;
    };
    const auto generated = Clock::now();
    std::int64_t bytes = 0;
    int files = 0;
    for (int g = 0; g < kGroups; ++g) {
        const std::size_t size = length(random);
        const std::string text = content(size);
        for (int c = 0; c < kCopies; ++c) {
            const std::string folder =
                root + "/copies" + std::to_string(c) + "/g" + std::to_string(g % 50);
            fs::create_directories(folder);
            makeFile(folder + "/set" + std::to_string(g) + ".bin", size, text);
            bytes += static_cast<std::int64_t>(size);
            ++files;
        }
    }
    // Unique files, some of the same size as a set and as each other, so the
    // samples and the full digests have work to do.
    for (int u = 0; files < kTotal; ++u) {
        const std::string folder = root + "/unique/u" + std::to_string(u % 100);
        fs::create_directories(folder);
        const std::size_t size = u % 10 == 0 ? 40'000 : length(random);
        std::string text = content(size);
        makeFile(folder + "/file" + std::to_string(u) + ".bin", size, text);
        bytes += static_cast<std::int64_t>(size);
        ++files;
    }
    std::printf("\nduplicate tree: %d files, %.2f GB, %d sets of %d (generated in %.1f s)\n", files,
                bytes / 1e9, kGroups, kCopies,
                std::chrono::duration<double>(Clock::now() - generated).count());
    return root;
}

void duplicateBenchmark(const std::string& base) {
    compareWithJdupes(smallDuplicateTree(base), base);
}

// The detection alone over the small-file tree, `runs` times, after a pause
// of two seconds in which a profiler can attach; each run prints its CPU time
// and page faults (the first run in a process touches its memory afresh).
void profileDuplicates(const std::string& base, int runs) {
    const std::string root = smallDuplicateTree(base);
    std::vector<vorlo::LargeFile> rows;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.is_regular_file()) {
            rows.emplace_back(
                vorlo::LargeFile::Fields{.path = entry.path().string(), .sizeBytes = 1}, base);
        }
    }
    std::printf("generated; pid %d\n", static_cast<int>(::getpid()));
    std::fflush(stdout);
    ::sleep(2);
    for (int run = 0; run < runs; ++run) {
        const auto started = Clock::now();
        struct rusage before {};
        ::getrusage(RUSAGE_SELF, &before);
        const auto index = vorlo::DuplicateFileDetector().findDuplicates(rows);
        struct rusage after {};
        ::getrusage(RUSAGE_SELF, &after);
        auto spent = [](const timeval& from, const timeval& to) {
            return static_cast<double>(to.tv_sec - from.tv_sec) +
                   static_cast<double>(to.tv_usec - from.tv_usec) / 1e6;
        };
        std::printf("%zu sets in %.3f s (%.3f s user, %.3f s system; %ld page faults)\n",
                    index.groups.size(),
                    std::chrono::duration<double>(Clock::now() - started).count(),
                    spent(before.ru_utime, after.ru_utime), spent(before.ru_stime, after.ru_stime),
                    after.ru_minflt - before.ru_minflt);
        std::fflush(stdout);
    }
    ::sleep(1);  // the profiler stops before the tree is removed
}

// ---- 3. duplicates among big files ----

// About 2.9 GB of 5 to 12 MiB files: 100 sets of two copies; 40 files of a
// set's size that differ from it in the middle only (the samples agree, the
// whole files must be read) and 40 that differ in their first block; 60 of
// sizes of their own.
void bigDuplicateBenchmark(const std::string& base) {
    constexpr int kSets = 100;
    constexpr int kMiddleTwins = 40;
    constexpr int kHeadTwins = 40;
    constexpr int kAlone = 60;
    const std::string root = base + "/bigdupes";
    std::mt19937_64 random(7);
    std::uniform_int_distribution<std::size_t> length(5 * 1'048'576, 12 * 1'048'576);
    std::string block(12 * 1'048'576, '\0');
    for (std::size_t i = 0; i + 8 <= block.size(); i += 8) {
        const std::uint64_t word = random();
        std::memcpy(block.data() + i, &word, 8);
    }
    const auto generated = Clock::now();
    std::int64_t bytes = 0;
    int files = 0;
    // A file of `size` bytes of the block, stamped at its start and middle.
    auto write = [&](const std::string& path, std::size_t size, const std::string& head,
                     const std::string& middle) {
        fs::create_directories(fs::path(path).parent_path());
        std::string text = block.substr(0, size);
        text.replace(0, head.size(), head);
        text.replace(size / 2, middle.size(), middle);
        makeFile(path, size, text);
        bytes += static_cast<std::int64_t>(size);
        ++files;
    };
    std::vector<std::size_t> setSizes;
    for (int g = 0; g < kSets; ++g) {
        const std::size_t size = length(random);
        setSizes.push_back(size);
        const std::string stamp = "set " + std::to_string(g);
        write(root + "/a/set" + std::to_string(g) + ".bin", size, stamp, stamp);
        write(root + "/b/set" + std::to_string(g) + ".bin", size, stamp, stamp);
    }
    for (int t = 0; t < kMiddleTwins; ++t) {
        const std::string stamp = "set " + std::to_string(t);
        write(root + "/middle/twin" + std::to_string(t) + ".bin", setSizes[t], stamp,
              "other " + std::to_string(t));
    }
    for (int t = 0; t < kHeadTwins; ++t) {
        const std::string stamp = "set " + std::to_string(kSets - 1 - t);
        write(root + "/head/twin" + std::to_string(t) + ".bin", setSizes[kSets - 1 - t],
              "other " + std::to_string(t), stamp);
    }
    for (int a = 0; a < kAlone; ++a) {
        const std::string stamp = "alone " + std::to_string(a);
        write(root + "/alone/file" + std::to_string(a) + ".bin", length(random) + 1, stamp, stamp);
    }
    std::printf("\nbig duplicate tree: %d files, %.2f GB, %d sets of 2 (generated in %.1f s)\n",
                files, bytes / 1e9, kSets,
                std::chrono::duration<double>(Clock::now() - generated).count());
    compareWithJdupes(root, base);
}

}  // namespace

// With "walk" or "duplicates" only those run; "duplicates small" leaves out
// the big files; "profile-duplicates N" runs only the small-file detection,
// N times.
int main(int argc, char** argv) {
    const bool walk = argc < 2 || std::string(argv[1]) != "duplicates";
    const bool duplicates = argc < 2 || std::string(argv[1]) != "walk";
    vorlo::testing::TempDir dir;
    if (argc > 2 && std::string(argv[1]) == "profile-duplicates") {
        profileDuplicates(dir.path(), std::atoi(argv[2]));
        return 0;
    }
    if (walk) {
        walkBenchmark(dir.path());
    }
    if (duplicates) {
        duplicateBenchmark(dir.path());
        fs::remove_all(dir.path() + "/dupes");
        if (argc < 3 || std::string(argv[2]) != "small") {
            bigDuplicateBenchmark(dir.path());
        }
    }
    return 0;
}
