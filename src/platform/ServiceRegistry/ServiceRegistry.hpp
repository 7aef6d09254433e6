#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/FileSystem/PlatformError.hpp"
#include "platform/HelperConnection/RootOwnedPath.hpp"

namespace vorlo {

// What the app registers to run in the background: a daemon or an agent by
// the name of its property list, or the app itself as a login item.
enum class ServiceKind { daemon, agent, app };

// The desktop's registry of background services.
class ServiceRegistry {
  public:
    virtual ~ServiceRegistry() = default;

    // Whether this kind of service can be registered at all here.
    virtual bool supports(ServiceKind kind) const = 0;
    // 0 not registered, 1 enabled, 2 awaiting the user's approval, 3 not found
    // (other numbers may come from a registry the app does not know).
    virtual int status(ServiceKind kind, const std::string& name) const = 0;
    // Nothing on success; the registry's own error otherwise.
    virtual std::optional<PlatformError> registerService(ServiceKind kind,
                                                         const std::string& name) = 0;
    virtual std::optional<PlatformError> unregisterService(ServiceKind kind,
                                                           const std::string& name) = 0;

    // A one-shot timer of the user's session that starts the app's executable
    // with `arguments` at `due` (or as soon as the session runs again when it
    // did not then); registering one of the same name replaces it. A registry
    // without timers answers the "GlimbrookVavez" code 13 error.
    virtual std::optional<PlatformError> registerTimer(const std::string& name,
                                                       std::chrono::system_clock::time_point due,
                                                       const std::vector<std::string>& arguments);
    // Nothing happens when there is no such timer.
    virtual std::optional<PlatformError> unregisterTimer(const std::string& name);

    // The live registry (or the one a test put in place).
    static ServiceRegistry& shared();
    static void setSharedForTesting(ServiceRegistry* registry);
};

// Linux: systemd units for the daemon (a system socket and service pair) and the agent (a user
// unit under $XDG_CONFIG_HOME/systemd/user), managed with systemctl; an XDG
// autostart entry ($XDG_CONFIG_HOME/autostart) for the login item. A service
// named "x.plist" runs the bundle's executable "x". Without systemd (no
// "/run/systemd/system") daemons and agents are not supported. A daemon runs
// as root, so it is registered only where root alone can change its program
// and the polkit actions it installs (the bundle's
// "Resources/<daemon>.<action>.policy"): each of them and every folder above
// it belong to root and no one else may write them; otherwise nothing is
// written.
class SystemdServiceRegistry final : public ServiceRegistry {
  public:
    struct Options {
        // The bundle's Contents folder (empty: the running bundle's).
        std::string contentsDirectory;
        // How an entry's owner and mode are read (empty: lstat).
        RootOwnedPath::Reader ownership;
    };
    SystemdServiceRegistry() = default;
    explicit SystemdServiceRegistry(Options options);

    bool supports(ServiceKind kind) const override;
    int status(ServiceKind kind, const std::string& name) const override;
    std::optional<PlatformError> registerService(ServiceKind kind,
                                                 const std::string& name) override;
    std::optional<PlatformError> unregisterService(ServiceKind kind,
                                                   const std::string& name) override;
    // Without systemd: the unsupported error, and nothing to remove.
    std::optional<PlatformError> registerTimer(const std::string& name,
                                               std::chrono::system_clock::time_point due,
                                               const std::vector<std::string>& arguments) override;
    std::optional<PlatformError> unregisterTimer(const std::string& name) override;

    // The timer unit ("<name>.timer", OnCalendar= the due moment in UTC,
    // Persistent=true) and the one-shot service it starts ("<name>.service"),
    // both user units.
    static std::string timerPath(const std::string& name);
    static std::string timerServicePath(const std::string& name);
    static std::string timerText(const std::string& name,
                                 std::chrono::system_clock::time_point due);
    static std::string timerServiceText(const std::string& name,
                                        const std::vector<std::string>& arguments);

    // Where the unit or autostart entry of a service lives.
    static std::string entryPath(ServiceKind kind, const std::string& name);
    // The text written there.
    std::string entryText(ServiceKind kind, const std::string& name) const;
    // A daemon also gets a socket unit, which systemd listens on and which
    // starts the daemon at the first connection.
    static std::string socketEntryPath(const std::string& name);
    static std::string socketEntryText(const std::string& name);
    // The argument pair the autostart entry starts the app with, so a launch
    // as a login item can be told from others.
    static constexpr const char* loginItemArgument = "-launchedAsLoginItem";

  private:
    // The bundle's program a service named "x.plist" runs.
    std::string program(const std::string& name) const;
    // Why a daemon's program may not run as root, or its polkit `actions`
    // (file names in the bundle's resources) may not be installed; nothing
    // when both may.
    std::optional<PlatformError> rootOwnershipRefusal(
        const std::string& name, const std::vector<std::string>& actions) const;

    Options options_;
};

// The one place the app registers its background services, with the
// platform's failure answers kept: where the registry cannot hold a kind of
// service, the status is `notFound`, registering fails with "GlimbrookVavez"
// code 13 and unregistering succeeds without doing anything.
class VavezAppService {
  public:
    enum class Status { notRegistered = 0, enabled = 1, requiresApproval = 2, notFound = 3 };
    // The status for a raw number 0...3; nothing for any other.
    static std::optional<Status> statusFromRawValue(int raw);

    static VavezAppService daemon(std::string plistName);
    static VavezAppService agent(std::string plistName);
    // The login item; one shared wrapper.
    static VavezAppService& mainApp();

    Status status() const;
    std::optional<PlatformError> registerService() const;
    std::optional<PlatformError> unregisterService() const;
    // The desktop has no login-items settings pane: login items are the
    // entries of the autostart folder, which the file manager opens (made
    // first when there is none yet). `outcome` hears whether the desktop took
    // it, on a thread of the desktop layer's own.
    static void openSystemSettingsLoginItems(std::function<void(bool taken)> outcome = {});
    // The folder shown for the login items: $XDG_CONFIG_HOME/autostart.
    static std::string loginItemsFolder();
    // Where a service of this kind is registered on this desktop: the folder
    // of the system's units (daemons), of the user's units (agents), or the
    // autostart folder (the app at login).
    static std::string registrationFolder(ServiceKind kind);
    // Shows that folder in the file manager (the login items as above);
    // `outcome` hears whether the desktop took it.
    static void openRegistrationFolder(ServiceKind kind,
                                       std::function<void(bool taken)> outcome = {});

    static constexpr const char* errorDomain = "GlimbrookVavez";
    // The registry cannot hold this kind of service here.
    static constexpr int unsupportedCode = 13;
    // A daemon whose program or polkit action someone other than root could
    // change.
    static constexpr int notRootOwnedCode = 14;

  private:
    VavezAppService(ServiceKind kind, std::string name) : kind_(kind), name_(std::move(name)) {}
    ServiceKind kind_;
    std::string name_;
};

}  // namespace vorlo
