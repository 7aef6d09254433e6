#include "core/Helper/HelperRequestPath.hpp"

#include <cerrno>
#include <climits>
#include <cstdio>

#include "core/Utilities/PathContainment.hpp"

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

}  // namespace

std::optional<int> refusal(const std::string& path) {
    if (path.find('\0') != std::string::npos || !PathContainment::isStandardized(path)) {
        return EINVAL;
    }
    // PATH_MAX counts the terminating NUL.
    if (path.size() >= PATH_MAX || hasOverlongName(path)) {
        return ENAMETOOLONG;
    }
    return std::nullopt;
}

std::string loggable(const std::string& path) {
    std::string text;
    text.reserve(path.size());
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f || c == '\\') {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            text += escaped;
        } else {
            text += c;
        }
    }
    return text;
}

}  // namespace vorlo::HelperRequestPath
