/*
 * Scans the list's text once, tag by tag, and answers later questions from two tables kept in
 * memory. The constructor cuts out each tag, parses its attributes and merges the dates into the
 * newest one per file path and per application key. Nesting is ignored, so application entries are
 * not tied to the file they stand under. Lookups then combine a search of the sorted paths with a
 * hash lookup and return the newer date.
 */
#include "platform/RecentlyUsed/RecentlyUsedList.hpp"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <ctime>
#include <map>

#include "platform/CheckedNumbers/CheckedNumbers.hpp"
#include "platform/RecentlyUsed/RecentlyUsed.hpp"

namespace vorlo {

namespace {

using TimePoint = RecentlyUsedList::TimePoint;

// One tag of the list: its name and attributes, entities resolved.
struct Tag {
    std::string name;
    std::map<std::string, std::string> attributes;
};

// Works in a single pass and never looks at its own output again, so "&amp;lt;" becomes "&lt;" and
// not "<". An ampersand that starts none of the five entities is copied unchanged.
std::string xmlUnescaped(std::string_view text) {
    static const std::pair<std::string_view, char> entities[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        bool replaced = false;
        for (const auto& [entity, character] : entities) {
            if (text.substr(i, entity.size()) == entity) {
                out += character;
                i += entity.size();
                replaced = true;
                break;
            }
        }
        if (!replaced) {
            out += text[i++];
        }
    }
    return out;
}

// Takes the text between the angle brackets. A closing tag such as "/bookmark" stops at its slash
// and gets an empty name, so it matches no tag the constructor looks for. A value without quotes
// or without its closing quote makes the whole tag unusable, whereas trailing text without an
// equals sign just ends the attributes.
std::optional<Tag> parseTag(std::string_view body) {
    Tag tag;
    std::size_t i = 0;
    while (i < body.size() && !std::isspace(static_cast<unsigned char>(body[i])) &&
           body[i] != '/') {
        tag.name += body[i++];
    }
    while (i < body.size()) {
        while (i < body.size() &&
               (std::isspace(static_cast<unsigned char>(body[i])) || body[i] == '/')) {
            ++i;
        }
        const auto equals = body.find('=', i);
        if (equals == std::string_view::npos || equals + 1 >= body.size()) {
            break;
        }
        const char quote = body[equals + 1];
        const auto end = body.find(quote, equals + 2);
        if ((quote != '"' && quote != '\'') || end == std::string_view::npos) {
            return std::nullopt;
        }
        tag.attributes[std::string(body.substr(i, equals - i))] =
            xmlUnescaped(body.substr(equals + 2, end - equals - 2));
        // Continues after the closing quote, so spaces, slashes and equals signs inside a value
        // are never taken for separators.
        i = end + 1;
    }
    return tag;
}

// "2024-03-01T10:20:30Z", with or without a fraction of a second; UTC.
std::optional<TimePoint> dateOf(const std::string& text) {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    char tail = 0;
    // All seven conversions must succeed, so a character has to follow the seconds.
    // "10:20:30.123Z" yields 30 with the tail '.', and the fraction is dropped; "10:20:30+02:00"
    // yields '+' and is refused, because the offset would otherwise be lost.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &year, &month, &day, &hour, &minute,
                    &second, &tail) != 7 ||
        (tail != 'Z' && tail != '.')) {
        return std::nullopt;
    }
    std::tm parts{};
    // The fields count years from 1900 and months from 0, so March 2024 is stored as 124 and 2.
    parts.tm_year = year - 1900;
    parts.tm_mon = month - 1;
    parts.tm_mday = day;
    parts.tm_hour = hour;
    parts.tm_min = minute;
    parts.tm_sec = second;
    // Reads the fields as UTC, whatever the local time zone is.
    const std::time_t seconds = ::timegm(&parts);
    if (seconds == -1) {
        return std::nullopt;
    }
    return std::chrono::system_clock::from_time_t(seconds);
}

// The path of a "file://" address; nothing for another scheme.
std::optional<std::string> pathOf(const std::string& href) {
    constexpr std::string_view scheme = "file://";
    if (href.compare(0, scheme.size(), scheme) != 0) {
        return std::nullopt;
    }
    using CheckedNumbers::hexDigitValue;
    std::string path;
    for (std::size_t i = scheme.size(); i < href.size(); ++i) {
        // Decodes a percent sign only when two hex digits follow: "%20" gives 2 * 16 + 0 = 32, a
        // space. Anything else, such as a "%" at the very end, is kept literally.
        const int high = href[i] == '%' && i + 2 < href.size() ? hexDigitValue(href[i + 1]) : -1;
        const int low = high >= 0 ? hexDigitValue(href[i + 2]) : -1;
        if (low >= 0) {
            path += static_cast<char>(high * 16 + low);
            i += 2;
        } else {
            path += href[i];
        }
    }
    return path;
}

