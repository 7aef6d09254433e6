/*
 * Turns a byte count into a symbol and a phrase such as "Photoshop, twice over". `item` divides
 * the count by each reference size, scores the ratios by their distance from two on a logarithmic
 * scale and lets a hash pick among the closest few; `displayLabel` then words the chosen ratio.
 * Nothing is random or remembered between calls, so changing the table, the limits or the hash
 * changes which phrase a given size shows.
 */
#include "core/Utilities/SizeComparisonCatalog.hpp"

#include <algorithm>
#include <cmath>

#include "platform/Bundle/Bundle.hpp"

namespace vorlo::SizeComparisonCatalog {

namespace {

constexpr std::int64_t kMinimumBytes = 5'242'880;  // 5 MiB
constexpr double kMaximumMultiplier = 20'000;
constexpr double kLog10Two = 0.3010299956639812;
// Measured in log10 units: 0.3 is roughly a factor of two.
constexpr double kShortlistSpread = 0.3;
constexpr std::size_t kShortlistLength = 3;

struct Candidate {
    // Points into the static table of `anchors`, which outlives every candidate.
    const Anchor* anchor;
    double multiplier;
    double score;
};

}  // namespace

const std::vector<Anchor>& anchors() {
    static const std::vector<Anchor> table = {
        {2'097'152, "camera.viewfinder", Counted{"one more screenshot", "more screenshots"}},
        {524'288'000, "bubble.left.and.bubble.right.fill", TimesOver{"Slack", "Slack"}},
        {1'288'490'188, "globe", Counted{"a copy of Chrome", "copies of Chrome"}},
        {5'368'709'120, "paintbrush.fill", TimesOver{"Photoshop", "Photoshop"}},
        {12'884'901'888, "apple.logo", Counted{"the next macOS update", "macOS updates"}},
        {12'884'901'888, "hammer.fill", Counted{"a fresh copy of Xcode", "copies of Xcode"}},
        {75'161'927'680, "pianokeys",
         TimesOver{"Logic Pro and every sound pack", "full Logic Pro"}},
        {112'742'891'520, "gamecontroller.fill", TimesOver{"all of GTA V", "GTA V"}},
        {274'877'906'944, "laptopcomputer",
         Counted{"a full base MacBook Air", "full base MacBook Airs"}},
    };
    return table;
}

std::optional<OnboardingSizeComparisonItem> item(std::int64_t bytes) {
    if (bytes < kMinimumBytes) {
        return std::nullopt;
    }
    std::vector<Candidate> candidates;
    for (const auto& anchor : anchors()) {
        double multiplier = static_cast<double>(bytes) / static_cast<double>(anchor.bytes);
        // A ratio below 1 means the thing would not fit even once.
        if (multiplier >= 1 && multiplier <= kMaximumMultiplier) {
            // 10,737,418,240 bytes are exactly 2 times Photoshop, score 0, and about 8.3 times
            // Chrome, score about 0.62. Chrome is then more than the spread away from the best and
            // drops out.
            candidates.push_back(
                {&anchor, multiplier, std::fabs(std::log10(multiplier) - kLog10Two)});
        }
    }
    // Happens only for counts beyond 20,000 times the largest reference size, about 5.5 petabytes;
    // from 5 MiB up to there at least one ratio is in range.
    if (candidates.empty()) {
        return std::nullopt;
    }
    double best =
        std::min_element(candidates.begin(), candidates.end(),
                         [](const Candidate& a, const Candidate& b) { return a.score < b.score; })
            ->score;
    std::vector<Candidate> shortlist;
    std::copy_if(candidates.begin(), candidates.end(), std::back_inserter(shortlist),
                 [&](const Candidate& c) { return c.score <= best + kShortlistSpread; });
    // The sort must be stable: the two entries of 12,884,901,888 bytes always score the same, and
    // table order then decides their places.
    std::stable_sort(shortlist.begin(), shortlist.end(),
                     [](const Candidate& a, const Candidate& b) { return a.score < b.score; });
    if (shortlist.size() > kShortlistLength) {
        shortlist.resize(kShortlistLength);
    }
    // The best candidate is always within its own spread, so the shortlist has at least one entry
    // and the index is valid.
    const Candidate& picked = shortlist[stableIndex(bytes, shortlist.size())];
    return OnboardingSizeComparisonItem{picked.anchor->symbol,
                                        displayLabel(*picked.anchor, picked.multiplier)};
}

std::string displayLabel(const Anchor& anchor, double multiplier) {
    // Rounds down, so the phrase never claims more than fits: 4.9 gives 4.
    auto count = static_cast<std::int64_t>(std::floor(multiplier));
    if (const auto* counted = std::get_if<Counted>(&anchor.phrasing)) {
        if (count <= 1) {
            return Bundle::localizedString(counted->one);
        }
        return Bundle::localizedFormat(
            "%@ %@", {formatCount(count), Bundle::localizedString(counted->many)});
    }
    const auto& timesOver = std::get<TimesOver>(anchor.phrasing);
    if (count <= 1) {
        return Bundle::localizedString(timesOver.one);
    }
    if (count == 2) {
        return Bundle::localizedFormat("%@, twice over", {Bundle::localizedString(timesOver.name)});
    }
    return Bundle::localizedFormat("%@, %@ times over",
                                   {Bundle::localizedString(timesOver.name), formatCount(count)});
}

std::string formatCount(std::int64_t count) {
    bool negative = count < 0;
    // Through the unsigned form so the smallest integer has a magnitude too.
    std::uint64_t magnitude =
        negative ? 0 - static_cast<std::uint64_t>(count) : static_cast<std::uint64_t>(count);
    std::string digits = std::to_string(magnitude);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in where the digits left form whole groups of three: in 1234 that is at
        // index 1, giving "1,234". The test on `i` prevents a leading comma in "123".
        if (i > 0 && (digits.size() - i) % 3 == 0) {
            out += ',';
        }
        out += digits[i];
    }
    return negative ? "-" + out : out;
}

std::size_t stableIndex(std::int64_t bytes, std::size_t count) {
    if (count == 0) {
        return 0;
    }
    // The product may wrap, which is well defined for unsigned values. The upper half is used
    // because the low bits stay zero for round sizes: 5,242,880 gives 3,240,278, which for a count
    // of 3 picks index 2.
    std::uint64_t h = static_cast<std::uint64_t>(bytes) * 2'654'435'761ULL;
    return static_cast<std::size_t>((h >> 32) % count);
}

}  // namespace vorlo::SizeComparisonCatalog
