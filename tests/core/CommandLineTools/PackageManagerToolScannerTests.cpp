/*
 * Checks how the installs of Homebrew, npm, pipx, uv and cargo are read from disk and turned into
 * records that say what to delete and which command does it. The tests lay out folders, receipts
 * and ledgers in a temporary tree and compare the records read back, mostly through roots made of
 * one home folder and two prefixes. No manager is run here: a program only has to exist to be
 * found. Several tests change the tree and scan again, so their later checks build on the files
 * written earlier in the same test.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "core/CommandLineTools/PackageManagerToolScanner.hpp"
#include "support/TempDir.hpp"

namespace fs = std::filesystem;
namespace Scanner = vorlo::PackageManagerToolScanner;
using vorlo::PackageManager;
using vorlo::PackageManagerTool;
using vorlo::testing::ScopedEnv;
using vorlo::testing::TempDir;

namespace {

// The temporary folder is declared first because the three paths are initialised from it, and it
// removes the tree last.
struct Fixture {
    Fixture()
        : home(dir.makeDir("home")),
          brew(dir.makeDir("opt/homebrew")),
          local(dir.makeDir("usr/local")) {}

    // The order of the prefixes matters: results for brew are expected before those for local.
    Scanner::Roots roots() const { return {home, {brew, local}}; }

    // Writes a script that would succeed if run; the scans only look for its presence.
    std::string program(const std::string& relative) const {
        return dir.writeScript(relative, "exit 0");
    }
    void receipt(const std::string& prefix, const std::string& formula, const std::string& version,
                 const std::string& contents) const {
        // The prefix arrives as a full path while writeFile wants one relative to the temporary
        // folder, so it is turned back: brew with wget 1.0 gives
        // opt/homebrew/Cellar/wget/1.0/INSTALL_RECEIPT.json.
        dir.writeFile(fs::relative(prefix, dir.path()).string() + "/Cellar/" + formula + "/" +
                          version + "/INSTALL_RECEIPT.json",
                      contents);
    }

    TempDir dir;
    std::string home;
    std::string brew;
    std::string local;
};

// Keeps order and duplicates, since one package may be installed under several prefixes.
std::vector<std::string> names(const std::vector<PackageManagerTool>& tools) {
    std::vector<std::string> result;
    for (const auto& tool : tools) {
        result.push_back(tool.name);
    }
    return result;
}

}  // namespace

TEST(PackageManagerToolScanner, DirectoryNamesAreRealVisibleSubfoldersSorted) {
    TempDir dir;
    dir.makeDir("b");
    dir.makeDir("a");
    dir.makeDir(".hidden");
    dir.writeFile("c", "x");
    fs::create_symlink(dir / "a", dir / "d");
    // Of the five entries, .hidden is invisible, c is a file and d is a link, even though it
    // points to a folder.
    EXPECT_EQ(Scanner::directoryNames(dir.path()), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(Scanner::directoryNames(dir / "missing").empty());
}

TEST(PackageManagerToolScanner, EnvironmentIsSmallAndFixed) {
    ScopedEnv user("USER", "ann");
    ScopedEnv tmp("TMPDIR", "/tmp/ann");
    // Set in the test's own process to show that the environment is built anew and not inherited;
    // the comparison of all keys below would reveal it.
    ScopedEnv secret("AWS_SECRET_ACCESS_KEY", "do-not-pass");
    ScopedEnv path("PATH", "/evil/bin");
    const Scanner::Roots roots{"/Users/ann", {}};

    // Entries passed by the caller win over computed ones: PATH is /x, not a path starting with
    // /a/bin.
    auto env = Scanner::environment(roots, {"/a/bin"}, {{"PATH", "/x"}});
    EXPECT_EQ(env["PATH"], "/x");
    // With no extra folder only the system folders remain, and nothing of the PATH set above.
    env = Scanner::environment(roots, {}, {});
    EXPECT_EQ(env["PATH"], "/usr/bin:/bin:/usr/sbin:/sbin");
    EXPECT_EQ(env["HOME"], "/Users/ann");
    EXPECT_EQ(env["LANG"], "en_US.UTF-8");
    EXPECT_EQ(env["USER"], "ann");

    const auto brew = Scanner::homebrewEnvironment("/opt/homebrew", "/Users/ann");
    // Collects the keys alone, so that any additional variable fails the test whatever its value.
    std::set<std::string> keys;
    for (const auto& [key, value] : brew) {
        keys.insert(key);
    }
    std::set<std::string> expected{"HOME",
                                   "PATH",
                                   "LANG",
                                   "HOMEBREW_NO_AUTO_UPDATE",
                                   "HOMEBREW_NO_ENV_HINTS",
                                   "HOMEBREW_NO_INSTALL_CLEANUP",
                                   "NONINTERACTIVE",
                                   "USER",
                                   "TMPDIR"};
    // USER and TMPDIR are set above, but LOGNAME depends on the machine, so it is expected only
    // where it exists.
    if (std::getenv("LOGNAME") != nullptr) {
        expected.insert("LOGNAME");
    }
    EXPECT_EQ(keys, expected);
    EXPECT_EQ(brew.at("PATH"), "/opt/homebrew/bin:/usr/bin:/bin:/usr/sbin:/sbin");
    EXPECT_EQ(brew.at("HOMEBREW_NO_AUTO_UPDATE"), "1");
}

TEST(PackageManagerToolScanner, FormulaeInstalledOnRequestPerPrefix) {
    Fixture f;
    // One version installed on request is enough: 1.0 says false and 2.0 says true, so wget is
    // listed, and only once.
    f.receipt(f.brew, "wget", "1.0", R"({"installed_on_request": false})");
    f.receipt(f.brew, "wget", "2.0", R"({"installed_on_request": true})");
    f.receipt(f.brew, "openssl@3", "3.1", R"({"installed_on_request": false})");
    // Only a JSON true counts; a text, even "yes", does not.
    f.receipt(f.brew, "pcre2", "10", R"({"installed_on_request": "yes"})");
    f.receipt(f.brew, "gone", "1", "not json");
    // A version folder without a receipt says nothing about a request and is skipped.
    f.dir.makeDir("opt/homebrew/Cellar/empty/1.0");
    // Requested, but left out because of its name with a capital letter.
    f.receipt(f.brew, "Capital", "1", R"({"installed_on_request": true})");
    f.receipt(f.local, "aria2", "1", R"({"installed_on_request": true})");
    f.receipt(f.local, "real", "1", R"({"installed_on_request": true})");
    // The link leads to a formula that is listed itself, so following it would show the same
    // install twice.
    fs::create_symlink(f.local + "/Cellar/real", f.local + "/Cellar/linked");
    const std::string brewProgram = f.program("opt/homebrew/bin/brew");

    const auto tools = Scanner::homebrewFormulae(f.roots());
    // Grouped by prefix and sorted by name within each, so wget stands before aria2.
    ASSERT_EQ(names(tools), (std::vector<std::string>{"wget", "aria2", "real"}));
    // The location is the formula's folder with all its versions, not a single version.
    EXPECT_EQ(tools[0].locations, (std::vector<std::string>{f.brew + "/Cellar/wget"}));
    EXPECT_EQ(tools[0].executable, brewProgram);
    EXPECT_EQ(tools[0].arguments, (std::vector<std::string>{"uninstall", "--formula", "wget"}));
    EXPECT_EQ(tools[0].environment, Scanner::homebrewEnvironment(f.brew, f.home));
    EXPECT_FALSE(tools[0].context.has_value());
    // No brew in the second prefix: listed all the same, with nothing to run.
    EXPECT_FALSE(tools[1].executable.has_value());
    EXPECT_FALSE(tools[1].canRun());
}

TEST(PackageManagerToolScanner, CargoInstallsFromTheLedger) {
    Fixture f;
    const std::string bin = f.home + "/.cargo/bin";
    // Each entry tests one rule. Binary names that are empty, dots or contain a slash are dropped,
    // which keeps locations inside the bin folder. A crate name with a dot, a blank key and a
    // "bins" that is no list drop the whole entry.
    f.dir.writeFile("home/.cargo/.crates2.json", R"json({"installs": {
        "ripgrep 14.1.0 (registry+https://github.com/rust-lang/crates.io-index)":
            {"bins": ["rg", "../../evil", "", "..", "."]},
        "cargo-edit 0.12.2 (registry+x)": {"bins": ["cargo-add", "cargo-rm", "cargo-missing"]},
        "ghost 1.0 (registry+x)": {"bins": ["ghost"]},
        "bad.name 1.0 (registry+x)": {"bins": ["bad"]},
        "shape 1.0 (registry+x)": {"bins": "shape"},
        "   ": {"bins": ["x"]}
    }})json");
    // The rejected entries get real programs too, so they can only be missing because of their
    // ledger lines. There is none for cargo-missing.
    for (const char* name : {"rg", "cargo-rm", "cargo-add", "bad", "shape", "x"}) {
        f.program(std::string("home/.cargo/bin/") + name);
    }
    // A link to nothing counts as a missing binary, and a crate with no binary left is not listed.
    fs::create_symlink(bin + "/nowhere", bin + "/ghost");

    auto tools = Scanner::cargoInstalls(f.roots());
    // Sorted by crate name, which is the part of the ledger key before the first blank.
    ASSERT_EQ(names(tools), (std::vector<std::string>{"cargo-edit", "ripgrep"}));
    // The missing third binary is left out without losing the crate.
    EXPECT_EQ(tools[0].locations,
              (std::vector<std::string>{bin + "/cargo-add", bin + "/cargo-rm"}));
    EXPECT_EQ(tools[1].locations, (std::vector<std::string>{bin + "/rg"}));
    EXPECT_EQ(tools[1].id(), "cargo:" + bin + "/rg");
    EXPECT_EQ(tools[1].arguments, (std::vector<std::string>{"uninstall", "ripgrep"}));
    // Without cargo the crate is still listed, only with nothing to run.
    EXPECT_FALSE(tools[1].executable.has_value());
    EXPECT_EQ(tools[1].environment.at("CARGO_HOME"), f.home + "/.cargo");
    EXPECT_TRUE(tools[1].environment.at("PATH").starts_with(bin + ":"));

    // Adding the program and scanning again is enough for the record to gain its executable.
    const std::string cargo = f.program("home/.cargo/bin/cargo");
    EXPECT_EQ(Scanner::cargoInstalls(f.roots())[0].executable, cargo);

    // Here "installs" is a list and not an object, so the ledger yields nothing even though rg
    // exists.
    f.dir.writeFile("home/.cargo/.crates2.json", R"({"installs": [{"bins": ["rg"]}]})");
    EXPECT_TRUE(Scanner::cargoInstalls(f.roots()).empty());
}

TEST(PackageManagerToolScanner, NodePrefixesInOrder) {
    Fixture f;
    // Sorted as text these would come out as v18, v20, v9; the expected order 9, 18, 20 needs a
    // comparison by number.
    for (const char* version : {"v20.11.1", "v9.11.2", "v18.19.0"}) {
        f.dir.makeDir(std::string("home/.nvm/versions/node/") + version);
    }
    // The first usable line wins: the one with $HOME is passed over because variables are not
    // expanded, ~ is, and /somewhere comes too late.
    f.dir.writeFile("home/.npmrc",
                    "; comment\nprefix=$HOME/x\nprefix = ~/.npm-global\nprefix=/somewhere\n");
    const auto prefixes = Scanner::nodePrefixes(f.roots());
    const std::string nvm = f.home + "/.nvm/versions/node/";
    // The fixed prefixes come first, then the nvm versions with a context made from the folder
    // name, then the one from .npmrc, although that folder does not exist.
    EXPECT_EQ(prefixes, (std::vector<Scanner::NodePrefix>{
                            {f.brew, std::nullopt},
                            {f.local, std::nullopt},
                            {nvm + "v9.11.2", "Node 9.11.2"},
                            {nvm + "v18.19.0", "Node 18.19.0"},
                            {nvm + "v20.11.1", "Node 20.11.1"},
                            {f.home + "/.npm-global", std::nullopt},
                        }));

    // Once the closing slash is dropped this equals the first prefix, so it is not added again: 2
    // fixed + 3 nvm = 5.
    f.dir.writeFile("home/.npmrc", "prefix=" + f.brew + "/\n");
    EXPECT_EQ(Scanner::nodePrefixes(f.roots()).size(), 5u);
}

TEST(PackageManagerToolScanner, NpmrcPrefixLines) {
    TempDir home;
    // Overwrites the file on every call, so each check below sees only its own text.
    const auto prefix = [&](const std::string& text) {
        home.writeFile(".npmrc", text);
        return Scanner::npmrcPrefix(home.path());
    };
    EXPECT_EQ(prefix("prefix\t=\t/opt/node\n"), "/opt/node");
    // The carriage return of a Windows line ending must not become part of the path.
    EXPECT_EQ(prefix("registry=https://x\r\nprefix=~/.npm-global\r\n"),
              home.path() + "/.npm-global");
    // Quoted, relative and variable values are each refused, and with no usable line left there is
    // no prefix.
    EXPECT_EQ(prefix("prefix=\"/quoted\"\nprefix=relative\nprefix=${HOME}/x\n"), std::nullopt);
    // A section heading does not end the search, and only the first equals sign separates key from
    // value.
    EXPECT_EQ(prefix("[section]\nprefix=/a=b\n"), "/a=b");
    // The key is matched with its case.
    EXPECT_EQ(prefix("PREFIX=/x\n"), std::nullopt);
    fs::remove(home / ".npmrc");
    EXPECT_EQ(Scanner::npmrcPrefix(home.path()), std::nullopt);
}

TEST(PackageManagerToolScanner, NpmPackageNames) {
    TempDir modules;
    // The package managers npm and corepack are no tools to offer, .bin is hidden, and a scope
    // without packages adds nothing.
    for (const char* name : {"npm", "corepack", "typescript", ".bin", "@types/node", "@types/react",
                             "@empty", "bad name"}) {
        modules.makeDir(name);
    }
    modules.makeDir("elsewhere/linked");
    // A linked package is skipped; the folder it points to appears only through its parent,
    // elsewhere, which looks like any other package.
    fs::create_symlink(modules / "elsewhere/linked", modules / "linked");
    // Only the unscoped npm is left out, so the same name inside a scope stays. In the sorted
    // result "@" comes before the letters.
    modules.makeDir("@scope/npm");
    EXPECT_EQ(Scanner::npmPackageNames(modules.path()),
              (std::vector<std::string>{"@scope/npm", "@types/node", "@types/react", "elsewhere",
                                        "typescript"}));
}

TEST(PackageManagerToolScanner, NpmGlobalsUseAnInstalledNpmForEveryPrefix) {
    Fixture f;
    const std::string nvm = f.home + "/.nvm/versions/node/";
    f.dir.makeDir("opt/homebrew/lib/node_modules/typescript");
    f.dir.makeDir("home/.nvm/versions/node/v18.0.0/lib/node_modules/typescript");
    f.dir.makeDir("home/.nvm/versions/node/v20.0.0/lib/node_modules/@angular/cli");
    // No usable Node anywhere yet.
    auto tools = Scanner::npmGlobals(f.roots());
    // One record for each prefix and package, in the order of the prefixes; the same name may
    // appear twice.
    ASSERT_EQ(names(tools), (std::vector<std::string>{"typescript", "typescript", "@angular/cli"}));
    EXPECT_FALSE(tools[0].executable.has_value());
    EXPECT_EQ(tools[0].environment.at("PATH"), "/usr/bin:/bin:/usr/sbin:/sbin");
    // The ids include the location, which keeps two installs of one package apart.
    EXPECT_NE(tools[0].id(), tools[1].id());

    // Only v20 has Node and npm: it removes the packages of every prefix.
    f.program("home/.nvm/versions/node/v20.0.0/bin/node");
    const std::string npm = f.program("home/.nvm/versions/node/v20.0.0/bin/npm");
    // An npm without a node beside it cannot be used, so v18 has to borrow the one from v20.
    f.program("home/.nvm/versions/node/v18.0.0/bin/npm");
    tools = Scanner::npmGlobals(f.roots());
    ASSERT_EQ(tools.size(), 3u);
    for (const auto& tool : tools) {
        EXPECT_EQ(tool.executable, npm);
        EXPECT_TRUE(tool.environment.at("PATH").starts_with(nvm + "v20.0.0/bin:"));
        EXPECT_EQ(tool.environment.at("npm_config_update_notifier"), "false");
        // The uninstaller refuses a record whose last argument is not the tool's name.
        EXPECT_EQ(tool.arguments.back(), tool.name);
    }
    // The borrowed npm would otherwise work on its own prefix; this variable sends it to the one
    // that holds the package.
    EXPECT_EQ(tools[0].environment.at("npm_config_prefix"), f.brew);
    EXPECT_EQ(tools[1].environment.at("npm_config_prefix"), nvm + "v18.0.0");
    // The context names the Node that owns the package, not the one whose npm is run.
    EXPECT_EQ(tools[1].context, "Node 18.0.0");
    EXPECT_EQ(tools[1].locations,
              (std::vector<std::string>{nvm + "v18.0.0/lib/node_modules/typescript"}));
    EXPECT_EQ(tools[2].locations,
              (std::vector<std::string>{nvm + "v20.0.0/lib/node_modules/@angular/cli"}));
    EXPECT_EQ(tools[2].arguments, (std::vector<std::string>{"uninstall", "-g", "@angular/cli"}));
}

TEST(PackageManagerToolScanner, PipxVenvsInBothHomes) {
    Fixture f;
    f.dir.makeDir("home/.local/pipx/venvs/black");
    // A name with a blank is not accepted, so this folder is missing from the result.
    f.dir.makeDir("home/.local/pipx/venvs/has blank");
    f.dir.makeDir("home/Library/Application Support/pipx/venvs/black");
    // Found in the second prefix, and used for the venvs of both homes.
    const std::string pipx = f.program("usr/local/bin/pipx");
    const auto tools = Scanner::pipxVenvs(f.roots());
    ASSERT_EQ(names(tools), (std::vector<std::string>{"black", "black"}));
    EXPECT_EQ(tools[0].executable, pipx);
    // Both commands read "uninstall black", so only PIPX_HOME decides which of the two copies
    // goes.
    EXPECT_EQ(tools[0].environment.at("PIPX_HOME"), f.home + "/.local/pipx");
    EXPECT_EQ(tools[1].environment.at("PIPX_HOME"), f.home + "/Library/Application Support/pipx");
    EXPECT_TRUE(tools[1].environment.at("PATH").starts_with(f.local + "/bin:"));
    EXPECT_EQ(tools[0].arguments, (std::vector<std::string>{"uninstall", "black"}));
}

TEST(PackageManagerToolScanner, UvToolsAndWhereUvIsFound) {
    Fixture f;
    f.dir.makeDir("home/.local/share/uv/tools/ruff");
    // Both this one and Homebrew's exist, and the one in cargo's folder is expected to win.
    const std::string cargoUv = f.program("home/.cargo/bin/uv");
    f.program("opt/homebrew/bin/uv");
    // A folder is no program, even with its search bit.
    f.dir.makeDir("home/.local/bin/uv");
    const auto tools = Scanner::uvTools(f.roots());
    ASSERT_EQ(names(tools), (std::vector<std::string>{"ruff"}));
    EXPECT_EQ(tools[0].executable, cargoUv);
    // The search path starts with the folder in which uv was found.
    EXPECT_TRUE(tools[0].environment.at("PATH").starts_with(f.home + "/.cargo/bin:"));
    EXPECT_EQ(tools[0].environment.at("UV_TOOL_DIR"), f.home + "/.local/share/uv/tools");
    EXPECT_EQ(tools[0].environment.at("UV_NO_PROGRESS"), "1");
    EXPECT_EQ(tools[0].arguments, (std::vector<std::string>{"tool", "uninstall", "ruff"}));
    // The command for display shows the program's bare name, not its full path.
    EXPECT_EQ(tools[0].command(), "uv tool uninstall ruff");
}

TEST(PackageManagerToolScanner, AllManagersInOrder) {
    Fixture f;
    f.receipt(f.brew, "wget", "1", R"({"installed_on_request": true})");
    f.dir.makeDir("opt/homebrew/lib/node_modules/typescript");
    f.dir.makeDir("home/.local/pipx/venvs/black");
    f.dir.makeDir("home/.local/share/uv/tools/ruff");
    // A key without a source in brackets is enough; the name still ends at the blank.
    f.dir.writeFile("home/.cargo/.crates2.json",
                    R"({"installs": {"ripgrep 1": {"bins": ["rg"]}}})");
    // Without this binary the crate would not be listed and cargo would be missing below.
    f.program("home/.cargo/bin/rg");
    std::vector<PackageManager> managers;
    for (const auto& tool : Scanner::tools(f.roots())) {
        managers.push_back(tool.manager);
    }
    // One tool for each manager, none with its program installed, so the order comes from the scan
    // alone.
    EXPECT_EQ(managers, (std::vector<PackageManager>{PackageManager::homebrew, PackageManager::npm,
                                                     PackageManager::pipx, PackageManager::uv,
                                                     PackageManager::cargo}));
}
