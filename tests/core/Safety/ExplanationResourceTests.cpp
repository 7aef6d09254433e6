// Checks the shipped explanation database: the database must load it in the
// array form, every name must lead to one record only, and every key the scanners
// look up must have a record. (English needs no string table: the texts of the
// file are the keys of the "Explanations" table and its English fallback.)

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/Caches/CacheDiscoveryPaths.hpp"
#include "core/Developer/ProjectModels.hpp"
#include "core/Safety/CacheKind.hpp"
#include "core/Safety/ExplanationDatabase.hpp"
#include "platform/Bundle/Bundle.hpp"
#include "support/TempDir.hpp"

namespace {

using nlohmann::json;

const std::string kResources = GLIMBROOK_SOURCE_DIR "/resources";

struct Entry {
    std::string key;
    std::string displayName;
    std::string tag;
    std::string explanation;
    std::vector<std::string> bundleIds;
    std::vector<std::string> aliases;
    std::optional<std::string> kind;
};

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

json readJson(const std::string& path) {
    std::ifstream in(path);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return json::parse(buffer.str(), nullptr, false);
}

std::vector<std::string> stringList(const json& object, const char* member, std::string& problem) {
    std::vector<std::string> out;
    if (!object.contains(member)) {
        return out;
    }
    const json& list = object.at(member);
    if (!list.is_array()) {
        problem = std::string(member) + " is not a list";
        return out;
    }
    for (const json& item : list) {
        if (!item.is_string()) {
            problem = std::string(member) + " holds a value that is not text";
            return out;
        }
        out.push_back(item.get<std::string>());
    }
    return out;
}

// Decodes the array form with the rules the loader applies: a missing required
// member or a member of the wrong type fails the whole file.
std::vector<Entry> loadEntries() {
    json document = readJson(kResources + "/explanations.json");
    EXPECT_TRUE(document.is_array()) << "explanations.json must be a JSON array";
    std::vector<Entry> entries;
    if (!document.is_array()) {
        return entries;
    }
    for (const json& object : document) {
        if (!object.is_object()) {
            ADD_FAILURE() << "an entry is not an object";
            continue;
        }
        Entry entry;
        std::string problem;
        for (auto [member, field] : {std::pair{"key", &entry.key},
                                     {"display_name", &entry.displayName},
                                     {"tag", &entry.tag},
                                     {"explanation", &entry.explanation}}) {
            if (!object.contains(member) || !object.at(member).is_string()) {
                problem = std::string(member) + " is missing or not text";
                break;
            }
            *field = object.at(member).get<std::string>();
        }
        if (problem.empty()) {
            entry.bundleIds = stringList(object, "bundle_ids", problem);
        }
        if (problem.empty()) {
            entry.aliases = stringList(object, "aliases", problem);
        }
        if (problem.empty() && object.contains("kind")) {
            if (object.at("kind").is_string()) {
                entry.kind = object.at("kind").get<std::string>();
            } else {
                problem = "kind is not text";
            }
        }
        EXPECT_TRUE(problem.empty()) << object.value("key", std::string("?")) << ": " << problem;
        entries.push_back(std::move(entry));
    }
    return entries;
}

namespace DB = vorlo::ExplanationDatabase;

// Points the bundle's resources at the repository's resources folder, so the
// database reads the file that ships.
class ExplanationResource : public ::testing::Test {
  protected:
    void SetUp() override {
        vorlo::Bundle::setResourcesDirectoryForTesting(kResources);
        DB::resetForTesting();
    }
    void TearDown() override {
        vorlo::Bundle::setResourcesDirectoryForTesting(std::nullopt);
        DB::resetForTesting();
    }
};

TEST_F(ExplanationResource, DecodesAndEveryEntryIsComplete) {
    std::vector<Entry> entries = loadEntries();
    ASSERT_GT(entries.size(), 300u);
    std::set<std::string> keys;
    for (const Entry& entry : entries) {
        SCOPED_TRACE(entry.key);
        EXPECT_FALSE(entry.key.empty());
        EXPECT_TRUE(keys.insert(entry.key).second) << "key listed twice";
        EXPECT_FALSE(entry.displayName.empty());
        EXPECT_FALSE(entry.explanation.empty());
        // Only the three levels the app shows; "danger" would silently read as unknown.
        EXPECT_TRUE(entry.tag == "safe" || entry.tag == "medium" || entry.tag == "unknown")
            << "tag " << entry.tag;
        if (entry.kind) {
            EXPECT_TRUE(vorlo::cacheKindFromRawValue(*entry.kind).has_value())
                << "kind " << *entry.kind;
        }
        for (const auto* list : {&entry.bundleIds, &entry.aliases}) {
            for (const std::string& name : *list) {
                EXPECT_FALSE(name.empty());
            }
        }
        // The database read the same entry (an array it could not decode would
        // leave it empty).
        auto record = DB::record(entry.key);
        ASSERT_TRUE(record.has_value()) << "the database did not load this entry";
        EXPECT_EQ(record->displayName, entry.displayName);
        EXPECT_EQ(record->explanation, entry.explanation);
        EXPECT_EQ(record->tag, entry.tag);
        EXPECT_EQ(DB::allBundleIDs(entry.key), entry.bundleIds);
    }
}

// A name that two records claim (as key, alias or bundle identifier, in any
// letter case) is silently answered by one of them; the other can never match it.
TEST_F(ExplanationResource, EveryNameLeadsToOneRecord) {
    std::vector<Entry> entries = loadEntries();
    std::map<std::string, std::string> owner;
    for (const Entry& entry : entries) {
        std::vector<std::string> names{entry.key};
        names.insert(names.end(), entry.aliases.begin(), entry.aliases.end());
        names.insert(names.end(), entry.bundleIds.begin(), entry.bundleIds.end());
        std::set<std::string> own;
        for (const std::string& name : names) {
            std::string folded = lower(name);
            EXPECT_TRUE(own.insert(folded).second)
                << entry.key << " lists " << name << " twice (in some letter case)";
            auto [it, inserted] = owner.emplace(folded, entry.key);
            EXPECT_TRUE(inserted || it->second == entry.key)
                << name << " is claimed by " << it->second << " and " << entry.key;
            EXPECT_EQ(DB::definitionKey(name).value_or("(none)"), entry.key) << name;
        }
    }
}

// The developer scan and the project rows look records up by these keys, and the
// row icons read the kind of exactly the same key, so each needs a record under
// exactly this spelling.
TEST_F(ExplanationResource, EveryDeveloperKeyHasARecord) {
    const std::vector<std::string> toolKeys = {
        // Keys of the tool label table.
        "DerivedData", "xcode-device-support", "xcode-archives", "xcode-app", "homebrew-cache",
        "gradle-global-cache", "docker", "npm-cache", "pnpm-store", "yarn-cache",
        "cocoapods-spec-repos", "android-sdk", "vscode", "cursor", "jetbrains", "zed", "go",
        "maven", "sbt", "rubygems", "bundler", "composer", "cargo", "terraform", "githubactions",
        "vagrant", "zsh", "electron", "playwright-unused-builds", "npm-npx-cache", "npm-logs",
        "xcode-docs-cache", "corepack-cache", "cursor-agent-leftover", "orphaned-git-worktree",
        "deno-cache", "coresimulator-caches", "xctest-devices", "old-cli-versions",
        "cursor-agent-install-leftovers", "claude-code-downloads", "android-system-images",
        "old-figma-profiles", "pub-cache", "pre-commit-cache", "prisma-nodejs", "expo-cache",
        "version-manager-downloads", "oh-my-zsh-cache", "opam-download-cache", "puppeteer-browsers",
        "conda-packages", "dart-analysis-cache", "hermes-agent-cache", "antigravity-browser-cache",
        "bun-cache", "nvm-download-cache", "giget-cache", "firebase-emulators", "gradle-leftovers",
        "clang-module-cache", "orphaned-editor-workspace-storage",
        // Catalogue labels the table leaves as their own key.
        "Hex Package Cache", "Rebar3 Cache", "NuGet Packages", "Cabal Packages", "Stack Cache",
        "Bazel Cache", "Swift Package Cache",
        // Android NDK version rows.
        "android-ndk-version"};
    for (const std::string& key : toolKeys) {
        EXPECT_TRUE(DB::record(key).has_value()) << "no record for " << key;
        EXPECT_TRUE(DB::kind(key).has_value()) << "no kind for " << key;
    }
    for (vorlo::DeletableArtifactKind kind : vorlo::allDeletableArtifactKinds()) {
        std::string key(vorlo::explanationKey(kind));
        EXPECT_TRUE(DB::record(key).has_value()) << "no record for artefact key " << key;
    }
}

// The cache scan looks these folder names up and groups its rows by the key it
// gets back; the store recognises system junk and browsers, and the row icons
// their brands, by these fixed keys.
TEST_F(ExplanationResource, CacheScanNamesResolveToTheKeysOthersExpect) {
    struct Case {
        std::string folderName;
        std::optional<std::string> expectedKey;  // nothing: any record will do
        std::optional<std::string> expectedKind;
    };
    std::vector<Case> cases = {
        // Names the scan's row builders give.
        {"Logs", "applogs", "logs"},
        {"DiagnosticReports", "crashreports", "logs"},
        {"macOS Installer", "macos-installer", std::nullopt},
        {"macOS Install Data", std::nullopt, std::nullopt},
        {"Unfinished Downloads", std::nullopt, std::nullopt},
        {"Electron Updater Downloads", std::nullopt, "updater"},
        // Browser folders: the store counts these keys as browser caches.
        {"com.apple.Safari", "safari", "browser"},
        {"com.google.Chrome", "chrome", "browser"},
        {"org.mozilla.firefox", "firefox", "browser"},
        {"BraveSoftware", "brave", "browser"},
        {"company.thebrowser.Browser", "arc-browser", "browser"},
        {"zen", "zen", "browser"},
        {"com.operasoftware.Opera", "opera", "browser"},
    };
    // Names of the catalogue tables.
    for (const auto& entry : vorlo::CacheDiscoveryPaths::knownCacheEntries()) {
        cases.push_back({entry.key, std::nullopt, std::nullopt});
    }
    const std::map<std::string, std::string> adobeKeys = {
        {"Adobe Media Cache Files", "adobe-media-cache-files"},
        {"Adobe Media Cache", "adobe-media-cache"}};
    for (const auto& entry : vorlo::CacheDiscoveryPaths::adobeMediaCacheEntries()) {
        auto expected = adobeKeys.find(entry.key);
        cases.push_back(
            {entry.key,
             expected == adobeKeys.end() ? std::nullopt : std::optional(expected->second),
             std::nullopt});
    }
    // The Telegram finder names its findings itself: run it on a fixture home.
    vorlo::testing::TempDir home;
    home.makeDir(
        "Library/Group Containers/6N38VWS5BX.ru.keepcoder.Telegram/account-1/postbox/media");
    auto telegram = vorlo::CacheDiscoveryPaths::telegramMediaCacheURLs(home.path());
    ASSERT_EQ(telegram.size(), 1u);
    cases.push_back({telegram[0].key, "telegram-media-cache", "messaging"});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.folderName);
        std::optional<std::string> key = DB::definitionKey(c.folderName);
        ASSERT_TRUE(key.has_value()) << "no record for this name";
        if (c.expectedKey) {
            EXPECT_EQ(*key, *c.expectedKey);
        }
        if (c.expectedKind) {
            auto kind = DB::kind(*key);
            ASSERT_TRUE(kind.has_value());
            EXPECT_EQ(vorlo::rawValue(*kind), *c.expectedKind);
        }
    }
}

// A database record wins over the tier list, so a record for an app the tier
// list holds at "check first" must not quietly make it "safe".
TEST_F(ExplanationResource, CheckFirstAppsAreNotMadeSafe) {
    const std::vector<std::string> checkFirst = {
        "com.apple.Spotlight",    "com.apple.mail",         "com.apple.Photos",
        "com.apple.Music",        "com.apple.Maps",         "com.apple.GeoServices",
        "com.dropbox.client2",    "com.google.GoogleDrive", "com.google.drivefs",
        "com.microsoft.OneDrive", "com.apple.cloudd",       "com.1password.1password",
        "com.apple.icloud"};
    for (const std::string& id : checkFirst) {
        if (auto record = DB::matchBundledDatabase(id)) {
            EXPECT_NE(record->safetyLevel(), vorlo::SafetyLevel::safe) << id << " is rated safe";
        }
    }
}

}  // namespace
