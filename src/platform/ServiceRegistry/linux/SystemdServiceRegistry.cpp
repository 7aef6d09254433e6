/*
 * Registers background services and one-shot timers by writing unit files or an autostart entry
 * and then telling systemd about them through systemctl. Static functions work out the paths and
 * texts, and the register, status and unregister methods share them, so a service is found again
 * by its name alone and no list of registrations is kept. The order matters: files are written
 * before a daemon-reload, and units are enabled after it; removal disables the unit first, then
 * deletes its files and reloads. Each systemctl call blocks the calling thread until the tool ends
 * or its deadline passes. For a daemon, ownership checks come before the first write.
 */
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <thread>
#include <vector>

#include "platform/Bundle/Bundle.hpp"
#include "platform/FileSystem/AtomicFile.hpp"
#include "platform/HelperConnection/HelperConnection.hpp"
#include "platform/Locations/Locations.hpp"
#include "platform/ServiceRegistry/ServiceRegistry.hpp"
#include "platform/StandardFolders/StandardFolders.hpp"

// Handed to posix_spawn so that systemctl inherits the app's environment, which "--user" calls
// need to find the user's session.
extern char** environ;

namespace vorlo {
namespace {

// Applies to one systemctl run, not to a whole registration, which makes several runs in a row.
constexpr auto toolDeadline = std::chrono::seconds(15);
// The login item is recognised by this file name alone. With a different name, status and
// unregisterService would no longer find an entry written under this one.
constexpr const char* appEntryName = "local.glimbrook.vavez.orvell.app.desktop";

// A value that is unset, empty or relative is ignored, as the XDG rules ask: "cfg" gives
// "<home>/.config", while "/data/cfg" is used as it stands.
std::string configHome() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config != nullptr && config[0] == '/') {
        return config;
    }
    return StandardFolders::home() + "/.config";
}

// Strips one ".plist" from the end: "x.plist" gives "x", and "x" stays "x". A name that is nothing
// but ".plist" is kept whole, so the result is empty only for an empty name.
std::string executableName(const std::string& plistName) {
    const std::string suffix = ".plist";
    if (plistName.size() > suffix.size() &&
        plistName.compare(plistName.size() - suffix.size(), suffix.size(), suffix) == 0) {
        return plistName.substr(0, plistName.size() - suffix.size());
    }
    return plistName;
}

std::string unitName(const std::string& plistName) {
    return executableName(plistName) + ".service";
}

// The daemon starts on demand: systemd listens on its socket and starts the
// service at the first connection.
std::string socketUnitName(const std::string& plistName) {
    return executableName(plistName) + ".socket";
}

// The unit that systemctl enables for a kind of service.
std::string enabledUnit(ServiceKind kind, const std::string& plistName) {
    // A daemon's service unit has no [Install] section, so its socket unit is the one that can be
    // enabled. For "x.plist" that is "x.socket" for a daemon and "x.service" for an agent.
    return kind == ServiceKind::daemon ? socketUnitName(plistName) : unitName(plistName);
}

// A command-line argument as a desktop entry's Exec key wants it: in double
// quotes, with the characters the quoting reserves escaped, and every
// backslash doubled once more because the key's value is itself a string.
std::string execArgument(const std::string& argument) {
    std::string quoted = "\"";
    for (char c : argument) {
        // A reserved character gets two backslashes in the file: reading the value as a string
        // leaves one, and the quoting rule then consumes that one. So a"b is written as "a\\"b",
        // and a single backslash becomes four.
        if (c == '"' || c == '`' || c == '$' || c == '\\') {
            quoted += "\\\\";
        }
        quoted += c == '\\' ? std::string("\\\\") : std::string(1, c);
    }
    return quoted + "\"";
}

// A systemd ExecStart path: quoted, with quotes and backslashes escaped and
// "%" doubled (systemd expands %-specifiers).
std::string unitArgument(const std::string& argument) {
    std::string quoted = "\"";
    // For example, 50%" is written as "50%%\"", which systemd reads back as the original text.
    for (char c : argument) {
        if (c == '"' || c == '\\') {
            quoted += '\\';
        }
        quoted += c;
        if (c == '%') {
            quoted += '%';
        }
    }
    return quoted + "\"";
}

