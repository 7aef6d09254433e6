/*
 * Tests the store of user overrides, a JSON file that maps a path to the tag a user chose, the tag
 * it replaced and the date. The fixture points XDG_DATA_HOME at a temporary folder and resets the
 * store around each test. Most tests write the file by hand, call the static functions of
 * UserOverridesStore, then compare the answers and the file left on disk. They also cover damaged
 * entries and a removal that cannot be saved.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include <nlohmann/json.hpp>

#include "core/Safety/UserOverridesStore.hpp"
#include "core/Utilities/ISO8601Date.hpp"
#include "platform/Bundle/Bundle.hpp"
#include "platform/FileSystem/AtomicFile.hpp"
#include "support/TempDir.hpp"

using namespace vorlo;
using vorlo::testing::ScopedEnv;
using vorlo::testing::TempDir;
namespace fs = std::filesystem;

namespace {

class UserOverrides : public ::testing::Test {
  protected:
    // The store is used through static functions and can remember things between calls, such as a
    // removal it failed to save. Without a reset on both sides, one test could change the result
    // of the next.
    void SetUp() override {
        UserOverridesStore::resetForTesting();
        Bundle::setPreferredLanguagesForTesting(std::vector<std::string>{});
    }
    void TearDown() override {
        UserOverridesStore::resetForTesting();
        Bundle::setPreferredLanguagesForTesting(std::nullopt);
    }

    std::string dataFolder() const { return root / "data/local.glimbrook.vavez.orvell.app"; }
    std::string filePath() const { return dataFolder() + "/user_overrides.json"; }
    void writeOverrides(const std::string& text) const {
        root.writeFile("data/local.glimbrook.vavez.orvell.app/user_overrides.json", text);
    }
    // Only the chosen tag varies. The original tag and date are fixed, so tests can compare them
    // with known values.
    static std::string entry(const std::string& tag) {
        return R"({"originalTag": "medium", "overrideDate": "2025-02-03T10:00:00Z", "overrideTag": ")" +
               tag + R"("})";
    }
    // Matches the start of the file name only, since rfind with position 0 finds nothing further
    // along. The data folder has to exist, as directory_iterator throws otherwise.
    std::vector<std::string> damagedCopies() const {
        std::vector<std::string> result;
        for (const auto& item : fs::directory_iterator(dataFolder())) {
            if (item.path().filename().string().rfind("user_overrides.json.damaged-", 0) == 0) {
                result.push_back(item.path().string());
            }
        }
        return result;
    }

    // root must be declared before dataHome, whose initialiser builds a path from it.
    TempDir root;
    ScopedEnv dataHome{"XDG_DATA_HOME", root / "data"};
};

}  // namespace

TEST_F(UserOverrides, EntriesAreFoundByStandardisedPathWithoutResolvingLinks) {
    std::string real = root.makeDir("home/Library/Caches/com.example.Player");
    fs::create_directory_symlink(root / "home/Library/Caches", root / "caches-link");
    // The slash operator binds tighter than plus, so the path under root is complete before it is
    // joined to the JSON text.
    writeOverrides(R"({")" + real + R"(": )" + entry("safe") + R"(, ")" +
                   root / "caches-link/com.example.Other" + R"(": )" + entry("medium") + "}");

    struct Case {
        std::string path;
        std::optional<std::string> tag;
    };
    // A trailing slash and dot parts are folded before the lookup. The same folder reached through
    // a link finds nothing, and neither does the parent folder: an override belongs to one exact
    // path.
    const std::vector<Case> cases = {
        {real, "safe"},
        {real + "/", "safe"},
        {root / "home/./Library/Caches/../Caches/com.example.Player", "safe"},
        // Keys are not link-resolved, in either direction.
        {root / "caches-link/com.example.Player", std::nullopt},
        {root / "caches-link/com.example.Other", "medium"},
        {root / "home/Library/Caches/com.example.Other", std::nullopt},
        {root / "home/Library/Caches", std::nullopt},
    };
    for (const auto& c : cases) {
        auto found = UserOverridesStore::read(c.path);
        EXPECT_EQ(found ? std::optional<std::string>(found->overrideTag) : std::nullopt, c.tag)
            << c.path;
    }
    auto found = UserOverridesStore::read(real);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->originalTag, "medium");
    EXPECT_EQ(ISO8601Date::format(found->overrideDate), "2025-02-03T10:00:00Z");
    EXPECT_EQ(UserOverridesStore::allOverriddenPaths(),
              (std::set<std::string>{real, root / "caches-link/com.example.Other"}));
}

TEST_F(UserOverrides, TheTagGivesTheLevelAndExplanation) {
    struct Case {
        std::string tag;
        SafetyLevel level;
        std::string explanation;
    };
    const std::vector<Case> cases = {
        {"safe", SafetyLevel::safe, "You marked this as Safe to Clean."},
        {"Safe", SafetyLevel::safe, "You marked this as Safe to Clean."},
        {"MEDIUM", SafetyLevel::medium, "You marked this as Check First."},
        {"danger", SafetyLevel::unknown, "You marked this as Not Sure."},
        {"unknown", SafetyLevel::unknown, "You marked this as Not Sure."},
        {"", SafetyLevel::unknown, "You marked this as Not Sure."},
    };
    // Tags are compared without regard to case. Any other text, the empty string included, falls
    // back to unknown, the level kept out of scan results.
    for (const auto& c : cases) {
        UserOverrideEntry entry{c.tag, {}, "medium"};
        EXPECT_EQ(UserOverridesStore::safetyInfo(entry, "Player Cache"),
                  (SafetyInfo{c.level, "Player Cache", c.explanation, "", std::nullopt}))
            << c.tag;
    }
    // "danger" cannot surface in the results.
    EXPECT_FALSE(
        canSurfaceInScanResults(UserOverridesStore::safetyInfo({"danger", {}, "safe"}, "x").level));
}

TEST_F(UserOverrides, RemovingRewritesTheFileOnlyWhenSomethingWasRemoved) {
    std::string text = R"({"/x/a": )" + entry("safe") + R"(, "/x/b": )" + entry("danger") + "}";
    writeOverrides(text);

    // Removing a path that has no entry still succeeds. The raw text is compared, so even a
    // rewrite that changed only the layout would be noticed.
    EXPECT_TRUE(UserOverridesStore::remove("/x/c"));
    EXPECT_EQ(AtomicFile::read(filePath()), text);

    // The trailing slash is folded here too, so "/x/a/" removes the entry stored as "/x/a".
    EXPECT_TRUE(UserOverridesStore::remove("/x/a/"));
    EXPECT_FALSE(UserOverridesStore::read("/x/a"));
    // After a rewrite the parsed JSON is compared, as the layout may differ. The entry tagged
    // "danger" must come through with its tag unchanged, and since no entry was damaged, no copy
    // is set aside.
    auto json = nlohmann::json::parse(*AtomicFile::read(filePath()));
    EXPECT_EQ(json, nlohmann::json::parse(R"({"/x/b": )" + entry("danger") + "}"));
    EXPECT_TRUE(damagedCopies().empty());
}

TEST_F(UserOverrides, AnEntryMissingAFieldIsDroppedAloneAndTheFileKeptAside) {
    // Read whole, one entry without "originalTag" would wipe every override at
    // the next rewrite; only that entry is dropped and the original is kept.
    std::string text = R"({"/x/a": )" + entry("safe") +
                       R"(, "/x/b": {"overrideDate": "2025-02-03T10:00:00Z", "overrideTag": "safe"},
                          "/x/c": )" +
                       entry("medium") + "}";
    writeOverrides(text);

    // Reading already leaves out b, while a and c on either side of it stay usable.
    EXPECT_EQ(UserOverridesStore::allOverriddenPaths(), (std::set<std::string>{"/x/a", "/x/c"}));
    EXPECT_FALSE(UserOverridesStore::read("/x/b"));

    // This removal forces a rewrite, which would lose b for good. The file is therefore first
    // copied aside unchanged, and the new one holds only a: c was removed and b could not be read.
    ASSERT_TRUE(UserOverridesStore::remove("/x/c"));
    auto copies = damagedCopies();
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(AtomicFile::read(copies[0]), text);
    auto json = nlohmann::json::parse(*AtomicFile::read(filePath()));
    EXPECT_EQ(json, nlohmann::json::parse(R"({"/x/a": )" + entry("safe") + "}"));
}

TEST_F(UserOverrides, AFailedRemovalHoldsForThisRun) {
    writeOverrides(R"({"/x/a": )" + entry("safe") + "}");
    // Confirms that the entry is there to begin with, so its absence at the end means something.
    EXPECT_TRUE(UserOverridesStore::read("/x/a"));
    // The data folder becomes unwritable: a file stands where it was.
    fs::remove_all(dataFolder());
    // A plain file now has the data folder's name, so no overrides file can be written beneath it.
    root.writeFile("data/local.glimbrook.vavez.orvell.app", "in the way");
    // The result is false because the removal could not be saved, yet the entry must no longer be
    // returned by read.
    EXPECT_FALSE(UserOverridesStore::remove("/x/a"));
    EXPECT_FALSE(UserOverridesStore::read("/x/a"));
}
