/*
 * Covers when a donation hint may appear and which sentence it carries. Milestones, the footer
 * link and line selection share state through UserDefaults: the last milestone, the last line, the
 * time of the last showing and whether the link was opened. Both recordShown and selectLine write
 * that time, and showsFooterLink reads it for its weekly limit. A usable donation address is a
 * precondition for milestones and footer alike, so the fixture stores one before each test.
 */
#include <gtest/gtest.h>

#include <set>

#include "core/Utilities/SupportNudge.hpp"
#include "platform/Bundle/Bundle.hpp"
#include "support/TempDir.hpp"

using namespace vorlo;
using vorlo::testing::TempDir;
namespace Nudge = vorlo::SupportNudge;
using Clock = std::chrono::system_clock;

namespace {

constexpr std::int64_t GB = 1'000'000'000;
// A fixed instant keeps the weekly arithmetic independent of the real clock.
const Clock::time_point kNow = Clock::time_point(std::chrono::seconds(1'738'310'400));

class SupportNudgeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Bundle::setPreferredLanguagesForTesting(std::vector<std::string>{});
        defaults.setString(Nudge::kDonationURLKey, "https://example.org/donate");
    }
    void TearDown() override { Bundle::setPreferredLanguagesForTesting(std::nullopt); }

    // Must stay declared before defaults, whose file path is built from it; members are
    // initialized in declaration order.
    TempDir dir;
    UserDefaults defaults{dir / "defaults.json"};
};

}  // namespace

