/*
 * Runs the check that decides whether tools can be removed, with launchctl, the open-file listing
 * and the pause all replaced by fakes. The check stops the tools' background jobs first, then
 * looks for processes holding files in the tool folders, pausing between looks. If it has to
 * refuse, it starts the stopped jobs again and returns the sentence to show; an empty optional
 * means removal can go ahead. The tests compare whole sentences, the number of looks and the order
 * of launchctl calls.
 */
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/CommandLineTools/CommandLineToolRemovalCheck.hpp"

namespace {

using namespace vorlo;
namespace Check = vorlo::CommandLineToolRemovalCheck;

// launchctl as a table: the exit status of each "bootout"/"bootstrap" by
// label or property list (0 when not listed), with every call recorded.
struct FakeLaunchctl {
    // Stops are looked up by job label, but failing starts by property list path, because that
    // path is the last argument of a bootstrap call.
    std::map<std::string, int> stopStatus;
    std::map<std::string, std::string> stopError;
    std::set<std::string> failingStarts;
    std::vector<std::string> calls;

    LaunchAgentStopper::Runner runner() {
        // The lambda keeps a pointer to this object, so the fake has to outlive the effects it is
        // handed to and must not be moved meanwhile.
        return [this](const std::string&, const std::vector<std::string>& arguments)
                   -> std::optional<ProcessRunner::Output> {
            calls.push_back(arguments[0] + " " + arguments.back());
            ProcessRunner::Output output;
            if (arguments[0] == "bootout") {
                // The service target ends in the label, so gui/501/dev.tool.first is cut after its
                // last slash to dev.tool.first.
                const auto label = arguments[1].substr(arguments[1].rfind('/') + 1);
                output.status = stopStatus.contains(label) ? stopStatus[label] : 0;
                output.stderr_ = stopError[label];
            } else {
                output.status = failingStarts.contains(arguments.back()) ? 5 : 0;
            }
            return output;
        };
    }
};

// Writes three lines for each holder, marked by their first letter: {7, "vim"} becomes p7, cvim
// and n followed by the file.
std::string listing(const std::vector<std::pair<int, std::string>>& holders,
                    const std::string& file) {
    std::string text;
    for (const auto& [pid, command] : holders) {
        text += "p" + std::to_string(pid) + "\nc" + command + "\nn" + file + "\n";
    }
    // With no holders the text still names a process, one whose file lies outside the tool
    // folders, so the check has to compare paths and cannot just test for output.
    return text.empty() ? "p1\ncinit\nn/sbin/init\n" : text;
}

const LaunchAgentJob first{"dev.tool.first", "/home/u/Library/LaunchAgents/first.plist"};
const LaunchAgentJob second{"dev.tool.second", "/home/u/Library/LaunchAgents/second.plist"};
const std::vector<std::string> folders{"/home/u/.tool"};

TEST(CommandLineToolRemovalCheck, RefusalsNameWhatHoldsTheToolsAndWhatWasRestarted) {
    struct Case {
        const char* name;
        std::vector<LaunchAgentJob> jobs;
        std::vector<std::pair<int, std::string>> holders;
        std::set<std::string> failingStarts;
        std::optional<std::string> refusal;
        int looks;
    };
    // The messages change with the numbers: one holder gives "It is", several give "They are", and
    // of four holders the first three are named. A single look is enough when nothing holds the
    // files or no agent was stopped. Once an agent has been stopped, a holder that stays is looked
    // for 9 times before the refusal.
    const std::vector<Case> cases = {
        {"nothing holds", {first}, {}, {}, std::nullopt, 1},
        {"one holder, no agents",
         {},
         {{7, "vim"}},
         {},
         "Quit vim (7) first. It is using files Glimbrook is about to remove.",
         1},
        {"four holders",
         {},
         {{1, "a"}, {2, "b"}, {3, "c"}, {4, "d"}},
         {},
         "Quit a (1), b (2), and c (3) first. They are using files Glimbrook is about to remove.",
         1},
        {"an agent stopped, the holder stays",
         {first},
         {{7, "vim"}},
         {},
         "Quit vim (7) first. It is using files Glimbrook is about to remove. Glimbrook started "
         "the background jobs it had stopped again.",
         9},
        {"one agent does not start again",
         {first, second},
         {{7, "vim"}},
         {second.plist},
         "Quit vim (7) first. It is using files Glimbrook is about to remove. Glimbrook couldn't "
         "start dev.tool.second again. It starts again when you next log in.",
         9},
        {"neither starts again",
         {first, second},
         {{7, "vim"}},
         {first.plist, second.plist},
         "Quit vim (7) first. It is using files Glimbrook is about to remove. Glimbrook couldn't "
         "start dev.tool.first and dev.tool.second again. They start again when you next log in.",
         9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeLaunchctl launchctl;
        launchctl.failingStarts = c.failingStarts;
        int looks = 0;
        int pauses = 0;
        Check::Effects effects;
        effects.uid = 501;
        effects.launchctl = launchctl.runner();
        effects.openFiles = [&]() -> std::optional<std::string> {
            ++looks;
            return listing(c.holders, "/home/u/.tool/bin/tool");
        };
        effects.pause = [&] { ++pauses; };
        EXPECT_EQ(Check::refusal(c.jobs, folders, effects), c.refusal);
        EXPECT_EQ(looks, c.looks);
        // Pauses fall between looks and none follows the last one: 9 looks make 8 pauses, 1 look
        // makes none.
        EXPECT_EQ(pauses, c.looks - 1);
    }
}

TEST(CommandLineToolRemovalCheck, AnAgentThatWillNotStopEndsTheCheckAndRestartsTheOthers) {
    FakeLaunchctl launchctl;
    launchctl.stopStatus[second.label] = 1;
    // The spaces and newline around this text are gone from the expected message, so the check
    // trims what launchctl prints.
    launchctl.stopError[second.label] = "  Operation not permitted\n";
    const LaunchAgentJob third{"dev.tool.third", "/x/third.plist"};
    Check::Effects effects;
    effects.launchctl = launchctl.runner();
    int looks = 0;
    effects.openFiles = [&]() -> std::optional<std::string> {
        ++looks;
        return std::nullopt;
    };
    EXPECT_EQ(Check::refusal({first, second, third}, folders, effects),
              "Glimbrook couldn't stop the background job dev.tool.second: Operation not "
              "permitted Glimbrook started the background jobs it had stopped again.");
    // The failed stop ends the check before it looks at open files. The third job is never tried,
    // and the first, already stopped, is started again.
    EXPECT_EQ(looks, 0);
    EXPECT_EQ(launchctl.calls, (std::vector<std::string>{"bootout gui/0/dev.tool.first",
                                                         "bootout gui/0/dev.tool.second",
                                                         "bootstrap " + first.plist}));

    // A job that is not loaded is passed over, and never started again.
    FakeLaunchctl idle;
    // Unlike the status 1 above, this one does not end the check, which goes on to the open files.
    // The listing fails there, and not knowing who holds the files is a refusal too.
    idle.stopStatus[first.label] = 113;
    effects.launchctl = idle.runner();
    EXPECT_EQ(Check::refusal({first}, folders, effects),
              "Glimbrook couldn't check whether these tools are in use, so it left them alone. "
              "Try again in a moment.");
    EXPECT_EQ(idle.calls, std::vector<std::string>{"bootout gui/0/dev.tool.first"});
}

}  // namespace
