/*
 * Checks how a byte count becomes a familiar comparison and how that comparison is worded. The
 * first table runs whole lookups from bytes to icon and text, while the label tests hand an anchor
 * and a multiplier straight to displayLabel. Wording passes through the bundle's translations, so
 * the fixture overrides the resource folder and language list around each test.
 */
#include <gtest/gtest.h>

#include <limits>

#include "core/Utilities/OnboardingSizeComparison.hpp"
#include "core/Utilities/SizeComparisonCatalog.hpp"
#include "platform/Bundle/Bundle.hpp"
#include "support/TempDir.hpp"

using namespace vorlo;
using vorlo::testing::TempDir;

namespace {

class SizeComparison : public ::testing::Test {
  protected:
    void SetUp() override {
        Bundle::setResourcesDirectoryForTesting(resources.path());
        Bundle::setPreferredLanguagesForTesting(std::vector<std::string>{});
    }
    // The overrides are static state and would carry over into later tests. TearDown runs before
    // the members are destroyed, so the bundle drops the folder while its TempDir is still alive.
    void TearDown() override {
        Bundle::setPreferredLanguagesForTesting(std::nullopt);
        Bundle::setResourcesDirectoryForTesting(std::nullopt);
    }
    TempDir resources;
};

// Counts from 1: anchor(4) reads index 3.
const SizeComparisonCatalog::Anchor& anchor(std::size_t number) {
    return SizeComparisonCatalog::anchors().at(number - 1);
}

}  // namespace

TEST_F(SizeComparison, PicksTheComparisonNearestToTwiceAnAnchor) {
    struct Case {
        std::int64_t bytes;
        std::optional<OnboardingSizeComparisonItem> expected;
    };
    // Counts are cut, not rounded: 50,000,000,000 bytes hold 12 GiB (12,884,901,888) about 3.88
    // times, which reads as 3. The first two rows bracket the lower limit at exactly 5 MiB.
    const std::vector<Case> cases = {
        {5'242'879, std::nullopt},
        {5'242'880, OnboardingSizeComparisonItem{"camera.viewfinder", "2 more screenshots"}},
        // Chrome (0.079) and Slack (0.311) make the shortlist; the hash picks index 0.
        {2'147'483'648, OnboardingSizeComparisonItem{"globe", "a copy of Chrome"}},
        // The two 12 GiB anchors tie; the table order keeps macOS first.
        {50'000'000'000, OnboardingSizeComparisonItem{"apple.logo", "3 macOS updates"}},
        // GTA V, MacBook Air, Logic Pro; the hash picks index 2.
        {300'000'000'000,
         OnboardingSizeComparisonItem{"pianokeys", "full Logic Pro, 3 times over"}},
        // More than 20,000 times the largest anchor: nothing fits.
        {std::numeric_limits<std::int64_t>::max(), std::nullopt},
        {-1, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SizeComparisonCatalog::item(c.bytes), c.expected) << c.bytes;
        auto items = OnboardingSizeComparison::items(c.bytes);
        if (c.expected) {
            ASSERT_TRUE(items) << c.bytes;
            EXPECT_EQ(*items, std::vector<OnboardingSizeComparisonItem>{*c.expected});
        } else {
            EXPECT_FALSE(items) << c.bytes;
        }
    }
    EXPECT_EQ((OnboardingSizeComparisonItem{"globe", "a copy of Chrome"}.id()),
              "globea copy of Chrome");
}

TEST_F(SizeComparison, PhrasesCountsAndFits) {
    struct Case {
        std::size_t anchor;
        double multiplier;
        std::string expected;
    };
    // 1.99 still gives the bare name and 2.0 is the first to be counted. Anchor 7 also changes its
    // name between the single and the counted form.
    const std::vector<Case> cases = {
        {1, 1.0, "one more screenshot"},
        {1, 1'234.5, "1,234 more screenshots"},
        {4, 1.99, "Photoshop"},
        {4, 2.0, "Photoshop, twice over"},
        {4, 4.7, "Photoshop, 4 times over"},
        {7, 1.5, "Logic Pro and every sound pack"},
        {7, 12'345.0, "full Logic Pro, 12,345 times over"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SizeComparisonCatalog::displayLabel(anchor(c.anchor), c.multiplier), c.expected)
            << c.anchor << " x " << c.multiplier;
    }
    EXPECT_EQ(SizeComparisonCatalog::formatCount(0), "0");
    EXPECT_EQ(SizeComparisonCatalog::formatCount(999), "999");
    EXPECT_EQ(SizeComparisonCatalog::formatCount(1'000'000), "1,000,000");
    EXPECT_EQ(SizeComparisonCatalog::formatCount(-12'345), "-12,345");
}

TEST_F(SizeComparison, TranslationsMayReorderThePhrase) {
    // The name is argument 1 and the count argument 2, so numbered placeholders can swap them: 3.2
    // is cut to 3 and lands in front.
    resources.writeFile("de.lproj/Localizable.json", R"({
        "%@, %@ times over": "%2$@-mal %1$@",
        "copies of Chrome": "Chrome-Kopien"
    })");
    Bundle::setPreferredLanguagesForTesting(std::vector<std::string>{"de"});
    EXPECT_EQ(SizeComparisonCatalog::displayLabel(anchor(4), 3.2), "3-mal Photoshop");
    EXPECT_EQ(SizeComparisonCatalog::displayLabel(anchor(3), 5.0), "5 Chrome-Kopien");
}
