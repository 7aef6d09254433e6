#pragma once

#include <optional>
#include <set>
#include <string>

#include "core/Store/UninstallerNavigation.hpp"

namespace vorlo {

// What an outside request to show one app (a shortcut, the file manager's
// entry, the command line) changed on the App Uninstaller: the search became
// the app's name and the selection that app alone. Cancelling the review the
// request opened puts both back as they were, while the screen still shows
// what the request set; once the user has moved on, nothing is put back.
class UninstallerFocusUndo {
  public:
    struct Restore {
        std::string query;
        std::optional<UninstallerFocus> focusedSearch;
        std::set<std::string> selection;
        friend bool operator==(const Restore&, const Restore&) = default;
    };

    // The focus is applied over the search and focus the screen had.
    void focusApplied(const UninstallerFocus& focus, std::string queryBefore,
                      std::optional<UninstallerFocus> focusedBefore);
    // The review was cancelled with this search and selection on screen:
    // what to put back, once.
    std::optional<Restore> reviewCancelled(const std::string& query,
                                           const std::set<std::string>& selection);
    // The review was confirmed: the request ran its course.
    void reviewConfirmed() { pending_.reset(); }

  private:
    struct Pending {
        UninstallerFocus focus;
        Restore before;
    };
    std::optional<Pending> pending_;
};

}  // namespace vorlo
