#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "core/Utilities/MainTask.hpp"

namespace vorlo {

class IntentRouter;
class InstalledAppIndex;

// The outside actions as the app's command line speaks them, so launchers,
// keyboard shortcuts and scripts can call them:
//   --intent clean-safe        clean the safe junk
//   --intent scan              scan for junk
//   --intent uninstall <path>  show that installed app's uninstall review
//   --list-apps                the installed apps, one JSON object a line:
//                              "id", "name", "bundleID", "iconPNG" (Base64)
// Everything in them is untrusted: an unknown action, a missing or extra
// argument, or a path that names no installed app is refused.
struct IntentCommand {
    enum class Action { cleanSafeJunk, scanForJunk, uninstallApp, listApps };

    // The exit statuses of a command's process.
    enum Status : int {
        succeeded = 0,
        // The app declined: onboarding not done, a clean running, the scan
        // stopped, nothing could be moved.
        refused = 1,
        // The command itself is malformed or names no installed app.
        invalid = 2,
        // The running app could not be reached.
        unreachable = 3,
    };

    struct Reply {
        std::string text;
        int status = succeeded;
        friend bool operator==(const Reply&, const Reply&) = default;
    };

    Action action = Action::scanForJunk;
    // For `uninstallApp`: the path as given (made absolute by the launch).
    std::string appPath;

    // Whether the arguments ask for an outside action at all.
    static bool isRequested(const std::vector<std::string>& arguments);
    // The command, or the reply that refuses malformed arguments.
    static std::optional<IntentCommand> parse(const std::vector<std::string>& arguments,
                                              Reply& refusal);

    // The installed apps as `--list-apps` prints them.
    static std::string listApps(InstalledAppIndex& index,
                                std::chrono::system_clock::time_point now);

    // Runs the command through the router. The uninstall action hands its
    // request to `requests` and answers at once: the review or a refusal is
    // shown in the app itself.
    static MainTask<Reply> run(IntentCommand command, IntentRouter& router,
                               InstalledAppIndex& index, TaskScope& requests, bool reduceMotion,
                               std::chrono::system_clock::time_point now);
};

}  // namespace vorlo
