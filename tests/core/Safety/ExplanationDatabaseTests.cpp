/*
 * Checks how a folder name is turned into an explanation: the name leads to a key, the key to a
 * record, and the record to a verdict with localised text. The tests write small databases into a
 * temporary resources folder, except the last, which loads the shipped one. The index is built
 * once and then kept, so replacing the resource has no effect until the database is reset.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include "core/Safety/ExplanationDatabase.hpp"

#include "platform/Bundle/Bundle.hpp"
#include "platform/FileSystem/AtomicFile.hpp"
#include "support/TempDir.hpp"

using namespace vorlo;
using vorlo::testing::TempDir;
namespace DB = vorlo::ExplanationDatabase;

namespace {

class Explanations : public ::testing::Test {
  protected:
    void SetUp() override {
        Bundle::setResourcesDirectoryForTesting(resources.path());
        // An empty list means that no language is preferred, so texts come out as they stand in
        // the file. This differs from the nullopt in TearDown, which ends the override.
        Bundle::setPreferredLanguagesForTesting(std::vector<std::string>{});
        // Drops an index built from an earlier resources folder; without this a lookup could still
        // answer from another test's data.
        DB::resetForTesting();
    }
    void TearDown() override {
        Bundle::setPreferredLanguagesForTesting(std::nullopt);
        // Ends the override before the temporary folder is deleted with the fixture, so the bundle
        // is not left pointing at a folder that is gone.
        Bundle::setResourcesDirectoryForTesting(std::nullopt);
        DB::resetForTesting();
    }
    // The reset must follow the write, since an index that is already built does not notice the
    // new file.
    void useDatabase(const std::string& text) {
        resources.writeFile("explanations.json", text);
        DB::resetForTesting();
    }

    TempDir resources;
};

// Each entry carries a special case: tags in mixed case, an alias equal to another entry's key
// apart from letter case, a kind the code does not know, a tag outside the levels, an empty tag,
// and optional members that are empty or absent.
const char* kArrayForm = R"([
  {"key": "CodeEditor", "display_name": "Code Editor Cache", "tag": "SAFE",
   "explanation": "Cached extensions and workspace data of the code editor.",
   "bundle_ids": ["com.Example.CodeEditor"], "aliases": ["Code Editor Helper"], "kind": "code",
   "comment": "members with other names are ignored"},
  {"key": "PhotoLibrary", "display_name": "Photo Library", "tag": "Medium",
   "explanation": "Thumbnails of the photo library.", "aliases": ["codeeditor", "Thumbs"],
   "kind": "pictures"},
  {"key": "Mystery", "display_name": "Mystery", "tag": "danger", "explanation": "Unknown.",
   "bundle_ids": []},
  {"key": "Blank", "display_name": "Blank", "tag": "", "explanation": "No tag."}
])";

// Reduces a record to its display name so that a missing record compares as nullopt and a mismatch
// prints readable text.
std::optional<std::string> displayNameOf(const std::optional<BundledExplanationRecord>& record) {
    return record ? std::optional<std::string>(record->displayName) : std::nullopt;
}

}  // namespace

TEST_F(Explanations, WithoutAUsableResourceEveryLookupIsEmpty) {
    // The missing resource has to come first: no file exists until the loop first calls
    // useDatabase, and later rounds only replace it.
    const std::vector<std::optional<std::string>> files = {
        std::nullopt,
        "not json",
        "42",
        R"(["CodeEditor"])",
        // One entry with a member of the wrong type spoils the whole array.
        R"([{"key": "A", "display_name": "A", "tag": "safe", "explanation": "x"},
            {"key": "B", "display_name": "B", "tag": "safe", "explanation": "x", "bundle_ids": "b"}])",
        // One record without its tag spoils the whole object.
        R"({"A": {"display_name": "A", "tag": "safe", "explanation": "x"},
            "B": {"display_name": "B", "explanation": "x"}})",
    };
    for (const auto& file : files) {
        if (file) {
            useDatabase(*file);
        }
        const std::string label = file.value_or("(no resource)");
        // "A" is a well-formed entry in both half-broken files, so finding it would show that the
        // loader had kept part of a file it should reject whole.
        for (const std::string name : {"A", "B", "CodeEditor"}) {
            EXPECT_FALSE(DB::definitionKey(name)) << label;
            EXPECT_FALSE(DB::matchBundledDatabase(name)) << label;
            EXPECT_FALSE(DB::record(name)) << label;
            EXPECT_FALSE(DB::kind(name)) << label;
            EXPECT_TRUE(DB::allBundleIDs(name).empty()) << label;
        }
    }
}

TEST_F(Explanations, TheArrayFormFindsDefinitionsByKeyAliasAndBundleIdentifier) {
    useDatabase(kArrayForm);
    struct Case {
        std::string folderName;
        std::optional<std::string> key;
        std::optional<std::string> displayName;
    };
    // Matching ignores letter case but needs the whole name. "Code Editor" is only the beginning
    // of a display name and of an alias, so it finds nothing, and neither does the empty name.
    const std::vector<Case> cases = {
        {"CodeEditor", "CodeEditor", "Code Editor Cache"},
        {"CODEEDITOR", "CodeEditor", "Code Editor Cache"},
        // The key wins over another entry's alias of the same text.
        {"codeeditor", "CodeEditor", "Code Editor Cache"},
        {"code editor HELPER", "CodeEditor", "Code Editor Cache"},
        {"com.example.codeeditor", "CodeEditor", "Code Editor Cache"},
        {"COM.EXAMPLE.CODEEDITOR", "CodeEditor", "Code Editor Cache"},
        {"thumbs", "PhotoLibrary", "Photo Library"},
        {"photolibrary", "PhotoLibrary", "Photo Library"},
        {"Code Editor", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DB::definitionKey(c.folderName), c.key) << c.folderName;
        EXPECT_EQ(displayNameOf(DB::matchBundledDatabase(c.folderName)), c.displayName)
            << c.folderName;
    }

    // Lookups by key are exact.
    EXPECT_EQ(displayNameOf(DB::record("CodeEditor")), "Code Editor Cache");
    // A caller holding a folder name must go through definitionKey first: "codeeditor" leads to
    // "CodeEditor" there but is no key here.
    EXPECT_FALSE(DB::record("codeeditor"));
    EXPECT_FALSE(DB::record("Code Editor Helper"));
    EXPECT_EQ(DB::kind("CodeEditor"), CacheKind::code);
    EXPECT_FALSE(DB::kind("codeeditor"));
    // A kind outside the vocabulary decodes but names no kind.
    ASSERT_TRUE(DB::record("PhotoLibrary"));
    // The unknown text is kept in the record; only the conversion to a CacheKind comes back empty.
    EXPECT_EQ(DB::record("PhotoLibrary")->kind, "pictures");
    EXPECT_FALSE(DB::kind("PhotoLibrary"));
    // Identifiers are returned in the spelling of the file, although matching ignores their case.
    EXPECT_EQ(DB::allBundleIDs("CodeEditor"), std::vector<std::string>{"com.Example.CodeEditor"});
    EXPECT_TRUE(DB::allBundleIDs("codeeditor").empty());
    EXPECT_TRUE(DB::allBundleIDs("Mystery").empty());
}

TEST_F(Explanations, TheTagGivesTheLevelWithoutRegardToCase) {
    useDatabase(kArrayForm);
    struct Case {
        std::string key;
        SafetyLevel level;
    };
    // "SAFE" and "Medium" are recognised in any letter case, while "danger" and the empty tag fall
    // back to unknown and do not make the record fail.
    for (const auto& c : std::vector<Case>{{"CodeEditor", SafetyLevel::safe},
                                           {"PhotoLibrary", SafetyLevel::medium},
                                           {"Mystery", SafetyLevel::unknown},
                                           {"Blank", SafetyLevel::unknown}}) {
        ASSERT_TRUE(DB::record(c.key)) << c.key;
        EXPECT_EQ(DB::record(c.key)->safetyLevel(), c.level) << c.key;
    }
}

TEST_F(Explanations, TheObjectFormHasNoAliasesAndNoBundleIdentifierLists) {
    // In this form the member name serves as the key, and kind, bundle_ids and aliases may be left
    // out, as "Notes" does.
    useDatabase(R"({
      "CodeEditor": {"display_name": "Code Editor Cache", "tag": "safe", "explanation": "x",
                     "bundle_ids": ["com.example.CodeEditor"], "aliases": ["Helper"], "kind": "code"},
      "Notes": {"display_name": "Notes", "tag": "medium", "explanation": "y"}
    })");
    EXPECT_EQ(DB::definitionKey("codeeditor"), "CodeEditor");
    // The identifier still finds its definition in this form, even though allBundleIDs below
    // returns nothing for the same key. The alias is ignored altogether.
    EXPECT_EQ(DB::definitionKey("COM.example.codeeditor"), "CodeEditor");
    EXPECT_EQ(displayNameOf(DB::matchBundledDatabase("com.example.codeeditor")),
              "Code Editor Cache");
    EXPECT_FALSE(DB::definitionKey("Helper"));
    EXPECT_FALSE(DB::matchBundledDatabase("helper"));
    EXPECT_EQ(DB::kind("CodeEditor"), CacheKind::code);
    EXPECT_EQ(DB::record("Notes")->safetyLevel(), SafetyLevel::medium);
    EXPECT_TRUE(DB::allBundleIDs("CodeEditor").empty());
}

TEST_F(Explanations, VerdictsUseTheExplanationsTableWithTheFileTextAsFallback) {
    useDatabase(kArrayForm);
    // The table is keyed by the English text. Only the headline has a translation here, so the
    // explanation in the verdict stays as the file has it.
    resources.writeFile("de.lproj/Explanations.json",
                        R"({"Code Editor Cache": "Cache des Code-Editors"})");
    Bundle::setPreferredLanguagesForTesting(std::vector<std::string>{"de"});

    auto record = *DB::record("CodeEditor");
    EXPECT_EQ(DB::safetyInfo(record, "brew reinstall editor"),
              (SafetyInfo{SafetyLevel::safe, "Cache des Code-Editors",
                          "Cached extensions and workspace data of the code editor.", "",
                          "brew reinstall editor"}));

    // Another bundle's table.
    TempDir other;
    other.writeFile("de.lproj/Explanations.json",
                    R"({"Thumbnails of the photo library.": "Miniaturen der Fotomediathek."})");
    // The last argument selects the bundle whose table is used. That table translates the
    // explanation but not "Photo Library", so this time the headline is the part that falls back.
    EXPECT_EQ(DB::safetyInfo(*DB::record("PhotoLibrary"), std::nullopt, other.path()),
              (SafetyInfo{SafetyLevel::medium, "Photo Library", "Miniaturen der Fotomediathek.", "",
                          std::nullopt}));

    // German is still preferred, but the table has no entry for this sentence, so the English text
    // is expected.
    EXPECT_EQ(DB::safetyInfoForUnknownBundledLookup("Mystery App Cache"),
              (SafetyInfo{SafetyLevel::unknown, "Mystery App Cache",
                          "We are not sure what this is. We recommend leaving it alone.", "",
                          std::nullopt}));
}

TEST_F(Explanations, TheIndexIsReadOnceAndLaterEntriesWinCollisions) {
    useDatabase(R"([
      {"key": "Tool", "display_name": "First", "tag": "safe", "explanation": "x",
       "bundle_ids": ["com.example.tool"]},
      {"key": "Tool", "display_name": "Second", "tag": "medium", "explanation": "y"},
      {"key": "tool", "display_name": "Lower", "tag": "safe", "explanation": "z",
       "bundle_ids": ["COM.EXAMPLE.TOOL"]}
    ])");
    // Two entries share the exact key "Tool" and the second replaces the first, while "tool" is a
    // separate key for exact lookups.
    EXPECT_EQ(displayNameOf(DB::record("Tool")), "Second");
    EXPECT_EQ(displayNameOf(DB::record("tool")), "Lower");
    // The first entry's identifiers stay listed under its key.
    EXPECT_EQ(DB::allBundleIDs("Tool"), std::vector<std::string>{"com.example.tool"});
    // Ignoring case, all three keys are the same name, and the last entry claims it. The
    // identifier below is also claimed twice, by the first and third entries, with the same
    // outcome.
    EXPECT_EQ(DB::definitionKey("TOOL"), "tool");
    EXPECT_EQ(DB::definitionKey("com.example.tool"), "tool");

    // Changing the resource has no effect until the index is rebuilt.
    resources.writeFile("explanations.json", "[]");
    EXPECT_EQ(DB::definitionKey("TOOL"), "tool");
}

TEST_F(Explanations, TheShippedResourceLoadsInTheArrayForm) {
    const std::string shipped = GLIMBROOK_BUNDLE_DIR "/Contents/Resources";
    // Replaces the folder chosen in SetUp, so the reset on the next line is needed as well;
    // TearDown undoes both.
    Bundle::setResourcesDirectoryForTesting(shipped);
    DB::resetForTesting();
    auto text = AtomicFile::read(shipped + "/explanations.json");
    ASSERT_TRUE(text);
    auto entries = nlohmann::json::parse(*text, nullptr, false);
    ASSERT_TRUE(entries.is_array());
    // An empty array would let the loop below pass without checking anything.
    ASSERT_FALSE(entries.empty());
    for (const auto& entry : entries) {
        const std::string key = entry.at("key");
        auto record = DB::record(key);
        ASSERT_TRUE(record) << key;
        // Holds because SetUp leaves no preferred language, so the headline is the untranslated
        // display name.
        EXPECT_EQ(DB::safetyInfo(*record).headline, entry.at("display_name").get<std::string>())
            << key;
        // Fails if a later entry claims this key as one of its own names, since later entries win
        // collisions.
        EXPECT_EQ(DB::definitionKey(key), key);
    }
}
