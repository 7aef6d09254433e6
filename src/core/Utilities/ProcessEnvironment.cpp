/*
 * Copies the C library's environment array into a sorted map, skipping entries without "=".
 */
#include "core/Utilities/ProcessEnvironment.hpp"

extern char** environ;

namespace vorlo {

std::map<std::string, std::string> currentProcessEnvironment() {
    std::map<std::string, std::string> out;
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        const std::string text(*entry);
        const auto equals = text.find('=');
        if (equals != std::string::npos) {
            // Splits at the first "=", so "A=b=c" gives "b=c" for A; emplace keeps the first of
            // two equal names.
            out.emplace(text.substr(0, equals), text.substr(equals + 1));
        }
    }
    return out;
}

}  // namespace vorlo
