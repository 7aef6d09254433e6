#include "core/Utilities/CalendarArithmetic.hpp"

#include <ctime>
#include <tuple>

#include "platform/CheckedNumbers/CheckedNumbers.hpp"

namespace vorlo::CalendarArithmetic {

namespace {

struct LocalDate {
    std::tm parts{};
    // What lies below the whole second; never negative.
    std::chrono::system_clock::duration fraction{};
};

std::optional<LocalDate> local(TimePoint date) {
    // Rounding down the clock's first second would leave its range.
    if (date < TimePoint::min() + std::chrono::seconds(1)) {
        return std::nullopt;
    }
    const auto whole = std::chrono::floor<std::chrono::seconds>(date);
    const std::time_t seconds = std::chrono::system_clock::to_time_t(whole);
    LocalDate result;
    if (localtime_r(&seconds, &result.parts) == nullptr) {
        return std::nullopt;
    }
    result.fraction = date - whole;
    return result;
}

// Day, time of day and fraction: what the later month must reach for a whole
// month to have passed.
auto positionInMonth(const LocalDate& date) {
    return std::make_tuple(date.parts.tm_mday, date.parts.tm_hour, date.parts.tm_min,
                           date.parts.tm_sec, date.fraction.count());
}

}  // namespace

std::optional<int> wholeMonths(TimePoint from, TimePoint to) {
    const auto a = local(from);
    const auto b = local(to);
    if (!a || !b) {
        return std::nullopt;
    }
    const bool forward = to >= from;
    const LocalDate& early = forward ? *a : *b;
    const LocalDate& late = forward ? *b : *a;
    int months =
        (late.parts.tm_year - early.parts.tm_year) * 12 + (late.parts.tm_mon - early.parts.tm_mon);
    if (months > 0 && positionInMonth(late) < positionInMonth(early)) {
        months -= 1;
    }
    return forward ? months : -months;
}

std::optional<TimePoint> addingDays(TimePoint date, int days) {
    auto parts = local(date);
    if (!parts) {
        return std::nullopt;
    }
    parts->parts.tm_mday += days;
    parts->parts.tm_isdst = -1;
    const std::time_t shifted = std::mktime(&parts->parts);
    if (shifted == static_cast<std::time_t>(-1)) {
        return std::nullopt;
    }
    // The shifted second plus the fraction must still fit the clock.
    const auto whole = CheckedNumbers::timePointFromSeconds(std::chrono::seconds(shifted));
    if (!whole || *whole > TimePoint::max() - parts->fraction) {
        return std::nullopt;
    }
    return *whole + parts->fraction;
}

}  // namespace vorlo::CalendarArithmetic
