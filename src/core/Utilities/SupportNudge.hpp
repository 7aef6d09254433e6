#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/UserDefaults/UserDefaults.hpp"

// Whether, and with which words, the outcome of a clean invites the user to
// support the app: a milestone card for big lifetime totals, or a one-line
// footer with a link. Its memory is four keys of the user defaults; opening the
// link once ends all nudging. No donation address configured: no nudge at all.
namespace vorlo::SupportNudge {

using Clock = std::chrono::system_clock;

inline constexpr const char* kDidOpenLinkKey = "supportNudge.didOpenLink";
inline constexpr const char* kLastShownAtKey = "supportNudge.lastShownAt";
inline constexpr const char* kLastShownLineKey = "supportNudge.lastShownLine";
inline constexpr const char* kLastShownMilestoneGBKey = "supportNudge.lastShownMilestoneGB";
// The donation page (an https address); empty by default.
inline constexpr const char* kDonationURLKey = "supportNudge.donationURL";

struct Line {
    std::string id;        // "free", "noAds", "items", "lifetime" or "big"
    std::string prefix;    // the sentence before the link, ending with a space
    std::string linkText;  // the words of the link
    bool operator==(const Line&) const = default;
};

struct CleanFacts {
    std::int64_t cleanBytes = 0;     // moved to the Trash by this clean
    std::int64_t itemCount = 0;      // items moved by this clean
    std::int64_t lifetimeBytes = 0;  // everything cleaned so far, this clean included
};

// The donation page the link opens: the configured address when it is a secure
// web address, otherwise nothing.
std::optional<std::string> url(const UserDefaults& defaults = UserDefaults::standard());

// The lifetime milestone (in bytes, a multiple of 50 GB from 100 GB on) to
// celebrate after this clean, when one is due and has not been shown.
std::optional<std::int64_t> milestone(std::int64_t lifetimeBytes, std::int64_t cleanBytes,
                                      const UserDefaults& defaults = UserDefaults::standard());

// Whether this clean (2 GiB or more) may show the footer line: at most once a week.
bool showsFooterLink(std::int64_t cleanBytes, Clock::time_point now,
                     const UserDefaults& defaults = UserDefaults::standard());

// The candidate footer lines for a clean, in order (always at least two).
std::vector<Line> lines(const CleanFacts& facts);

// Picks a footer line at random, never the one shown last while another
// candidate exists, and remembers it and the time.
Line selectLine(const CleanFacts& facts, Clock::time_point now,
                UserDefaults& defaults = UserDefaults::standard());

// The words of the link on the milestone card.
std::string callToAction();

void recordShown(std::int64_t milestoneBytes, Clock::time_point now,
                 UserDefaults& defaults = UserDefaults::standard());
void recordLinkOpened(UserDefaults& defaults = UserDefaults::standard());

}  // namespace vorlo::SupportNudge
