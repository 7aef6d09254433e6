/*
 * Tells by their form whether names are bundle identifiers, team identifiers or Apple's own
 * identifiers. The first two tests work on Unicode scalars, so lengths count characters and not
 * bytes.
 */
#include "core/Apps/OrphanLeftoverScanPolicy.hpp"

#include <locale>
#include <string>

#include "core/Utilities/TextLines.hpp"
#include "platform/UUID/UUID.hpp"

namespace vorlo::OrphanLeftoverScanPolicy {

namespace {

// Letters, cases and white space of every script, not only ASCII.
const std::locale& unicode() {
    // Built once, on first use. The constructor throws where the platform lacks this locale; the
    // classic one then takes over, and letters outside ASCII are no longer recognized.
    static const std::locale locale = [] {
        try {
            return std::locale("C.UTF-8");
        } catch (const std::runtime_error&) {
            return std::locale::classic();
        }
    }();
    return locale;
}

bool isSpace(char32_t c) {
    return std::isspace(static_cast<wchar_t>(c), unicode());
}
bool isLetter(char32_t c) {
    return std::isalpha(static_cast<wchar_t>(c), unicode());
}
bool isUpper(char32_t c) {
    return std::isupper(static_cast<wchar_t>(c), unicode());
}
bool isNumber(char32_t c) {
    return std::isdigit(static_cast<wchar_t>(c), unicode());
}

}  // namespace

bool looksLikeBundleID(std::string_view text) {
    if (UUID::fromString(text)) {
        return false;
    }
    const auto scalars = unicodeScalars(text);
    if (!scalars || scalars->empty()) {
        return false;
    }
    for (char32_t c : *scalars) {
        // The extra characters are named because the classic locale does not class them as white
        // space.
        if (isSpace(c) || c == U'\u00a0' || c == U'\u2028' || c == U'\u2029') {
            return false;
        }
    }
    // Counts the pieces between dots: "com.acme.tool" has three and passes, "tool" has one and
    // fails. "com..tool" fails at the second dot, and "com.acme." at the end because its last
    // piece is empty.
    int pieces = 1;
    std::size_t pieceLength = 0;
    for (char32_t c : *scalars) {
        if (c == U'.') {
            if (pieceLength == 0) {
                return false;
            }
            ++pieces;
            pieceLength = 0;
        } else {
            ++pieceLength;
        }
    }
    return pieces >= 2 && pieceLength > 0 && isLetter(scalars->front());
}

bool isTeamIdentifier(std::string_view text) {
    const auto scalars = unicodeScalars(text);
    // Exactly ten characters, each an upper-case letter or a digit, as in "AB12CD34EF".
    if (!scalars || scalars->size() != 10) {
        return false;
    }
    for (char32_t c : *scalars) {
        if (!isUpper(c) && !isNumber(c)) {
            return false;
        }
    }
    return true;
}

bool isAppleIdentifier(std::string_view text) {
    // The closing dot matters: "com.applepie.x" does not match, while "group.com.apple.notes" does
    // through the inner search. Text shorter than ten characters is simply compared whole.
    return text.substr(0, 10) == "com.apple." || text.find(".com.apple.") != std::string_view::npos;
}

}  // namespace vorlo::OrphanLeftoverScanPolicy
