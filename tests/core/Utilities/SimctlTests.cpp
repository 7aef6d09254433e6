/*
 * Checks how a simctl command finds a program to run: through xcrun when a developer directory
 * exists and xcrun can find simctl, and otherwise through the copy inside the CoreSimulator
 * framework. The fixture redirects system paths to a temporary root with fake scripts that log
 * their arguments, so the logs show what ran and how often. Other tests pass lambdas to the
 * deciding functions and cover their cases without starting a process. The launcher and the
 * developer directory are remembered across calls, which is why the fixture resets them after each
 * test.
 */
#include "core/Utilities/Simctl.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "core/Utilities/DeveloperDirectory.hpp"
#include "platform/Locations/Locations.hpp"
#include "support/TempDir.hpp"

namespace vorlo {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;
using Output = ProcessRunner::Output;
using Simctl::Launcher;

// Builds a result by hand. Standard output comes last, so a case that needs it has to spell out
// the error text and the timeout flag first.
Output output(int status, std::string err = {}, bool timedOut = false, std::string out = {}) {
    Output o;
    o.status = status;
    o.stderr_ = std::move(err);
    o.timedOut = timedOut;
    o.stdout_ = std::move(out);
    return o;
}

// A file that does not exist gives no lines, so a tool that was never called compares equal to an
// empty list.
std::vector<std::string> lines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> result;
    for (std::string line; std::getline(in, line);) {
        result.push_back(line);
    }
    return result;
}

// A fake machine: every system path resolves under a fixture root, where the
// tests put fake xcode-select, xcrun and framework simctl scripts that log
// how they were called.
class SimctlTests : public ::testing::Test {
  protected:
    void SetUp() override { Locations::setSystemRoot(dir / "root"); }
    // What one test made the process remember points into its own temporary folder, so it must not
    // reach the next test.
    void TearDown() override {
        Locations::resetForTesting();
        Simctl::resetForTesting();
        DeveloperDirectory::resetForTesting();
    }

    std::string developerFolder() const { return dir / "Xcode.app/Contents/Developer"; }
    // Each call adds one line with its arguments to the log before the given body runs, so even a
    // body that exits with an error is counted.
    void xcodeSelectAnswers(const std::string& body) {
        dir.writeScript("root/usr/bin/xcode-select",
                        "echo \"$*\" >> '" + log("xcode-select") + "'\n" + body);
    }
    void xcrunAnswers(const std::string& body) {
        dir.writeScript("root/usr/bin/xcrun", "echo \"$*\" >> '" + log("xcrun") + "'\n" + body);
    }
    // The script repeats its arguments after the word "framework", so the output shows which copy
    // ran.
    std::string installFrameworkSimctl() {
        return dir.writeScript(
            "root/Library/Developer/PrivateFrameworks/CoreSimulator.framework/Resources/bin/simctl",
            "echo \"$*\" >> '" + log("simctl") + "'\necho \"framework $*\"");
    }
    std::string log(const std::string& tool) const { return dir / ("log-" + tool); }

    TempDir dir;
};

TEST_F(SimctlTests, WithoutAnyToolNothingStarts) {
    Locations::resetForTesting();  // the machine as it is: no Xcode tools on this system
    EXPECT_EQ(DeveloperDirectory::active(), std::nullopt);
    EXPECT_FALSE(DeveloperDirectory::exists());
    EXPECT_EQ(Simctl::launcher(), std::nullopt);
    EXPECT_FALSE(Simctl::run({"list"}, 5));
}

// The fake xcrun would answer with success, yet it is never started: without a developer directory
// it is not even probed, which the missing log at the end proves.
TEST_F(SimctlTests, FrameworkSimctlIsUsedWhenThereIsNoDeveloperDirectory) {
    xcodeSelectAnswers("echo 'xcode-select: error: no developer tools' >&2; exit 2");
    xcrunAnswers("exit 0");
    installFrameworkSimctl();
    EXPECT_EQ(Simctl::launcher(), Launcher::coreSimulator);
    auto out = Simctl::run({"list", "devices", "-j"}, 5);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->stdoutText(), "framework list devices -j\n");
    EXPECT_FALSE(fs::exists(log("xcrun")));
}

