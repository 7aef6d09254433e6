#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/Screens/Shell/WindowSizing.hpp"

namespace vorlo {

// Asks before the app quits while a clean runs: items move one by one, and
// quitting in the middle can leave some of them half removed. When no clean
// runs it never asks.
class CleaningQuitGuard {
  public:
    using WindowCloseDecision = WindowSizing::CloseDecision;

    // The clean-in-progress test; answers false until start-up installs the
    // store's (and again once it is reset to nothing).
    static void setIsCleaningActive(std::function<bool()> test);
    static bool isCleaningActive();

    // `terminateInstead` when a clean runs and the close would quit the app:
    // the window stays and the quit goes through `shouldAllowTermination`.
    static WindowCloseDecision windowCloseDecision(bool isCleaning, bool closeQuitsApp) {
        return WindowSizing::closeDecision(isCleaning, closeQuitsApp);
    }

    // A quit request: `terminateNow` when no clean runs; otherwise the user
    // is asked with `alert()` and the quit waits for `quitsOnResponse`.
    enum class TerminationReply { terminateNow, askUser };
    static TerminationReply shouldAllowTermination() {
        return isCleaningActive() ? TerminationReply::askUser : TerminationReply::terminateNow;
    }

    struct Alert {
        std::string messageText;
        std::string informativeText;
        // "Quit Anyway" first, then "Keep Cleaning".
        std::vector<std::string> buttons;
    };
    static Alert alert();
    // True exactly for the first button ("Quit Anyway"); any other response
    // (another button, the alert closed) keeps the app running.
    static bool quitsOnResponse(int buttonIndex) { return buttonIndex == 0; }
};

}  // namespace vorlo
