/*
 * Checks that dates near the ends of the system clock's range are either held or refused with an
 * empty optional, instead of wrapping round.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "core/Utilities/CalendarArithmetic.hpp"
#include "core/Utilities/ISO8601Date.hpp"

using namespace std::chrono;

TEST(ISO8601Date, OnlyDatesTheClockCanHoldParse) {
    // The clock counts nanoseconds in 64 bits: about 1677-09-21 to 2262-04-11.
    struct Case {
        std::string text;
        bool parses;
    };
    // 2^63 ns is about 9223372036.85 s, so the range runs from 00:12:43.15 to 23:47:16.85 on its
    // end days: :44 and :16 fit, :43 and :17 do not. The -00:01 offset makes 23:47:16 into
    // 23:48:16 UTC, so the limit applies to the time after the zone is taken off.
    const Case cases[] = {
        {"2025-01-31T08:15:00Z", true},       {"1677-09-21T00:12:44Z", true},
        {"1677-09-21T00:12:43Z", false},      {"2262-04-11T23:47:16Z", true},
        {"2262-04-11T23:47:17Z", false},      {"2262-04-11T23:47:16-00:01", false},
        {"9999-12-31T23:59:59Z", false},      {"0001-01-01T00:00:00Z", false},
        {"0000-01-01T00:00:00+23:59", false},
    };
    for (const auto& c : cases) {
        const auto date = vorlo::ISO8601Date::parse(c.text);
        EXPECT_EQ(date.has_value(), c.parses) << c.text;
        if (date) {
            EXPECT_EQ(vorlo::ISO8601Date::parse(vorlo::ISO8601Date::format(*date)), date) << c.text;
        }
    }
}

TEST(CalendarArithmetic, TheClocksEndsGiveNothingInsteadOfOverflowing) {
    using TimePoint = system_clock::time_point;
    const auto now = system_clock::now();
    EXPECT_FALSE(vorlo::CalendarArithmetic::wholeMonths(TimePoint::min(), now).has_value());
    EXPECT_FALSE(vorlo::CalendarArithmetic::addingDays(TimePoint::min(), 1).has_value());
    EXPECT_FALSE(vorlo::CalendarArithmetic::addingDays(TimePoint::max(), 1).has_value());
    // The start is in range here; the result, 29.5 days past the maximum, is not.
    EXPECT_FALSE(
        vorlo::CalendarArithmetic::addingDays(TimePoint::max() - hours(12), 30).has_value());
    // value_or(0) makes an empty result fail the comparison too.
    EXPECT_GT(
        vorlo::CalendarArithmetic::wholeMonths(now, TimePoint::max() - hours(24 * 40)).value_or(0),
        0);
}
