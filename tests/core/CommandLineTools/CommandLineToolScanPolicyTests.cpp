/*
 * Exercises the rules that decide which dot-folders in a home are command line tools and which
 * paths go with them. Each test lays out a small home in a temporary directory with real links,
 * mode bits and property lists, since the policy judges by what is on disk. Launchers in
 * .local/bin lead through links or a short script to a program, and the folder holding that
 * program becomes an install if no rule refuses it; a catalogue can add folders that have no
 * launcher. The last tests feed the same pairing to the deleter, which has to work it out afresh
 * on each request.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/CommandLineTools/CommandLineToolScanPolicy.hpp"
#include "core/Composition/Composition.hpp"
#include "core/Deletion/FileDeleter.hpp"
#include "core/LargeFiles/AIModelScanPolicy.hpp"
#include "platform/Bundle/Bundle.hpp"
#include "platform/FileSystem/FileExistence.hpp"
#include "support/PropertyListFixture.hpp"
#include "support/TempDir.hpp"

namespace fs = std::filesystem;
namespace Policy = vorlo::CommandLineToolScanPolicy;
using vorlo::CommandLineToolCatalog;
using vorlo::CommandLineToolInstall;
using vorlo::LaunchAgentJob;
using vorlo::testing::TempDir;

namespace {

// A fixture home: "<tmp>/home" with helpers for launchers, programs and links.
class FixtureHome {
  public:
    FixtureHome() : home(dir.makeDir("home")) {}

    std::string path(const std::string& relative) const { return home + "/" + relative; }
    // Returns the path of a file with its executable bits set, which is what separates a program
    // from plain data in these tests.
    std::string program(const std::string& relative) const {
        // The literal is split because a hex escape takes as many hex digits as follow it, so the
        // E of ELF would otherwise be read as part of the escape.
        const auto p = dir.writeFile("home/" + relative,
                                     "\x7f"
                                     "ELF");
        ::chmod(p.c_str(), 0755);
        return p;
    }
    std::string file(const std::string& relative, const std::string& contents = "x") const {
        return dir.writeFile("home/" + relative, contents);
    }
    std::string folder(const std::string& relative) const {
        return dir.makeDir("home/" + relative);
    }
    // The target is stored as given, so it can be relative to the link's own folder or name
    // nothing at all. The link's path is returned so that chains can be built by nesting calls.
    std::string link(const std::string& relative, const std::string& target) const {
        const std::string p = path(relative);
        fs::create_directories(fs::path(p).parent_path());
        fs::create_symlink(target, p);
        return p;
    }
    std::string script(const std::string& relative, const std::string& body) const {
        const auto p = file(relative, "#!/bin/sh\n" + body);
        ::chmod(p.c_str(), 0755);
        return p;
    }

    // With the defaults there is no catalogue, no folder claimed by an app and no model store, so
    // an install can come just from a launcher. Tests pass the one argument whose effect they are
    // after.
    std::vector<CommandLineToolInstall> installs(const CommandLineToolCatalog& catalog = {},
                                                 const vorlo::AppCatalogFolders& apps = {},
                                                 const Policy::AIModelRoots& roots = {}) const {
        return Policy::pairedInstalls(home, catalog, apps, {}, roots);
    }

    // Must stay declared before home: members are initialised in declaration order, and home is
    // created inside this directory.
    TempDir dir;
    std::string home;
};

std::vector<std::string> installNames(const std::vector<CommandLineToolInstall>& installs) {
    std::vector<std::string> result;
    for (const auto& install : installs) {
        result.push_back(install.name);
    }
    return result;
}

}  // namespace

TEST(CommandLineToolPathRules, SystemPaths) {
    for (const char* path : {"/bin", "/usr/bin/env", "/dev/null", "/sbin/x", "/usr/sbin"}) {
        EXPECT_TRUE(Policy::isSystemPath(path)) << path;
    }
    // Matching goes by whole path components, so /binaries is not under /bin. Under /usr, the
    // folder itself and /usr/local do not count as system paths, while /usr/bin and /usr/sbin do.
    for (const char* path : {"/binaries/x", "/usr/local/bin/x", "/opt/homebrew/bin/node", "/usr"}) {
        EXPECT_FALSE(Policy::isSystemPath(path)) << path;
    }
}

TEST(CommandLineToolPathRules, FileTestsNeverFollowTheFinalLink) {
    FixtureHome f;
    const auto folder = f.folder(".foo");
    const auto plain = f.file(".foo/data");
    const auto tool = f.program(".foo/tool");
    f.link(".folderlink", folder);
    f.link(".foo/filelink", tool);
    f.link(".linked", folder);
    f.folder(".linked-target/inner");
    const TempDir outside;

    EXPECT_TRUE(Policy::isRealFolder(folder, f.home));
    EXPECT_FALSE(Policy::isRealFolder(f.path(".folderlink"), f.home));
    EXPECT_FALSE(Policy::isRealFolder(f.path(".linked/inner"), f.home));
    // A real folder must also lie strictly inside the home: one elsewhere fails, and so does the
    // home itself.
    EXPECT_FALSE(Policy::isRealFolder(outside.path(), f.home));
    EXPECT_FALSE(Policy::isRealFolder(f.home, f.home));
    EXPECT_TRUE(Policy::isRegularFile(plain));
    EXPECT_FALSE(Policy::isRegularFile(f.path(".foo/filelink")));
    EXPECT_FALSE(Policy::isExecutableFile(plain));
    EXPECT_TRUE(Policy::isExecutableFile(tool));
    // The link's target does not exist, yet the item does: existence is asked of the link, so a
    // dangling launcher can still be seen.
    EXPECT_TRUE(vorlo::itemExists(f.link(".broken", f.path("nowhere"))));

    EXPECT_FALSE(Policy::holdsRepository(folder));
    // Git writes .git as a file in linked worktrees and submodules, so a plain file has to count
    // as a repository as much as a folder does.
    f.file(".foo/.git", "gitdir: /somewhere/else");
    EXPECT_TRUE(Policy::holdsRepository(folder));
}

TEST(CommandLineToolShims, LinkChainsPairWithTheirFolder) {
    FixtureHome f;
    f.program(".foo/bin/foo");
    // Relative links, the second one inside the tool's folder.
    f.link(".foo/current", "bin/foo");
    f.link(".local/bin/foo", "../../.foo/current");

    const auto installs = f.installs();
    ASSERT_EQ(installs.size(), 1u);
    EXPECT_EQ(installs[0].name, "foo");
    EXPECT_EQ(installs[0].source, CommandLineToolInstall::Source::shim);
    EXPECT_EQ(installs[0].removalPaths(),
              (std::vector<std::string>{f.path(".foo"), f.path(".local/bin/foo")}));

    // The lead lists each stop after the launcher, made absolute: the link .foo/current first,
    // then .foo/bin/foo, where the chain ends. A relative target is resolved from the folder of
    // the link that holds it, so ../../ climbs from .local/bin to the home.
    const auto lead = Policy::shimLead(f.path(".local/bin/foo"), f.home);
    ASSERT_TRUE(lead.has_value());
    EXPECT_FALSE(lead->isScript);
    EXPECT_EQ(lead->paths,
              (std::vector<std::string>{f.path(".foo/current"), f.path(".foo/bin/foo")}));
    EXPECT_EQ(lead->program, f.path(".foo/bin/foo"));
}

TEST(CommandLineToolShims, OverlongChainsAndNonExecutableEndsNeverPair) {
    FixtureHome f;
    f.program(".deep/bin/deep");
    // The launcher and six links: the eighth item inspected is the program.
    std::string target = f.path(".deep/bin/deep");
    // Builds the chain backwards from the program, so each link points at something that exists:
    // l6 to the program, l5 to l6 and so on down to l1, which the launcher then points at.
    for (int i = 6; i >= 1; --i) {
        target = f.link(".deep/l" + std::to_string(i), target);
    }
    f.link(".local/bin/deep", target);
    EXPECT_EQ(installNames(f.installs()), (std::vector<std::string>{"deep"}));

    // One link more and the eighth item is still a link.
    f.link(".local/bin/deep-x", f.link(".deep/l0", f.path(".local/bin/deep")));
    EXPECT_FALSE(Policy::shimLead(f.path(".local/bin/deep-x"), f.home).has_value());

    f.file(".plain/bin/plain", "data");
    f.link(".local/bin/plain", f.path(".plain/bin/plain"));
    // The chain itself is fine, so there is a lead, but its end is not executable and the program
    // stays empty. Without a program nothing pairs, and the list of installs is unchanged.
    const auto lead = Policy::shimLead(f.path(".local/bin/plain"), f.home);
    ASSERT_TRUE(lead.has_value());
    EXPECT_FALSE(lead->program.has_value());
    EXPECT_EQ(installNames(f.installs()), (std::vector<std::string>{"deep"}));
}

TEST(CommandLineToolShims, ScriptsPairThroughTheProgramTheyRun) {
    struct Case {
        const char* what;
        std::string body;
        bool pairs;
    };
    // A script pairs when the program it starts lies in the folder. The env launcher is looked
    // through, so node running .foo/cli.js counts, but a node named by its own path is itself the
    // program and lies outside. Naming paths in both .bar and .foo leaves the owner unclear, and a
    // path that is merely assigned to a variable is never run.
    const std::vector<Case> cases = {
        {"unquoted", "exec $HOME/.foo/bin/foo \"$@\"\n", true},
        {"quoted braces", "exec \"${HOME}/.foo/bin/foo\" \"$@\"\n", true},
        {"tilde", "~/.foo/bin/foo \"$@\"\n", true},
        {"env runs a script", "exec /usr/bin/env node \"$HOME/.foo/cli.js\" \"$@\"\n", true},
        {"interpreter outside", "exec /opt/homebrew/bin/node $HOME/.foo/cli.js\n", false},
        {"two folders", "export X=$HOME/.bar/lib\nexec $HOME/.foo/bin/foo\n", false},
        {"assignment only", "FOO_HOME=\"$HOME/.foo/bin/foo\"\n", false},
    };
    // Each case gets its own home, since a launcher left over from the case before could pair and
    // hide a wrong result.
    for (const Case& c : cases) {
        FixtureHome f;
        f.program(".foo/bin/foo");
        f.file(".foo/cli.js", "console.log(1)");
        f.folder(".bar/lib");
        f.script(".local/bin/foo", c.body);
        EXPECT_EQ(f.installs().size(), c.pairs ? 1u : 0u) << c.what;
    }
}

TEST(CommandLineToolShims, ScriptLeadsRecordPathsAndRefuseOddFiles) {
    FixtureHome f;
    f.program(".foo/bin/foo");
    const auto lead = Policy::scriptLead(
        f.script("s1", "FOO_LIB=\"$HOME/.foo/lib\"\nexec \"$HOME/.foo/bin/foo\"\n"), f.home);
    ASSERT_TRUE(lead.has_value());
    EXPECT_TRUE(lead->isScript);
    // Paths are recorded in the order they appear, including the one in the assignment, while the
    // program is the one on the exec line.
    EXPECT_EQ(lead->paths, (std::vector<std::string>{f.path(".foo/lib"), f.path(".foo/bin/foo")}));
    EXPECT_EQ(lead->program, f.path(".foo/bin/foo"));

    // A script with nothing after its first line is still a script: the lead exists but has no
    // paths and no program, unlike the refused files below.
    const auto empty = Policy::scriptLead(f.file("s2", "#!/bin/sh"), f.home);
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->paths.empty());
    EXPECT_FALSE(empty->program.has_value());

    const std::string big = "#!/bin/sh\n" + std::string(5000, '#');
    // Four contents give no lead at all: 5010 bytes is too long, the second has bytes that are not
    // valid UTF-8, the third lacks the #! line and the last is empty.
    for (const std::string& contents : {big, std::string("#!/bin/sh\n\xff\xfe"),
                                        std::string("exec $HOME/.foo/bin/foo"), std::string()}) {
        EXPECT_FALSE(Policy::scriptLead(f.file("odd", contents), f.home).has_value());
    }
    // The first line is 10 bytes with its newline, so 4086 more make 4096, a size that is still
    // accepted.
    EXPECT_TRUE(Policy::scriptLead(f.file("edge", "#!/bin/sh\n" + std::string(4086, '#')), f.home)
                    .has_value());
}

TEST(CommandLineToolShims, PairingRefusesSharedBundledAndMismatchedFolders) {
    FixtureHome f;
    // One launcher per reason to refuse, around a .foo that does pair. The .bun folder is refused
    // although its names match, .app1 keeps its program inside an app bundle, .repo holds a
    // repository, .lnk is itself a link and .claimed belongs to an app through the folders passed
    // in below.
    f.program(".bun/bin/bun");
    f.link(".local/bin/bun", f.path(".bun/bin/bun"));
    f.program(".foo/bin/foo-server");
    f.link(".local/bin/foo-server", f.path(".foo/bin/foo-server"));
    f.link(".local/bin/FOO", f.path(".foo/bin/foo-server"));
    f.link(".local/bin/foox", f.path(".foo/bin/foo-server"));
    f.program(".app1/App.app/Contents/MacOS/app1");
    f.link(".local/bin/app1", f.path(".app1/App.app/Contents/MacOS/app1"));
    f.program(".repo/bin/repo");
    f.folder(".repo/.git");
    f.link(".local/bin/repo", f.path(".repo/bin/repo"));
    f.program(".real/bin/lnk");
    f.link(".lnk", f.path(".real"));
    f.link(".local/bin/lnk", f.path(".lnk/bin/lnk"));
    f.program(".claimed/bin/claimed");
    f.link(".local/bin/claimed", f.path(".claimed/bin/claimed"));

    const auto installs = f.installs({}, {"~/.claimed/data"});
    ASSERT_EQ(installs.size(), 1u);
    EXPECT_EQ(installs[0].name, "foo");
    // A launcher's name has to equal the folder's name, ignoring case, or continue it after a
    // dash. FOO and foo-server therefore join .foo, while foox does not, although it leads to the
    // same program.
    EXPECT_EQ(installs[0].shims, (std::vector<std::string>{f.path(".local/bin/FOO"),
                                                           f.path(".local/bin/foo-server")}));
    // A claimed path denies its whole top-level folder: ~/.claimed/data rules out .claimed.
    EXPECT_TRUE(Policy::deniedTopLevelNames({"~/.claimed/data"}).contains(".claimed"));
    EXPECT_TRUE(Policy::deniedTopLevelNames({}).contains(".trash"));
}

TEST(CommandLineToolShims, TheFolderNameIsLookedUpAsWritten) {
    FixtureHome f;
    f.program(".Foo/bin/foo");
    f.link(".local/bin/foo", f.path(".Foo/bin/foo"));
    const auto installs = f.installs();
    ASSERT_EQ(installs.size(), 1u);
    // The name comes from the folder without its dot and keeps the folder's capitals, although the
    // launcher is spelled in lower case.
    EXPECT_EQ(installs[0].name, "Foo");
    EXPECT_EQ(installs[0].folder, f.path(".Foo"));
}

TEST(CommandLineToolCatalogPairing, CataloguedFoldersAreOfferedAndKeepTheirName) {
    FixtureHome f;
    f.program(".tool/bin/tool");
    f.link(".local/bin/tool", f.path(".tool/bin/tool"));
    f.link(".local/bin/tool-extra", f.path(".tool/bin/tool"));
    f.link(".local/bin/stranger", f.path(".tool/bin/tool"));
    f.folder(".config/tool");
    f.folder(".gone");
    f.folder(".kit/.git");
    f.program(".zeta/bin/zeta");
    // Each entry gives a name, a folder, its shims and the paths to keep. Tool Kit and Gone are
    // offered, Gone without any launcher on disk. Repo Kit is dropped for its repository and
    // Absent because its folder does not exist. The .zeta folder has neither an entry nor a
    // launcher, so it never comes up.
    const CommandLineToolCatalog catalog({
        {"Tool Kit",
         "~/.tool",
         {"~/.local/bin/tool", "~/.local/bin/stranger"},
         {"~/.config/tool", "~/.config/missing"}},
        {"Gone", "~/.gone", {"~/.local/bin/gone"}, {}},
        {"Repo Kit", "~/.kit", {}, {}},
        {"Absent", "~/.absent", {}, {}},
    });
    const auto installs = f.installs(catalog);
    ASSERT_EQ(installNames(installs), (std::vector<std::string>{"Gone", "Tool Kit"}));
    const auto& tool = installs[1];
    // The folder would also pair through its launcher, but it is listed once, with the catalogue's
    // name and source.
    EXPECT_EQ(tool.source, CommandLineToolInstall::Source::catalog);
    // Its own shim, the catalogued stranger that leads only into it, and the
    // shim the pairing adds by name.
    EXPECT_EQ(tool.shims,
              (std::vector<std::string>{f.path(".local/bin/stranger"), f.path(".local/bin/tool"),
                                        f.path(".local/bin/tool-extra")}));
    // Catalogued paths that are not on disk are left out: .config/missing here, and the shim of
    // Gone below.
    EXPECT_EQ(tool.kept, (std::vector<std::string>{f.path(".config/tool")}));
    EXPECT_EQ(installs[0].removalPaths(), (std::vector<std::string>{f.path(".gone")}));
}

TEST(CommandLineToolCatalogPairing, AIModelStoresAreNeverTools) {
    FixtureHome f;
    f.program(".diffusionbee/bin/diffusionbee");
    f.folder(".diffusionbee/downloads");
    f.link(".local/bin/diffusionbee", f.path(".diffusionbee/bin/diffusionbee"));
    // Without the model stores' roots the folder pairs; the live roots know
    // DiffusionBee's store.
    EXPECT_EQ(installNames(f.installs()), std::vector<std::string>{"diffusionbee"});
    EXPECT_TRUE(f.installs({}, {}, vorlo::AIModelScanPolicy::allRoots).empty());
    // The root lies deeper than the tool folder and is spelled with other capitals, and it still
    // rules out the whole folder. Offering .diffusionbee would take the store inside it along.
    const auto roots = [](const std::string& home, const Policy::Environment&) {
        return std::vector<std::string>{home + "/.DiffusionBee/downloads"};
    };
    EXPECT_TRUE(f.installs({}, {}, roots).empty());
}

TEST(CommandLineToolCatalogPairing, InstallsAreInFinderOrder) {
    FixtureHome f;
    for (const char* name : {"tool10", "Beta", "tool9", "alpha"}) {
        f.program(std::string(".") + name + "/bin/" + name);
        f.link(std::string(".local/bin/") + name, f.path(std::string(".") + name + "/bin/" + name));
    }
    // Case is ignored and digits compare as numbers. Plain byte order would give Beta, alpha,
    // tool10, tool9 instead.
    EXPECT_EQ(installNames(f.installs()),
              (std::vector<std::string>{"alpha", "Beta", "tool9", "tool10"}));
}

TEST(CommandLineToolCatalogPairing, EligiblePathsFollowThePairingAtTheTimeOfAsking) {
    FixtureHome f;
    f.program(".foo/bin/foo");
    f.link(".local/bin/foo", f.path(".foo/bin/foo"));
    f.folder(".config/foo");
    vorlo::testing::writePropertyList(
        f.dir, "home/Library/LaunchAgents/com.foo.daemon.plist",
        {{"Label", "com.foo.daemon"}, {"Program", f.path(".foo/bin/foo")}}, true);
    f.program(".bar/bin/bar");
    f.link(".local/bin/bar", f.path(".bar/bin/bar"));
    const CommandLineToolCatalog catalog(
        {{"Foo", "~/.foo", {"~/.local/bin/foo"}, {"~/.config/foo"}}});

    auto eligible = Policy::eligiblePaths(f.home, catalog, {});
    // The set joins the removal paths of both installs, including the property list of the job
    // that runs from .foo. The catalogued .config/foo is a kept path, so it is not eligible.
    EXPECT_EQ(eligible,
              (std::unordered_set<std::string>{f.path(".foo"), f.path(".local/bin/foo"),
                                               f.path("Library/LaunchAgents/com.foo.daemon.plist"),
                                               f.path(".bar"), f.path(".local/bin/bar")}));

    // .bar now holds a repository: it stopped pairing since the scan.
    f.folder(".bar/.git");
    eligible = Policy::eligiblePaths(f.home, catalog, {});
    // The launcher goes together with its folder: once .bar stops pairing, .local/bin/bar is no
    // longer eligible either, while .foo is untouched.
    EXPECT_FALSE(eligible.contains(f.path(".bar")));
    EXPECT_FALSE(eligible.contains(f.path(".local/bin/bar")));
    EXPECT_TRUE(eligible.contains(f.path(".foo")));
}

TEST(CommandLineToolLaunchAgents, JobsWhoseProgramLiesInTheFolder) {
    FixtureHome f;
    // No file is created at this path. Jobs are matched by the path written in their property
    // list, whether or not the program exists.
    const std::string daemon = f.path(".foo/bin/foo-daemon");
    struct Agent {
        const char* file;
        nlohmann::json plist;
    };
    // Jobs a, b and d count: the program directly, behind env, and as the argument of a system
    // program. In c the shell is followed by -c, so what it runs is not taken as a path. The rest
    // fail on an empty label, a relative program, a hidden file, another extension, a top level
    // that is not a dictionary, and a path that leaves the folder through its dots.
    const std::vector<Agent> agents = {
        {"a.program.plist", {{"Label", "a"}, {"Program", daemon}}},
        {"b.env.plist", {{"Label", "b"}, {"ProgramArguments", {"/usr/bin/env", daemon}}}},
        {"c.shell.plist", {{"Label", "c"}, {"ProgramArguments", {"/bin/sh", "-c", daemon}}}},
        {"d.system-program.plist",
         {{"Label", "d"}, {"Program", "/bin/sh"}, {"ProgramArguments", {"sh", daemon}}}},
        {"e.empty-label.plist", {{"Label", ""}, {"Program", daemon}}},
        {"f.relative.plist", {{"Label", "f"}, {"Program", "../.foo/bin/foo-daemon"}}},
        {".g.hidden.plist", {{"Label", "g"}, {"Program", daemon}}},
        {"h.not-a-plist.txt", {{"Label", "h"}, {"Program", daemon}}},
        {"i.array.plist", {daemon}},
        {"j.dotdot.plist", {{"Label", "j"}, {"Program", f.path(".foo/../.other/x")}}},
    };
    for (std::size_t i = 0; i < agents.size(); ++i) {
        vorlo::testing::writePropertyList(
            f.dir, std::string("home/Library/LaunchAgents/") + agents[i].file, agents[i].plist,
            i % 2 == 1);
    }
    // A link to a valid property list is skipped, so job a is not reported a second time under
    // another path.
    f.link("Library/LaunchAgents/k.link.plist", f.path("Library/LaunchAgents/a.program.plist"));

    const std::string agentsFolder = f.path("Library/LaunchAgents/");
    EXPECT_EQ(Policy::launchAgents(f.path(".foo"), f.home),
              (std::vector<LaunchAgentJob>{{"a", agentsFolder + "a.program.plist"},
                                           {"b", agentsFolder + "b.env.plist"},
                                           {"d", agentsFolder + "d.system-program.plist"}}));
    // The folder has to match as whole components: .fo is a prefix of .foo as text, yet holds
    // nothing. A path equal to the program does not contain it either.
    EXPECT_TRUE(Policy::launchAgents(f.path(".fo"), f.home).empty());
    EXPECT_TRUE(Policy::launchAgents(f.path(".foo/bin/foo-daemon"), f.home).empty());
}

TEST(CommandLineToolLaunchAgents, StartedProgram) {
    using nlohmann::json;
    EXPECT_EQ(Policy::startedProgram(json{{"Program", "/x/y"}, {"ProgramArguments", {"/a"}}}),
              "/x/y");
    EXPECT_EQ(Policy::startedProgram(json{{"ProgramArguments", {"/usr/bin/env", "/h/.foo/d"}}}),
              "/h/.foo/d");
    EXPECT_EQ(Policy::startedProgram(json{{"ProgramArguments", {"/bin/sh", "-c", "x"}}}),
              std::nullopt);
    EXPECT_EQ(Policy::startedProgram(json{{"ProgramArguments", {"/bin/sh"}}}), std::nullopt);
    // One element that is not a string spoils the whole argument list, even though the first is a
    // usable path. A Program of the wrong type is just ignored, and the arguments decide, as the
    // next check shows.
    EXPECT_EQ(Policy::startedProgram(json{{"ProgramArguments", {"/h/.foo/d", 3}}}), std::nullopt);
    EXPECT_EQ(Policy::startedProgram(json{{"Program", 3}, {"ProgramArguments", {"/h/d"}}}), "/h/d");
    EXPECT_EQ(Policy::startedProgram(json::object()), std::nullopt);
}

TEST(CommandLineToolSettingsFiles, SettingsAndCredentialsByName) {
    FixtureHome f;
    for (const char* name : {".env.local", "config.json", "auth.json", "notes.md", "README.md",
                             "tool.yml", "data.json", "CHANGELOG.md", "Credentials", "x.TOML"}) {
        f.file(std::string(".foo/") + name);
    }
    f.folder(".foo/settings.d");
    f.link(".foo/config.yaml", f.path(".foo/config.json"));
    // The result holds bare names in an order that ignores case, so config.json comes before
    // Credentials. The extension ignores case too, which lets x.TOML in. Files such as data.json,
    // README.md and CHANGELOG.md are not taken for settings, and neither the folder nor the link
    // is listed.
    EXPECT_EQ(Policy::settingsFiles(f.path(".foo")),
              (std::vector<std::string>{".env.local", "auth.json", "config.json", "Credentials",
                                        "notes.md", "tool.yml", "x.TOML"}));
    EXPECT_TRUE(Policy::settingsFiles(f.path(".missing")).empty());
}

TEST(CommandLineToolCatalogPairing, TheDeleterVetsToolPathsAgainstThePairingOfNow) {
    FixtureHome f;
    f.program(".foo/bin/foo");
    f.link(".local/bin/foo", f.path(".foo/bin/foo"));
    // Set before the live effects are built, so that resources they read come from the source
    // tree.
    vorlo::Bundle::setResourcesDirectoryForTesting(GLIMBROOK_SOURCE_DIR "/resources");
    const auto vet = vorlo::Composition::liveDeleterEffects().userSelected.commandLineToolPaths;
    ASSERT_TRUE(static_cast<bool>(vet));
    EXPECT_EQ(vet(f.home), (vorlo::FileDeleter::PathSet{f.path(".foo"), f.path(".local/bin/foo")}));
    // The same function is asked again after the launcher is gone. With no launcher left to pair
    // it, .foo drops out as well, so an answer from an earlier scan cannot authorise a deletion
    // now.
    fs::remove(f.path(".local/bin/foo"));
    EXPECT_TRUE(vet(f.home).empty());
}
