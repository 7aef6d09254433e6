/*
 * Decides when a donation link is shown and which sentence goes with it, with all memory kept in
 * the user defaults. `milestone` and `showsFooterLink` only read, and both say no without a usable
 * address or once the link has been opened. `selectLine`, `recordShown` and `recordLinkOpened`
 * write. A milestone is returned again on later calls until `recordShown` stores it.
 */
#include "core/Utilities/SupportNudge.hpp"

#include <random>

#include "core/Utilities/ByteFormatter.hpp"
#include "core/Utilities/SizeComparisonCatalog.hpp"
#include "platform/Bundle/Bundle.hpp"

namespace vorlo::SupportNudge {

namespace {

constexpr std::int64_t kBytesPerGB = 1'000'000'000;
constexpr std::int64_t kFirstMilestoneBytes = 100 * kBytesPerGB;
constexpr std::int64_t kMilestoneStepGB = 50;
constexpr std::int64_t kFooterMinimumBytes = 2'147'483'648;  // 2 GiB
constexpr auto kFooterInterval = std::chrono::seconds(604'800);
// One byte under 10 GB and compared with ">", so a clean of exactly 10,000,000,000 bytes already
// counts as big.
constexpr std::int64_t kBigCleanBytes = 9'999'999'999;

constexpr const char* kLinkText = "Buy the developer a coffee";
constexpr const char* kLinkTextInSentence = "buy the developer a coffee";

std::string localized(const std::string& text) {
    return Bundle::localizedString(text);
}

Line line(std::string id, std::string prefix, const char* link = kLinkText) {
    return Line{std::move(id), std::move(prefix), localized(link)};
}

}  // namespace

std::string callToAction() {
    return localized(kLinkText);
}

std::optional<std::string> url(const UserDefaults& defaults) {
    auto address = defaults.stringForKey(kDonationURLKey);
    // A secure web address with a host.
    const std::string scheme = "https://";
    if (!address || address->size() <= scheme.size() ||
        address->compare(0, scheme.size(), scheme) != 0 || (*address)[scheme.size()] == '/' ||
        address->find_first_of(" \t\r\n") != std::string::npos) {
        return std::nullopt;
    }
    return address;
}

std::optional<std::int64_t> milestone(std::int64_t lifetimeBytes, std::int64_t cleanBytes,
                                      const UserDefaults& defaults) {
    if (!url(defaults)) {
        return std::nullopt;
    }
    // A clean that makes up the whole lifetime total shows no milestone, however large it is.
    if (cleanBytes <= 0 || cleanBytes >= lifetimeBytes) {
        return std::nullopt;
    }
    if (defaults.boolForKey(kDidOpenLinkKey)) {
        return std::nullopt;
    }
    if (lifetimeBytes < kFirstMilestoneBytes) {
        return std::nullopt;
    }
    // Integer division rounds down to a step of 50: 273 GB gives 273 / 50 = 5, then 250.
    std::int64_t milestoneGB = lifetimeBytes / kBytesPerGB / kMilestoneStepGB * kMilestoneStepGB;
    // Only the highest step reached is offered: going from 120 GB to 260 GB gives 250, and 150 and
    // 200 are skipped.
    if (defaults.integerForKey(kLastShownMilestoneGBKey) < milestoneGB) {
        return milestoneGB * kBytesPerGB;
    }
    return std::nullopt;
}

bool showsFooterLink(std::int64_t cleanBytes, Clock::time_point now, const UserDefaults& defaults) {
    if (!url(defaults) || cleanBytes < kFooterMinimumBytes ||
        defaults.boolForKey(kDidOpenLinkKey)) {
        return false;
    }
    auto lastShown = defaults.dateForKey(kLastShownAtKey);
    // The interval is seven days. `selectLine` and `recordShown` both write this date, so either
    // one restarts the wait.
    return !lastShown || now - *lastShown >= kFooterInterval;
}

std::vector<Line> lines(const CleanFacts& facts) {
    std::vector<Line> result;
    // The first two lines are unconditional, so the result is never empty. The ids are stored by
    // `selectLine`; a renamed id no longer matches the stored one, and its line could then appear
    // twice in a row.
    result.push_back(line("free", localized("Glimbrook is free. ")));
    result.push_back(line("noAds", localized("No ads, no subscription. ")));
    if (facts.itemCount >= 2) {
        result.push_back(line("items", Bundle::localizedFormat(
                                           "%@ items cleaned up, on the house. ",
                                           {SizeComparisonCatalog::formatCount(facts.itemCount)})));
    }
    if (facts.cleanBytes < facts.lifetimeBytes) {
        result.push_back(line(
            "lifetime", Bundle::localizedFormat("%@ cleaned up with Glimbrook so far. ",
                                                {formatBytesRoundedDown(facts.lifetimeBytes)})));
    }
    // This prefix ends in the middle of a sentence, hence the link text with a small first letter.
    if (facts.cleanBytes > kBigCleanBytes) {
        result.push_back(
            line("big", localized("That was a big one. If it helped, "), kLinkTextInSentence));
    }
    return result;
}

Line selectLine(const CleanFacts& facts, Clock::time_point now, UserDefaults& defaults) {
    auto candidates = lines(facts);
    auto last = defaults.stringForKey(kLastShownLineKey);
    std::vector<Line> pool;
    for (const auto& candidate : candidates) {
        if (!last || candidate.id != *last) {
            pool.push_back(candidate);
        }
    }
    // An empty pool would make `pool.size() - 1` wrap around to a huge upper bound below.
    if (pool.empty()) {
        pool = candidates;
    }
    // One generator per thread, seeded on first use, so concurrent callers need no lock for it.
    static thread_local std::mt19937_64 generator{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, pool.size() - 1);
    Line chosen = pool[pick(generator)];
    defaults.setString(kLastShownLineKey, chosen.id);
    defaults.setDate(kLastShownAtKey, now);
    return chosen;
}

void recordShown(std::int64_t milestoneBytes, Clock::time_point now, UserDefaults& defaults) {
    // Stored in whole GB, the unit `milestone` compares with: 250,000,000,000 becomes 250.
    defaults.setInteger(kLastShownMilestoneGBKey, milestoneBytes / kBytesPerGB);
    defaults.setDate(kLastShownAtKey, now);
}

void recordLinkOpened(UserDefaults& defaults) {
    // Nothing here clears this flag, so one opened link silences milestones and the footer for as
    // long as the defaults keep it.
    defaults.setBool(kDidOpenLinkKey, true);
}

}  // namespace vorlo::SupportNudge
