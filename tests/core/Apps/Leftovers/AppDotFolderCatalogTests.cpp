/*
 * Checks the rules, the strict parser and the path lookup of the app dot-folder catalogue, then
 * follows its folder list into the pairing of command-line tools. Composition hands that list on,
 * or an empty optional when the catalogue cannot be used, and the tool side must then come up
 * empty. Catalogues and pairings are cached for the process, so the test that switches between
 * resources folders resets the caches before it loads again.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/Apps/Leftovers/AppDotFolderCatalog.hpp"
#include "core/CommandLineTools/CommandLineToolCatalog.hpp"
#include "core/CommandLineTools/CommandLineToolScanPolicy.hpp"
#include "core/Composition/Composition.hpp"
#include "core/Utilities/ProcessCaches.hpp"
#include "platform/Bundle/Bundle.hpp"
#include "platform/Log/Log.hpp"
#include "support/TempDir.hpp"

namespace fs = std::filesystem;
using namespace vorlo;
using Error = AppDotFolderCatalog::ValidationError;
using vorlo::testing::TempDir;

namespace {

AppDotFolderCatalog::Entry entry(std::string id, std::vector<std::string> folders) {
    return {std::move(id), "App", std::move(folders)};
}

// A shim "~/.local/bin/<name>" linked to an executable in "~/.<name>/bin".
void pairableTool(const TempDir& home, const std::string& name) {
    // For sometool this gives the program ~/.sometool/bin/sometool and the link
    // ~/.local/bin/sometool, the pair that ties the hidden folder to a tool.
    const std::string program = home.writeFile("." + name + "/bin/" + name, "#!/bin/sh\n");
    fs::permissions(program, fs::perms::owner_all);
    home.makeDir(".local/bin");
    fs::create_symlink(program, home / (".local/bin/" + name));
}

}  // namespace

TEST(AppDotFolderCatalog, ValidationReportsTheFirstBrokenRule) {
    struct Case {
        std::vector<AppDotFolderCatalog::Entry> entries;
        std::optional<Error> expected;
    };
    // The first row is valid on purpose: ~/.ab and ~/.abc share letters but neither contains the
    // other, so containment goes by whole path components. The Apple rule ignores letter case and
    // looks inside the identifier too, as org.x.com.apple.y shows. In the last row the parent is
    // listed after the inner folder and is still reported first, with the inner one as the second
    // value.
    const std::vector<Case> cases = {
        {{entry("com.example.app", {"~/.app", "~/.app2/sub", "~/.ab", "~/.abc"})}, std::nullopt},
        {{entry("com.example.none", {})}, std::nullopt},
        {{entry("nodot", {})}, Error{Error::Case::badBundleID, "nodot", {}}},
        {{entry("1com.example", {})}, Error{Error::Case::badBundleID, "1com.example", {}}},
        {{entry("com.exa mple", {})}, Error{Error::Case::badBundleID, "com.exa mple", {}}},
        {{entry("E621E1F8-C36C-495A-93FC-0C247A3E6E5F", {})},
         Error{Error::Case::badBundleID, "E621E1F8-C36C-495A-93FC-0C247A3E6E5F", {}}},
        {{entry("*", {})}, Error{Error::Case::badBundleID, "*", {}}},
        {{entry("COM.Apple.Mail", {})}, Error{Error::Case::appleBundleID, "COM.Apple.Mail", {}}},
        {{entry("org.x.com.apple.y", {})},
         Error{Error::Case::appleBundleID, "org.x.com.apple.y", {}}},
        {{entry("com.example.a", {"~/visible"})},
         Error{Error::Case::notAHiddenHomeFolder, "~/visible", {}}},
        {{entry("com.example.a", {"~/."})}, Error{Error::Case::notAHiddenHomeFolder, "~/.", {}}},
        {{entry("com.example.a", {"~/./x"})},
         Error{Error::Case::notAHiddenHomeFolder, "~/./x", {}}},
        {{entry("com.example.a", {"~/.a/../b"})},
         Error{Error::Case::notAHiddenHomeFolder, "~/.a/../b", {}}},
        {{entry("com.example.a", {"~/.a//b"})},
         Error{Error::Case::notAHiddenHomeFolder, "~/.a//b", {}}},
        {{entry("com.example.a", {"~/.a/"})},
         Error{Error::Case::notAHiddenHomeFolder, "~/.a/", {}}},
        {{entry("com.example.a", {"/Users/u/.a"})},
         Error{Error::Case::notAHiddenHomeFolder, "/Users/u/.a", {}}},
        {{entry("com.example.a", {"~/.a"}), entry("com.example.b", {"~/.a"})},
         Error{Error::Case::duplicateFolder, "~/.a", {}}},
        {{entry("com.example.a", {"~/.a/inner"}), entry("com.example.b", {"~/.a"})},
         Error{Error::Case::sharedParent, "~/.a", "~/.a/inner"}},
    };
    for (const Case& c : cases) {
        // Names the failing row by its first folder, or by its identifier when it lists none,
        // since front() on an empty vector is undefined.
        EXPECT_EQ(AppDotFolderCatalog::validate(c.entries), c.expected)
            << (c.entries.front().folders.empty() ? c.entries.front().bundleID
                                                  : c.entries.front().folders.front());
    }
}

TEST(AppDotFolderCatalog, ParsingIsStrictAndLookupMatchesOnlyTheListedFolder) {
    // A missing folders key fails the decoding instead of counting as an empty list, while the
    // unknown key extra further down is ignored.
    EXPECT_TRUE(std::holds_alternative<AppDotFolderCatalog::DecodingError>(
        AppDotFolderCatalog::parse("{\"apps\": [{\"bundle_id\": \"com.a.b\", "
                                   "\"display_name\": \"A\"}]}")));
    EXPECT_TRUE(std::holds_alternative<AppDotFolderCatalog::DecodingError>(
        AppDotFolderCatalog::parse("{\"other\": []}")));
    EXPECT_TRUE(std::holds_alternative<AppDotFolderCatalog::DecodingError>(
        AppDotFolderCatalog::parse("not json")));
    const auto parsed = AppDotFolderCatalog::parse(
        R"({"apps": [{"bundle_id": "com.a.b", "display_name": "A", "folders": ["~/.a"],
            "extra": 1}, {"bundle_id": "com.c.d", "display_name": "C", "folders": ["~/.c/x"]}]})");
    ASSERT_TRUE(std::holds_alternative<AppDotFolderCatalog>(parsed));
    const auto& catalog = std::get<AppDotFolderCatalog>(parsed);
    // The path is brought to its plain form first, so /home/u/./.a finds ~/.a. A folder inside a
    // listed one and a name in other letter case find nothing.
    EXPECT_EQ(catalog.entry("/home/u/./.a", "/home/u")->bundleID, "com.a.b");
    EXPECT_EQ(catalog.entry("/home/u/.c/x", "/home/u")->displayName, "C");
    EXPECT_FALSE(catalog.entry("/home/u/.a/deeper", "/home/u"));
    EXPECT_FALSE(catalog.entry("/home/u/.A", "/home/u"));
    EXPECT_EQ(catalog.allFolders(), (std::vector<std::string>{"~/.a", "~/.c/x"}));
}

TEST(AppDotFolderCatalog, TheShippedCatalogueLoadsAndAgreesWithTheToolCatalogue) {
    Bundle::setResourcesDirectoryForTesting(GLIMBROOK_SOURCE_DIR "/resources");
    const auto& loaded = AppDotFolderCatalog::sharedIfLoaded();
    ASSERT_TRUE(loaded.has_value());
    EXPECT_FALSE(loaded->entries.empty());
    // The tool catalogue is built against these folders and comes back empty when it gets no
    // usable list, as the next test shows, so entries here mean the two catalogues go together.
    EXPECT_FALSE(CommandLineToolCatalog::shared(loaded->allFolders()).entries.empty());
}

// A catalogue that cannot be used must not silently empty the command-line
// tools' deny-list: nothing is paired, listed or removable from the home
// folder, and a line says why.
TEST(AppDotFolderCatalog, AnUnusableCatalogueStopsCommandLineToolPairing) {
    TempDir home;
    pairableTool(home, "sometool");
    TempDir resources;
    // Three ways to be unusable: no file at all, which is what empty contents lead to, apps of the
    // wrong type, and an entry that parses but whose identifier com has no dot.
    for (const std::string& contents :
         {std::string(), std::string("{\"apps\": 5}"), std::string(R"({"apps": [{"bundle_id": "com",
                                       "display_name": "X", "folders": []}]})")}) {
        fs::remove(resources / "app-dot-folders.json");
        if (!contents.empty()) {
            resources.writeFile("app-dot-folders.json", contents);
        }
        // The tools' own catalogue is the shipped one, so the empty results below can come from
        // the app catalogue alone.
        fs::copy_file(GLIMBROOK_SOURCE_DIR "/resources/command-line-tools.json",
                      resources / "command-line-tools.json", fs::copy_options::overwrite_existing);
        // Without this the round would read the results cached by the one before, and the new
        // folder would have no effect.
        ProcessCaches::resetAll();
        Bundle::setResourcesDirectoryForTesting(resources.path());
        Log::Capture log;

        const auto appCatalog = Composition::liveAppCatalogFolders();
        EXPECT_FALSE(appCatalog.has_value());
        EXPECT_TRUE(CommandLineToolScanPolicy::sharedPairedInstalls(home.path(), {}, appCatalog, {})
                        .empty());
        EXPECT_TRUE(
            CommandLineToolScanPolicy::sharedEligiblePaths(home.path(), appCatalog, {}).empty());
        // The deleter's own list must be empty as well, or a tool path could still be removed.
        EXPECT_TRUE(Composition::liveDeleterEffects()
                        .userSelected.commandLineToolPaths(home.path())
                        .empty());
        EXPECT_TRUE(CommandLineToolCatalog::shared(appCatalog).entries.empty());
        EXPECT_TRUE(AppDotFolderCatalog::shared().entries.empty());
        bool logged = false;
        for (const auto& line : log.entries()) {
            logged = logged || line.message.find("app dot-folder catalogue") != std::string::npos;
        }
        EXPECT_TRUE(logged) << contents;
    }

    // The same home with the shipped catalogue pairs the tool.
    ProcessCaches::resetAll();
    Bundle::setResourcesDirectoryForTesting(GLIMBROOK_SOURCE_DIR "/resources");
    // The eligible path is the tool's hidden folder, not its link. Finding it here shows that the
    // home was pairable all along and that the catalogue caused the empty results.
    EXPECT_EQ(CommandLineToolScanPolicy::sharedEligiblePaths(
                  home.path(), Composition::liveAppCatalogFolders(), {})
                  .count(home / ".sometool"),
              1u);
}

// Hidden folders an app keeps are never taken for a tool's, even when a
// launcher named after them leads inside.
TEST(AppDotFolderCatalog, CataloguedAppFoldersAreNeverPairedAsTools) {
    TempDir home;
    pairableTool(home, "appkeep");
    const AppCatalogFolders apps = {"~/.appkeep"};
    EXPECT_TRUE(
        CommandLineToolScanPolicy::pairedInstalls(home.path(), CommandLineToolCatalog(), apps, {})
            .empty());
    // The counterpart with no catalogued folders: the same home gives one pair, so the entry
    // ~/.appkeep alone made the difference.
    EXPECT_EQ(
        CommandLineToolScanPolicy::pairedInstalls(home.path(), CommandLineToolCatalog(), {}, {})
            .size(),
        1u);
}
