#pragma once

#include <string>

namespace vorlo {

// One per-user launch agent that keeps a program of a command-line tool
// running; it is stopped and its property list removed with the tool.
struct LaunchAgentJob {
    // The job's "Label".
    std::string label;
    // The standardized path of its property list in "~/Library/LaunchAgents".
    std::string plist;

    friend bool operator==(const LaunchAgentJob&, const LaunchAgentJob&) = default;
};

}  // namespace vorlo