TEST_F(SimctlTests, XcrunRunsEverythingOnceItFindsSimctl) {
    fs::create_directories(developerFolder());
    xcodeSelectAnswers("printf '%s\\n' '" + developerFolder() + "'");
    // The pause keeps the first probe running while the other threads arrive, so they meet it
    // unfinished. Calls without --find echo their arguments after "xcrun".
    xcrunAnswers(R"(if [ "$1" = --find ]; then sleep 0.3; echo /x/simctl; exit 0; fi
echo "xcrun $*")");
    installFrameworkSimctl();

    // Threads asking at once share one probe.
    std::vector<std::thread> askers;
    for (int i = 0; i < 4; ++i) {
        askers.emplace_back([] { EXPECT_EQ(Simctl::launcher(), Launcher::xcrun); });
    }
    for (auto& asker : askers) {
        asker.join();
    }
    auto out = Simctl::run({"delete", "unavailable"}, 5);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->stdoutText(), "xcrun simctl delete unavailable\n");
    // One --find line serves the four threads and the run after them. The run adds "simctl" in
    // front of the arguments, which the framework's copy does not need.
    EXPECT_EQ(lines(log("xcrun")),
              (std::vector<std::string>{"--find simctl", "simctl delete unavailable"}));
    EXPECT_EQ(lines(log("xcode-select")), std::vector<std::string>{"-p"});

    // The developer folder goes away: the remembered xcrun gives way to the framework's copy.
    fs::remove_all(dir / "Xcode.app");
    // The remembered choice is checked again at each call, so the change is noticed without a
    // reset.
    EXPECT_EQ(Simctl::launcher(), Launcher::coreSimulator);
    ::chmod(Simctl::frameworkSimctlPath().c_str(), 0644);
    // With mode 0644 the framework's copy can no longer be executed. That the answer is now empty
    // shows that the memory still holds xcrun: a remembered coreSimulator would be kept without a
    // check, as the stillUsable cases further down show.
    EXPECT_EQ(Simctl::launcher(), std::nullopt);
}

TEST_F(SimctlTests, RefusingXcrunFallsBackToTheFrameworkSimctl) {
    fs::create_directories(developerFolder());
    xcodeSelectAnswers("echo '" + developerFolder() + "'");
    // The probe succeeds but the real call is refused, so the fallback has to happen inside run
    // and not when the launcher is chosen. The message begins with blank lines and spaces and is
    // in mixed case, which must not hide it.
    xcrunAnswers(R"(if [ "$1" = --find ]; then exit 0; fi
printf '\n\n  XCRUN: Error: unable to find utility "simctl"\n' >&2; exit 72)");
    installFrameworkSimctl();
    auto out = Simctl::run({"list"}, 5);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->stdoutText(), "framework list\n");
    // The framework's copy gets the user's arguments alone, without the "simctl" that xcrun needs.
    EXPECT_EQ(lines(log("simctl")), std::vector<std::string>{"list"});
}

