#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "core/Apps/Leftovers/UninstallCategory.hpp"
#include "core/Apps/Leftovers/UninstallSection.hpp"
#include "core/LargeFiles/LargeFileCategory.hpp"
#include "core/Safety/ExplanationDatabase.hpp"
#include "core/Safety/SafetyInfo.hpp"
#include "core/Screens/Lists/BrandIconMapping.hpp"
#include "core/Screens/Lists/BrandIconService.hpp"
#include "core/Theme/SystemSymbols.hpp"
#include "platform/Bundle/Bundle.hpp"
#include "platform/Locations/Locations.hpp"
#include "support/TempDir.hpp"

namespace vorlo {
namespace {

using testing::TempDir;

TEST(BrandIconMapping, DefinitionKeysFolderNamesKindsAndTypesLeadToTheirSlugs) {
    // An empty slug means that the tables have no glyph name for the key. After "Android NDK " the
    // rest must be a dotted number: "26.1.10909125" passes, while "beta" has no digits and "26..1"
    // has an empty part.
    const std::pair<std::string, std::optional<std::string>> keys[] = {
        {"slack", "slack"},
        {"Slack", "slack"},  // looked up lower-cased first
        {"DerivedData", "xcode"},
        {"deriveddata", std::nullopt},  // capitals in the table match only as written
        {"iOS DeviceSupport", "xcode"},
        {"npm", "nodedotjs"},  // from the developer tools' table
        {"docker", "docker"},
        {"glimbrook", "tarnwick"},
        {"Android NDK 26.1.10909125", "androidstudio"},
        {"Android NDK beta", std::nullopt},
        {"Android NDK 26..1", std::nullopt},
        {"vscode", std::nullopt},
    };
    for (const auto& [key, slug] : keys) {
        EXPECT_EQ(BrandIconMapping::slug(key), slug) << key;
    }
    // A separate table gives the name to look for among installed apps. A key can be in one table
    // and not in the other: "vscode" has a name but no slug, "slack" a slug but no name. Capitals
    // don't matter here.
    EXPECT_EQ(BrandIconMapping::applicationName("vscode"), "Visual Studio Code");
    EXPECT_EQ(BrandIconMapping::applicationName("BARTENDER"), "Bartender 5");
    EXPECT_EQ(BrandIconMapping::applicationName("slack"), std::nullopt);

    // Folder names match whatever their case. "build" leads nowhere by itself, although the
    // gradleBuild kind has a slug.
    EXPECT_EQ(BrandIconMapping::slugForPathComponent("Node_Modules"), "nodedotjs");
    EXPECT_EQ(BrandIconMapping::slugForPathComponent("target"), "rust");
    EXPECT_EQ(BrandIconMapping::slugForPathComponent(".dart_tool"), "flutter");
    EXPECT_EQ(BrandIconMapping::slugForPathComponent("build"), std::nullopt);

    // elixirBuild and, below, maven have no slug; the project test relies on both to reach its
    // next step.
    EXPECT_EQ(BrandIconMapping::slug(DeletableArtifactKind::gradleBuild), "gradle");
    EXPECT_EQ(BrandIconMapping::slug(DeletableArtifactKind::parcelCache), "react");
    EXPECT_EQ(BrandIconMapping::slug(DeletableArtifactKind::elixirBuild), std::nullopt);
    EXPECT_EQ(BrandIconMapping::slug(ProjectType::xcode), "swift");
    EXPECT_EQ(BrandIconMapping::slug(ProjectType::maven), std::nullopt);
}

// A resource folder with a catalogue and a few glyphs, a fixture system with
// installed apps, and a service that counts what it asks of the desktop.
class BrandIconServiceTest : public ::testing::Test {
  protected:
    // Writes the files first, then points the bundle at them. The database is reset after that, so
    // the next lookup reads this small catalogue and not one loaded earlier in the process.
    void SetUp() override {
        resources.writeFile("explanations.json", R"([
          {"key": "slack", "display_name": "Slack", "tag": "safe", "explanation": "",
           "bundle_ids": ["com.tinyspeck.slackmacgap"], "kind": "messaging"},
          {"key": "vscode", "display_name": "Code", "tag": "safe", "explanation": "",
           "bundle_ids": ["com.microsoft.VSCode", "com.microsoft.VSCodeInsiders"],
           "kind": "code"},
          {"key": "granola", "display_name": "Granola", "tag": "safe", "explanation": "",
           "kind": "documents"}
        ])");
        // Slugs outside this list have no file in BrandIcons, which is how the tests bring about a
        // missing glyph.
        for (const auto* slug : {"slack", "nodedotjs", "rust", "swift"}) {
            resources.writeFile(std::string("BrandIcons/") + slug + ".png", png);
        }
        resources.writeFile("docker.png", png);                 // at the top level
        resources.writeFile("BrandIcons/android.png", "text");  // no image
        Bundle::setResourcesDirectoryForTesting(resources.path());
        ExplanationDatabase::resetForTesting();
        Locations::setSystemRoot(system.path());
    }
    // Without this, later tests in the same process would go on reading from temporary folders
    // that are deleted with the fixture.
    void TearDown() override {
        Bundle::setResourcesDirectoryForTesting(std::nullopt);
        ExplanationDatabase::resetForTesting();
        Locations::resetForTesting();
    }