TEST_F(SupportNudgeTest, MilestonesAdvanceInFiftyGigabyteStepsAndShowOnce) {
    struct Case {
        std::int64_t lifetime, clean, lastShownGB;
        std::optional<std::int64_t> expected;
    };
    // Lifetime is rounded down to a 50 GB step and must exceed the last one shown: 149,999,999,999
    // gives 100 GB, which is silent once 100 is stored. 99,999,999,999 would round to 50 GB but
    // yields nothing. Amounts are in bytes, the stored milestone in whole GB.
    const std::vector<Case> cases = {
        {149'999'999'999, GB, 0, 100 * GB},
        {149'999'999'999, GB, 100, std::nullopt},
        {150 * GB, GB, 100, 150 * GB},
        {99'999'999'999, GB, 0, std::nullopt},
        // This clean is all there is, or nothing was cleaned.
        {200 * GB, 200 * GB, 0, std::nullopt},
        {200 * GB, 0, 0, std::nullopt},
    };
    for (const auto& c : cases) {
        defaults.setInteger(Nudge::kLastShownMilestoneGBKey, c.lastShownGB);
        EXPECT_EQ(Nudge::milestone(c.lifetime, c.clean, defaults), c.expected)
            << c.lifetime << " / " << c.clean << " / " << c.lastShownGB;
    }

    defaults.setInteger(Nudge::kLastShownMilestoneGBKey, 0);
    Nudge::recordShown(150 * GB + 7, kNow, defaults);
    EXPECT_EQ(defaults.integerForKey(Nudge::kLastShownMilestoneGBKey), 150);
    EXPECT_EQ(defaults.dateForKey(Nudge::kLastShownAtKey), kNow);
    // 199 GB still rounds down to the stored 150, so nothing new is due until 200 GB.
    EXPECT_EQ(Nudge::milestone(199 * GB, GB, defaults), std::nullopt);
    EXPECT_EQ(Nudge::milestone(200 * GB, GB, defaults), 200 * GB);

    Nudge::recordLinkOpened(defaults);
    EXPECT_TRUE(defaults.boolForKey(Nudge::kDidOpenLinkKey));
    // Opening the link silences milestones too, even though 500 GB is far past the stored 150.
    EXPECT_EQ(Nudge::milestone(500 * GB, GB, defaults), std::nullopt);
}

TEST_F(SupportNudgeTest, FooterShowsForBigCleansAtMostOnceAWeek) {
    // The threshold is 2 GiB (2,147,483,648 bytes), a binary size unlike the decimal GB used
    // elsewhere here.
    EXPECT_FALSE(Nudge::showsFooterLink(2'147'483'647, kNow, defaults));
    EXPECT_TRUE(Nudge::showsFooterLink(2'147'483'648, kNow, defaults));

    defaults.setDate(Nudge::kLastShownAtKey, kNow);
    EXPECT_FALSE(Nudge::showsFooterLink(50 * GB, kNow + std::chrono::hours(24 * 6), defaults));
    // Exactly seven days is enough; the limit is inclusive.
    EXPECT_TRUE(Nudge::showsFooterLink(50 * GB, kNow + std::chrono::hours(24 * 7), defaults));

    Nudge::recordLinkOpened(defaults);
    // Thirty days would satisfy the weekly limit, so the opened link is what hides the footer.
    EXPECT_FALSE(Nudge::showsFooterLink(50 * GB, kNow + std::chrono::hours(24 * 30), defaults));
}

TEST_F(SupportNudgeTest, NoDonationAddressMeansNoNudge) {
    for (const std::string address : {"", "http://example.org/donate", "https://", "https:///path",
                                      "javascript:x", "https://example.org/a b"}) {
        defaults.setString(Nudge::kDonationURLKey, address);
        EXPECT_EQ(Nudge::url(defaults), std::nullopt) << address;
        // A 50 GB clean with no earlier showing would pass on its own, which leaves the address as
        // the reason for the refusal.
        EXPECT_FALSE(Nudge::showsFooterLink(50 * GB, kNow, defaults)) << address;
        EXPECT_EQ(Nudge::milestone(150 * GB, GB, defaults), std::nullopt) << address;
    }
    defaults.removeObject(Nudge::kDonationURLKey);
    EXPECT_EQ(Nudge::url(defaults), std::nullopt);
    EXPECT_FALSE(Nudge::showsFooterLink(50 * GB, kNow, defaults));

    defaults.setString(Nudge::kDonationURLKey, "https://example.org/donate");
    EXPECT_EQ(Nudge::url(defaults), "https://example.org/donate");
}

TEST_F(SupportNudgeTest, LinesDependOnTheCleanFacts) {
    // The facts are the bytes of this clean, its item count and the lifetime bytes. "items" needs
    // more than one item, "lifetime" a total above this clean, and "big" a large clean.
    auto all = Nudge::lines({12 * GB, 1'234, 20 * GB});
    std::vector<std::string> ids;
    for (const auto& line : all) {
        ids.push_back(line.id);
    }
    EXPECT_EQ(ids, (std::vector<std::string>{"free", "noAds", "items", "lifetime", "big"}));
    EXPECT_EQ(all[0].prefix, "Glimbrook is free. ");
    EXPECT_EQ(all[1].prefix, "No ads, no subscription. ");
    EXPECT_EQ(all[2].prefix, "1,234 items cleaned up, on the house. ");
    // Rounded down: 19.99 GB is not yet 20 GB.
    EXPECT_EQ(Nudge::lines({GB, 1, 19'999'999'999})[2].prefix,
              "19.9 GB cleaned up with Glimbrook so far. ");
    EXPECT_EQ(all[3].prefix, "20 GB cleaned up with Glimbrook so far. ");
    EXPECT_EQ(all[4].prefix, "That was a big one. If it helped, ");
    // The link continues the sentence only in the "big" line.
    EXPECT_FALSE(all[0].linkText.empty());
    // The cast is required because isupper and islower are undefined for negative char values.
    EXPECT_TRUE(std::isupper(static_cast<unsigned char>(all[0].linkText[0])));
    EXPECT_TRUE(std::islower(static_cast<unsigned char>(all[4].linkText[0])));
    EXPECT_EQ(all[0].linkText.substr(1), all[4].linkText.substr(1));

    // One item, this clean is the whole lifetime, below 10 GB: the two fixed lines.
    auto fixed = Nudge::lines({9'999'999'999, 1, 9'999'999'999});
    ASSERT_EQ(fixed.size(), 2u);
    EXPECT_EQ(fixed[0].id, "free");
    EXPECT_EQ(fixed[1].id, "noAds");
}

TEST_F(SupportNudgeTest, SelectLineNeverRepeatsTheLastLine) {
    const Nudge::CleanFacts facts{12 * GB, 5, 20 * GB};
    std::set<std::string> seen;
    std::string last = "items";
    defaults.setString(Nudge::kLastShownLineKey, last);
    for (int i = 0; i < 200; ++i) {
        // Time moves on an hour per pick, so the picks are not all made for the same instant.
        auto now = kNow + std::chrono::hours(i);
        auto line = Nudge::selectLine(facts, now, defaults);
        EXPECT_NE(line.id, last);
        EXPECT_EQ(defaults.stringForKey(Nudge::kLastShownLineKey), line.id);
        EXPECT_EQ(defaults.dateForKey(Nudge::kLastShownAtKey), now);
        seen.insert(line.id);
        last = line.id;
    }
    // Every candidate comes up over many picks.
    EXPECT_EQ(seen, (std::set<std::string>{"free", "noAds", "items", "lifetime", "big"}));

    // With two candidates the pick alternates.
    defaults.setString(Nudge::kLastShownLineKey, "free");
    // These facts leave just "free" and "noAds". The first call stores its pick, so the second
    // must switch back even though the time is unchanged.
    EXPECT_EQ(Nudge::selectLine({GB, 1, GB}, kNow, defaults).id, "noAds");
    EXPECT_EQ(Nudge::selectLine({GB, 1, GB}, kNow, defaults).id, "free");
}
