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

    // `items` holds at least one failure.
    static NeedsAdministratorPanel make(const std::vector<CleanFailureItem>& items,
                                        bool isHelperEnabled, bool isHelperUnresponsive,
                                        bool needsApproval, bool isWorking);
};

}  // namespace vorlo