    // Starts from the live effects and swaps just the home and the app lookup, so glyph files are
    // really read from disk. The lookup captures this fixture, so the service must not outlive it.
    BrandIconService service() {
        auto effects = BrandIconService::Effects::live();
        effects.home = system / "home";
        effects.applicationFor = [this](const std::string& id) -> std::optional<std::string> {
            // Counted before the search, so a miss counts as well; the caching test depends on
            // that.
            ++desktopLookups;
            auto found = appsByID.find(id);
            return found == appsByID.end() ? std::nullopt : std::optional(found->second);
        };
        return BrandIconService(effects);
    }
    std::string glyph(const std::string& relative) const { return resources / relative; }

    // With no key, the service has just the folder name and the app name to go by.
    static CacheItem cacheRow(std::optional<std::string> key, const std::string& folder,
                              const std::string& appName) {
        CacheLocation location;
        location.path = "/Users/u/Library/Caches/" + folder;
        location.folderName = folder;
        return CacheItem(std::move(key), location, appName, false, {},
                         ReinstallSafetyStatus::notApplicable, GitWorktreeStatus::unknown);
    }
    static DevTool tool(const std::string& key) {
        return DevTool(key, key, {}, 0, {}, {}, false, true, {},
                       ReinstallSafetyStatus::notApplicable);
    }
    // Each part gets the same 100 bytes, so with several parts the order given decides which one
    // counts as largest.
    static ProjectGroup project(std::vector<std::pair<DeletableArtifactKind, std::string>> parts,
                                std::vector<ProjectType> types) {
        ProjectGroup group;
        group.rootPath = "/Users/u/Code/p";
        group.inferredTypes = std::move(types);
        for (const auto& [kind, name] : parts) {
            // The braces zero the fields that are not set below.
            ProjectCacheArtifact artifact{};
            artifact.kind = kind;
            artifact.path = group.rootPath + "/" + name;
            artifact.sizeBytes = 100;
            group.artifacts.push_back(artifact);
        }
        return group;
    }

