#include "core/Theme/AppStyle.hpp"

#include <regex>

namespace vorlo::AppStyle {

const std::vector<Typography::Token>& Typography::all() {
    static const std::vector<Token> tokens = {
        {"display", display},
        {"displaySmall", displaySmall},
        {"title", title},
        {"pageTitle", pageTitle},
        {"sectionTitle", sectionTitle},
        {"headline", headline},
        {"body", body},
        {"rowTitle", rowTitle},
        {"callout", callout},
        {"metadata", metadata},
        {"metadataEmphasis", metadataEmphasis},
        {"micro", micro},
        {"iconLabel", iconLabel},
    };
    return tokens;
}

std::vector<TextRun> figureRuns(std::string_view text) {
    // One white-space character at most between a number and its unit; the
    // white space is spelled out so a multi-byte space never splits in half.
    static const std::regex figure(R"([0-9](?:[.,]?[0-9])*(?:[ \t\n\r\f\v]?(?:[KMGT]?B|%))?)");
    std::vector<TextRun> runs;
    auto cursor = text.begin();
    for (std::cregex_iterator it(text.data(), text.data() + text.size(), figure), end; it != end;
         ++it) {
        const auto start = text.begin() + it->position();
        if (start != cursor) {
            runs.push_back({std::string(cursor, start), false});
        }
        runs.push_back({it->str(), true});
        cursor = start + it->length();
    }
    if (cursor != text.end()) {
        runs.push_back({std::string(cursor, text.end()), false});
    }
    return runs;
}

}  // namespace vorlo::AppStyle