TEST_F(SimctlTests, DispatchChoosesWhatRuns) {
    // In the expected calls X stands for xcrun and F for the framework's simctl, followed by the
    // arguments each received.
    struct Case {
        const char* name;
        std::optional<Launcher> launcher;
        std::optional<Output> xcrun;
        std::optional<Output> framework;
        bool frameworkExecutable;
        std::vector<std::string> expectedCalls;
        std::optional<int> expectedStatus;  // no value: no output
    };
    // The framework's result has status 3 in nearly all cases, so the expected status tells whose
    // result was returned. After a refusal the framework is tried if it is executable; if it then
    // cannot start, the refusal from xcrun is returned, status 1, and not an empty result. An
    // xcrun that cannot start at all is no refusal, so nothing else is tried.
    const Case cases[] = {
        {"no launcher", std::nullopt, output(0), output(0), true, {}, std::nullopt},
        {"framework", Launcher::coreSimulator, output(9), output(3), true, {"F list"}, 3},
        {"xcrun fine", Launcher::xcrun, output(0), output(3), true, {"X simctl list"}, 0},
        {"xcrun plain failure",
         Launcher::xcrun,
         output(1, "simctl: error: bad"),
         output(3),
         true,
         {"X simctl list"},
         1},
        {"xcrun refused",
         Launcher::xcrun,
         output(1, "xcrun: error: nope"),
         output(3),
         true,
         {"X simctl list", "F list"},
         3},
        {"licence refused",
         Launcher::xcrun,
         output(69, "please run 'sudo xcodebuild -license'"),
         output(3),
         true,
         {"X simctl list", "F list"},
         3},
        {"refused, framework not executable",
         Launcher::xcrun,
         output(1, "xcrun: error: nope"),
         output(3),
         false,
         {"X simctl list"},
         1},
        {"refused, framework cannot start",
         Launcher::xcrun,
         output(1, "xcrun: error: nope"),
         std::nullopt,
         true,
         {"X simctl list", "F list"},
         1},
        {"timed out is never refused",
         Launcher::xcrun,
         output(15, "xcrun: error: x", true),
         output(3),
         true,
         {"X simctl list"},
         15},
        {"xcrun cannot start",
         Launcher::xcrun,
         std::nullopt,
         output(3),
         true,
         {"X simctl list"},
         std::nullopt},
    };
    for (const auto& c : cases) {
        std::vector<std::string> calls;
        auto launch = [&](const std::string& path, const std::vector<std::string>& args,
                          double timeout) -> std::optional<Output> {
            // The limit must reach each launch unchanged, the second one included.
            EXPECT_EQ(timeout, 7);
            std::string call = path == Simctl::xcrunPath() ? "X" : "F";
            EXPECT_TRUE(call == "X" || path == Simctl::frameworkSimctlPath());
            for (const auto& a : args) {
                call += " " + a;
            }
            calls.push_back(call);
            // An empty optional here plays a program that could not be started.
            return call[0] == 'X' ? c.xcrun : c.framework;
        };
        auto result = Simctl::dispatch({"list"}, 7, c.launcher, launch,
                                       [&](const std::string&) { return c.frameworkExecutable; });
        EXPECT_EQ(calls, c.expectedCalls) << c.name;
        EXPECT_EQ(result ? std::optional<int>(result->status) : std::nullopt, c.expectedStatus)
            << c.name;
    }
}

TEST_F(SimctlTests, RefusalTexts) {
    struct Case {
        Output output;
        bool refused;
    };
    // A refusal needs a failing status, no timeout and readable text. The text must either begin
    // with "xcrun: error:", after any white space and in any case, or mention the Xcode license.
    // The same words later in a line do not count, since there simctl itself is speaking. A single
    // invalid byte makes the error text empty, so nothing is recognized in it.
    const Case cases[] = {
        {output(1, "xcrun: error: unable to find utility"), true},
        {output(1, "\n\n \t XCRUN: ERROR: invalid active developer path\n"), true},
        {output(
             69,
             "Agreeing to the Xcode/iOS license requires admin privileges, please run \xE2\x80\x9C"
             "sudo xcodebuild -license\xE2\x80\x9D and then retry this command."),
         true},
        {output(1, "You have not agreed to the Xcode license agreements."), true},
        {output(0, "xcrun: error: but it exited 0"), false},
        {output(0, "xcrun: error: timed out", true), false},
        {output(1, "xcrun: error: timed out", true), false},
        {output(1, "simctl: error: xcrun: error: inside"), false},
        {output(1, "xcrun: error: \xFF not text"), false},
        {output(1, ""), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Simctl::xcrunRefused(c.output), c.refused) << c.output.stderr_;
    }
    // This helper expects text that is already in lower case, so callers have to lowercase first;
    // the capitals in the second call are enough to miss.
    EXPECT_TRUE(Simctl::mentionsXcodeLicense("see the xcode license"));
    EXPECT_FALSE(Simctl::mentionsXcodeLicense("see the Xcode License"));
}

