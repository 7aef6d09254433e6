/*
 * Finds the bundle's folders from the running executable and looks up translated texts in its
 * string tables. A lookup settles the resources folder and the language list first, then tries
 * each language's table in order, loading it from JSON on first use. The overrides and the table
 * cache are shared state guarded by one mutex. formatString works on its arguments alone, and
 * localizedFormat joins it to the lookup.
 */
#include "platform/Bundle/Bundle.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <string_view>
#include <tuple>
#include <unordered_map>

#include "platform/FileSystem/AtomicFile.hpp"
#include "platform/FileSystem/BoundedJSON.hpp"
#include "platform/PropertyList/PropertyList.hpp"

namespace fs = std::filesystem;

namespace vorlo::Bundle {

namespace {
// Guards the two overrides and tableCache. It is not recursive, so a function holding it must not
// call resourcesDirectory() or preferredLanguages(), which lock it themselves.
std::mutex bundleMutex;
std::optional<std::string> resourcesOverride;
std::optional<std::vector<std::string>> languagesOverride;

// String tables read so far, by (resources folder, language, table); a table
// that is missing or unreadable is remembered as empty. Tables never change
// while the program runs.
using StringTable = std::unordered_map<std::string, std::string>;
std::map<std::tuple<std::string, std::string, std::string>, StringTable> tableCache;

// "de_DE.UTF-8@euro" -> {"de_DE", "de"}; "C" and "POSIX" name no language.
void appendLocale(std::string locale, std::vector<std::string>& out) {
    // The modifier goes first, then the encoding, so that only the language and territory remain
    // to be compared and split.
    if (auto at = locale.find('@'); at != std::string::npos) {
        locale.erase(at);
    }
    if (auto dot = locale.find('.'); dot != std::string::npos) {
        locale.erase(dot);
    }
    if (locale.empty() || locale == "C" || locale == "POSIX") {
        return;
    }
    // Keeps the first, most preferred place of a language that several settings name.
    auto add = [&](const std::string& language) {
        if (std::find(out.begin(), out.end(), language) == out.end()) {
            out.push_back(language);
        }
    };
    add(locale);
    if (auto underscore = locale.find('_'); underscore != std::string::npos) {
        add(locale.substr(0, underscore));
    }
}

// An unset variable and an empty one both read as empty text, since std::string cannot be built
// from a null pointer.
std::string environmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

// The caller must hold bundleMutex, and may use the returned reference only while holding it:
// clearing the cache destroys the table. Adding other tables leaves it valid, as map nodes do not
// move.
const StringTable& tableLocked(const std::string& directory, const std::string& language,
                               const std::string& table) {
    auto key = std::make_tuple(directory, language, table);
    auto found = tableCache.find(key);
    if (found != tableCache.end()) {
        return found->second;
    }
    StringTable entries;
    if (auto text = AtomicFile::read(directory + "/" + language + ".lproj/" + table + ".json")) {
        // A file that does not parse becomes a JSON null and leaves the table empty; within an
        // object, values that are not text are skipped one by one.
        const auto json = BoundedJSON::parse(*text).value_or(nlohmann::json());
        if (json.is_object()) {
            for (const auto& [name, value] : json.items()) {
                if (value.is_string()) {
                    entries.emplace(name, value.get<std::string>());
                }
            }
        }
    }
    return tableCache.emplace(std::move(key), std::move(entries)).first->second;
}
}  // namespace

std::string executablePath() {
    // The program's own file is known from its start: every string lookup
    // asks for it.
    static const std::string path = [] {
        // The error_code form keeps a failed read from throwing. The result is fixed at the first
        // call, so a failure stays an empty path for the rest of the run.
        std::error_code ec;
        auto found = fs::read_symlink("/proc/self/exe", ec);
        return ec ? std::string() : found.string();
    }();
    return path;
}

std::string contentsDirectory() {
    // <bundle>/Contents/MacOS/<exe>
    return fs::path(executablePath()).parent_path().parent_path().string();
}

std::string resourcesDirectory() {
    {
        std::lock_guard lock(bundleMutex);
        if (resourcesOverride) {
            return *resourcesOverride;
        }
    }
    return contentsDirectory() + "/Resources";
}

std::optional<std::string> resourcePath(const std::string& name, const std::string& extension) {
    std::string path =
        resourcesDirectory() + "/" + name + (extension.empty() ? "" : "." + extension);
    std::error_code ec;
    if (fs::is_regular_file(path, ec)) {
        return path;
    }
    return std::nullopt;
}

std::optional<std::string> infoValue(const std::string& key) {
    const auto info = PropertyList::read(contentsDirectory() + "/Info.plist");
    return info ? PropertyList::string(*info, key) : std::nullopt;
}

std::vector<std::string> preferredLanguages() {
    {
        std::lock_guard lock(bundleMutex);
        if (languagesOverride) {
            return *languagesOverride;
        }
    }
    std::vector<std::string> languages;
    std::string list = environmentValue("LANGUAGE");
    std::size_t start = 0;
    // A trailing colon leaves `start` equal to the size; the last piece is then empty and
    // appendLocale ignores it.
    while (start <= list.size() && !list.empty()) {
        auto end = list.find(':', start);
        appendLocale(list.substr(start, end == std::string::npos ? std::string::npos : end - start),
                     languages);
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    // Only the first variable that is set counts, even when it is "C" and adds nothing. With
    // LANGUAGE "de_AT:fr" and LANG "en_US.UTF-8" alone, the result is de_AT, de, fr, en_US, en.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        auto value = environmentValue(name);
        if (!value.empty()) {
            appendLocale(value, languages);
            break;
        }
    }
    return languages;
}

std::string localizedString(const std::string& key, const std::string& value,
                            const std::string& table,
                            const std::optional<std::string>& resourcesDirectory) {
    // The qualified name is needed because the parameter hides the function. Both this call and
    // the next lock bundleMutex, so they must come before the lock below.
    std::string directory = resourcesDirectory ? *resourcesDirectory : Bundle::resourcesDirectory();
    auto languages = preferredLanguages();
    std::lock_guard lock(bundleMutex);
    for (const auto& language : languages) {
        const auto& entries = tableLocked(directory, language, table);
        if (auto found = entries.find(key); found != entries.end()) {
            // Returns a copy made while the lock is still held, so the text outlives a later
            // clearing of the cache.
            return found->second;
        }
    }
    return value.empty() ? key : value;
}

std::string formatString(const std::string& format, const std::vector<std::string>& arguments) {
    std::string out;
    out.reserve(format.size());
    std::size_t nextArgument = 0;
    std::size_t i = 0;
    while (i < format.size()) {
        // A "%" as the last character has no conversion after it and is copied as it stands.
        if (format[i] != '%' || i + 1 >= format.size()) {
            out += format[i++];
            continue;
        }
        if (format[i + 1] == '%') {
            out += '%';
            i += 2;
            continue;
        }
        // Optional "<n>$", then "@" or an integer conversion.
        std::size_t j = i + 1;
        std::optional<std::size_t> position;
        std::size_t digitsEnd = j;
        while (digitsEnd < format.size() && format[digitsEnd] >= '0' && format[digitsEnd] <= '9') {
            ++digitsEnd;
        }
        // Digits count as a position only when "$" follows. In "%5d", `j` stays on the 5, no
        // conversion matches, and the text is copied unchanged.
        if (digitsEnd > j && digitsEnd < format.size() && format[digitsEnd] == '$') {
            std::size_t number = 0;
            // Stops once the number exceeds the argument count, which keeps long digit runs from
            // overflowing. The cut-off number is still out of range, so it reads as a missing
            // argument.
            for (std::size_t k = j; k < digitsEnd && number <= arguments.size(); ++k) {
                number = number * 10 + static_cast<std::size_t>(format[k] - '0');
            }
            position = number;
            j = digitsEnd + 1;
        }
        std::size_t length = 0;
        for (const char* conversion : {"@", "lld", "llu", "ld", "lu", "d", "u"}) {
            std::string_view text(conversion);
            // `j` may equal the format's size after a final "$"; compare accepts that and finds no
            // match, whereas a larger start would throw.
            if (format.compare(j, text.size(), text) == 0) {
                length = text.size();
                break;
            }
        }
        if (length == 0 || (position && *position == 0)) {
            // Copies just the "%"; the following characters then pass through the loop as ordinary
            // text. Positions start at 1, so "%0$@" ends up here too.
            out += format[i++];
            continue;
        }
        // Numbered forms do not advance the counter: "%2$@ %@" with "a" and "b" gives "b a".
        std::size_t index = position ? *position - 1 : nextArgument++;
        if (index < arguments.size()) {
            out += arguments[index];
        }
        i = j + length;
    }
    return out;
}

std::string localizedFormat(const std::string& key, const std::vector<std::string>& arguments,
                            const std::string& table) {
    // The key is also the fallback, so an untranslated key serves as the format itself and its
    // placeholders are still filled.
    return formatString(localizedString(key, key, table), arguments);
}

void setPreferredLanguagesForTesting(std::optional<std::vector<std::string>> languages) {
    std::lock_guard lock(bundleMutex);
    languagesOverride = std::move(languages);
    tableCache.clear();
}

void setResourcesDirectoryForTesting(std::optional<std::string> directory) {
    std::lock_guard lock(bundleMutex);
    // The cache can stay, because the folder is part of each table's key.
    resourcesOverride = std::move(directory);
}

}  // namespace vorlo::Bundle
