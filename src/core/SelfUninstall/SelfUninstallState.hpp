#pragma once

#include <functional>
#include <optional>
#include <string>

namespace vorlo {

// What the process keeps when the app quits after uninstalling itself: the
// settings domain to remove at quit, and the quit that waits for the closing
// sheet. Main actor, except the exit handler.
namespace SelfUninstallState {

// How quitting reaches the app and its settings (the app installs the live
// ones; tests replace them).
struct Effects {
    // Whether some window of the app still shows a sheet.
    std::function<bool()> anyWindowHasSheet;
    std::function<void()> terminate;
    // Removes the stored settings of that domain.
    std::function<void(const std::string& domain)> clearDomain;
};
Effects& effects();

// Set by the data move after it succeeded: the app's settings go at quit.
const std::optional<std::string>& defaultsDomainToClear();
void setDefaultsDomainToClear(std::optional<std::string> domain);
bool clearsDefaultsOnQuit();

// Removes the domain now and once more when the process exits.
void finishQuit();
// Runs `closeSheet`, then asks the app to terminate once no window shows a
// sheet (40 checks, 50 ms apart while one does: about 2 s at most).
void quitClosingSheet(std::function<void()> closeSheet);

}  // namespace SelfUninstallState

}  // namespace vorlo
