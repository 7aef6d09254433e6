/*
 * Builds shell command text around file paths. Both command builders pass the path through the
 * quoting function and copy everything else unchanged, so a template or tail must already be valid
 * shell text.
 */
#include "core/Utilities/ShellQuoting.hpp"

namespace vorlo {

std::string shellQuoted(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out.push_back('\'');
    for (char c : text) {
        if (c == '\'') {
            // Four characters replace one: it's becomes 'it'\''s'.
            out += "'\\''";
        } else {
            out.push_back(c);
        }
    }
    out.push_back('\'');
    return out;
}

std::string fillingRootTemplate(std::string_view commandTemplate, std::string_view rootPath) {
    static constexpr std::string_view placeholder = "{root}";
    const std::string quoted = shellQuoted(rootPath);
    std::string out;
    std::size_t from = 0;
    while (true) {
        std::size_t at = commandTemplate.find(placeholder, from);
        if (at == std::string_view::npos) {
            out.append(commandTemplate.substr(from));
            break;
        }
        out.append(commandTemplate.substr(from, at - from));
        out += quoted;
        // The search goes on in the template, not in the output, so a path that itself contains
        // "{root}" is not expanded again.
        from = at + placeholder.size();
    }
    return out;
}

std::string commandInFolder(std::string_view folderPath, std::string_view tail) {
    std::string out = "cd ";
    out += shellQuoted(folderPath);
    out += " && ";
    out.append(tail);
    return out;
}

}  // namespace vorlo
