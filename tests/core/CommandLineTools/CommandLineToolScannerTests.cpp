/*
 * Builds a home folder and two Homebrew prefixes in a temporary tree, scans them for command-line
 * tools and checks what was found, how large it is and in which order it is listed. One test then
 * carries the scan's records on into the removal plan and the uninstaller, where scripts stand in
 * for the package managers and log how they were called. The fixture keeps the scanned tree and
 * the logs in two separate temporary folders, so a removal cannot delete its own evidence. A test
 * may redirect well-known locations and the resources folder, and these overrides outlive the test
 * object, so the fixture's destructor clears them.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/CommandLineTools/CommandLineToolRemovalPlan.hpp"
#include "core/CommandLineTools/CommandLineToolScanner.hpp"
#include "core/CommandLineTools/PackageManagerUninstaller.hpp"
#include "core/Composition/Composition.hpp"
#include "platform/Bundle/Bundle.hpp"
#include "platform/Locations/Locations.hpp"
#include "support/FakeDiskUsage.hpp"
#include "support/PropertyListFixture.hpp"
#include "support/TempDir.hpp"

namespace fs = std::filesystem;
using vorlo::CommandLineToolCatalog;
using vorlo::CommandLineToolInstall;
using vorlo::CommandLineToolScanner;
using vorlo::CommandLineToolScanResult;
using vorlo::LaunchAgentJob;
using vorlo::PackageManager;
using vorlo::PackageManagerTool;
using vorlo::testing::ScopedEnv;
using vorlo::testing::TempDir;
namespace Locations = vorlo::Locations;

namespace {

// The fake disk usage counts a one-byte file as 1 KiB, so an expected size is simply the number of
// files times this.
constexpr std::int64_t KiB = 1024;

// GoogleTest makes a new object for each test, so every test starts from an empty home folder and
// empty logs.
class CommandLineToolScannerTest : public ::testing::Test {
  protected:
    CommandLineToolScannerTest() : home(root.makeDir("Users/ann")) {
        duLog = vorlo::testing::installFakeDiskUsage(tools);
    }
    // A failed ASSERT leaves the test body early but still destroys the fixture, so the resets
    // belong here and not at the end of a test.
    ~CommandLineToolScannerTest() override {
        Locations::resetForTesting();
        vorlo::Bundle::setResourcesDirectoryForTesting(std::nullopt);
    }

    // `count` files of one byte below `relative` in the home folder.
    void files(const std::string& relative, int count) const {
        // The names run from f0 to f(count-1), so calls for different folders add up without
        // overwriting each other, and a count of 3 adds 3 KiB.
        for (int i = 0; i < count; ++i) {
            root.writeFile("Users/ann/" + relative + "/f" + std::to_string(i), "x");
        }
    }
    std::string program(const std::string& relative) const {
        // The literal is split because a hex escape takes in every hex digit that follows: written
        // in one piece, \x7f would swallow the E of ELF.
        const auto p = root.writeFile(relative,
                                      "\x7f"
                                      "ELF");
        ::chmod(p.c_str(), 0755);
        // The mode bits were set just before, because a plain written file would not pass as a
        // program.
        return p;
    }
    // A fake manager that records its arguments and environment in
    // <tools>/<name>.log and then runs `removal`, finding the package the way
    // the real manager would: from its arguments and environment.
    std::string fakeManager(const std::string& relative, const std::string& name,
                            const std::string& removal) const {
        // The name, not the path, picks the log, so two managers with the same file name, such as
        // the two npm scripts, need different names here.
        const std::string log = tools / (name + ".log");
        // "$*" joins the arguments with single blanks, so a whole call is one line, such as
        // "args:uninstall --formula wget". The removal text runs in the same script and can use
        // the positional arguments and the environment: with a PATH of <prefix>/bin:/usr/bin:/bin,
        // the expression ${PATH%%/bin:*} cuts from the first "/bin:" on and leaves <prefix>.
        return root.writeScript(relative, "printf 'args:%s\\n' \"$*\" >> '" + log +
                                              "'\nenv | sort >> '" + log + "'\n" + removal);
    }
    // Gives an empty string if the manager never ran, so a search for an expected line then fails
    // instead of throwing.
    std::string log(const std::string& name) const {
        std::ifstream in(tools / (name + ".log"));
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    std::string path(const std::string& relative) const { return home + "/" + relative; }

    // Must stay declared before home, which is initialised from it; members are built in the order
    // of their declaration.
    TempDir root;
    TempDir tools;
    std::string home;
    std::string duLog;
};

// Standalone tools come first and managed ones after them, each group in the scan's own order, so
// one comparison covers both the contents and the sorting.
std::vector<std::string> ids(const CommandLineToolScanResult& result) {
    std::vector<std::string> list;
    for (const auto& tool : result.standalone) {
        list.push_back(tool.id());
    }
    for (const auto& tool : result.managed) {
        list.push_back(tool.id());
    }
    return list;
}

}  // namespace

// The whole road on one fixture home: a Homebrew Cellar with receipts, npm
// globals under Homebrew and under nvm, pipx and uv venvs, cargo's ledger, a
// catalogued tool and a paired one with a launch agent; then every recorded
// removal run against fake managers.
TEST_F(CommandLineToolScannerTest, FindsSizesAndSortsEveryKindOfTool) {
    // The scanner used in this test is not handed a home folder, so HOME has to name the fixture
    // before it is built, and must stay set until the test ends.
    ScopedEnv homeEnv("HOME", home);
    // Without these two overrides the scan would read the Homebrew folders of the machine running
    // the test.
    Locations::setOverride("/opt/homebrew", root / "opt/homebrew");
    Locations::setOverride("/usr/local", root / "usr/local");
    vorlo::Bundle::setResourcesDirectoryForTesting(GLIMBROOK_SOURCE_DIR "/resources");

    // Homebrew: wget on request, libidn2 only as a dependency.
    root.writeFile("opt/homebrew/Cellar/wget/1.24/INSTALL_RECEIPT.json",
                   R"({"installed_on_request": true})");
    // With the receipt this makes two files, the 2 KiB expected for wget below.
    root.writeFile("opt/homebrew/Cellar/wget/1.24/bin/wget", "x");
    root.writeFile("opt/homebrew/Cellar/libidn2/2.3/INSTALL_RECEIPT.json",
                   R"({"installed_on_request": false})");
    // (Homebrew's prefix is where the recorded PATH begins.)
    fakeManager("opt/homebrew/bin/brew", "brew", "rm -rf \"${PATH%%/bin:*}/Cellar/$3\"");
    // npm: a global package of Homebrew's Node and one of an nvm Node.
    const std::string npmRemoval = "rm -rf \"$npm_config_prefix/lib/node_modules/$3\"";
    root.writeFile("opt/homebrew/lib/node_modules/typescript/package.json", "{}");
    // An npm is only usable with a node beside it, so both prefixes get the pair.
    program("opt/homebrew/bin/node");
    fakeManager("opt/homebrew/bin/npm", "npm-brew", npmRemoval);
    // A scoped package lies one folder deeper but must come out as a single tool named
    // "@openai/codex".
    files(".nvm/versions/node/v20.11.1/lib/node_modules/@openai/codex", 3);
    program("Users/ann/.nvm/versions/node/v20.11.1/bin/node");
    // Logs apart from Homebrew's npm, which lets the checks below tell which of the two removed
    // which package.
    fakeManager("Users/ann/.nvm/versions/node/v20.11.1/bin/npm", "npm-nvm", npmRemoval);
    // pipx and uv.
    files(".local/pipx/venvs/black", 4);
    // This also creates .local/bin, which the symlinks made further down need: create_symlink does
    // not create parent folders.
    fakeManager("Users/ann/.local/bin/pipx", "pipx", "rm -rf \"$PIPX_HOME/venvs/$2\"");
    files(".local/share/uv/tools/ruff", 5);
    fakeManager("Users/ann/.local/bin/uv", "uv", "rm -rf \"$UV_TOOL_DIR/$3\"");
    // cargo: two binaries of one crate.
    root.writeFile(
        "Users/ann/.cargo/.crates2.json",
        R"json({"installs": {"fd-find 10.1.0 (registry+x)": {"bins": ["fd", "fdfind"]}}})json");
    // Both binaries are files of their own, so the crate has two locations of 1 KiB each.
    program("Users/ann/.cargo/bin/fd");
    program("Users/ann/.cargo/bin/fdfind");
    fakeManager("Users/ann/.cargo/bin/cargo", "cargo",
                "rm -f \"$CARGO_HOME/bin/fd\" \"$CARGO_HOME/bin/fdfind\"");
    // A catalogued tool (the shipped catalogue) and a paired one with a launch agent.
    files(".opencode/bin", 2);
    // The third file of this folder, hence 3 KiB for the tool.
    program("Users/ann/.opencode/bin/opencode");
    fs::create_symlink(path(".opencode/bin/opencode"), path(".local/bin/opencode"));
    // Lies outside the tool's folder: it is reported as kept and adds nothing to the size.
    files(".local/share/opencode", 1);
    files(".foo/lib", 6);
    // The sixth library file, this program and the settings file below bring .foo to 6 + 1 + 1 = 8
    // KiB.
    program("Users/ann/.foo/bin/foo");
    root.writeFile("Users/ann/.foo/config.toml", "x");
    // A relative target counts from the link's own folder: from .local/bin, two steps up lead to
    // the home folder. The tool is only found if the scanner resolves it that way.
    fs::create_symlink("../../.foo/bin/foo", path(".local/bin/foo"));
    // The job's first argument is /usr/bin/env, so it can only be tied to foo by looking at the
    // arguments after it.
    vorlo::testing::writePropertyList(
        root, "Users/ann/Library/LaunchAgents/com.foo.daemon.plist",
        {{"Label", "com.foo.daemon"}, {"ProgramArguments", {"/usr/bin/env", path(".foo/bin/foo")}}},
        true);

    const CommandLineToolScanResult result =
        CommandLineToolScanner(vorlo::Composition::liveAppCatalogFolders, {}).run();

    // An ASSERT, because the lines below index both elements. With 8 KiB against 3, foo comes
    // before OpenCode.
    ASSERT_EQ(result.standalone.size(), 2u);
    const auto& foo = result.standalone[0].install;
    EXPECT_EQ(foo.name, "foo");
    EXPECT_EQ(foo.source, CommandLineToolInstall::Source::shim);
    EXPECT_EQ(foo.launchAgents,
              (std::vector<LaunchAgentJob>{
                  {"com.foo.daemon", path("Library/LaunchAgents/com.foo.daemon.plist")}}));
    // The folder comes first, then the link to it, then the agent's property list.
    EXPECT_EQ(foo.removalPaths(),
              (std::vector<std::string>{path(".foo"), path(".local/bin/foo"),
                                        path("Library/LaunchAgents/com.foo.daemon.plist")}));
    EXPECT_EQ(result.standalone[0].sizeBytes, 8 * KiB);  // the folder alone
    EXPECT_EQ(result.standalone[0].settingsFiles, (std::vector<std::string>{"config.toml"}));
    const auto& opencode = result.standalone[1].install;
    EXPECT_EQ(opencode.name, "OpenCode");
    EXPECT_EQ(opencode.source, CommandLineToolInstall::Source::catalog);
    EXPECT_EQ(opencode.shims, (std::vector<std::string>{path(".local/bin/opencode")}));
    EXPECT_EQ(opencode.kept, (std::vector<std::string>{path(".local/share/opencode")}));
    EXPECT_EQ(result.standalone[1].sizeBytes, 3 * KiB);

    const std::string nvmModules = path(".nvm/versions/node/v20.11.1/lib/node_modules/");
    // Within the managed group larger tools come first: ruff 5, black 4, codex 3, then wget and
    // the cargo crate with 2 each, then typescript 1. The tie keeps the order of the managers,
    // Homebrew before cargo. A tool with several locations takes its id from the first one, here
    // fd.
    EXPECT_EQ(ids(result),
              (std::vector<std::string>{
                  path(".foo"), path(".opencode"), "uv:" + path(".local/share/uv/tools/ruff"),
                  "pipx:" + path(".local/pipx/venvs/black"), "npm:" + nvmModules + "@openai/codex",
                  "homebrew:" + root / "opt/homebrew/Cellar/wget", "cargo:" + path(".cargo/bin/fd"),
                  "npm:" + root / "opt/homebrew/lib/node_modules/typescript"}));
    EXPECT_EQ(result.managed[3].sizeBytes, 2 * KiB);
    EXPECT_EQ(result.managed[4].sizeBytes, 2 * KiB);  // both cargo binaries
    EXPECT_EQ(result.managed[2].context, "Node 20.11.1");
    // Adds up to 28 KiB; kept data, links and property lists are left out.
    EXPECT_EQ(result.totalBytes(), (8 + 3 + 5 + 4 + 3 + 2 + 2 + 1) * KiB);
    // One batched request: every folder and location measured on its own.
    std::ifstream duRuns(duLog);
    const std::string runs((std::istreambuf_iterator<char>(duRuns)),
                           std::istreambuf_iterator<char>());
    // Nine measured paths: two standalone folders, five managed tools with one location each, and
    // the two cargo binaries.
    EXPECT_EQ(std::count(runs.begin(), runs.end(), '\n'), 9);

    // The plan of removing everything stops the agent first and moves the
    // standalone tools' removal paths.
    const vorlo::CommandLineToolRemovalPlan plan(result.standalone, result.managed);
    // Two standalone and six managed tools; the crate counts once despite its two binaries.
    EXPECT_EQ(plan.itemCount(), 8u);
    EXPECT_EQ(plan.launchAgents(), foo.launchAgents);

    // Every recorded removal runs exactly as recorded and removes the tool.
    for (const PackageManagerTool& tool : result.managed) {
        // Stops at the first tool without a runnable command, and the id names it in the failure
        // message.
        ASSERT_TRUE(tool.canRun()) << tool.id();
        // The outcome is judged by what is left on disk, which is why the fake managers really
        // delete the package.
        EXPECT_EQ(vorlo::PackageManagerUninstaller::uninstall(tool),
                  vorlo::PackageManagerUninstaller::Outcome::removed())
            << tool.id();
    }
    // Removing wget must leave the neighbouring formula alone.
    EXPECT_TRUE(fs::exists(root / "opt/homebrew/Cellar/libidn2"));
    const std::string brewLog = log("brew");
    // The line break at the end of the search text proves that no further argument followed.
    EXPECT_NE(brewLog.find("args:uninstall --formula wget\n"), std::string::npos);
    EXPECT_NE(brewLog.find("HOMEBREW_NO_AUTO_UPDATE=1\n"), std::string::npos);
    EXPECT_NE(brewLog.find("HOME=" + home + "\n"), std::string::npos);
    // The log holds the whole environment, so one search shows that no variable spelled this way
    // reached brew.
    EXPECT_EQ(brewLog.find("GLIMBROOK"), std::string::npos);
    EXPECT_NE(log("npm-nvm").find("args:uninstall -g @openai/codex\n"), std::string::npos);
    // The line break sits inside the path so that the match also fixes where the prefix ends.
    EXPECT_NE(log("npm-nvm").find("npm_config_prefix=" + path(".nvm/versions/node/v20.11.1\n")),
              std::string::npos);
    EXPECT_NE(log("npm-brew").find("npm_config_prefix=" + root / "opt/homebrew\n"),
              std::string::npos);
    EXPECT_NE(log("pipx").find("args:uninstall black\n"), std::string::npos);
    // Only the beginning is checked: the manager's own folder has to come before the rest of the
    // search path.
    EXPECT_NE(log("pipx").find("PATH=" + path(".local/bin:")), std::string::npos);
    EXPECT_NE(log("pipx").find("PIPX_HOME=" + path(".local/pipx\n")), std::string::npos);
    EXPECT_NE(log("uv").find("args:tool uninstall ruff\n"), std::string::npos);
    EXPECT_NE(log("cargo").find("CARGO_HOME=" + path(".cargo\n")), std::string::npos);
    EXPECT_NE(log("cargo").find("args:uninstall fd-find\n"), std::string::npos);
}

TEST_F(CommandLineToolScannerTest, NothingInstalledGivesAnEmptyResult) {
    // Takes the home folder and prefixes as arguments, so this test needs neither HOME nor
    // overrides. Neither prefix exists, and a missing folder must count as empty, not as an error.
    const auto result =
        CommandLineToolScanner::run(home, {home, {root / "opt/homebrew", root / "usr/local"}},
                                    CommandLineToolCatalog(), {}, {});
    EXPECT_TRUE(result.isEmpty());
    EXPECT_EQ(result, CommandLineToolScanResult{});
}

TEST_F(CommandLineToolScannerTest, UnmeasurableToolsCountZeroAndTiesKeepTheirOrder) {
    // The folder has to exist before the loop puts links into it.
    root.makeDir("Users/ann/.local/bin");
    // The names are deliberately not in alphabetical order, so the expected order cannot come from
    // the order of creation.
    for (const char* name : {"zeta", "alpha", "unmeasurable", "mid", "big"}) {
        program("Users/ann/." + std::string(name) + "/bin/" + name);
        fs::create_symlink(path("." + std::string(name) + "/bin/" + name),
                           path(".local/bin/" + std::string(name)));
    }
    // With its program, big holds 10 files and mid holds 3.
    files(".big/data", 9);
    files(".mid/data", 2);
    // Sizes of launchers and agents' property lists are not the tool's.
    vorlo::testing::writePropertyList(root, "Users/ann/Library/LaunchAgents/zeta.plist",
                                      {{"Label", "zeta"}, {"Program", path(".zeta/bin/zeta")}},
                                      false);
    const auto result =
        CommandLineToolScanner::run(home, {home, {}}, CommandLineToolCatalog(), {}, {});
    // The sizes are 10, 3, 1, 1 and 0 KiB. In the tie alpha stands before zeta although zeta was
    // created first, and a tool without a size goes last but stays listed.
    EXPECT_EQ(ids(result), (std::vector<std::string>{path(".big"), path(".mid"), path(".alpha"),
                                                     path(".zeta"), path(".unmeasurable")}));
    EXPECT_EQ(result.standalone[0].sizeBytes, 10 * KiB);
    EXPECT_EQ(result.standalone[2].sizeBytes, 1 * KiB);
    EXPECT_EQ(result.standalone[3].sizeBytes, 1 * KiB);
    // The agent belongs to zeta, yet its size above is still the 1 KiB of its program.
    EXPECT_EQ(result.standalone[3].install.launchAgents.size(), 1u);
    EXPECT_EQ(result.standalone[4].sizeBytes, 0);
}
