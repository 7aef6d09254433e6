#pragma once

// A store over a fixture home whose rows arrive through the fake scan
// streams, with the real deleter moving folders into the sandbox's
// freedesktop Trash. The Trash refuses, as the system would, folders the test
// denies (EACCES) and folders holding a file this process keeps open (EBUSY).

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <set>
#include <stdexcept>
#include <thread>

#include "core/Composition/Composition.hpp"
#include "core/Records/CleanupJournal.hpp"
#include "core/Store/StoreFixture.hpp"
#include "core/Utilities/PathContainment.hpp"
#include "platform/Trash/Trash.hpp"

namespace vorlo::testing {

class CleaningFixture : public StoreFixture {
  protected:
    using Kind = DeletableArtifactKind;

    void SetUp() override {
        StoreFixture::SetUp();
        auto effects = Composition::liveDeleterEffects();
        effects.home = home;
        effects.fullDiskAccessGranted = [] { return true; };
        effects.trash = [this](const std::string& path) -> std::optional<PlatformError> {
            while (holdTrash.load()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            if (throwOnMove.load()) {
                throw std::runtime_error("the move broke down");
            }
            // The app dies at the move after `movesBeforeDeath` more: before
            // it, or right after it when `diesAfterMove`.
            const bool dies = movesBeforeDeath.fetch_sub(1) == 0;
            if (dies && !diesAfterMove.load()) {
                throw std::runtime_error("the app died");
            }
            if (denied.count(path) != 0) {
                return PlatformError::posix(EACCES);
            }
            if (holdsOpenFile(path)) {
                return PlatformError::posix(EBUSY);
            }
            TrashOutcome outcome = Trash::live().moveToTrash(path);
            if (dies) {
                throw std::runtime_error("the app died");
            }
            return outcome ? std::nullopt : std::optional<PlatformError>(outcome.error().error);
        };
        deleter = std::make_shared<const FileDeleter>(effects);
    }
    void TearDown() override {
        holdTrash = false;
        for (int fd : openFiles) {
            ::close(fd);
        }
        StoreFixture::TearDown();
    }

    // Whether this process keeps a file open at or below `path`.
    static bool holdsOpenFile(const std::string& path) {
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
            auto target = std::filesystem::read_symlink(entry.path(), ec);
            if (!ec && PathContainment::isSameOrInside(target.string(), path)) {
                return true;
            }
        }
        return false;
    }
    void holdOpen(const std::string& file) {
        openFiles.push_back(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    }
    void releaseOpenFiles() {
        for (int fd : openFiles) {
            ::close(fd);
        }
        openFiles.clear();
    }

    // A folder of `files` files of 4 KiB each below the home folder.
    std::string folder(const std::string& relative, int files = 1) {
        for (int i = 0; i < files; ++i) {
            root.writeFile("home/" + relative + "/f" + std::to_string(i), std::string(4096, 'x'));
        }
        return at(relative);
    }

    SafetyInfo verdict(SafetyLevel level, const std::string& headline) const {
        SafetyInfo safety;
        safety.level = level;
        safety.headline = headline;
        return safety;
    }
    ProjectCacheArtifact artifact(const std::string& project, SafetyLevel level,
                                  std::int64_t size) const {
        return ProjectCacheArtifact{Kind::nodeModules,
                                    at(project + "/node_modules"),
                                    at(project),
                                    size,
                                    {},
                                    false,
                                    verdict(level, "Dependencies"),
                                    ReinstallSafetyStatus::reinstallable,
                                    GitWorktreeStatus::unknown,
                                    std::nullopt};
    }
    DevTool tool(const std::string& key, const std::vector<std::string>& paths,
                 SafetyLevel level = SafetyLevel::safe) const {
        return DevTool(key, key, paths, 0, {}, {}, false, false, verdict(level, key),
                       ReinstallSafetyStatus::notApplicable);
    }

    struct Rows {
        std::vector<std::pair<CacheItem, std::int64_t>> caches;
        std::vector<DevTool> tools;
        std::vector<ProjectGroup> projects;
    };

    // Runs a full scan whose streams bring `rows`; every path of `clean`
    // answers the repository check as clean, of `dirty` as dirty.
    void scanRows(const Rows& rows) {
        auto scan = start(store->scanAll());
        answerFullScan(rows);
        advance(std::chrono::milliseconds(600));
        ASSERT_TRUE(scan.isFinished());
    }
    // Answers the full scan under way with `rows`.
    void answerFullScan(const Rows& rows) {
        for (const auto& [item, size] : rows.caches) {
            fake.general.back().push(CacheScanEvent::found(item));
            fake.general.back().push(
                CacheScanEvent::sizeResolved(item.standardizedPaths().front(), size, {}));
        }
        for (const auto& group : rows.projects) {
            fake.projects.back().push(DeveloperScanEvents::ProjectGroupFound{group});
        }
        fake.projects.back().finish();
        fake.general.back().finish();
        actor.runUntilIdle();
        answerDeveloperScan(rows.tools);
    }
    // Answers every full scan opened after the first `answered` ones with
    // `rows`, until `done`.
    void answerScansUntil(const Rows& rows, const std::function<bool()>& done,
                          std::size_t answered) {
        runUntil([&] {
            if (fake.general.size() > answered) {
                answered = fake.general.size();
                answerFullScan(rows);
            }
            return done();
        });
    }
    // Answers the last developer scan with `tools`, each folder 4 KiB, and ends it.
    void answerDeveloperScan(const std::vector<DevTool>& tools) {
        for (const auto& row : tools) {
            fake.developer.back().push(DeveloperScanEvents::DevToolFound{row});
            std::map<std::string, std::int64_t> sizes;
            std::int64_t total = 0;
            for (const auto& path : row.standardizedPaths()) {
                sizes[path] = 4096;
                total += 4096;
            }
            fake.developer.back().push(
                DeveloperScanEvents::DevToolSizeResolved{row.id(), sizes, total, {}});
        }
        fake.developer.back().finish();
        actor.runUntilIdle();
    }
    void answerGit(const std::vector<std::string>& paths, GitWorktreeStatus status) {
        for (const auto& path : paths) {
            fake.gitAnswers[path] = status;
        }
    }

    // Turns the main actor (and its clock) until `done`, while the deleter
    // works on its own thread.
    void runUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            actor.advance(std::chrono::milliseconds(20));
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(done()) << "the store did not finish in time";
    }
    template <class T>
    static MainTask<void> capture(MainTask<T> task, std::optional<T>* out) {
        *out = co_await std::move(task);
    }
    template <class T>
    T finish(MainTask<T> task) {
        std::optional<T> out;
        scope->spawn(capture(std::move(task), &out));
        runUntil([&] { return out.has_value(); });
        return std::move(*out);
    }
    void finishStagedClean() {
        runUntil([&] { return store->stagedDeletionTask().isFinished(); });
    }

