#include "core/Utilities/RelativeDateText.hpp"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <ctime>
#include <optional>

#include "core/Utilities/CalendarArithmetic.hpp"
#include "platform/Bundle/Bundle.hpp"

namespace vorlo {

namespace {

using Clock = std::chrono::system_clock;

std::optional<std::tm> localTime(std::time_t time) {
    std::tm parts{};
    if (::localtime_r(&time, &parts) == nullptr) {
        return std::nullopt;
    }
    return parts;
}

bool sameDay(const std::tm& a, const std::tm& b) {
    return a.tm_year == b.tm_year && a.tm_mon == b.tm_mon && a.tm_mday == b.tm_mday;
}

int daysInMonth(int yearSince1900, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int year = yearSince1900 + 1900;
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 1 && leap ? 29 : kDays[month];
}

// `time` moved by whole calendar units in local time: a day keeps its clock
// time across a change of daylight saving time, and a month from the 31st
// ends on the last day of a shorter month. Nothing when out of range.
std::optional<std::time_t> adding(std::time_t time, int years, int months, int days) {
    auto parts = localTime(time);
    if (!parts) {
        return std::nullopt;
    }
    if (years != 0 || months != 0) {
        long long total = static_cast<long long>(parts->tm_year) * 12 + parts->tm_mon +
                          static_cast<long long>(years) * 12 + months;
        long long year = total >= 0 ? total / 12 : (total - 11) / 12;
        parts->tm_year = static_cast<int>(year);
        parts->tm_mon = static_cast<int>(total - year * 12);
        parts->tm_mday = std::min(parts->tm_mday, daysInMonth(parts->tm_year, parts->tm_mon));
    }
    parts->tm_mday += days;
    return CalendarArithmetic::localMoment(*parts);
}

// The largest count of the unit that fits between `from` and `to` (from <= to),
// and `from` moved on by it.
template <typename Add>
std::int64_t wholeUnits(std::time_t& from, std::time_t to, Add add) {
    std::int64_t count = 0;
    // Grow fast, then settle: spans are at most a few thousand units.
    for (std::int64_t step = 1024; step >= 1; step /= 2) {
        while (true) {
            auto moved = add(from, count + step);
            if (!moved || *moved > to) {
                break;
            }
            count += step;
        }
    }
    if (count > 0) {
        if (auto moved = add(from, count)) {
            from = *moved;
        }
    }
    return count;
}

// What a relative date formatter with full unit names writes: the largest
// non-zero unit of the calendar difference.
std::string relativeAmount(std::time_t date, std::time_t reference) {
    bool future = date > reference;
    std::time_t from = future ? reference : date;
    std::time_t to = future ? date : reference;

    struct Amount {
        std::int64_t count;
        const char* unit;
    };
    Amount amounts[7] = {};
    amounts[0] = {wholeUnits(from, to,
                             [](std::time_t t, std::int64_t n) {
                                 return adding(t, static_cast<int>(n), 0, 0);
                             }),
                  "year"};
    amounts[1] = {wholeUnits(from, to,
                             [](std::time_t t, std::int64_t n) {
                                 return adding(t, 0, static_cast<int>(n), 0);
                             }),
                  "month"};
    amounts[2] = {wholeUnits(from, to,
                             [](std::time_t t, std::int64_t n) {
                                 return adding(t, 0, 0, static_cast<int>(n * 7));
                             }),
                  "week"};
    amounts[3] = {wholeUnits(from, to,
                             [](std::time_t t, std::int64_t n) {
                                 return adding(t, 0, 0, static_cast<int>(n));
                             }),
                  "day"};
    std::int64_t rest = static_cast<std::int64_t>(to - from);
    amounts[4] = {rest / 3600, "hour"};
    amounts[5] = {(rest % 3600) / 60, "minute"};
    amounts[6] = {rest % 60, "second"};

    Amount chosen{0, "second"};
    for (const auto& amount : amounts) {
        if (amount.count != 0) {
            chosen = amount;
            break;
        }
    }
    std::string phrase = std::to_string(chosen.count) + " " + chosen.unit;
    if (chosen.count != 1) {
        phrase += "s";
    }
    return future || chosen.count == 0 ? "in " + phrase : phrase + " ago";
}

}  // namespace

std::string relativeDateText(Clock::time_point date, Clock::time_point reference) {
    std::time_t dateTime = Clock::to_time_t(date);
    std::time_t referenceTime = Clock::to_time_t(reference);
    auto dateParts = localTime(dateTime);
    auto referenceParts = localTime(referenceTime);
    if (dateParts && referenceParts) {
        if (sameDay(*dateParts, *referenceParts)) {
            return Bundle::localizedString("Today");
        }
        if (auto next = adding(referenceTime, 0, 0, 1)) {
            if (auto nextParts = localTime(*next); nextParts && sameDay(*dateParts, *nextParts)) {
                return Bundle::localizedString("Tomorrow");
            }
        }
        if (auto previous = adding(referenceTime, 0, 0, -1)) {
            if (auto previousParts = localTime(*previous);
                previousParts && sameDay(*dateParts, *previousParts)) {
                return Bundle::localizedString("Yesterday");
            }
        }
    }
    std::string text = relativeAmount(dateTime, referenceTime);
    if (!text.empty()) {
        text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    }
    return text;
}

std::string compactAgoText(Clock::time_point from, Clock::time_point to) {
    double elapsed = std::chrono::duration<double>(to - from).count();
    if (elapsed < 10) {
        return Bundle::localizedString("just now");
    }
    if (elapsed < 60) {
        auto tens = static_cast<std::int64_t>(elapsed / 10) * 10;
        return Bundle::localizedFormat("%llds ago", {std::to_string(tens)});
    }
    auto minutes = static_cast<std::int64_t>(elapsed / 60);
    if (minutes <= 59) {
        return Bundle::localizedFormat("%lldm ago", {std::to_string(minutes)});
    }
    if (minutes >= 1440) {
        return Bundle::localizedFormat("%lldd ago", {std::to_string(minutes / 1440)});
    }
    return Bundle::localizedFormat("%lldh ago", {std::to_string(minutes / 60)});
}

}  // namespace vorlo