// Runs systemctl quietly and returns its exit status; -1 when it could not
// start or did not end in time.
int systemctl(const std::vector<std::string>& arguments) {
    const std::string program = Locations::resolve("/usr/bin/systemctl");
    // The pointers refer to the strings of program and arguments, which must stay unchanged until
    // posix_spawn has returned. The casts are there because argv is declared with non-const
    // characters.
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const auto& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // All three standard streams go to /dev/null, so the tool can neither wait for input nor write
    // into the app's own output.
    for (int fd = 0; fd <= 2; ++fd) {
        posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY,
                                         0);
    }
    pid_t pid = 0;
    const int spawned =
        ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns its error directly. There is no child to wait for in this case.
    if (spawned != 0) {
        return -1;
    }
    // Measured on the steady clock, so a change of the system time neither shortens nor extends
    // the wait.
    const auto deadline = std::chrono::steady_clock::now() + toolDeadline;
    int status = 0;
    for (;;) {
        // With WNOHANG the call returns 0 while the tool still runs, which lets the loop check the
        // deadline between polls.
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            // An end by a signal has no exit status and is reported as -1, like a failed start.
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        // An interrupted call is simply tried again on the next round; after another error the
        // child can't be waited for.
        if (done < 0 && errno != EINTR) {
            return -1;
        }
        // The tool is killed and then waited for without WNOHANG, so that it doesn't remain as a
        // zombie process.
        if (std::chrono::steady_clock::now() >= deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// Agents belong to the user's own systemd instance, so {"daemon-reload"} becomes {"--user",
// "daemon-reload"}. For other kinds the list is unchanged and addresses the system instance.
std::vector<std::string> scoped(ServiceKind kind, std::vector<std::string> arguments) {
    if (kind == ServiceKind::agent) {
        arguments.insert(arguments.begin(), "--user");
    }
    return arguments;
}

// Turns the exit status into an error whose text repeats the command, such as "systemctl --user
// daemon-reload failed with status 1". The status -1 reads as "could not run", which also covers a
// run that was cut off at the deadline.
std::optional<PlatformError> run(ServiceKind kind, const std::vector<std::string>& arguments) {
    const int status = systemctl(scoped(kind, arguments));
    if (status == 0) {
        return std::nullopt;
    }
    std::string command = "systemctl";
    for (const auto& argument : scoped(kind, arguments)) {
        command += " " + argument;
    }
    return PlatformError{"systemctl", status,
                         command + (status < 0 ? " could not run"
                                               : " failed with status " + std::to_string(status))};
}

// Errors while looking count as absent and do not throw.
bool exists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

// The folder polkit reads its actions from.
std::string polkitActionsFolder() {
    return Locations::resolve("/usr/share/polkit-1/actions");
}

// The polkit actions a daemon's bundle ships: "<daemon>.<action>.policy" in
// its resources, by file name.
std::vector<std::string> shippedActions(const std::string& name) {
    // The dot is part of the prefix, so the daemon "x" does not pick up the files of "xy".
    const std::string prefix = executableName(name) + ".";
    const std::string suffix = ".policy";
    std::vector<std::string> names;
    // If the resources folder can't be opened, the loop has nothing to go through and the list is
    // empty.
    std::error_code ec;
    for (const auto& entry :
         std::filesystem::directory_iterator(Bundle::resourcesDirectory(), ec)) {
        const std::string file = entry.path().filename().string();
        // The strict comparison asks for at least one character between prefix and suffix:
        // "x.move.policy" counts, "x.policy" and "x..policy" do not.
        if (file.size() > prefix.size() + suffix.size() && file.rfind(prefix, 0) == 0 &&
            file.compare(file.size() - suffix.size(), suffix.size(), suffix) == 0) {
            names.push_back(file);
        }
    }
    return names;
}

std::string shippedActionPath(const std::string& file) {
    return Bundle::resourcesDirectory() + "/" + file;
}

// Copies the listed files in order and stops at the first failure; those already copied stay in
// place. The mode is set to 0644 after each write so that polkit can read the file whichever
// account it runs under.
std::optional<PlatformError> installActions(const std::vector<std::string>& files) {
    for (const std::string& file : files) {
        const auto text = AtomicFile::read(shippedActionPath(file));
        const std::string target = polkitActionsFolder() + "/" + file;
        if (!text) {
            return PlatformError::posix(EIO, "could not read the action " + file);
        }
        if (auto failure = AtomicFile::write(target, *text)) {
            return PlatformError::posix(EIO, "could not write " + target + ": " + *failure);
        }
        ::chmod(target.c_str(), 0644);
    }
    return std::nullopt;
}

// Finds the files by the same bundle listing that registration uses. Removal errors are ignored,
// so one file that can't be removed does not keep the others.
void removeActions(const std::string& name) {
    for (const std::string& file : shippedActions(name)) {
        std::error_code ec;
        std::filesystem::remove(polkitActionsFolder() + "/" + file, ec);
    }
}

}  // namespace

// The agent "x.plist" gives "<config>/systemd/user/x.service". The app kind ignores the name, as
// there is a single login item.
std::string SystemdServiceRegistry::entryPath(ServiceKind kind, const std::string& name) {
    switch (kind) {
        case ServiceKind::daemon:
            return Locations::resolve("/etc/systemd/system") + "/" + unitName(name);
        case ServiceKind::agent:
            return configHome() + "/systemd/user/" + unitName(name);
        case ServiceKind::app:
            break;
    }
    return configHome() + "/autostart/" + appEntryName;
}

SystemdServiceRegistry::SystemdServiceRegistry(Options options) : options_(std::move(options)) {}

std::string SystemdServiceRegistry::program(const std::string& name) const {
    const std::string contents = options_.contentsDirectory.empty() ? Bundle::contentsDirectory()
                                                                    : options_.contentsDirectory;
    return contents + "/MacOS/" + executableName(name);
}

std::optional<PlatformError> SystemdServiceRegistry::rootOwnershipRefusal(
    const std::string& name, const std::vector<std::string>& actions) const {
    // The injected reader, when there is one, replaces the live look at owners and modes for all
    // paths checked below.
    const RootOwnedPath::Reader reader =
        options_.ownership ? options_.ownership : RootOwnedPath::liveReader();
    // The polkit actions decide who may approve the helper's moves: an action
    // someone else could edit is as open as a program they could replace.
    std::vector<std::string> handedToRoot{program(name)};
    for (const std::string& file : actions) {
        handedToRoot.push_back(shippedActionPath(file));
    }
    for (const std::string& path : handedToRoot) {
        // The first path with an entry that is missing or open to others ends the check, and that
        // entry is named in the message.
        if (const auto open = RootOwnedPath::firstOpenEntry(path, reader)) {
            return PlatformError{VavezAppService::errorDomain, VavezAppService::notRootOwnedCode,
                                 "The helper would run as root from " + program(name) + ", but " +
                                     *open +
                                     " is missing or may be changed by someone other than root."};
        }
    }
    return std::nullopt;
}

// Builds the text from the name and the bundle's paths alone, without touching the disk. The app
// kind returns early with a desktop entry; daemon and agent share the first lines of a unit and
// differ from the [Service] section on.
std::string SystemdServiceRegistry::entryText(ServiceKind kind, const std::string& name) const {
    if (kind == ServiceKind::app) {
        return "[Desktop Entry]\n"
               "Type=Application\n"
               "Name=Glimbrook\n"
               "Exec=" +
               execArgument(Bundle::executablePath()) + " " + loginItemArgument +
               " YES\n"
               "X-GNOME-Autostart-enabled=true\n";
    }
    const std::string service = "[Unit]\nDescription=" + executableName(name) + "\n";
    const std::string exec = "ExecStart=" + unitArgument(program(name)) + "\n";
    if (kind == ServiceKind::daemon) {
        // What the daemon needs: to read and move any user's files, change
        // their owners, name its peers' executables (another user's
        // /proc/<pid>/exe), and its socket; nothing else.
        return service + "Requires=" + socketUnitName(name) + "\n\n[Service]\n" + exec +
               "NoNewPrivileges=yes\n"
               "ProtectSystem=full\n"
               "PrivateTmp=yes\n"
               "RestrictAddressFamilies=AF_UNIX\n"
               "CapabilityBoundingSet=CAP_CHOWN CAP_DAC_OVERRIDE CAP_DAC_READ_SEARCH CAP_FOWNER "
               "CAP_SYS_PTRACE\n";
    }
    // The agent ends with status 0 when it steps aside for another copy of
    // the app or its executable was replaced; systemd starts the unit's
    // program again. The app it opens lives on when the agent ends.
    return service + "\n[Service]\n" + exec +
           "Restart=always\n"
           "RestartSec=5\n"
           "KillMode=process\n\n"
           "[Install]\n"
           "WantedBy=default.target\n";
}

std::string SystemdServiceRegistry::socketEntryPath(const std::string& name) {
    return Locations::resolve("/etc/systemd/system") + "/" + socketUnitName(name);
}

std::string SystemdServiceRegistry::socketEntryText(const std::string& name) {
    // By default systemd starts the service that has the same name as the socket, so
    // socketUnitName and unitName must keep the same stem.
    return "[Unit]\n"
           "Description=" +
           executableName(name) +
           " socket\n\n"
           "[Socket]\n"
           "ListenStream=" +
           std::string(HelperSocket::systemPath) +
           "\n"
           // Every local user may connect; the daemon vets each peer.
           "SocketMode=0666\n\n"
           "[Install]\n"
           "WantedBy=sockets.target\n";
}

// Timer names are used as they are, without the ".plist" handling of services. The timer names no
// unit to start, so systemd picks the service of the same name, and both paths must share it.
std::string SystemdServiceRegistry::timerPath(const std::string& name) {
    return configHome() + "/systemd/user/" + name + ".timer";
}

std::string SystemdServiceRegistry::timerServicePath(const std::string& name) {
    return configHome() + "/systemd/user/" + name + ".service";
}

std::string SystemdServiceRegistry::timerText(const std::string& name,
                                              std::chrono::system_clock::time_point due) {
    // Rounded up because the text below holds whole seconds: a moment due at 10:00:00.2 is written
    // as 10:00:01, so the timer does not fire early.
    const std::time_t seconds =
        std::chrono::system_clock::to_time_t(std::chrono::ceil<std::chrono::seconds>(due));
    std::tm utc{};
    ::gmtime_r(&seconds, &utc);
    char when[64];
    // The explicit UTC keeps the moment the same if the user's time zone changes. With a
    // four-digit year the text takes 23 characters, well within the buffer.
    std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S UTC", &utc);
    // A full date and time matches once, which makes this a one-shot timer. AccuracySec is set
    // because systemd's default would let the start slip by up to a minute.
    return "[Unit]\n"
           "Description=" +
           name +
           "\n\n[Timer]\n"
           "OnCalendar=" +
           when +
           "\n"
           "Persistent=true\n"
           "AccuracySec=1s\n\n"
           "[Install]\n"
           "WantedBy=timers.target\n";
}

std::string SystemdServiceRegistry::timerServiceText(const std::string& name,
                                                     const std::vector<std::string>& arguments) {
    std::string command = unitArgument(Bundle::executablePath());
    // Each argument is quoted by itself, so "a b" and "c" reach the app as two arguments and not
    // three.
    for (const auto& argument : arguments) {
        command += ' ';
        command += unitArgument(argument);
    }
    // There is no [Install] section: the service is not enabled by itself, only its timer is.
    return "[Unit]\n"
           "Description=" +
           name +
           "\n\n[Service]\n"
           "Type=oneshot\n"
           "ExecStart=" +
           command + "\n";
}

std::optional<PlatformError> SystemdServiceRegistry::registerTimer(
    const std::string& name, std::chrono::system_clock::time_point due,
    const std::vector<std::string>& arguments) {
    if (!supports(ServiceKind::agent)) {
        return ServiceRegistry::registerTimer(name, due, arguments);
    }
    // The service is written before the timer that starts it, and both before the reload that
    // makes systemd read them. Writing over the files of an earlier timer is how one of the same
    // name gets replaced.
    for (const auto& [path, text] :
         {std::pair{timerServicePath(name), timerServiceText(name, arguments)},
          std::pair{timerPath(name), timerText(name, due)}}) {
        if (auto failure = AtomicFile::write(path, text)) {
            return PlatformError::posix(EIO, "could not write " + path + ": " + *failure);
        }
    }
    if (auto error = run(ServiceKind::agent, {"daemon-reload"})) {
        return error;
    }
    // Enabling makes the timer come back in later sessions but does not start it now; the restart
    // below does that.
    if (auto error = run(ServiceKind::agent, {"enable", name + ".timer"})) {
        return error;
    }
    // A timer that was already running keeps its old moment until restarted.
    return run(ServiceKind::agent, {"restart", name + ".timer"});
}

std::optional<PlatformError> SystemdServiceRegistry::unregisterTimer(const std::string& name) {
    // One of the two files is enough to carry on, so the remains of a half-finished registration
    // are cleared too. With neither there, the call succeeds without running systemctl.
    if (!exists(timerPath(name)) && !exists(timerServicePath(name))) {
        return std::nullopt;
    }
    // Done while the unit files still exist. The result is ignored, so the files are removed even
    // if systemctl fails.
    if (supports(ServiceKind::agent)) {
        run(ServiceKind::agent, {"disable", "--now", name + ".timer"});
    }
    std::error_code ec;
    std::filesystem::remove(timerPath(name), ec);
    // Kept apart from the first error, because a successful second removal would clear a shared
    // one. A file that is already gone is no error.
    std::error_code serviceError;
    std::filesystem::remove(timerServicePath(name), serviceError);
    if (ec || serviceError) {
        return PlatformError::posix((ec ? ec : serviceError).value(),
                                    "could not remove the timer " + name);
    }
    // Makes systemd forget the units whose files were just removed.
    if (supports(ServiceKind::agent)) {
        run(ServiceKind::agent, {"daemon-reload"});
    }
    return std::nullopt;
}

// An autostart entry needs no systemd, so the login item is supported regardless. For the rest,
// the folder shows that systemd is running as the init system, and systemctl must also be there
// and executable.
bool SystemdServiceRegistry::supports(ServiceKind kind) const {
    if (kind == ServiceKind::app) {
        return true;
    }
    return exists(Locations::resolve("/run/systemd/system")) &&
           ::access(Locations::resolve("/usr/bin/systemctl").c_str(), X_OK) == 0;
}

int SystemdServiceRegistry::status(ServiceKind kind, const std::string& name) const {
    // Without an entry file the answer is known, and no systemctl run is needed.
    if (!exists(entryPath(kind, name))) {
        return static_cast<int>(VavezAppService::Status::notRegistered);
    }
    // The login item has no unit to ask about: its file being there is what counts as enabled.
    if (kind == ServiceKind::app) {
        return static_cast<int>(VavezAppService::Status::enabled);
    }
    // For a daemon this asks about the socket, since that is the unit registration enables.
    const int answer = systemctl(scoped(kind, {"is-enabled", "--quiet", enabledUnit(kind, name)}));
    if (answer == 0) {
        return static_cast<int>(VavezAppService::Status::enabled);
    }
    // 1: installed but disabled; anything else: systemd could not say.
    return answer == 1 ? static_cast<int>(VavezAppService::Status::notRegistered)
                       : static_cast<int>(VavezAppService::Status::notFound);
}

// Goes from checks to files to systemctl. A failure after the first write returns at once and
// leaves what was already written, and calling again writes the same files over it.
std::optional<PlatformError> SystemdServiceRegistry::registerService(ServiceKind kind,
                                                                     const std::string& name) {
    const std::string path = entryPath(kind, name);
    // Listed once: what is checked is what is installed.
    const std::vector<std::string> actions =
        kind == ServiceKind::daemon ? shippedActions(name) : std::vector<std::string>{};
    if (kind == ServiceKind::daemon) {
        if (auto refusal = rootOwnershipRefusal(name, actions)) {
            return refusal;
        }
        // Checked ahead of the first write, so an account without rights to the units folder gets
        // a plain error and leaves no partial registration.
        const std::string folder = path.substr(0, path.rfind('/'));
        if (::access(folder.c_str(), W_OK) != 0) {
            return PlatformError::posix(errno, "cannot write the system services in " + folder);
        }
    }
    if (auto failure = AtomicFile::write(path, entryText(kind, name))) {
        return PlatformError::posix(EIO, "could not write " + path + ": " + *failure);
    }
    // The desktop reads the autostart folder at the next login, so there is nobody to notify now.
    if (kind == ServiceKind::app) {
        return std::nullopt;
    }
    // The service unit requires this socket unit, so both must be on disk before the reload below.
    if (kind == ServiceKind::daemon) {
        const std::string socket = socketEntryPath(name);
        if (auto failure = AtomicFile::write(socket, socketEntryText(name))) {
            return PlatformError::posix(EIO, "could not write " + socket + ": " + *failure);
        }
        if (auto error = installActions(actions)) {
            return error;
        }
    }
    if (auto error = run(kind, {"daemon-reload"})) {
        return error;
    }
    // "--now" also starts the unit. For an agent that is the program itself; for a daemon it is
    // the socket, and the program waits for its first connection.
    return run(kind, {"enable", "--now", enabledUnit(kind, name)});
}

std::optional<PlatformError> SystemdServiceRegistry::unregisterService(ServiceKind kind,
                                                                       const std::string& name) {
    const std::string path = entryPath(kind, name);
    // Nothing registered counts as success, so unregistering twice is harmless.
    if (!exists(path)) {
        return std::nullopt;
    }
    if (kind != ServiceKind::app) {
        // On failure the files stay where they are, so the service can still be found by its entry
        // and the call can be repeated.
        if (auto error = run(kind, {"disable", "--now", enabledUnit(kind, name)})) {
            return error;
        }
    }
    std::error_code ec;
    if (kind == ServiceKind::daemon) {
        // Disabling stopped only the socket. A daemon that a connection has already started would
        // otherwise run on, so its service is stopped separately.
        run(kind, {"stop", unitName(name)});
        removeActions(name);
        std::filesystem::remove(socketEntryPath(name), ec);
    }
    std::filesystem::remove(path, ec);
    if (ec) {
        return PlatformError::posix(ec.value(), "could not remove " + path);
    }
    // The reload comes after the files are gone, so systemd drops the units; its result does not
    // change the outcome.
    if (kind != ServiceKind::app) {
        run(kind, {"daemon-reload"});
    }
    return std::nullopt;
}

}  // namespace vorlo
