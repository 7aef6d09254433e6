#include "core/Utilities/CalendarArithmetic.hpp"

#include <cerrno>
#include <ctime>
#include <limits>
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
    const auto shifted = localMoment(parts->parts);
    if (!shifted) {
        return std::nullopt;
    }
    // The shifted second plus the fraction must still fit the clock.
    const auto whole = CheckedNumbers::timePointFromSeconds(std::chrono::seconds(*shifted));
    if (!whole || *whole > TimePoint::max() - parts->fraction) {
        return std::nullopt;
    }
    return *whole + parts->fraction;
}

std::optional<std::time_t> localMoment(const std::tm& parts) {
    // The fields read as a UTC time, which carries over fields past their
    // range; then the UTC offset in force at that moment is taken off, again
    // once more should the first guess lie across a daylight-saving change.
    std::tm fields = parts;
    errno = 0;
    const std::time_t asUTC = timegm(&fields);
    if (asUTC == static_cast<std::time_t>(-1) && errno != 0) {
        return std::nullopt;
    }
    std::time_t guess = asUTC;
    for (int pass = 0; pass < 3; ++pass) {
        std::tm local{};
        if (localtime_r(&guess, &local) == nullptr) {
            return std::nullopt;
        }
        const auto offset = static_cast<std::time_t>(local.tm_gmtoff);
        if (offset > 0 ? asUTC < std::numeric_limits<std::time_t>::min() + offset
                       : asUTC > std::numeric_limits<std::time_t>::max() + offset) {
            return std::nullopt;
        }
        const std::time_t next = asUTC - offset;
        if (next == guess) {
            break;
        }
        guess = next;
    }
    return guess;
}

}  // namespace vorlo::CalendarArithmetic
