/*
 * Exercises a key-value store kept in one JSON file. A read looks at launch arguments first, then
 * at stored values, then at registered defaults, and only stored values reach the file. Many tests
 * open a second instance on the same path, which shows what was really saved and not just held in
 * memory. The rest covers damaged files, values outside the range of their type, and several
 * processes saving to one file.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/FileSystem/AtomicFile.hpp"
#include "platform/UserDefaults/UserDefaults.hpp"
#include "support/ChildProcesses.hpp"
#include "support/TempDir.hpp"

using vorlo::UserDefaults;
using vorlo::testing::TempDir;

TEST(UserDefaults, StoredValuesSurviveANewInstanceWithTheirTypes) {
    TempDir dir;
    const std::string file = dir / "defaults.json";
    // The odd 123 milliseconds show that dates are not cut to whole seconds.
    auto date = UserDefaults::Clock::time_point(std::chrono::milliseconds(1'700'000'000'123));
    {
        UserDefaults defaults(file);
        defaults.setBool("hasCompletedOnboarding", true);
        // Larger than a 32-bit integer can hold, so a narrower type on the way would change it.
        defaults.setInteger("totalRecoveredBytes", 9'000'000'000);
        defaults.setDouble("ratio", 0.25);
        defaults.setString("appearance.mode", "dark");
        defaults.setDate("install.firstSeenAt", date);
        defaults.setData("blob", {0, 1, 2, 250, 255});
        defaults.setStringArray("list", {"a", "b"});
        defaults.setEncoded("record", std::map<std::string, int>{{"x", 1}});
    }
    UserDefaults again(file);
    EXPECT_TRUE(again.boolForKey("hasCompletedOnboarding"));
    EXPECT_EQ(again.integerForKey("totalRecoveredBytes"), 9'000'000'000);
    EXPECT_DOUBLE_EQ(again.doubleForKey("ratio"), 0.25);
    EXPECT_EQ(again.stringForKey("appearance.mode"), "dark");
    EXPECT_EQ(again.dateForKey("install.firstSeenAt"), date);
    EXPECT_EQ(again.dataForKey("blob"), (std::vector<std::uint8_t>{0, 1, 2, 250, 255}));
    EXPECT_EQ(again.stringArrayForKey("list"), (std::vector<std::string>{"a", "b"}));
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // template list.
    EXPECT_EQ((again.decoded<std::map<std::string, int>>("record")),
              (std::map<std::string, int>{{"x", 1}}));
    // Missing keys give false and 0 for the plain getters, and an empty optional for strings.
    EXPECT_FALSE(again.boolForKey("missing"));
    EXPECT_EQ(again.integerForKey("missing"), 0);
    EXPECT_FALSE(again.stringForKey("missing"));
}

TEST(UserDefaults, LaunchArgumentsWinOverStoredAndAreNeverWritten) {
    TempDir dir;
    const std::string file = dir / "defaults.json";
    // The arguments come in pairs of a dashed key and its value, and YES and NO read as booleans.
    UserDefaults defaults(
        file, {"-removedApps.launchedForReview", "YES", "-NSDocumentRevisionsDebugMode", "NO"});
    defaults.setBool("removedApps.launchedForReview", false);
    EXPECT_TRUE(defaults.boolForKey("removedApps.launchedForReview"));
    EXPECT_FALSE(defaults.boolForKey("NSDocumentRevisionsDebugMode"));
    // Opened without arguments, this instance sees the false that was stored underneath, and no
    // trace of the key that came only from the arguments.
    UserDefaults plain(file);
    EXPECT_FALSE(plain.boolForKey("removedApps.launchedForReview"));
    EXPECT_EQ(plain.storedKeys(), (std::vector<std::string>{"removedApps.launchedForReview"}));
}

TEST(UserDefaults, RegisteredDefaultsAreReadButNotStored) {
    TempDir dir;
    UserDefaults defaults(dir / "defaults.json");
    defaults.registerDefaults({{"filter.largeFiles.size", 100}, {"startup.showMenuBarIcon", true}});
    EXPECT_EQ(defaults.integerForKey("filter.largeFiles.size"), 100);
    EXPECT_TRUE(defaults.storedKeys().empty());
    defaults.setInteger("filter.largeFiles.size", 500);
    EXPECT_EQ(defaults.integerForKey("filter.largeFiles.size"), 500);
    defaults.removeObject("filter.largeFiles.size");
    // Removing the stored 500 uncovers the registered 100 again; it doesn't leave the key without
    // a value.
    EXPECT_EQ(defaults.integerForKey("filter.largeFiles.size"), 100);
}

TEST(UserDefaults, ChangeCallbacksStopWhenTheTokenIsDropped) {
    TempDir dir;
    UserDefaults defaults(dir / "defaults.json");
    std::vector<std::string> changed;
    auto token = defaults.onChange([&](const std::string& key) { changed.push_back(key); });
    defaults.setBool("a", true);
    defaults.removeObject("a");
    token.reset();
    defaults.setBool("b", true);
    // One call for the set and one for the removal. The change to "b" comes after the token ended.
    EXPECT_EQ(changed, (std::vector<std::string>{"a", "a"}));
}

TEST(UserDefaults, DamagedFileIsMovedAsideNotLost) {
    // No JSON at all, and JSON nested too deep to copy or write back safely.
    const std::string deep = "{\"k\": " + std::string(30000, '[') + std::string(30000, ']') + "}";
    for (const std::string& contents : {std::string("{ not json"), deep}) {
        TempDir dir;
        const std::string file = dir.writeFile("defaults.json", contents);
        UserDefaults defaults(file);
        defaults.registerDefaults({{"k", 7}});
        EXPECT_EQ(defaults.integerForKey("k"), 7);
        defaults.setBool("fresh", true);
        int damaged = 0;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
            // Searching backwards from position 0 can match only at the start, so this tests for a
            // prefix.
            if (entry.path().filename().string().rfind("defaults.json.damaged-", 0) == 0) {
                ++damaged;
                EXPECT_EQ(vorlo::AtomicFile::read(entry.path().string()), contents);
            }
        }
        EXPECT_EQ(damaged, 1);
        // The deep text alone has over 60,000 characters, so a small file shows that it was
        // written anew and didn't carry the old contents along.
        EXPECT_LT(std::filesystem::file_size(file), 100u);
        EXPECT_TRUE(UserDefaults(file).boolForKey("fresh"));
    }
}

TEST(UserDefaults, NumbersAndDatesOutOfRangeReadAsNothing) {
    TempDir dir;
    const std::string file = dir.writeFile(
        "defaults.json",
        R"({"huge": 1e+300, "tiny": -1e300, "nan": "nan", "text": "12.9", "edge": 9223372036854775807,
            "far": {"$date": "9999-12-31T23:59:59.999Z"}, "early": {"$date": "1000-01-01T00:00:00Z"},
            "near": {"$date": "2262-04-11T23:47:15.000Z"}})");
    // Numbers too large for 64 bits read as 0, while the text "12.9" is cut to 12. The edge value
    // is the largest 64-bit integer and must not pass through a double, which would round it up by
    // one. A 64-bit count of nanoseconds since 1970 ends at 2262-04-11T23:47:16, just after
    // "near", so the years 1000 and 9999 don't fit.
    UserDefaults defaults(file);
    EXPECT_EQ(defaults.integerForKey("huge"), 0);
    EXPECT_EQ(defaults.integerForKey("tiny"), 0);
    EXPECT_EQ(defaults.integerForKey("nan"), 0);
    EXPECT_EQ(defaults.integerForKey("text"), 12);
    EXPECT_EQ(defaults.integerForKey("edge"), 9223372036854775807);
    EXPECT_FALSE(defaults.dateForKey("far").has_value());
    EXPECT_FALSE(defaults.dateForKey("early").has_value());
    EXPECT_TRUE(defaults.dateForKey("near").has_value());
}

TEST(UserDefaults, RemovePersistentDomainForgetsEverything) {
    TempDir dir;
    const std::string file = dir / "defaults.json";
    UserDefaults defaults(file);
    defaults.setString("k", "v");
    defaults.removePersistentDomain();
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_FALSE(UserDefaults(file).stringForKey("k"));
}

TEST(UserDefaults, TwoProcessesSavingAtOnceLoseNoValue) {
    TempDir dir;
    const std::string file = dir / "defaults.json";
    constexpr int savesEach = 200;
    UserDefaults early(file);  // read before the others wrote
    ASSERT_TRUE(vorlo::testing::inChildProcesses(2, [&](int process) {
        UserDefaults defaults(file);
        for (int i = 0; i < savesEach; ++i) {
            defaults.setInteger("p" + std::to_string(process) + "." + std::to_string(i), i);
        }
        defaults.removeObject("p" + std::to_string(process) + ".0");
        return true;
    }));
    // This instance has not seen the children's values, so its save must add to what the file
    // holds now and not write back its own older view.
    early.setBool("parent", true);
    UserDefaults again(file);
    // Each child stores 200 keys and removes one, and the parent adds one: 2 * 199 + 1 = 399.
    EXPECT_EQ(again.storedKeys().size(), 2u * (savesEach - 1) + 1);
    EXPECT_EQ(again.integerForKey("p1.199"), 199);
    // The integer getter couldn't tell here: the value stored under this key was 0, the same as
    // for a missing key.
    EXPECT_FALSE(again.object("p0.0").has_value());
}
