/*
 * Runs the backup tool and turns its listing into snapshots. The read function hands the tool's
 * output to parse, which splits it into lines, trims them, keeps those with the expected prefix
 * and asks date for the time point. A line that fails one of these steps is dropped without
 * failing the listing. Each snapshot keeps its stamp as text beside the date, since deletion
 * passes the text back to the tool.
 */
#include "core/StorageOverview/LocalSnapshotReader.hpp"

#include <unistd.h>

#include <charconv>
#include <ctime>
#include <filesystem>

#include "core/Utilities/PathText.hpp"
#include "core/Utilities/ProcessRunner.hpp"
#include "platform/Locations/Locations.hpp"

namespace vorlo::LocalSnapshotReader {

namespace {

constexpr std::string_view kPrefix = "com.apple.TimeMachine.";

// The end check refuses "12a4", where from_chars would stop after 12 without an error. A minus
// sign would pass, but date has already split the stamp at its dashes, so none gets here.
std::optional<long long> number(std::string_view text, std::size_t width) {
    if (text.size() != width) {
        return std::nullopt;
    }
    long long value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// The lines of the output, split at every line break the tool may write.
std::vector<std::string_view> lines(std::string_view text) {
    static const std::string_view breaks[] = {"\n",       "\v",           "\f",          "\r",
                                              "\xC2\x85", "\xE2\x80\xA8", "\xE2\x80\xA9"};
    std::vector<std::string_view> result;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size();) {
        std::size_t width = 0;
        // The loop goes one step past the last byte and treats the end as a break, so a last line
        // without a line break is kept too.
        if (i == text.size()) {
            width = 1;
        } else {
            for (std::string_view b : breaks) {
                if (text.substr(i, b.size()) == b) {
                    width = b.size();
                    break;
                }
            }
        }
        if (width == 0) {
            ++i;
            continue;
        }
        // Empty lines are skipped, so "\r\n", which counts as two breaks, adds no blank line.
        if (i > start) {
            result.push_back(text.substr(start, i - start));
        }
        i += width;
        start = i;
    }
    return result;
}

// Tabs and the space separators (Zs) at either end.
std::string_view trimmed(std::string_view line) {
    static const std::string_view spaces[] = {"\t",           " ",
                                              "\xC2\xA0",     "\xE1\x9A\x80",
                                              "\xE2\x80\x80", "\xE2\x80\x81",
                                              "\xE2\x80\x82", "\xE2\x80\x83",
                                              "\xE2\x80\x84", "\xE2\x80\x85",
                                              "\xE2\x80\x86", "\xE2\x80\x87",
                                              "\xE2\x80\x88", "\xE2\x80\x89",
                                              "\xE2\x80\x8A", "\xE2\x80\xAF",
                                              "\xE2\x81\x9F", "\xE3\x80\x80"};
    // Passes repeat until one removes nothing, because taking off one kind of space can uncover
    // another that stands earlier in the table. A line starting with tab, space, tab needs a
    // second pass for the last tab.
    for (bool changed = true; changed && !line.empty();) {
        changed = false;
        for (std::string_view s : spaces) {
            if (PathText::beginsWith(line, s)) {
                line.remove_prefix(s.size());
                changed = true;
            }
            if (PathText::endsWith(line, s)) {
                line.remove_suffix(s.size());
                changed = true;
            }
        }
    }
    return line;
}

}  // namespace

// Reads a stamp such as "2024-03-05-141530" as four dash-separated pieces. The last is one number:
// 141530 / 10000 is hour 14, 141530 / 100 % 100 is minute 15 and 141530 % 100 is second 30.
std::optional<std::chrono::system_clock::time_point> date(std::string_view stamp,
                                                          const TimeZone& zone) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    for (std::size_t dash = stamp.find('-'); dash != std::string_view::npos;
         dash = stamp.find('-', start)) {
        pieces.push_back(stamp.substr(start, dash - start));
        start = dash + 1;
    }
    pieces.push_back(stamp.substr(start));
    if (pieces.size() != 4) {
        return std::nullopt;
    }
    auto year = number(pieces[0], 4);
    auto month = number(pieces[1], 2);
    auto day = number(pieces[2], 2);
    auto time = number(pieces[3], 6);
    // The first time test refuses hours from 24 up, but 236000 passes it and is refused by the
    // minute test, as its minutes are 60.
    if (!year || !month || !day || !time || *month < 1 || *month > 12 || *day < 1 || *day > 31 ||
        *time > 239999 || *time / 100 % 100 > 59 || *time % 100 > 59) {
        return std::nullopt;
    }
    std::tm parts{};
    parts.tm_year = static_cast<int>(*year - 1900);
    parts.tm_mon = static_cast<int>(*month - 1);
    parts.tm_mday = static_cast<int>(*day);
    parts.tm_hour = static_cast<int>(*time / 10000);
    parts.tm_min = static_cast<int>(*time / 100 % 100);
    parts.tm_sec = static_cast<int>(*time % 100);
    // A negative value lets mktime work out itself whether daylight saving applies on that date.
    parts.tm_isdst = -1;
    std::time_t seconds = 0;
    if (zone.fixedOffset) {
        // timegm reads the parts as UTC, so an offset east is subtracted: 12:00 at +3600 s is
        // 11:00 UTC.
        seconds = ::timegm(&parts) - zone.fixedOffset->count();
    } else {
        seconds = std::mktime(&parts);
    }
    // A day the month lacks rolls into the next month: not a date.
    if (seconds == -1 || parts.tm_mday != *day) {
        // Both calls normalise the parts in place: 31 April comes back as 1 May, so tm_mday is 1
        // and no longer equals 31.
        return std::nullopt;
    }
    return std::chrono::system_clock::from_time_t(seconds);
}

LocalSnapshots parse(std::string_view output, const TimeZone& zone) {
    std::vector<LocalSnapshot> snapshots;
    for (std::string_view raw : lines(output)) {
        std::string_view line = trimmed(raw);
        if (!PathText::beginsWith(line, kPrefix)) {
            continue;
        }
        std::string_view rest = line.substr(kPrefix.size());
        // Cuts at the first dot after the prefix, so "2024-03-05-141530.local" gives
        // "2024-03-05-141530". Without a dot, find returns npos and the whole rest is the stamp.
        std::string_view stamp = rest.substr(0, rest.find('.'));
        if (auto when = date(stamp, zone)) {
            snapshots.push_back({std::string(line), std::string(stamp), *when});
        }
    }
    return LocalSnapshots(std::move(snapshots));
}

bool toolExists() {
    const std::string tool = Locations::resolve("/usr/bin/tmutil");
    std::error_code error;
    // With the error_code overload a missing path gives false instead of an exception.
    return std::filesystem::is_regular_file(tool, error) && ::access(tool.c_str(), X_OK) == 0;
}

std::optional<LocalSnapshots> read() {
    auto output =
        ProcessRunner::run(Locations::resolve("/usr/bin/tmutil"), {"listlocalsnapshots", "/"}, 10);
    if (!output || !output->succeeded()) {
        return std::nullopt;
    }
    return parse(output->stdoutText(), TimeZone::current());
}

// A failed run does not end the loop, so later stamps are still tried. The runs block one after
// another with a limit of 60 s each, so call this off the main actor.
void deleteStamps(const std::vector<std::string>& stamps) {
    for (const auto& stamp : stamps) {
        (void)ProcessRunner::run(Locations::resolve("/usr/bin/tmutil"),
                                 {"deletelocalsnapshots", stamp}, 60);
    }
}

}  // namespace vorlo::LocalSnapshotReader
