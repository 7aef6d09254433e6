/*
 * Checks how launchctl's answers become outcomes for stopping and starting a launch agent. A
 * Recorder supplies a runner that hands back one prepared answer and keeps each command line, so
 * the first two tests start no process and can compare the exact arguments. The last test passes
 * no runner and instead points the tool's path at small scripts through the shared Locations
 * override, which it resets at the end.
 */
#include "core/Deletion/LaunchAgentStopper.hpp"

#include <gtest/gtest.h>

#include "platform/Locations/Locations.hpp"
#include "support/TempDir.hpp"

namespace vorlo {
namespace {

using LaunchAgentStopper::Outcome;

std::optional<ProcessRunner::Output> output(int status, std::string err = {},
                                            bool timedOut = false) {
    ProcessRunner::Output result;
    result.status = status;
    result.stderr_ = std::move(err);
    result.timedOut = timedOut;
    return result;
}

struct Recorder {
    std::optional<ProcessRunner::Output> answer;
    std::vector<std::vector<std::string>> calls;
    LaunchAgentStopper::Runner runner() {
        // The lambda captures this, so the Recorder has to outlive the runner it gave out.
        return [this](const std::string& program, const std::vector<std::string>& arguments) {
            std::vector<std::string> call{program};
            call.insert(call.end(), arguments.begin(), arguments.end());
            calls.push_back(call);
            return answer;
        };
    }
};

TEST(LaunchAgentStopper, StoppingReadsTheToolsStatus) {
    struct Case {
        std::optional<ProcessRunner::Output> answer;
        Outcome expected;
    };
    // A timeout outranks the status: 113 normally means not loaded, but timed out it fails with
    // "slow", and a timed-out 0 is no success. The failure text is the tool's stderr without
    // surrounding whitespace, or a fixed sentence when stderr is empty.
    const Case cases[] = {
        {output(0), Outcome::stopped()},
        {output(3), Outcome::notLoaded()},
        {output(113), Outcome::notLoaded()},
        {output(5, "  Boot-out failed: 5: Input/output error\n"),
         Outcome::failed("Boot-out failed: 5: Input/output error")},
        {output(1), Outcome::failed("launchctl stopped with an error.")},
        {output(0, "", true), Outcome::failed("launchctl stopped with an error.")},
        {output(113, "slow", true), Outcome::failed("slow")},
        {std::nullopt, Outcome::failed("Glimbrook couldn't run launchctl.")},
    };
    for (const Case& c : cases) {
        Recorder recorder{c.answer, {}};
        EXPECT_EQ(LaunchAgentStopper::stop("com.example.agent", 501, recorder.runner()), c.expected)
            << c.expected.message;
        // Has to be an ASSERT, as calls[0] below would read past the end of an empty vector.
        ASSERT_EQ(recorder.calls.size(), 1u);
        EXPECT_EQ(recorder.calls[0], (std::vector<std::string>{"/bin/launchctl", "bootout",
                                                               "gui/501/com.example.agent"}));
    }
}

TEST(LaunchAgentStopper, StartingBootstrapsThePropertyList) {
    Recorder ok{output(0), {}};
    EXPECT_TRUE(LaunchAgentStopper::start("/Users/a/Library/LaunchAgents/x.plist", 0, ok.runner()));
    EXPECT_EQ(ok.calls[0], (std::vector<std::string>{"/bin/launchctl", "bootstrap", "gui/0",
                                                     "/Users/a/Library/LaunchAgents/x.plist"}));
    Recorder rejected{output(5, "Bootstrap failed"), {}};
    EXPECT_FALSE(LaunchAgentStopper::start("/p", 0, rejected.runner()));
    Recorder missing{std::nullopt, {}};
    EXPECT_FALSE(LaunchAgentStopper::start("/p", 0, missing.runner()));
    // Status 0 does not help an answer that came too late.
    Recorder late{output(0, "", true), {}};
    EXPECT_FALSE(LaunchAgentStopper::start("/p", 0, late.runner()));
}

TEST(LaunchAgentStopper, TheLiveRunnerRunsTheResolvedTool) {
    testing::TempDir dir;
    Locations::setOverride("/bin/launchctl",
                           dir.writeScript("launchctl", "echo \"$1 $2\" >&2; exit 113"));
    EXPECT_EQ(LaunchAgentStopper::stop("agent", 42), Outcome::notLoaded());
    Locations::setOverride("/bin/launchctl",
                           dir.writeScript("fails", "echo \"$1 $2\" >&2; exit 9"));
    // Status 9 has no meaning of its own, so stderr becomes the message. The script echoes its
    // first two arguments there, which shows that the live runner passes them on and captures
    // stderr.
    EXPECT_EQ(LaunchAgentStopper::stop("agent", 42), Outcome::failed("bootout gui/42/agent"));
    // The override outlasts the test body; left in place, later tests in this process would still
    // resolve launchctl to these scripts.
    Locations::resetForTesting();
}

}  // namespace
}  // namespace vorlo