TEST_F(SimctlTests, FirstDecisionAndItsRecheck) {
    struct Case {
        bool developerDirectory;
        std::optional<Output> probe;
        bool frameworkExecutable;
        std::optional<Launcher> expected;
        bool probed;
    };
    // The probe counts as found only with status 0 and no timeout; status 0 together with the
    // timeout flag still leads to the framework. Once xcrun is chosen, it does not matter whether
    // the framework's copy is executable, as the third case shows.
    const Case cases[] = {
        {false, output(0), true, Launcher::coreSimulator, false},
        {false, output(0), false, std::nullopt, false},
        {true, output(0), false, Launcher::xcrun, true},
        {true, output(1), true, Launcher::coreSimulator, true},
        {true, output(0, "", true), true, Launcher::coreSimulator, true},
        {true, std::nullopt, false, std::nullopt, true},
    };
    for (const auto& c : cases) {
        // Starts as false for each case, so it shows whether this decision started the probe.
        bool probed = false;
        auto decided = Simctl::resolveLauncher(
            [&] { return c.developerDirectory; },
            [&](const std::string& path, const std::vector<std::string>& args, double timeout) {
                probed = true;
                EXPECT_EQ(path, Simctl::xcrunPath());
                EXPECT_EQ(args, (std::vector<std::string>{"--find", "simctl"}));
                EXPECT_EQ(timeout, 10);
                return c.probe;
            },
            [&](const std::string& path) {
                EXPECT_EQ(path, Simctl::frameworkSimctlPath());
                return c.frameworkExecutable;
            });
        EXPECT_EQ(decided, c.expected);
        EXPECT_EQ(probed, c.probed);
    }

    auto yes = [] { return true; };
    auto no = [] { return false; };
    auto executable = [](const std::string&) { return true; };
    auto notExecutable = [](const std::string&) { return false; };
    // Re-checking is cheaper than deciding: it takes the remembered launcher and two tests and
    // starts no program. A remembered xcrun depends on the developer directory, and without it the
    // framework's copy is the way out if it can be executed.
    EXPECT_EQ(Simctl::stillUsable(Launcher::xcrun, yes, notExecutable), Launcher::xcrun);
    EXPECT_EQ(Simctl::stillUsable(Launcher::xcrun, no, executable), Launcher::coreSimulator);
    EXPECT_EQ(Simctl::stillUsable(Launcher::xcrun, no, notExecutable), std::nullopt);
    // The framework's copy is kept as it is, even though both tests would say no.
    EXPECT_EQ(Simctl::stillUsable(Launcher::coreSimulator, no, notExecutable),
              Launcher::coreSimulator);
    // A remembered "nothing" stays that way, even when both tests would now say yes.
    EXPECT_EQ(Simctl::stillUsable(std::nullopt, yes, executable), std::nullopt);
}

TEST_F(SimctlTests, DeveloperDirectoryAnswers) {
    fs::create_directories(developerFolder());
    using Lookup = DeveloperDirectory::Lookup;
    struct Case {
        std::string body;  // the fake xcode-select
        Lookup expected;
    };
    // Spaces around the path are trimmed. A blank line, a failing status, a folder that does not
    // exist and a plain file in its place all count as missing. The third case prints a good
    // folder but exits with 1, so the status outweighs the text.
    const Case cases[] = {
        {"echo '  " + developerFolder() + "  '", Lookup::found(developerFolder())},
        {"printf '\\n'", Lookup::missing()},
        {"echo '" + developerFolder() + "'; exit 1", Lookup::missing()},
        {"echo '" + (dir / "nowhere") + "'", Lookup::missing()},
        {"echo '" + dir.writeFile("a-file", "x") + "'", Lookup::missing()},
    };
    for (const auto& c : cases) {
        xcodeSelectAnswers(c.body);
        // resolve is called directly and not through a cache, so each new script body is really
        // asked.
        EXPECT_EQ(DeveloperDirectory::resolve(DeveloperDirectory::liveLaunch,
                                              DeveloperDirectory::liveIsDirectory),
                  c.expected)
            << c.body;
    }
    // With the tool gone there is no reply at all, which is a different result from a reply that
    // names no usable folder. The next test shows why that matters for remembering.
    fs::remove(dir / "root/usr/bin/xcode-select");
    EXPECT_EQ(DeveloperDirectory::resolve(DeveloperDirectory::liveLaunch,
                                          DeveloperDirectory::liveIsDirectory),
              Lookup::unanswered());
}