    // What the sandbox's home Trash holds: original paths.
    std::set<std::string> trashed() const {
        std::set<std::string> paths;
        std::error_code ec;
        for (const auto& entry :
             std::filesystem::directory_iterator(root / "data/Trash/info", ec)) {
            std::ifstream in(entry.path());
            for (std::string line; std::getline(in, line);) {
                if (line.rfind("Path=", 0) == 0) {
                    paths.insert(line.substr(5));
                }
            }
        }
        return paths;
    }
    // The same with the percent-escapes of the Trash's records undone.
    std::set<std::string> trashedPaths() const {
        std::set<std::string> paths;
        for (const auto& path : trashed()) {
            std::string plain;
            for (std::size_t i = 0; i < path.size(); ++i) {
                if (path[i] == '%' && i + 2 < path.size()) {
                    plain += static_cast<char>(std::stoi(path.substr(i + 1, 2), nullptr, 16));
                    i += 2;
                } else {
                    plain += path[i];
                }
            }
            paths.insert(plain);
        }
        return paths;
    }
    std::vector<CleanupLedgerSession> ledgerSessions() const {
        std::vector<CleanupLedgerSession> sessions;
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(root / "data/ledger", ec)) {
            if (entry.path().extension() == ".jsonl") {
                auto year = CleanupLedgerStore::loadSessions(entry.path().string());
                sessions.insert(sessions.end(), year.begin(), year.end());
            }
        }
        return sessions;
    }
    // What the next start does with the journals a clean left behind, on
    // stores of its own: what it could not record, nothing when all went in.
    auto recoverAsTheNextStart() const {
        CleanupHistoryStore nextHistory(history->filePath());
        CleanupLedgerStore nextLedger(root / "data/ledger", home,
                                      CleanupLedgerStore::fixedOffsetCalendar({}));
        return CleanupJournal::recover(CleanupJournal::folderBeside(history->filePath()),
                                       nextHistory, nextLedger);
    }
    // The history as a fresh reader finds it on disk.
    std::vector<CleanupHistoryEntry> historyOnDisk() const {
        return CleanupHistoryStore(root / "data/cleanup_history.json").archive().entries;
    }

    std::set<std::string> denied;
    std::vector<int> openFiles;
    // While set, every move waits (a clean that is still running).
    std::atomic<bool> holdTrash{false};
    std::atomic<bool> throwOnMove{false};
    std::atomic<int> movesBeforeDeath{-1};
    std::atomic<bool> diesAfterMove{false};
};

}  // namespace vorlo::testing
