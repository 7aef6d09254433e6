#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/ProcessTable/ListedProcess.hpp"

namespace vorlo {

// One running application as the desktop sees it.
struct RunningDesktopApp {
    int pid = 0;
    std::optional<std::string> localizedName;
    std::optional<std::string> bundleIdentifier;
    // An app with a window and menus (not an agent or a background helper).
    bool isRegular = true;
    bool isTerminated = false;
    // The process as it was listed: its start and the handle a quit request
    // goes through (empty when not known).
    ListedProcess process;
    friend bool operator==(const RunningDesktopApp&, const RunningDesktopApp&) = default;
};

// The user's running applications, and the polite request to quit one.
class DesktopApplications {
  public:
    virtual ~DesktopApplications() = default;
    virtual std::vector<RunningDesktopApp> running() const = 0;
    // Asks the app, as it was listed, to quit (it may ask to save, or
    // refuse); false when the request could not be delivered, also when the
    // listed process has ended, since its pid may belong to another by now.
    virtual bool requestQuit(const RunningDesktopApp& app) const = 0;

    static const DesktopApplications& live();
};

// Linux: the user's own processes that an application's desktop entry starts
// (its "Exec" program; entries hidden from menus are agents, not regular apps)
// or that run an app bundle's main program, one per app (a child of the same
// app is left out). Quitting sends SIGTERM to the user's own process only,
// through the pidfd opened when it was listed.
class LinuxDesktopApplications final : public DesktopApplications {
  public:
    std::vector<RunningDesktopApp> running() const override;
    bool requestQuit(const RunningDesktopApp& app) const override;

    // The folders desktop entries are read from, in order.
    static std::vector<std::string> entryFolders();
};

}  // namespace vorlo
