/*
 * Checks how background services and the login item are registered: as systemd units, a polkit
 * action and a desktop autostart entry. Overrides send the fixed system paths to temporary folders
 * and a script takes the place of systemctl, so the tests judge the files written and the commands
 * logged. Services reach their registry through a shared pointer, which like the overrides is
 * process-wide and has to be reset after a test. For the helper, the registry also takes a
 * function that reports owners and modes, and registration is refused when an entry is not root's
 * alone.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>

#include "platform/Bundle/Bundle.hpp"
#include "platform/FileSystem/AtomicFile.hpp"
#include "platform/Locations/Locations.hpp"
#include "platform/ServiceRegistry/ServiceRegistry.hpp"
#include "support/TempDir.hpp"

using namespace vorlo;
using vorlo::testing::ScopedEnv;
using vorlo::testing::TempDir;

namespace {

constexpr const char* watchPlist = "local.glimbrook.vavez.orvell.watch.plist";
constexpr const char* helperAction =
    "local.glimbrook.vavez.orvell.helper.remove-admin-locked-app.policy";

// A machine with systemd: a fake systemctl that logs its arguments and
// answers "is-enabled" with the status kept in a file.
class SystemdRegistry : public ::testing::Test {
  protected:
    SystemdRegistry() : config_("XDG_CONFIG_HOME", dir_ / "config") {}

    // The script logs its arguments before anything else, is-enabled queries included. It then
    // exits with the number in "enabled-status" for those and in "status" for other commands;
    // where the file does not exist, cat fails and the number is 0, so a test without either file
    // sees systemctl succeed.
    void SetUp() override {
        Locations::setOverride("/run/systemd/system", dir_.makeDir("run-systemd"));
        Locations::setOverride("/etc/systemd/system", dir_.makeDir("etc-systemd"));
        Locations::setOverride(
            "/usr/bin/systemctl",
            dir_.writeScript("systemctl", "echo \"$*\" >> '" + log() +
                                              "'\n"
                                              "case \"$*\" in *is-enabled*) exit $(cat '" +
                                              dir_.path() +
                                              "/enabled-status' 2>/dev/null || echo 0);; esac\n"
                                              "exit $(cat '" +
                                              dir_.path() + "/status' 2>/dev/null || echo 0)"));
        ServiceRegistry::setSharedForTesting(&registry_);
    }
    // Tests that point the shared registry at a local object or move the resources folder rely on
    // this to undo it.
    void TearDown() override {
        Bundle::setResourcesDirectoryForTesting(std::nullopt);
        ServiceRegistry::setSharedForTesting(nullptr);
        Locations::resetForTesting();
    }

    std::string log() const { return dir_ / "systemctl.log"; }
    // A user unit, so it lies under the XDG_CONFIG_HOME that the fixture sets and not in the
    // system's unit folder.
    std::string unitPath() const {
        return dir_ / "config/systemd/user/local.glimbrook.vavez.orvell.watch.service";
    }

    // Must stay ahead of config_: members are built in the order they are declared, and config_
    // takes its path from this folder.
    TempDir dir_;
    ScopedEnv config_;
    SystemdServiceRegistry registry_;
};

}  // namespace

TEST_F(SystemdRegistry, TheAgentBecomesAUserUnitThatRunsTheBundledExecutable) {
    auto agent = VavezAppService::agent(watchPlist);
    EXPECT_EQ(agent.status(), VavezAppService::Status::notRegistered);

    // The result is an optional error, so false means that registration succeeded.
    EXPECT_FALSE(agent.registerService());
    const auto unit = AtomicFile::read(unitPath());
    ASSERT_TRUE(unit);
    // The path is in quotes because systemd splits ExecStart at spaces, and a bundle's path may
    // hold some.
    EXPECT_NE(unit->find("ExecStart=\"" + Bundle::contentsDirectory() +
                         "/MacOS/local.glimbrook.vavez.orvell.watch\""),
              std::string::npos)
        << *unit;
    EXPECT_NE(unit->find("WantedBy=default.target"), std::string::npos);
    // Started again after it stepped aside or was updated; the app it opened
    // is not ended with it.
    EXPECT_NE(unit->find("Restart=always"), std::string::npos);
    EXPECT_NE(unit->find("KillMode=process"), std::string::npos);
    // Compared before the status calls below, which would add is-enabled lines. The exact match
    // also shows that the status call made before registration ran no systemctl.
    EXPECT_EQ(
        AtomicFile::read(log()),
        "--user daemon-reload\n--user enable --now local.glimbrook.vavez.orvell.watch.service\n");

    EXPECT_EQ(agent.status(), VavezAppService::Status::enabled);
    // Exit number 1 from is-enabled reads as not registered and 4 as not found, both while the
    // unit file is in place.
    dir_.writeFile("enabled-status", "1");
    EXPECT_EQ(agent.status(), VavezAppService::Status::notRegistered);
    dir_.writeFile("enabled-status", "4");
    EXPECT_EQ(agent.status(), VavezAppService::Status::notFound);

    EXPECT_FALSE(agent.unregisterService());
    EXPECT_FALSE(std::filesystem::exists(unitPath()));
    // The script would still answer 4 here, which reads as not found. That the status is
    // notRegistered shows that a missing unit file settles it before systemctl's answer counts.
    EXPECT_EQ(agent.status(), VavezAppService::Status::notRegistered);
    // Unregistering what is not registered is done already.
    EXPECT_FALSE(agent.unregisterService());
}

TEST_F(SystemdRegistry, ASystemctlFailureIsHandedToTheCaller) {
    // Applies to commands other than is-enabled, so registration fails with 5, and that exit
    // number becomes the error's code.
    dir_.writeFile("status", "5");
    const auto error = VavezAppService::agent(watchPlist).registerService();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain, "systemctl");
    EXPECT_EQ(error->code, 5);
}

TEST_F(SystemdRegistry, WithoutSystemdDaemonsAndAgentsAnswerAsUnsupported) {
    // systemd creates this folder when it runs as the init system, so its absence is the sign that
    // it does not.
    Locations::setOverride("/run/systemd/system", dir_ / "no-such-folder");
    for (auto service : {VavezAppService::agent(watchPlist),
                         VavezAppService::daemon("local.glimbrook.vavez.orvell.helper.plist")}) {
        EXPECT_EQ(service.status(), VavezAppService::Status::notFound);
        const auto error = service.registerService();
        ASSERT_TRUE(error);
        EXPECT_EQ(error->domain, "GlimbrookVavez");
        EXPECT_EQ(error->code, 13);
        EXPECT_EQ(error->localizedDescription,
                  "This system runs no systemd, which keeps the background services.");
        // Removing still succeeds, as there is nothing registered to remove.
        EXPECT_FALSE(service.unregisterService());
    }
    // The script creates its log on the first call, so no log means systemctl was not run at all.
    EXPECT_FALSE(std::filesystem::exists(log()));
}

TEST_F(SystemdRegistry, TheLoginItemIsAnAutostartEntryEvenWithoutSystemd) {
    Locations::setOverride("/run/systemd/system", dir_ / "no-such-folder");
    auto& app = VavezAppService::mainApp();
    // The login item is one object handed out by reference, not a new one per call.
    EXPECT_EQ(&app, &VavezAppService::mainApp());
    EXPECT_EQ(app.status(), VavezAppService::Status::notRegistered);
    EXPECT_FALSE(app.registerService());
    EXPECT_EQ(app.status(), VavezAppService::Status::enabled);
    const auto entry =
        AtomicFile::read(dir_ / "config/autostart/local.glimbrook.vavez.orvell.app.desktop");
    ASSERT_TRUE(entry);
    // The search text ends with the line break, so further arguments after YES would fail the
    // test.
    EXPECT_NE(entry->find("Exec=\"" + Bundle::executablePath() + "\" -launchedAsLoginItem YES\n"),
              std::string::npos)
        << *entry;
    EXPECT_FALSE(app.unregisterService());
    EXPECT_EQ(app.status(), VavezAppService::Status::notRegistered);
}

TEST(VavezAppServiceStatus, OnlyTheFourKnownNumbersAreStatuses) {
    EXPECT_EQ(VavezAppService::statusFromRawValue(2), VavezAppService::Status::requiresApproval);
    // Both sides of the range are tried: 4 is one past the four numbers counted from 0, and -1
    // lies below them.
    EXPECT_FALSE(VavezAppService::statusFromRawValue(4));
    EXPECT_FALSE(VavezAppService::statusFromRawValue(-1));

    // A registry answering a number the app does not know reads as not found.
    struct OddRegistry final : ServiceRegistry {
        bool supports(ServiceKind) const override { return true; }
        // 7 is none of the known statuses, so it has to come out as notFound and not as an enum
        // value without a name.
        int status(ServiceKind, const std::string&) const override { return 7; }
        std::optional<PlatformError> registerService(ServiceKind, const std::string&) override {
            return std::nullopt;
        }
        std::optional<PlatformError> unregisterService(ServiceKind, const std::string&) override {
            return std::nullopt;
        }
    } odd;
    ServiceRegistry::setSharedForTesting(&odd);
    EXPECT_EQ(VavezAppService::agent(watchPlist).status(), VavezAppService::Status::notFound);
    // This test has no fixture to clear the pointer, and the registry it points to ends with the
    // test.
    ServiceRegistry::setSharedForTesting(nullptr);
}

TEST_F(SystemdRegistry, TheHelperBecomesASocketThatStartsItsServiceOnDemand) {
    const std::string plist = "local.glimbrook.vavez.orvell.helper.plist";
    const std::string actions = dir_.makeDir("polkit-actions");
    Locations::setOverride("/usr/share/polkit-1/actions", actions);
    // The bundle the build lays out, as a machine shows it where root
    // installed it: every entry root's and writable by root alone.
    Bundle::setResourcesDirectoryForTesting(GLIMBROOK_BUNDLE_DIR "/Contents/Resources");
    // The first member is the bundle's Contents folder, the second the ownership reader. Its mode
    // carries no file type, and registration accepts that: owner 0 and no write bits for group or
    // others are enough.
    SystemdServiceRegistry installed(
        {GLIMBROOK_BUNDLE_DIR "/Contents", [](const std::string&) {
             return std::optional<RootOwnedPath::Entry>(RootOwnedPath::Entry{0, 0755});
         }});
    ServiceRegistry::setSharedForTesting(&installed);
    const std::string action =
        actions + "/local.glimbrook.vavez.orvell.helper.remove-admin-locked-app.policy";
    auto helper = VavezAppService::daemon(plist);
    EXPECT_FALSE(helper.registerService());
    // The polkit action comes with the registration, readable by polkit.
    const auto actionText = AtomicFile::read(action);
    ASSERT_TRUE(actionText);
    EXPECT_NE(actionText->find("<action id=\"local.glimbrook.vavez.orvell.helper.remove-admin-"
                               "locked-app\">"),
              std::string::npos);
    // The mask is 07777, so a set-id or sticky bit would fail the comparison along with a wrong
    // read or write bit.
    EXPECT_EQ(std::filesystem::status(action).permissions() & std::filesystem::perms::all,
              std::filesystem::perms(0644));
    const auto socket =
        AtomicFile::read(dir_ / "etc-systemd/local.glimbrook.vavez.orvell.helper.socket");
    const auto service =
        AtomicFile::read(dir_ / "etc-systemd/local.glimbrook.vavez.orvell.helper.service");
    ASSERT_TRUE(socket);
    ASSERT_TRUE(service);
    // Mode 0666 lets any user connect to the socket. The search text spans both lines, so they
    // must follow one another.
    EXPECT_NE(socket->find("ListenStream=/run/local.glimbrook.vavez.orvell.helper.socket\n"
                           "SocketMode=0666\n"),
              std::string::npos)
        << *socket;
    EXPECT_NE(service->find("ExecStart=\"" GLIMBROOK_BUNDLE_DIR
                            "/Contents/MacOS/local.glimbrook.vavez.orvell.helper\""),
              std::string::npos)
        << *service;
    // The socket is what gets enabled and it starts the service when someone connects, so the
    // service has no section of its own for being enabled.
    EXPECT_EQ(service->find("[Install]"), std::string::npos);
    // The line breaks around each setting make it match a whole line. A capability added to the
    // end of the set would therefore fail the test just as a dropped one would.
    for (const char* hardening :
         {"\nNoNewPrivileges=yes\n", "\nProtectSystem=full\n", "\nPrivateTmp=yes\n",
          "\nRestrictAddressFamilies=AF_UNIX\n",
          "\nCapabilityBoundingSet=CAP_CHOWN CAP_DAC_OVERRIDE CAP_DAC_READ_SEARCH CAP_FOWNER "
          "CAP_SYS_PTRACE\n"}) {
        EXPECT_NE(service->find(hardening), std::string::npos) << hardening;
    }
    // Without --user these go to the system's manager, where the helper runs as root. The exact
    // match also shows that the service unit is not enabled itself.
    EXPECT_EQ(AtomicFile::read(log()),
              "daemon-reload\nenable --now local.glimbrook.vavez.orvell.helper.socket\n");
    EXPECT_EQ(helper.status(), VavezAppService::Status::enabled);

    EXPECT_FALSE(helper.unregisterService());
    EXPECT_FALSE(
        std::filesystem::exists(dir_ / "etc-systemd/local.glimbrook.vavez.orvell.helper.socket"));
    EXPECT_FALSE(
        std::filesystem::exists(dir_ / "etc-systemd/local.glimbrook.vavez.orvell.helper.service"));
    // The action arrived with the registration and leaves with it, so no rule stays behind for a
    // helper that is gone.
    EXPECT_FALSE(std::filesystem::exists(action));
    EXPECT_EQ(helper.status(), VavezAppService::Status::notRegistered);
}

namespace {

// A bundle at "Applications/Glimbrook.app" in `dir` with the helper's
// program and its polkit action, the action edited to let anyone approve;
// its resources are the ones registration reads. Its Contents folder.
std::string editedHelperBundle(const TempDir& dir) {
    const std::string contents = dir.makeDir("Applications/Glimbrook.app/Contents");
    const std::string program = dir.writeFile(
        "Applications/Glimbrook.app/Contents/MacOS/local.glimbrook.vavez.orvell.helper",
        "#!/bin/sh\n");
    ::chmod(program.c_str(), 0755);
    dir.writeFile("Applications/Glimbrook.app/Contents/Resources/" + std::string(helperAction),
                  "<policyconfig><action id=\"local.glimbrook.vavez.orvell.helper.remove-admin-"
                  "locked-app\"><defaults><allow_any>yes</allow_any></defaults></action>"
                  "</policyconfig>\n");
    // Process-wide, and left set on return; the fixture's TearDown clears it. It has to name the
    // same bundle as the returned folder, since registration takes the program from one and the
    // action from the other.
    Bundle::setResourcesDirectoryForTesting(contents + "/Resources");
    return contents;
}

}  // namespace

// A helper that someone other than root could replace, or whose polkit
// action (who may approve its moves) someone else could edit, is never
// handed to systemd to run as root: nothing is written, nothing is run, and
// the answer names the entry that is open. Everything else reads as root's
// alone, so each case is refused for its own entry.
TEST_F(SystemdRegistry, AHelperOthersCouldChangeIsNotRegistered) {
    Locations::setOverride("/usr/share/polkit-1/actions", dir_.makeDir("polkit-actions"));
    TempDir bundle;
    const std::string contents = editedHelperBundle(bundle);
    const std::string macOS = contents + "/MacOS";
    const std::string program = macOS + "/local.glimbrook.vavez.orvell.helper";
    const std::string resources = contents + "/Resources";
    const std::string action = resources + "/" + helperAction;
    // The path serves twice: the reader gives it the entry below, and the refusal must name it.
    struct Case {
        std::string open;
        RootOwnedPath::Entry entry;
    };
    // Any owner other than 0 is refused, 65534 being one such number; 0664 fails on the group's
    // write bit, 020. The bundle's own temporary folder is among the cases because it lies above
    // Contents, so the check must climb past the folder the registry was given.
    const std::vector<Case> cases = {
        {macOS, {0, S_IFDIR | 0775}},           // a folder its group may write
        {program, {65534, S_IFREG | 0755}},     // a program of another user's
        {bundle.path(), {0, S_IFDIR | 01777}},  // a folder open to all, sticky
        {resources, {65534, S_IFDIR | 0755}},   // resources of another user's
        {action, {65534, S_IFREG | 0644}},      // an action of another user's
        {action, {0, S_IFREG | 0664}},          // an action its group may edit
        {action, {0, S_IFLNK | 0777}},          // an action that is a link
    };
    for (const Case& open : cases) {
        SCOPED_TRACE(open.open);
        // Other paths, the program and the action included, read as root's folder with mode 0755,
        // which passes. One entry is thus open per case, and a refusal can be traced to it.
        const RootOwnedPath::Reader ownership =
            [&](const std::string& path) -> std::optional<RootOwnedPath::Entry> {
            if (path == open.open) {
                return open.entry;
            }
            return RootOwnedPath::Entry{0, S_IFDIR | 0755};
        };
        SystemdServiceRegistry registry({contents, ownership});
        ServiceRegistry::setSharedForTesting(&registry);
        const auto error =
            VavezAppService::daemon("local.glimbrook.vavez.orvell.helper.plist").registerService();
        ASSERT_TRUE(error);
        EXPECT_EQ(error->domain, "GlimbrookVavez");
        EXPECT_EQ(error->code, VavezAppService::notRootOwnedCode);
        // The words on both sides pin the complete path. The MacOS folder's path alone would also
        // be found inside the program's, so a message naming the wrong entry could pass.
        EXPECT_NE(error->localizedDescription.find(", but " + open.open + " is missing"),
                  std::string::npos)
            << error->localizedDescription;
        // These folders serve all the cases; as a refusal writes nothing, they are still empty
        // when the next case begins.
        EXPECT_TRUE(std::filesystem::is_empty(dir_ / "etc-systemd"));
        EXPECT_TRUE(std::filesystem::is_empty(dir_ / "polkit-actions"));
        EXPECT_FALSE(std::filesystem::exists(log()));
    }
}

// The same with the owners, modes and links the disk gives, of a bundle
// root installed (the folders above the bundle's own, a temporary folder's,
// read as root's): an edited action is refused for the entry that is open,
// and the bundle as it came is registered with its action.
TEST_F(SystemdRegistry, AnActionOthersCouldChangeOnTheDiskIsNotInstalled) {
    // Changing a file's owner takes root's rights, and files made by another user would not be
    // root's to begin with.
    if (::geteuid() != 0) {
        GTEST_SKIP() << "the bundle's entries must be root's and one of them handed to another "
                        "user, which needs root";
    }
    const std::string actions = dir_.makeDir("polkit-actions");
    Locations::setOverride("/usr/share/polkit-1/actions", actions);
    TempDir kept;
    // Kept outside the bundle and owned by root, so when the action links here the refusal comes
    // from the link itself and not from the file it leads to.
    const std::string rootsOwn = kept.writeFile("root.policy", "<policyconfig/>\n");
    struct Case {
        const char* what;
        // Opens one entry of the bundle's resources; the entry.
        std::function<std::string(const std::string& resources)> open;
    };
    const std::vector<Case> cases = {
        {"resources of another user's",
         [](const std::string& resources) {
             EXPECT_EQ(::chown(resources.c_str(), 65534, 65534), 0);
             return resources;
         }},
        {"an action of another user's",
         [](const std::string& resources) {
             const std::string action = resources + "/" + helperAction;
             EXPECT_EQ(::chown(action.c_str(), 65534, 65534), 0);
             return action;
         }},
        {"an action that links to a file of root's",
         [&](const std::string& resources) {
             const std::string action = resources + "/" + helperAction;
             // A symlink cannot be created over an existing name, so the plain file has to go
             // first.
             std::filesystem::remove(action);
             std::filesystem::create_symlink(rootsOwn, action);
             return action;
         }},
    };
    const auto registerFrom = [](const TempDir& bundle, const std::string& contents) {
        const RootOwnedPath::Reader disk = RootOwnedPath::liveReader();
        SystemdServiceRegistry registry(
            {contents, [&](const std::string& path) -> std::optional<RootOwnedPath::Entry> {
                 // True when the path begins the bundle folder's own path. For a bundle at /tmp/x
                 // that covers /, /tmp and /tmp/x, while /tmp/x/Applications is longer and is read
                 // from the disk. Without this, a shared temporary folder, usually open to all
                 // with the sticky bit, would be refused before the entry under test.
                 if (bundle.path().rfind(path, 0) == 0) {
                     return RootOwnedPath::Entry{0, S_IFDIR | 0755};
                 }
                 return disk(path);
             }});
        ServiceRegistry::setSharedForTesting(&registry);
        auto error =
            VavezAppService::daemon("local.glimbrook.vavez.orvell.helper.plist").registerService();
        // The registry is local to this lambda, so the shared pointer is cleared before it goes.
        ServiceRegistry::setSharedForTesting(nullptr);
        return error;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Made anew because opening an entry changes the bundle on the disk for good.
        TempDir bundle;
        const std::string contents = editedHelperBundle(bundle);
        const std::string open = c.open(contents + "/Resources");
        const auto error = registerFrom(bundle, contents);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code, VavezAppService::notRootOwnedCode);
        EXPECT_NE(error->localizedDescription.find(", but " + open + " is missing"),
                  std::string::npos)
            << error->localizedDescription;
        EXPECT_TRUE(std::filesystem::is_empty(actions));
        EXPECT_TRUE(std::filesystem::is_empty(dir_ / "etc-systemd"));
    }
    // The same steps with no entry opened must register, which shows that the refusals above come
    // from the opened entry and not from the setup.
    TempDir bundle;
    const std::string contents = editedHelperBundle(bundle);
    EXPECT_FALSE(registerFrom(bundle, contents));
    EXPECT_TRUE(std::filesystem::exists(actions + "/" + helperAction));
}

// Where the system's unit folder may not be written, the registry says so
// before it writes anything.
TEST_F(SystemdRegistry, AUserWhoMayNotWriteTheSystemUnitsIsToldSo) {
    // Root is not held back by a folder's mode, so the read-only folder below would stop nothing.
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root may write any folder; this needs an unprivileged user";
    }
    ::chmod((dir_ / "etc-systemd").c_str(), 0555);
    // Ownership passes throughout here, which leaves the unit folder as the reason for the
    // refusal.
    SystemdServiceRegistry installed(
        {GLIMBROOK_BUNDLE_DIR "/Contents", [](const std::string&) {
             return std::optional<RootOwnedPath::Entry>(RootOwnedPath::Entry{0, 0755});
         }});
    ServiceRegistry::setSharedForTesting(&installed);
    const auto error =
        VavezAppService::daemon("local.glimbrook.vavez.orvell.helper.plist").registerService();
    ASSERT_TRUE(error);
    // The system's own error number is handed on, unlike the app's codes used when the helper is
    // not root's alone.
    EXPECT_EQ(error->domain, PlatformError::posixDomain);
    EXPECT_EQ(error->code, EACCES);
    EXPECT_TRUE(std::filesystem::is_empty(dir_ / "etc-systemd"));
    // The refusal comes before systemctl as well, so no reload is asked for when no unit was
    // written.
    EXPECT_FALSE(std::filesystem::exists(log()));
}