    // The PNG signature followed by filler: enough for a check of the leading bytes, though not a
    // picture that could be decoded.
    const std::string png = std::string("\x89PNG\r\n\x1a\n", 8) + "rest";
    TempDir resources;
    TempDir system;
    // Read at each lookup, so a test can install an app after the service was made.
    std::map<std::string, std::string> appsByID;
    int desktopLookups = 0;
};

TEST_F(BrandIconServiceTest, CacheAndToolRowsFallFromGlyphToInstalledAppToSymbol) {
    auto icons = service();
    using Icon = BrandRowIcon;
    // By the row's key; with none, by its folder name, then by its app name.
    EXPECT_EQ(icons.rowIcon(cacheRow("slack", "x", "")),
              Icon::glyph(glyph("BrandIcons/slack.png")));
    // The folder name is a bundle identifier listed in the catalogue, and that leads to the
    // entry's glyph.
    EXPECT_EQ(icons.rowIcon(cacheRow(std::nullopt, "com.tinyspeck.slackmacgap", "")),
              Icon::glyph(glyph("BrandIcons/slack.png")));
    EXPECT_EQ(icons.rowIcon(cacheRow(std::nullopt, "unknown.folder", "Nothing")),
              Icon::symbol("questionmark.folder"));
    // A glyph at the top of the resources; a file that is no image is no glyph.
    EXPECT_EQ(icons.rowIcon(tool("docker")), Icon::glyph(glyph("docker.png")));
    // The fixture has neither a glyph file nor a catalogue entry for this key, so the general
    // symbol is left.
    EXPECT_EQ(icons.rowIcon(tool("gradle")), Icon::symbol("questionmark.folder"));

    // No glyph: the app of the first identifier the desktop knows, in grey.
    const auto insiders = system.makeDir("Applications/Code Insiders.app");
    // The entry lists two identifiers and the desktop knows the second, so a miss on the first
    // must not end the search. The app is put in place before the key is first asked for, because
    // the answer is then remembered.
    appsByID["com.microsoft.VSCodeInsiders"] = insiders;
    EXPECT_EQ(icons.rowIcon(tool("vscode")), Icon::appIcon(insiders, true));
    // By name in the app folders, then the kind's symbol.
    system.makeDir("home/Applications/Granola.app");
    // This entry has no identifiers, so its display name plus ".app" is looked for, here in the
    // home's Applications folder.
    EXPECT_EQ(icons.rowIcon(tool("granola")),
              Icon::appIcon(system / "home/Applications/Granola.app", true));
    // Not in the fixture's catalogue, so there is no kind to take a symbol from.
    EXPECT_EQ(icons.rowIcon(tool("microsoft-word")), Icon::symbol("questionmark.folder"));
}

TEST_F(BrandIconServiceTest, EveryAnswerIsKeptUntilTheMemoryCacheIsCleared) {
    auto icons = service();
    // No glyph and no app yet, so the kind's symbol is the answer, and this is the miss that gets
    // remembered.
    EXPECT_EQ(icons.rowIcon(tool("vscode")).kind, BrandRowIcon::Kind::symbol);
    const int lookups = desktopLookups;
    EXPECT_EQ(lookups, 2);  // both identifiers asked
    // Installed later: the remembered miss stands, with no new lookup.
    appsByID["com.microsoft.VSCode"] = system.makeDir("Applications/Visual Studio Code.app");
    EXPECT_EQ(icons.rowIcon(tool("vscode")).kind, BrandRowIcon::Kind::symbol);
    EXPECT_EQ(desktopLookups, lookups);
    // A glyph read once is drawn again without looking at the disk.
    EXPECT_EQ(icons.rowIcon(tool("slack")).kind, BrandRowIcon::Kind::glyph);
    // The file goes, but the glyph must still be given. A cache row asks this time, which shows
    // that it shares the answer remembered for the tool row.
    std::filesystem::remove(glyph("BrandIcons/slack.png"));
    EXPECT_EQ(icons.rowIcon(cacheRow("slack", "y", "")).kind, BrandRowIcon::Kind::glyph);

    icons.clearMemoryCache();
    // After clearing, the disk is looked at again: the deleted glyph turns into a symbol, and the
    // app installed meanwhile is found.
    EXPECT_EQ(icons.rowIcon(tool("slack")).kind, BrandRowIcon::Kind::symbol);
    EXPECT_EQ(icons.rowIcon(tool("vscode")),
              BrandRowIcon::appIcon(system / "Applications/Visual Studio Code.app", true));
    // Here the path is given directly. It is tidied ("./" is dropped) and returned in full colour,
    // even though no such app exists on disk.
    EXPECT_EQ(icons.installedAppIcon(system / "Applications/./Missing.app"),
              BrandRowIcon::appIcon(system / "Applications/Missing.app", false));
}

TEST_F(BrandIconServiceTest, AProjectShowsItsLargestArtefactThenItsTypes) {
    auto icons = service();
    using K = DeletableArtifactKind;
    const auto node = BrandRowIcon::glyph(glyph("BrandIcons/nodedotjs.png"));
    const auto rust = BrandRowIcon::glyph(glyph("BrandIcons/rust.png"));
    const auto swift = BrandRowIcon::glyph(glyph("BrandIcons/swift.png"));
    // The kind alone settles this one; no project type is given.
    EXPECT_EQ(icons.rowIcon(project({{K::nodeModules, "node_modules"}}, {})), node);
    // Equally large: the first decides.
    EXPECT_EQ(icons.rowIcon(project({{K::target, "target"}, {K::nodeModules, "x"}}, {})), rust);
    // A kind without a slug: the folder's name decides.
    EXPECT_EQ(icons.rowIcon(project({{K::elixirBuild, "target"}}, {})), rust);
    // A kind whose glyph is missing falls on to the types.
    EXPECT_EQ(icons.rowIcon(project({{K::dotGradle, "other"}}, {ProjectType::xcode})), swift);
    // With no artefacts the types are tried in order. The first has no slug, so the second
    // decides.
    EXPECT_EQ(icons.rowIcon(project({}, {ProjectType::maven, ProjectType::xcode})), swift);
    // When no type leads to a glyph, the row gets the plain folder symbol.
    EXPECT_EQ(icons.rowIcon(project({}, {ProjectType::cmake})),
              BrandRowIcon::symbol("folder.fill"));
}

// The symbols rows draw come from tables, not from literals a search of the
// sources would find: every kind, category and level, and every fallback the
// service gives a row of the shipped catalogue when no glyph and no app is
// found, has a glyph (a name without one draws an empty square).
TEST(BrandIconFallbacks, EverySymbolTheTablesAndTheServiceNameHasAGlyph) {
    // A set, because the tables and the fallbacks share names and one check per name is enough.
    std::set<std::string> named;
    for (CacheKind kind : allCacheKinds) {
        named.emplace(symbolName(kind));
    }
    // A level has two forms of its symbol, chosen by the flag, and both may be drawn.
    for (SafetyLevel level : allSafetyLevels) {
        named.insert(symbolName(level, false));
        named.insert(symbolName(level, true));
    }
    for (UninstallSection section : allUninstallSections) {
        named.emplace(symbolName(section));
    }
    for (UninstallCategory category : allUninstallCategories) {
        named.emplace(symbolName(category));
    }
    for (LargeFileCategory category : LargeFileCategories::allCases()) {
        named.emplace(LargeFileCategories::symbolName(category));
    }

    // Reads the resources in the source tree. The database is reset so that it loads this
    // catalogue.
    const std::string resources = std::string(GLIMBROOK_SOURCE_DIR) + "/resources";
    Bundle::setResourcesDirectoryForTesting(resources);
    ExplanationDatabase::resetForTesting();
    TempDir home;
    // Built from nothing instead of from live(), so a glyph or app on the machine running the test
    // can't hide a fallback.
    BrandIconService::Effects nothingFound;
    nothingFound.glyphFile = [](const std::string&) { return std::nullopt; };
    nothingFound.applicationFor = [](const std::string&) { return std::nullopt; };
    nothingFound.exists = [](const std::string&) { return false; };
    nothingFound.home = home.path();
    BrandIconService icons(nothingFound);
    // A row that comes back with something other than a symbol is recorded as a failure, and the
    // loop goes on to the remaining entries.
    auto symbolOf = [](const BrandRowIcon& icon) {
        EXPECT_EQ(icon.kind, BrandRowIcon::Kind::symbol);
        return icon.kind == BrandRowIcon::Kind::symbol ? icon.value : std::string("(not a symbol)");
    };
    // A missing or malformed file makes the parser throw, which fails the test.
    std::ifstream catalogue(resources + "/explanations.json");
    const auto entries = nlohmann::json::parse(catalogue);
    std::set<std::string> fallbacks;
    // Each key is tried both as a cache row and as a tool row, since the service takes the two by
    // different overloads.
    for (const auto& entry : entries) {
        const std::string key = entry.at("key").get<std::string>();
        CacheLocation location;
        location.path = home.path() + "/Library/Caches/" + key;
        location.folderName = key;
        fallbacks.insert(symbolOf(icons.rowIcon(CacheItem(key, location, key, false, {},
                                                          ReinstallSafetyStatus::notApplicable,
                                                          GitWorktreeStatus::unknown))));
        fallbacks.insert(symbolOf(icons.rowIcon(DevTool(key, key, {}, 0, {}, {}, false, true, {},
                                                        ReinstallSafetyStatus::notApplicable))));
    }
    // A key in no catalogue and a project with neither artefacts nor types bring out the symbols
    // given when nothing at all is known.
    fallbacks.insert(symbolOf(icons.rowIcon(DevTool("no-such-key", "", {}, 0, {}, {}, false, true,
                                                    {}, ReinstallSafetyStatus::notApplicable))));
    fallbacks.insert(symbolOf(icons.rowIcon(ProjectGroup{})));
    // There is no fixture here to tidy up, so the shared settings are put back by hand, before the
    // checks.
    Bundle::setResourcesDirectoryForTesting(std::nullopt);
    ExplanationDatabase::resetForTesting();
    // Guards against an empty pass: with few entries, or one symbol for all of them, the loop
    // below would succeed while checking almost nothing.
    EXPECT_GT(entries.size(), 400u) << "the shipped catalogue was not read";
    // The kinds' symbols, "questionmark.folder" and "folder.fill" among them.
    EXPECT_GE(fallbacks.size(), 10u);
    named.insert(fallbacks.begin(), fallbacks.end());

    // Checks each name and reports the ones that fail, so one run shows the full list of missing
    // glyphs.
    for (const auto& name : named) {
        EXPECT_TRUE(SystemSymbols::materialGlyph(name)) << name << " has no glyph";
    }
}

}  // namespace
}  // namespace vorlo
