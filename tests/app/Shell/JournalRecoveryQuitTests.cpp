#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>
#include <chrono>
#include <filesystem>
#include <fstream>

#include "app/AutomatedAppEnvironment.hpp"
#include "core/Records/CleanupJournal.hpp"
#include "support/ISO8601Time.hpp"
#include "support/TempDir.hpp"

using namespace vorlo;
using vorlo::testing::TempDir;
namespace fs = std::filesystem;

// The real app started over the journal of a killed clean whose lines repeat
// for 200 MB, within the most a clean writes: told to end by SIGTERM while it
// records that journal, it ends within 2 s as it does at any other time, and
// the journal stays whole for the next start.
TEST(JournalRecoveryQuit, TheAppEndsSoonOnSIGTERMWhileItRecordsALongJournal) {
    TempDir dir;
    QProcessEnvironment environment =
        vorlo::testing::fixtureAppEnvironment(dir, QStringLiteral("offscreen"));
    const std::string home = dir / "home";
    const std::string journals = CleanupJournal::folderBeside(
        dir / "data/local.glimbrook.vavez.orvell.app/cleanup_history.json");
    const CleanupJournal::Clean clean{UUID::random(),
                                      vorlo::testing::isoTime("2025-06-01T10:00:00Z"),
                                      CleanupTrigger::manual, CleanupSource::clean, true};
    const RemovedPath gone{home + "/Library/Caches/com.example.gone", 64, std::nullopt, true,
                           std::nullopt};
    std::string path;
    {
        const auto journal = CleanupJournal::begin(journals, clean);
        ASSERT_NE(journal, nullptr);
        path = journal->path();
        journal->note({RemovalNotice::Kind::moving, {gone}});
        journal->note({RemovalNotice::Kind::moved, {gone}});
    }
    std::string lines;
    {
        std::ifstream in(path);
        std::getline(in, lines);
        lines.clear();
        for (std::string line; std::getline(in, line);) {
            lines += line + "\n";
        }
    }
    {
        std::ofstream out(path, std::ios::app);
        for (std::size_t written = 0; written < 200'000'000; written += lines.size()) {
            out << lines;
        }
    }
    const auto size = fs::file_size(path);
    ASSERT_LT(size, CleanupJournal::maxBytes);

    QProcess app;
    ASSERT_TRUE(vorlo::testing::startOnboardedApp(app, QStringLiteral(GLIMBROOK_APP_EXECUTABLE),
                                                  environment));
    QTest::qWait(1500);

    const auto asked = std::chrono::steady_clock::now();
    app.terminate();
    ASSERT_TRUE(app.waitForFinished(30000));
    const auto took = std::chrono::steady_clock::now() - asked;
    EXPECT_LT(took, std::chrono::seconds(2))
        << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms";
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(app.exitCode(), 0);
    // Stopped in the middle: nothing of it recorded, the journal as it was.
    ASSERT_TRUE(fs::exists(path));
    EXPECT_EQ(fs::file_size(path), size);
}
