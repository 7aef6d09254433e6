#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <thread>

#include "app/AutomatedAppEnvironment.hpp"
#include "support/TempDir.hpp"

// The app's test variant on a fixture home under the virtual display, driven
// through its test-only remote control (standard input and output): a first
// run from the welcome to the main window, with a real scan of the fixture
// home and a real clean into the freedesktop Trash, checked on disk and in
// the ledger.

using vorlo::testing::TempDir;
namespace fs = std::filesystem;

namespace {

class AppDriver {
  public:
    explicit AppDriver(const QProcessEnvironment& environment) {
        process_.setProcessEnvironment(environment);
        process_.setProcessChannelMode(QProcess::SeparateChannels);
        process_.start(QStringLiteral(GLIMBROOK_AUTOMATION_EXECUTABLE), {});
    }
    ~AppDriver() {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }

    // The next line the app answers, or "(no answer)" after `ms`.
    std::string readLine(int ms = 20000) {
        while (!process_.canReadLine()) {
            if (!process_.waitForReadyRead(ms)) {
                return "(no answer: " + process_.readAllStandardError().toStdString() + ")";
            }
        }
        return process_.readLine().trimmed().toStdString();
    }
    std::string send(const std::string& command, int ms = 20000) {
        process_.write((command + "\n").c_str());
        process_.waitForBytesWritten(2000);
        return readLine(ms);
    }
    bool waitFor(const std::string& name, int ms, bool shown = true) {
        return send((shown ? "wait " : "waitgone ") + name + " " + std::to_string(ms), ms + 5000) ==
               "ok";
    }
    bool finished(int ms) { return process_.waitForFinished(ms); }
    int exitCode() const { return process_.exitCode(); }
    // What the app wrote to its standard error so far, for a failure's message.
    std::string errors() { return process_.readAllStandardError().toStdString(); }

  private:
    QProcess process_;
};

TEST(OnboardingEndToEnd, TheAppWalksAFirstRunFromTheWelcomeToAClean) {
    if (std::getenv("DBUS_SESSION_BUS_ADDRESS") == nullptr || std::getenv("DISPLAY") == nullptr) {
        GTEST_SKIP() << "needs a private session bus and a display (scripts/test provides them)";
    }
    TempDir root;
    const std::string home = root.makeDir("home");
    const std::string runtime = root.makeDir("run");
    ::chmod(runtime.c_str(), 0700);
    // Caches the catalogue knows as safe to clean.
    const std::vector<std::string> bundles{"com.google.Chrome", "com.microsoft.VSCode"};
    std::vector<std::string> caches;
    for (const auto& bundle : bundles) {
        const std::string folder = home + "/Library/Caches/" + bundle;
        for (int i = 0; i < 3; ++i) {
            root.writeFile(
                "home/Library/Caches/" + std::string(bundle) + "/blob" + std::to_string(i),
                std::int64_t{256 * 1024});
        }
        caches.push_back(folder);
    }

    const QProcessEnvironment environment =
        vorlo::testing::automatedAppEnvironment(root, home, runtime);

    AppDriver app(environment);
    ASSERT_EQ(app.readLine(), "ready");
    ASSERT_TRUE(app.waitFor("welcomeStep", 10000)) << "a fresh settings file starts in onboarding";
    EXPECT_EQ(app.send("text onboardingPrimary"), "ok Get started");
    EXPECT_EQ(app.send("click onboardingPrimary"), "ok");
    ASSERT_TRUE(app.waitFor("resultsStep", 60000)) << "the first scan ends in the results";
    const std::string title = app.send("text onboardingPrimary");
    ASSERT_EQ(title.rfind("ok Move ", 0), 0u) << title;
    EXPECT_EQ(app.send("click onboardingPrimary"), "ok");
    ASSERT_TRUE(app.waitFor("outcomeOverlay", 60000))
        << "the clean shows its progress; the app wrote:\n"
        << app.errors();
    ASSERT_TRUE(app.waitFor("outcomeDone", 60000))
        << "the clean ends in its outcome; the app wrote:\n"
        << app.errors();
    EXPECT_EQ(app.send("text outcomeDone"), "ok Done");
    // The done button answers once the outcome's sequence has finished.
    std::string clicked;
    for (int tries = 0; tries < 200 && clicked != "ok"; ++tries) {
        clicked = app.send("click outcomeDone");
        if (clicked != "ok") {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
    EXPECT_EQ(clicked, "ok");
    ASSERT_TRUE(app.waitFor("onboardingFlow", 10000, false)) << "onboarding fades out";
    ASSERT_TRUE(app.waitFor("layout", 10000)) << "the main window takes over";
    EXPECT_EQ(app.send("quit"), "ok");
    EXPECT_TRUE(app.finished(15000));
    EXPECT_EQ(app.exitCode(), 0);

    // The caches are in the freedesktop Trash, with their origins recorded.
    std::set<std::string> origins;
    for (const auto& entry : fs::directory_iterator(root / "data/Trash/info")) {
        std::ifstream in(entry.path());
        for (std::string line; std::getline(in, line);) {
            if (line.rfind("Path=", 0) == 0) {
                origins.insert(line.substr(5));
            }
        }
    }
    for (const auto& folder : caches) {
        EXPECT_FALSE(fs::exists(folder)) << folder;
        EXPECT_EQ(origins.count(folder), 1u) << folder;
    }
    // The ledger holds the clean, and the settings its end.
    std::string ledger;
    for (const auto& entry : fs::recursive_directory_iterator(root / "data")) {
        if (entry.path().extension() == ".jsonl") {
            std::ifstream in(entry.path());
            ledger.append(std::istreambuf_iterator<char>(in), {});
        }
    }
    for (const auto& bundle : bundles) {
        const std::string written = "~/Library/Caches/" + bundle;
        EXPECT_NE(ledger.find(written), std::string::npos) << written << " missing in " << ledger;
    }
    std::ifstream settings(root / "config/local.glimbrook.vavez.orvell.app/defaults.json");
    const auto stored = nlohmann::json::parse(settings, nullptr, false);
    EXPECT_EQ(stored.value("hasCompletedOnboarding", false), true) << stored.dump();
}

// The tests steer the app through a variant built for them; no executable of
// the app's bundle reads a driver's commands or a fake asset catalogue, nor
// names the variables that would switch them on.
TEST(OnboardingEndToEnd, TheBundleCarriesNoTestInputChannel) {
    const auto bytesOf = [](const fs::path& program) {
        std::ifstream in(program, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const fs::path automation = GLIMBROOK_AUTOMATION_EXECUTABLE;
    ASSERT_NE(bytesOf(automation).find("GLIMBROOK_AUTOMATION"), std::string::npos);
    const fs::path programs = fs::path(GLIMBROOK_BUNDLE_DIR) / "Contents/MacOS";
    int read = 0;
    for (const auto& entry : fs::directory_iterator(programs)) {
        EXPECT_FALSE(fs::equivalent(entry.path(), automation)) << entry.path();
        const std::string bytes = bytesOf(entry.path());
        EXPECT_FALSE(bytes.empty()) << entry.path();
        EXPECT_EQ(bytes.find("GLIMBROOK_AUTOMATION"), std::string::npos) << entry.path();
        EXPECT_EQ(bytes.find("GLIMBROOK_FAKE_ASSET_CATALOG"), std::string::npos) << entry.path();
        ++read;
    }
    EXPECT_GE(read, 5) << "the app, the agent, the helper, the asset worker, the list reader";
}

}  // namespace
