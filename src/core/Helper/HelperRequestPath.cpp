#include "core/Helper/HelperRequestPath.hpp"

#include <cerrno>
#include <cstdio>

#include "core/Utilities/PathContainment.hpp"
#include "core/Utilities/TextLines.hpp"

namespace vorlo::HelperRequestPath {

namespace {

bool hasOverlongName(const std::string& path) {
    std::size_t start = 0;
    while (start < path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) {
            end = path.size();
        }
        if (end - start > NAME_MAX) {
            return true;
        }
        start = end + 1;
    }
    return false;
}

bool isEscaped(unsigned char byte) {
    return byte < 0x20 || byte == 0x7f || byte == '\\';
}

// The character of `text` at `at` as a log line shows it, into `shown`, and
// how many bytes of `text` it stands for: a well-formed UTF-8 character as
// it is, any other byte alone as "\xNN" when it is escaped or starts no
// well-formed character.
std::size_t showNext(const std::string& text, std::size_t at, std::string& shown) {
    const auto byte = static_cast<unsigned char>(text[at]);
    const std::size_t length = isEscaped(byte) ? 0 : utf8CharacterLength(text, at);
    if (length > 0) {
        shown.assign(text, at, length);
        return length;
    }
    char escaped[5];
    std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
    shown = escaped;
    return 1;
}

}  // namespace

std::optional<int> refusal(const std::string& path) {
    if (path.size() >= systemPathLimit) {
        return ENAMETOOLONG;
    }
    if (path.find('\0') != std::string::npos || !PathContainment::isStandardized(path)) {
        return EINVAL;
    }
    if (hasOverlongName(path)) {
        return ENAMETOOLONG;
    }
    return std::nullopt;
}

std::string loggable(const std::string& text) {
    std::string line;
    std::string next;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t used = showNext(text, at, next);
        // A character or an escape is shown whole or not at all.
        if (line.size() + next.size() > loggedTextBytes) {
            break;
        }
        line += next;
        at += used;
    }
    if (at < text.size()) {
        line += "…(cut, " + std::to_string(text.size()) + " bytes)";
    }
    return line;
}

}  // namespace vorlo::HelperRequestPath
