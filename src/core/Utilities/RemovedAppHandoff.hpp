#pragma once

#include <optional>
#include <string>

// The hand-off folder the desktop app and the watch agent share: both read
// the app-folder list there, and the app keeps its memory of apps on other
// drives there.
namespace vorlo::RemovedAppHandoff {

// Posted after the app-folder list changed; the watch agent re-reads its
// roots when it arrives.
inline constexpr const char* appFoldersChangedNotification =
    "local.glimbrook.vavez.orvell.watch.appFoldersChanged";

// The hand-off folder's name inside the Application Support folder.
inline constexpr const char* folderName = "local.glimbrook.vavez.orvell.handoff";

// A hosted run: the environment names a test host.
bool runsInTestHost();

// "<Application Support>/local.glimbrook.vavez.orvell.handoff" (a hosted
// run: "<tmp>/vorlo-test-host-<pid>/handoff"), or the folder bound on this
// thread. Not created here.
std::string root();

// Binds another hand-off folder for the calling thread while it lives.
class ScopedRoot {
  public:
    explicit ScopedRoot(std::string folder);
    ~ScopedRoot();
    ScopedRoot(const ScopedRoot&) = delete;
    ScopedRoot& operator=(const ScopedRoot&) = delete;

  private:
    std::optional<std::string> previous_;
};

}  // namespace vorlo::RemovedAppHandoff
