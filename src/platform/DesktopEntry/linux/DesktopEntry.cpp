/*
 * Parses desktop-entry text line by line, then splits and resolves the command lines that entries
 * hold. `readGroup` puts a bounded read in front of `group`, which passes each value through
 * `resolvedEscapes`. An "Exec" value taken from there has lost one layer of backslashes before
 * `execArguments` reads it: `"\\$x"` in the file arrives as `"\$x"` and becomes the word `$x`. No
 * state is kept between calls, and failure shows as an empty map or nothing.
 */
#include "platform/DesktopEntry/DesktopEntry.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>

#include "platform/FileSystem/BoundedFile.hpp"

namespace vorlo::DesktopEntry {

namespace {

// Works in one pass, so a backslash that came out of `\\` is not read again: the three characters
// `\\n` give a backslash and an "n", not a line break.
std::string resolvedEscapes(std::string_view value) {
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        // A backslash at the very end has no partner and is copied as it is; the test also keeps
        // the `++i` below in range.
        if (value[i] != '\\' || i + 1 == value.size()) {
            out.push_back(value[i]);
            continue;
        }
        switch (value[++i]) {
            case 's':
                out.push_back(' ');
                break;
            case 'n':
                out.push_back('\n');
                break;
            case 't':
                out.push_back('\t');
                break;
            case 'r':
                out.push_back('\r');
                break;
            case '\\':
                out.push_back('\\');
                break;
            default:
                // Not an escape of the value (a list's "\;"): kept as written.
                out.push_back('\\');
                out.push_back(value[i]);
        }
    }
    return out;
}

bool isExecutableFile(const std::string& path) {
    // `stat` follows links, so a link to a program counts. The regular-file test is needed because
    // a folder usually passes X_OK as well.
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

}  // namespace

// A group whose header appears twice is read as one, with the earlier value of a repeated key kept
// by `emplace`.
std::map<std::string, std::string> group(std::string_view text, std::string_view name) {
    std::map<std::string, std::string> keys;
    bool inGroup = false;
    std::istringstream lines{std::string(text)};
    for (std::string line; std::getline(lines, line);) {
        // `getline` strips only the "\n"; a "\r" left by CRLF text would spoil the header's "]"
        // test and end up in the values.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        // Any line starting with "[" ends the current group, even a malformed header. "[Desktop
        // Entry]" has 15 characters, the name's 13 plus the brackets.
        if (!line.empty() && line.front() == '[') {
            inGroup = line.size() == name.size() + 2 && line.back() == ']' &&
                      std::string_view(line).substr(1, name.size()) == name;
            continue;
        }
        const auto equals = line.find('=');
        if (!inGroup || line.empty() || line.front() == '#' || equals == std::string::npos) {
            continue;
        }
        std::string key = line.substr(0, equals);
        while (!key.empty() && (key.back() == ' ' || key.back() == '\t')) {
            key.pop_back();
        }
        // Blanks go before escapes are resolved, so a leading `\s` survives: `Name = \sA` gives
        // the value " A". Trailing blanks stay.
        std::string_view value = std::string_view(line).substr(equals + 1);
        while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) {
            value.remove_prefix(1);
        }
        keys.emplace(std::move(key), resolvedEscapes(value));
    }
    return keys;
}

std::map<std::string, std::string> readGroup(const std::string& file, std::string_view name) {
    const auto text = BoundedFile::read(file, maxFileBytes);
    return text ? group(*text, name) : std::map<std::string, std::string>{};
}

std::optional<std::vector<std::string>> execArguments(std::string_view exec) {
    std::vector<std::string> words;
    std::string word;
    // Kept apart from `word` being empty, so that `""` counts as a word. Quotes may also open
    // inside a word: `a"b c"d` gives `ab cd`.
    bool inWord = false;
    bool quoted = false;
    for (std::size_t i = 0; i < exec.size(); ++i) {
        const char c = exec[i];
        if (quoted) {
            if (c == '"') {
                quoted = false;
            } else if (c == '\\' && i + 1 < exec.size() &&
                       std::string_view("\"`$\\").find(exec[i + 1]) != std::string_view::npos) {
                word.push_back(exec[++i]);
            } else {
                word.push_back(c);
            }
        } else if (c == ' ' || c == '\t' || c == '\n') {
            if (inWord) {
                words.push_back(std::move(word));
                // A moved-from string has unspecified content, so it is cleared before the next
                // word.
                word.clear();
                inWord = false;
            }
        } else if (c == '"') {
            quoted = true;
            inWord = true;
        } else {
            word.push_back(c);
            inWord = true;
        }
    }
    if (quoted) {
        return std::nullopt;
    }
    if (inWord) {
        words.push_back(std::move(word));
    }
    // The first word is the program, so an empty one makes the line useless; later words may be
    // empty.
    if (words.empty() || words.front().empty()) {
        return std::nullopt;
    }
    return words;
}

std::optional<std::string> findProgram(const std::string& name) {
    if (name.empty()) {
        return std::nullopt;
    }
    if (name.front() == '/') {
        return isExecutableFile(name) ? std::optional(name) : std::nullopt;
    }
    if (name.find('/') != std::string::npos) {
        return std::nullopt;  // relative to the working folder, as a relative $PATH entry is
    }
    // The fallback folders apply only when PATH is unset; a PATH set to nothing gives no folders
    // and so no program.
    const char* path = std::getenv("PATH");
    std::istringstream folders(path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin");
    for (std::string folder; std::getline(folders, folder, ':');) {
        if (folder.empty() || folder.front() != '/') {
            continue;  // a relative entry would depend on the working folder
        }
        const std::string candidate = folder + "/" + name;
        if (isExecutableFile(candidate)) {
            return candidate;
        }
    }
    return std::nullopt;
}

}  // namespace vorlo::DesktopEntry
