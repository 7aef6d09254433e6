/*
 * Covers the safety levels and the SafetyInfo record that carries one. Levels are read from raw
 * text or JSON, shown by name and symbol, and ordered by sortOrder so that several can be reduced
 * to one. SafetyInfo is checked as a value type whose equality and hash must agree, as an
 * unordered_set requires.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <unordered_set>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/Safety/SafetyInfo.hpp"

using vorlo::SafetyInfo;
using vorlo::SafetyLevel;

TEST(SafetyLevel, RawValuesAreExactAndCaseSensitive) {
    EXPECT_EQ(vorlo::safetyLevelFromRawValue("safe"), SafetyLevel::safe);
    EXPECT_EQ(vorlo::safetyLevelFromRawValue("medium"), SafetyLevel::medium);
    EXPECT_EQ(vorlo::safetyLevelFromRawValue("unknown"), SafetyLevel::unknown);
    // Nothing is trimmed or lowercased, so "safe " and "Safe" both fail. The result is empty
    // rather than unknown, which keeps bad text distinct from a real unknown level.
    for (const char* bad : {"Safe", "danger", "", "safe "}) {
        EXPECT_EQ(vorlo::safetyLevelFromRawValue(bad), std::nullopt) << bad;
    }
}

TEST(SafetyLevel, CodesAsItsRawValueAndRejectsOthers) {
    EXPECT_EQ(nlohmann::json(SafetyLevel::medium).dump(), "\"medium\"");
    EXPECT_EQ(nlohmann::json("unknown").get<SafetyLevel>(), SafetyLevel::unknown);
    // Reading from JSON throws where the raw lookup returns nothing, both for an unlisted string
    // and for a value that is not a string.
    EXPECT_THROW(nlohmann::json("danger").get<SafetyLevel>(), nlohmann::json::exception);
    EXPECT_THROW(nlohmann::json(1).get<SafetyLevel>(), nlohmann::json::exception);
    // One bad member fails the container that holds it.
    EXPECT_THROW((nlohmann::json::parse(R"(["safe","Safe"])").get<std::vector<SafetyLevel>>()),
                 nlohmann::json::exception);
}

TEST(SafetyLevel, NamesSymbolsAndSurfacing) {
    EXPECT_EQ(vorlo::displayName(SafetyLevel::safe), "Safe to Clean");
    EXPECT_EQ(vorlo::displayName(SafetyLevel::medium), "Check First");
    EXPECT_EQ(vorlo::displayName(SafetyLevel::unknown), "Not Sure");
    EXPECT_TRUE(vorlo::canSurfaceInScanResults(SafetyLevel::safe));
    EXPECT_TRUE(vorlo::canSurfaceInScanResults(SafetyLevel::medium));
    EXPECT_FALSE(vorlo::canSurfaceInScanResults(SafetyLevel::unknown));
    EXPECT_EQ(vorlo::symbolName(SafetyLevel::safe, false), "checkmark.circle");
    EXPECT_EQ(vorlo::symbolName(SafetyLevel::safe, true), "checkmark.circle.fill");
    EXPECT_EQ(vorlo::symbolName(SafetyLevel::medium, false), "questionmark.circle");
    EXPECT_EQ(vorlo::symbolName(SafetyLevel::medium, true), "questionmark.circle.fill");
    // The list runs from least to most cautious, the same order that the folding test expects of
    // sortOrder.
    EXPECT_EQ(vorlo::allSafetyLevels,
              (std::array{SafetyLevel::safe, SafetyLevel::medium, SafetyLevel::unknown}));
}

TEST(SafetyLevel, FoldingTakesTheMostCautiousLevel) {
    // The highest sortOrder wins, so one unknown among safe levels makes the whole result unknown.
    // The lambda dereferences what max_element returns, so it must never be given an empty list.
    auto fold = [](std::vector<SafetyLevel> levels) {
        return *std::max_element(levels.begin(), levels.end(), [](SafetyLevel a, SafetyLevel b) {
            return vorlo::sortOrder(a) < vorlo::sortOrder(b);
        });
    };
    EXPECT_EQ(fold({SafetyLevel::safe, SafetyLevel::unknown, SafetyLevel::medium}),
              SafetyLevel::unknown);
    EXPECT_EQ(fold({SafetyLevel::safe, SafetyLevel::safe}), SafetyLevel::safe);
    EXPECT_EQ(fold({SafetyLevel::medium, SafetyLevel::safe}), SafetyLevel::medium);
}

TEST(SafetyInfo, EqualityAndHashCoverEveryFieldIncludingAnAbsentCommand) {
    SafetyInfo base{SafetyLevel::safe, "Xcode Cache", "Build products.", "Rebuilt on next build.",
                    std::nullopt};
    // An absent command and an empty one are different values, so this copy must not compare equal
    // to base.
    SafetyInfo emptyCommand = base;
    emptyCommand.reinstallCommand = "";
    SafetyInfo otherText = base;
    otherText.recoverySteps = "Nothing to do.";

    EXPECT_EQ(base, SafetyInfo(base));
    EXPECT_NE(base, emptyCommand);
    EXPECT_NE(base, otherText);

    std::hash<SafetyInfo> hash;
    // Equal values must hash alike. Different hashes for unequal values are not demanded, since
    // collisions are allowed.
    EXPECT_EQ(hash(base), hash(SafetyInfo(base)));
    // Four values go in, but the last is a copy of base and is merged, leaving three.
    std::unordered_set<SafetyInfo> set{base, emptyCommand, otherText, SafetyInfo(base)};
    EXPECT_EQ(set.size(), 3u);
}
