/*
 * Checks the texts shown for byte counts, for dates relative to now and for durations, using
 * tables of inputs and exact outputs. Most rows sit on either side of a step, where the choice of
 * unit and the rounding meet. The functions are tested on their own; only the named days depend on
 * outside state, the time zone, which that test sets first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ctime>

#include "core/Utilities/ByteFormatter.hpp"
#include "core/Utilities/RelativeDateText.hpp"
#include "core/Utilities/TimeTagline.hpp"
#include "support/TempDir.hpp"

using namespace std::chrono;
using vorlo::testing::ScopedEnv;

TEST(ByteFormatter, FormatBytesWritesDecimalFileSizes) {
    // Rounding can carry into the next unit: 999'999 is 999.999 KB, which would round to 1000 KB
    // and is written as 1 MB. Negative counts read as zero, and TB is the largest unit, so bigger
    // values grow in digits.
    const std::pair<std::int64_t, const char*> cases[] = {
        {0, "0 bytes"},
        {-5, "0 bytes"},
        {1, "1 byte"},
        {999, "999 bytes"},
        {1'000, "1 KB"},
        {1'499, "1 KB"},
        {12'500, "13 KB"},
        {999'999, "1 MB"},
        {1'500'000, "1.5 MB"},
        {2'000'000, "2 MB"},
        {1'234'567'890, "1.23 GB"},
        {1'000'000'000'000, "1 TB"},
        {2'500'000'000'000'000, "2,500 TB"},
        {INT64_MAX, "9,223,372.04 TB"},
    };
    for (auto [bytes, text] : cases) {
        EXPECT_EQ(vorlo::formatBytes(bytes), text) << bytes;
    }
}

TEST(ByteFormatter, OneDecimalTextsRoundAfterChoosingTheUnit) {
    struct Case {
        std::int64_t bytes;
        const char* storage;
        const char* roundedDown;
    };
    // Here the unit is fixed before rounding, so 999'960 stays in KB: 999.96 rounds to 1000 KB, or
    // is cut to 999.9 KB. Likewise 1'050'000'000 is 1.05 GB, giving 1.1 rounded and 1 cut.
    const Case cases[] = {
        {0, "0 bytes", "0 bytes"},
        {-1, "0 bytes", "0 bytes"},
        {999, "999 bytes", "999 bytes"},
        {1'000, "1 KB", "1 KB"},
        {999'960, "1000 KB", "999.9 KB"},
        {1'050'000'000, "1.1 GB", "1 GB"},
        {1'099'999'999, "1.1 GB", "1 GB"},
        {1'500'000'000, "1.5 GB", "1.5 GB"},
        {1'999'999'999, "2 GB", "1.9 GB"},
        {2'000'000'000, "2 GB", "2 GB"},
        {INT64_MAX, "9223372 TB", "9223372 TB"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(vorlo::formatStorageBytes(c.bytes), c.storage) << c.bytes;
        EXPECT_EQ(vorlo::formatBytesRoundedDown(c.bytes), c.roundedDown) << c.bytes;
    }
}

TEST(RelativeDateText, CompactAgoSteps) {
    const auto now = system_clock::now();
    // Amounts are cut, not rounded, and seconds go in tens: 59 gives 50s, and 3'599 is 59.98
    // minutes but gives 59m. A date in the future reads as "just now".
    const std::pair<double, const char*> cases[] = {
        {-30, "just now"},   {0, "just now"},    {9.9, "just now"},    {10, "10s ago"},
        {59, "50s ago"},     {60, "1m ago"},     {3'599, "59m ago"},   {3'600, "1h ago"},
        {86'399, "23h ago"}, {86'400, "1d ago"}, {864'000, "10d ago"},
    };
    for (auto [elapsed, text] : cases) {
        auto from = now - duration_cast<system_clock::duration>(duration<double>(elapsed));
        EXPECT_EQ(vorlo::compactAgoText(from, now), text) << elapsed;
    }
}

TEST(RelativeDateText, NamedDaysThenTheAmountWithACapital) {
    // Day names depend on the local calendar, and the dates below are built in UTC, so the zone
    // must match. tzset makes the C library read the changed variable.
    ScopedEnv tz("TZ", "UTC");
    ::tzset();
    auto at = [](int y, unsigned m, unsigned d, int h, int min) {
        return sys_days{year{y} / month{m} / day{d}} + hours{h} + minutes{min};
    };
    const auto reference = at(2025, 3, 10, 0, 30);
    // Calendar days are tried before amounts: 23:59 is still "Today" although more than 23 hours
    // ahead, and midnight half an hour later is nearer to "Tomorrow" by date alone. Amounts then
    // count whole units, so two and a half days back is "2 days ago".
    const std::pair<system_clock::time_point, const char*> cases[] = {
        {at(2025, 3, 10, 23, 59), "Today"},
        {at(2025, 3, 11, 0, 0), "Tomorrow"},
        {at(2025, 3, 9, 0, 0), "Yesterday"},
        {reference - hours(24), "Yesterday"},
        // 25 hours back from just after midnight lies two calendar days back.
        {reference - hours(25), "1 day ago"},
        {at(2025, 3, 7, 12, 0), "2 days ago"},
        {at(2025, 3, 12, 12, 0), "In 2 days"},
        {at(2025, 2, 24, 0, 30), "2 weeks ago"},
        {at(2025, 1, 10, 0, 30), "2 months ago"},
        {at(2025, 4, 10, 0, 30), "In 1 month"},
        {at(2022, 6, 1, 0, 0), "2 years ago"},
    };
    for (auto [date, text] : cases) {
        EXPECT_EQ(vorlo::relativeDateText(date, reference), text);
    }
    // A month back from the 31st of March ends on the last day of February.
    EXPECT_EQ(vorlo::relativeDateText(at(2025, 2, 28, 12, 0), at(2025, 3, 31, 12, 0)),
              "1 month ago");
}

TEST(TimeTagline, DurationTexts) {
    // Rounding comes before the form is chosen: 59.5 becomes 60 and reads "1m 0s", while 59.4
    // stays in seconds. Minutes never turn into hours: 3'725 is 62 * 60 + 5.
    const std::pair<double, const char*> cases[] = {
        {0.04, "0.1 seconds"}, {-3, "0.1 seconds"},  {0.5, "0.5 seconds"}, {1.4, "1 second"},
        {1.5, "2 seconds"},    {59.4, "59 seconds"}, {59.5, "1m 0s"},      {60, "1m 0s"},
        {65, "1m 5s"},         {3'725, "62m 5s"},
    };
    for (auto [seconds, text] : cases) {
        EXPECT_EQ(vorlo::TimeTagline::timeText(seconds), text) << seconds;
    }
    // NaN fails every ordering comparison, yet must end at the 0.1 floor. For 1e300, far beyond
    // any integer type, only some text is asked for.
    EXPECT_EQ(vorlo::TimeTagline::timeText(std::nan("")), "0.1 seconds");
    EXPECT_FALSE(vorlo::TimeTagline::timeText(1e300).empty());
}
