// Sizes one generated tree of more than 100,000 files and folders three ways:
// the in-process walk, the chunked du path, and a plain `du -sk` of the same
// tree, and prints the times side by side. Run by scripts/bench.

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/Utilities/FolderSizing.hpp"
#include "core/Utilities/ProcessRunner.hpp"
#include "platform/Locations/Locations.hpp"
#include "support/TempDir.hpp"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kTop = 10;
constexpr int kMiddle = 10;
constexpr int kLeaves = 10;
constexpr int kFilesPerLeaf = 100;
constexpr int kRounds = 7;

struct Tree {
    int folders = 0;
    int files = 0;
};

Tree generate(const std::string& root) {
    Tree tree;
    std::string chunk(9000, 'x');
    for (int t = 0; t < kTop; ++t) {
        for (int m = 0; m < kMiddle; ++m) {
            for (int l = 0; l < kLeaves; ++l) {
                const std::string folder = root + "/t" + std::to_string(t) + "/m" +
                                           std::to_string(m) + "/l" + std::to_string(l);
                std::filesystem::create_directories(folder);
                for (int f = 0; f < kFilesPerLeaf; ++f) {
                    const std::string file = folder + "/file" + std::to_string(f) + ".dat";
                    const int fd = ::open(file.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
                    if (fd < 0) {
                        continue;
                    }
                    const std::size_t size = static_cast<std::size_t>((f * 997 + l * 31) % 9000);
                    if (::write(fd, chunk.data(), size) < 0) {
                        std::perror("write");
                    }
                    ::close(fd);
                    ++tree.files;
                }
            }
        }
    }
    tree.folders = kTop + kTop * kMiddle + kTop * kMiddle * kLeaves;
    return tree;
}

// The best of several rounds, in milliseconds, and the last answer.
double best(const std::function<std::int64_t()>& work, std::int64_t& answer) {
    double fastest = 1e300;
    for (int round = 0; round < kRounds; ++round) {
        const auto start = Clock::now();
        answer = work();
        fastest = std::min(fastest,
                           std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    return fastest;
}

std::int64_t parseDu(const std::optional<vorlo::ProcessRunner::Output>& out) {
    if (!out) {
        return -1;
    }
    return std::stoll(out->stdoutText()) * 1024;
}

}  // namespace

int main() {
    vorlo::testing::TempDir dir;
    const std::string root = dir / "tree";
    const auto generateStart = Clock::now();
    const Tree tree = generate(root);
    std::printf("tree: %d files + %d folders = %d items (generated in %.1f s) in %s\n", tree.files,
                tree.folders, tree.files + tree.folders,
                std::chrono::duration<double>(Clock::now() - generateStart).count(), root.c_str());

    const std::string du = vorlo::Locations::resolve("/usr/bin/du");
    std::int64_t warm = 0;
    best([&] { return parseDu(vorlo::ProcessRunner::run(du, {"-sk", root}, 300)); }, warm);

    std::int64_t duBytes = 0;
    std::int64_t walkBytes = 0;
    std::int64_t duPathBytes = 0;
    std::int64_t chunkedBytes = 0;
    const double duMs = best(
        [&] {
            return parseDu(vorlo::ProcessRunner::run(du, {"-sk", root}, 300));
        },
        duBytes);
    const double walkMs =
        best([&] { return vorlo::FolderSizing::walkedSize(root, false).bytes; }, walkBytes);
    const double duPathMs =
        best([&] { return vorlo::FolderSizing::directoryByteSize(root); }, duPathBytes);
    std::vector<std::string> tops;
    for (int t = 0; t < kTop; ++t) {
        tops.push_back(root + "/t" + std::to_string(t));
    }
    const double chunkedMs = best(
        [&] {
            std::int64_t sum = 0;
            for (const auto& [path, bytes] :
                 vorlo::FolderSizing::directorySizes(tops, vorlo::FolderSizing::Split::fine)) {
                sum += bytes;
            }
            return sum;
        },
        chunkedBytes);

    std::printf("best of %d warm runs:\n", kRounds);
    std::printf("  du -sk (reference)            %8.1f ms  %12lld bytes  1.00x\n", duMs,
                static_cast<long long>(duBytes));
    std::printf("  walkedSize                    %8.1f ms  %12lld bytes  %.2fx\n", walkMs,
                static_cast<long long>(walkBytes), walkMs / duMs);
    std::printf("  directoryByteSize (du -skl)   %8.1f ms  %12lld bytes  %.2fx\n", duPathMs,
                static_cast<long long>(duPathBytes), duPathMs / duMs);
    std::printf("  directorySizes, 10 folders    %8.1f ms  %12lld bytes  %.2fx\n", chunkedMs,
                static_cast<long long>(chunkedBytes), chunkedMs / duMs);
    std::printf("  (the walk counts files only; du also counts the folders themselves)\n");
    return 0;
}
