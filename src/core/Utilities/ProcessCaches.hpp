#pragma once

#include <functional>
#include <string>

// The one list of what the process keeps once per run (loaded catalogues,
// memos, the cached home, the test seams' overrides) and how to forget it.
// Each cache registers its reset where it is defined:
//
//   namespace { const ProcessCaches::Registration forget("explanations", [] { ... }); }
//
// Tests call `resetAll()` before every test (a listener in every test binary
// does), so nothing one test loaded or overrode is seen by the next, in any
// order. The app never calls it.
namespace vorlo::ProcessCaches {

void registerReset(std::string name, std::function<void()> reset);
// Calls every registered reset, in registration order.
void resetAll();

struct Registration {
    Registration(std::string name, std::function<void()> reset) {
        registerReset(std::move(name), std::move(reset));
    }
};

}  // namespace vorlo::ProcessCaches