// The program an "exec" line starts: the base name of its first word, quotes
// taken off.
std::string programOf(const std::string& exec) {
    std::string first;
    std::size_t i = 0;
    const char quote = !exec.empty() && (exec[0] == '\'' || exec[0] == '"') ? exec[0] : 0;
    if (quote != 0) {
        const auto end = exec.find(quote, 1);
        first = exec.substr(1, end == std::string::npos ? std::string::npos : end - 1);
    } else {
        while (i < exec.size() && exec[i] != ' ') {
            first += exec[i++];
        }
    }
    // A leading quote may enclose the whole command line and not just the program, so the quoted
    // text is cut at its first space too: "'/usr/bin/gimp %u'" becomes "/usr/bin/gimp", then
    // "gimp".
    const auto cut = first.find(' ');
    if (quote != 0 && cut != std::string::npos) {
        first.resize(cut);
    }
    const auto slash = first.rfind('/');
    return slash == std::string::npos ? first : first.substr(slash + 1);
}

// The newest of a kept date and another.
void keepNewest(std::optional<TimePoint>& newest, const std::optional<TimePoint>& date) {
    if (date && (!newest || *date > *newest)) {
        newest = date;
    }
}

}  // namespace

RecentlyUsedList::RecentlyUsedList(std::string_view xbel) {
    // An ordered map merges repeated paths and hands them over sorted at the end.
    std::map<std::string, TimePoint> files;
    const auto keepProgram = [this](const std::string& key, TimePoint date) {
        if (key.empty()) {
            return;
        }
        const auto [kept, added] = programs_.emplace(key, date);
        if (!added && date > kept->second) {
            kept->second = date;
        }
    };
    std::size_t at = 0;
    while ((at = xbel.find('<', at)) != std::string_view::npos) {
        const auto end = xbel.find('>', at);
        if (end == std::string_view::npos) {
            break;
        }
        const auto tag = parseTag(xbel.substr(at + 1, end - at - 1));
        // Moves on before the tag is judged; otherwise a damaged tag would be found again forever.
        at = end + 1;
        if (!tag) {
            continue;
        }
        const auto& attributes = tag->attributes;
        const auto attribute = [&](const char* name) {
            const auto found = attributes.find(name);
            return found == attributes.end() ? std::string() : found->second;
        };
        if (tag->name == "bookmark") {
            const auto path = pathOf(attribute("href"));
            std::optional<TimePoint> newest;
            keepNewest(newest, dateOf(attribute("modified")));
            keepNewest(newest, dateOf(attribute("visited")));
            if (path && newest) {
                auto [kept, added] = files.emplace(*path, *newest);
                if (!added && *newest > kept->second) {
                    kept->second = *newest;
                }
            }
        } else if (tag->name == "bookmark:application") {
            if (const auto date = dateOf(attribute("modified"))) {
                // Stored under both keys because a caller may know the application by either; an
                // entry without a usable date leaves no trace.
                keepProgram(programOf(attribute("exec")), *date);
                keepProgram(attribute("name"), *date);
            }
        }
    }
    // The map's order carries over, and the binary search in the lookup depends on it.
    files_.assign(files.begin(), files.end());
}

RecentlyUsedList RecentlyUsedList::read() {
    const auto list = RecentlyUsed::read();
    return list ? RecentlyUsedList(*list) : RecentlyUsedList();
}

std::optional<TimePoint> RecentlyUsedList::lastUse(const std::string& folder,
                                                   const std::string& program) const {
    std::optional<TimePoint> newest;
    if (!folder.empty()) {
        // The folder and every path inside it sort together from the folder
        // on (with other names beginning the same among them).
        for (auto file = std::lower_bound(
                 files_.begin(), files_.end(), folder,
                 [](const auto&kept, const std::string&path) { return kept.first < path; });
             file != files_.end() && file->first.compare(0, folder.size(), folder) == 0; ++file) {
            // A shared prefix is not enough: for "/a/b" this accepts "/a/b" and "/a/b/c" but
            // passes over "/a/b-old". The loop has to go on after such a name, since '-' sorts
            // before '/' and the folder's own files may still follow.
            if (file->first.size() == folder.size() || file->first[folder.size()] == '/') {
                keepNewest(newest, file->second);
            }
        }
    }
    if (!program.empty()) {
        if (const auto used = programs_.find(program); used != programs_.end()) {
            keepNewest(newest, used->second);
        }
    }
    return newest;
}

}  // namespace vorlo
