#pragma once

// What the app asks of the file manager while a test runs: the paths it
// would show selected. Copies still reach the clipboard, as in the app,
// unless the test asks for them to be recorded instead.

#include <string>
#include <vector>

#include "core/Utilities/FinderReveal.hpp"

namespace vorlo::testing {

class FinderRevealRecorder {
  public:
    enum class Copies { reachTheClipboard, recorded };

    explicit FinderRevealRecorder(Copies copies = Copies::reachTheClipboard)
        : saved_(FinderReveal::effects()) {
        // As a file manager that shows them: what waits for that goes on.
        FinderReveal::effects().reveal = [this](const std::vector<std::string>& paths,
                                                std::function<void()> seen) {
            revealed.push_back(paths);
            if (seen) {
                seen();
            }
        };
        if (copies == Copies::recorded) {
            FinderReveal::effects().copyText = [this](const std::string& text) {
                copied.push_back(text);
            };
        }
    }
    ~FinderRevealRecorder() { FinderReveal::effects() = saved_; }
    FinderRevealRecorder(const FinderRevealRecorder&) = delete;
    FinderRevealRecorder& operator=(const FinderRevealRecorder&) = delete;

    // Each request, in order: the paths shown selected.
    std::vector<std::vector<std::string>> revealed;
    // Each text copied, in order, when copies are recorded.
    std::vector<std::string> copied;

  private:
    FinderReveal::Effects saved_;
};

}  // namespace vorlo::testing
