/*
 * Turns clock time points into UTC text and back, in whole seconds. Parsing checks the fixed
 * separators first, then the digits and ranges, the calendar and the zone, and gives nothing at
 * the first check that fails. The JSON reader hands the same parser to StrictJSON, so a date in a
 * file passes the same checks.
 */
#include "core/Utilities/ISO8601Date.hpp"

#include <cstdio>

#include <nlohmann/json.hpp>

#include "core/Utilities/StrictJSON.hpp"
#include "platform/CheckedNumbers/CheckedNumbers.hpp"

namespace vorlo::ISO8601Date {

namespace {

// Reads `count` decimal digits at `position`; -1 when any is missing.
int digits(std::string_view text, std::size_t position, std::size_t count) {
    if (position + count > text.size()) {
        return -1;
    }
    int value = 0;
    for (std::size_t i = position; i < position + count; ++i) {
        char c = text[i];
        // A sign or a space counts as a missing digit, so "-123" is not read as a year.
        if (c < '0' || c > '9') {
            return -1;
        }
        value = value * 10 + (c - '0');
    }
    return value;
}

}  // namespace

std::string format(TimePoint date) {
    using namespace std::chrono;
    // Floor rounds towards the past, which keeps the time of day from going negative before 1970:
    // half a second before the epoch becomes 1969-12-31T23:59:59Z.
    auto seconds = floor<std::chrono::seconds>(date);
    auto day = floor<days>(seconds);
    year_month_day ymd{day};
    hh_mm_ss time{seconds - day};
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02uT%02d:%02d:%02dZ", int(ymd.year()),
                  unsigned(ymd.month()), unsigned(ymd.day()), int(time.hours().count()),
                  int(time.minutes().count()), int(time.seconds().count()));
    return buffer;
}

std::optional<TimePoint> parse(std::string_view text) {
    using namespace std::chrono;
    // YYYY-MM-DDTHH:MM:SS
    if (text.size() < 20 || text[4] != '-' || text[7] != '-' || text[10] != 'T' ||
        text[13] != ':' || text[16] != ':') {
        return std::nullopt;
    }
    int y = digits(text, 0, 4);
    int mo = digits(text, 5, 2);
    int d = digits(text, 8, 2);
    int h = digits(text, 11, 2);
    int mi = digits(text, 14, 2);
    int s = digits(text, 17, 2);
    if (y < 0 || mo < 0 || d < 0 || h < 0 || mi < 0 || s < 0 || h > 23 || mi > 59 || s > 59) {
        return std::nullopt;
    }
    year_month_day ymd{year{y}, month{static_cast<unsigned>(mo)}, day{static_cast<unsigned>(d)}};
    // The month and day get their range check here, against the calendar: 2024-02-29 passes and
    // 2025-02-29 does not.
    if (!ymd.ok()) {
        return std::nullopt;
    }
    std::string_view zone = text.substr(19);
    int offsetMinutes = 0;
    if (zone == "Z") {
        offsetMinutes = 0;
    } else if ((zone.size() == 6 && zone[3] == ':') || zone.size() == 5) {
        if (zone[0] != '+' && zone[0] != '-') {
            return std::nullopt;
        }
        int oh = digits(zone, 1, 2);
        int om = digits(zone, zone.size() == 6 ? 4 : 3, 2);
        if (oh < 0 || om < 0 || oh > 23 || om > 59) {
            return std::nullopt;
        }
        offsetMinutes = (oh * 60 + om) * (zone[0] == '-' ? -1 : 1);
    } else {
        return std::nullopt;
    }
    // The offset is subtracted to reach UTC: 08:15 at +05:30 loses 330 minutes and becomes 02:45.
    const auto utc = sys_days{ymd} + hours{h} + minutes{mi} + seconds{s} - minutes{offsetMinutes};
    // Years the clock cannot hold (before 1678 or after 2261) are no date to us.
    return CheckedNumbers::timePointFromSeconds(utc.time_since_epoch());
}

TimePoint fromJSON(const nlohmann::json& value) {
    return StrictJSON::parsedText(value, "ISO 8601 date with whole seconds",
                                  [](const std::string& text) { return parse(text); });
}

}  // namespace vorlo::ISO8601Date