TEST_F(SimctlTests, OnlyARealAnswerIsRemembered) {
    fs::create_directories(developerFolder());
    // Counts the launches. The lambda below captures this and the answer by reference, so a later
    // assignment changes what the next launch returns.
    int asked = 0;
    std::optional<Output> answer = output(15, "", true);  // a hang that hit the 10 s limit
    auto launch = [&](const std::string& path, const std::vector<std::string>& args,
                      double timeout) {
        ++asked;
        EXPECT_EQ(path, Locations::resolve("/usr/bin/xcode-select"));
        EXPECT_EQ(args, std::vector<std::string>{"-p"});
        EXPECT_EQ(timeout, 10);
        return answer;
    };
    DeveloperDirectory::Cache cache;
    EXPECT_EQ(cache.active(launch, DeveloperDirectory::liveIsDirectory), std::nullopt);
    EXPECT_EQ(cache.active(launch, DeveloperDirectory::liveIsDirectory), std::nullopt);
    // A timeout says nothing about the folder, so it is not remembered and the second call asks
    // again.
    EXPECT_EQ(asked, 2);

    answer = output(0, "", false, developerFolder() + "\n");
    EXPECT_EQ(cache.active(launch, DeveloperDirectory::liveIsDirectory), developerFolder());
    EXPECT_EQ(cache.active(launch, DeveloperDirectory::liveIsDirectory), developerFolder());
    // The first of the two calls asks and the second uses the memory, so the count rises from 2 to
    // 3. The newline after the folder is trimmed.
    EXPECT_EQ(asked, 3);

    // Gone, then back: the remembered answer is re-checked, not asked again.
    fs::remove_all(dir / "Xcode.app");
    EXPECT_EQ(cache.active(launch, DeveloperDirectory::liveIsDirectory), std::nullopt);
    fs::create_directories(developerFolder());
    EXPECT_EQ(cache.active(launch, DeveloperDirectory::liveIsDirectory), developerFolder());
    // The check for the folder on disk runs on each call, but no new launch was needed in either
    // direction.
    EXPECT_EQ(asked, 3);

    // "missing" is an answer too.
    DeveloperDirectory::Cache other;
    answer = output(2);
    EXPECT_EQ(other.active(launch, DeveloperDirectory::liveIsDirectory), std::nullopt);
    EXPECT_EQ(other.active(launch, DeveloperDirectory::liveIsDirectory), std::nullopt);
    // The count carries on from 3: the new cache asks once, and its second call takes the
    // remembered "missing".
    EXPECT_EQ(asked, 4);
}

TEST_F(SimctlTests, CoreSimulatorPresence) {
    // This folder serves as the home and starts without a CoreSimulator folder, so the first two
    // checks find nothing in either place.
    const std::string home = dir.makeDir("home");
    const std::string systemFolder = dir / "root/Library/Developer/CoreSimulator";
    EXPECT_FALSE(Simctl::coreSimulatorPresent(home, {}));
    EXPECT_FALSE(Simctl::coreSimulatorPresent(home, Simctl::coreSimulatorSystemFolders()));

    fs::create_directories(systemFolder);
    // The last system folder in the list resolves under the fake root, so creating it there is
    // enough to be seen.
    EXPECT_EQ(Simctl::coreSimulatorSystemFolders().back(), systemFolder);
    EXPECT_TRUE(Simctl::coreSimulatorPresent(home, Simctl::coreSimulatorSystemFolders()));
    // With no system folders passed in, the home alone decides, and the system folder created
    // above is not looked at.
    EXPECT_FALSE(Simctl::coreSimulatorPresent(home, {}));

    fs::create_directories(home + "/Library/Developer/CoreSimulator");
    EXPECT_TRUE(Simctl::coreSimulatorPresent(home, {}));
}

}  // namespace
}  // namespace vorlo
