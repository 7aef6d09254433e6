#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/Deletion/CleanFailureItem.hpp"

namespace vorlo {

// The card shown when some items wait for secure removal (apps an
// administrator installed, leftover macOS update files): what waits, why,
// the state of the helper and the one thing to do next.
struct NeedsAdministratorPanel {
    struct StatusLine {
        std::string text;
        // "Secure removal is on": a label with a seal, in the safe colour.
        bool isSecureRemovalOn = false;
    };

    std::string title;
    std::optional<std::string> namesLine;
    std::string explanation;
    std::optional<StatusLine> statusLine;
    std::string primaryTitle;
    // "Remove in Finder instead", for a single app.
    bool showsRevealInFinder = false;
    std::string trustLine;
    bool isWorking = false;
    // Said under "Remove in Finder instead" when the file manager did not
    // show the app: that nothing opened, and where the app is.
    std::optional<std::string> revealNote;

    // `items` holds at least one failure. `registrationProblem` is why the
    // last attempt to turn the helper on failed (empty while it did not): the
    // status line while the helper is off and no approval is pending.
    static NeedsAdministratorPanel make(const std::vector<CleanFailureItem>& items,
                                        bool isHelperEnabled, bool isHelperUnresponsive,
                                        bool needsApproval, bool isWorking,
                                        const std::string& registrationProblem = {});
};

}  // namespace vorlo
