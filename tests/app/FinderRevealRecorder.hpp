#pragma once

// What the app asks of the file manager while a test runs: the paths it
// would show selected. Copies still reach the clipboard, as in the app.

#include <string>
#include <vector>

#include "core/Utilities/FinderReveal.hpp"

namespace vorlo::testing {

class FinderRevealRecorder {
  public:
    FinderRevealRecorder() : saved_(FinderReveal::effects()) {
        FinderReveal::effects().reveal = [this](const std::vector<std::string>& paths) {
            revealed.push_back(paths);
        };
    }
    ~FinderRevealRecorder() { FinderReveal::effects() = saved_; }
    FinderRevealRecorder(const FinderRevealRecorder&) = delete;
    FinderRevealRecorder& operator=(const FinderRevealRecorder&) = delete;

    // Each request, in order: the paths shown selected.
    std::vector<std::vector<std::string>> revealed;

  private:
    FinderReveal::Effects saved_;
};

}  // namespace vorlo::testing
