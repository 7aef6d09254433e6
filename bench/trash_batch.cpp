// Moves one cleaning batch to a private Trash through the deleter: 10,000
// small files and 100 folders of 1,000 files each, and prints the items per
// second. Sizes come with the batch, as they do from a scan, so the figure is
// the cost of the gate calls, the moves and their Trash records.

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "core/Composition/Composition.hpp"
#include "core/Deletion/FileDeleter.hpp"
#include "support/TempDir.hpp"

int main() {
    using namespace vorlo;
    testing::TempDir dir;
    testing::ScopedEnv home("HOME", dir / "home");
    testing::ScopedEnv data("XDG_DATA_HOME", dir / "data");

    std::vector<std::string> items;
    FileDeleter::PathMap<std::int64_t> sizes;
    for (int i = 0; i < 10'000; ++i) {
        items.push_back(dir.writeFile("home/Library/Caches/files/f" + std::to_string(i), 64));
        sizes[items.back()] = 4096;
    }
    std::int64_t folderFiles = 0;
    for (int folder = 0; folder < 100; ++folder) {
        const std::string name = "home/Library/Caches/folders/d" + std::to_string(folder);
        for (int i = 0; i < 1'000; ++i) {
            dir.writeFile(name + "/f" + std::to_string(i), 64);
            ++folderFiles;
        }
        items.push_back(dir / name);
        sizes[items.back()] = 1000 * 4096;
    }

    FileDeleter::Effects effects = Composition::liveDeleterEffects();
    effects.gate.isOfferedForCleanup = [](const std::string&) { return true; };
    effects.gate.evaluate = [](const std::string&) { return DeletionSafetyDecision::allowed; };
    effects.gate.shouldDeleteContentsOnly = [](const std::string&) { return false; };
    FileDeleter deleter(effects);

    std::int64_t events = 0;
    const auto started = std::chrono::steady_clock::now();
    DeletionReport report = deleter.deleteItems(
        items, {}, sizes, {}, [&events](const DeletionProgressEvent&) { ++events; });
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    std::printf("trash_batch: %zu items (%lld files inside folders) in %.3f s\n", items.size(),
                static_cast<long long>(folderFiles), seconds);
    std::printf(
        "trash_batch: %.0f items per second; %zu moved, %zu failed, %zu skipped, "
        "%lld progress events\n",
        static_cast<double>(items.size()) / seconds, report.deletedItems.size(),
        report.failedItems.size(), report.skippedItems.size(), static_cast<long long>(events));
    return report.deletedItems.size() == items.size() ? 0 : 1;
}
