#include "core/CommandLineTools/PackageManagerTool.hpp"

#include "core/Utilities/PathContainment.hpp"
#include "core/Utilities/ShellQuoting.hpp"

namespace vorlo {

namespace {

// Characters a POSIX shell takes literally anywhere in a word. Every name the
// managers' patterns accept is made of these; "~" never leads one.
bool isShellSafeWord(std::string_view word) {
    if (word.empty() || word.front() == '~') {
        return false;
    }
    for (const char c : word) {
        const bool safe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                          (c >= '0' && c <= '9') || c == '@' || c == '+' || c == '.' || c == '_' ||
                          c == '-' || c == '/' || c == '~' || c == ':' || c == ',';
        if (!safe) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::string PackageManagerTool::id() const {
    std::string result(rawValue(manager));
    result += ':';
    if (locations.empty()) {
        result += name;
    } else {
        result += PathContainment::standardized(locations.front());
    }
    return result;
}

std::string PackageManagerTool::command() const {
    std::string result;
    for (const std::string& word : commandPrefix(manager)) {
        result += word;
        result += ' ';
    }
    result += isShellSafeWord(name) ? name : shellQuoted(name);
    return result;
}

}  // namespace vorlo
