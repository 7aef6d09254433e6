#include "core/Utilities/TextFolding.hpp"

#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace vorlo::TextFolding {

namespace {

icu::UnicodeString fromUTF8(std::string_view text) {
    return icu::UnicodeString::fromUTF8(
        icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
}

std::string toUTF8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

icu::UnicodeString normalized(const icu::UnicodeString& text, bool compose) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* form = compose ? icu::Normalizer2::getNFCInstance(status)
                                           : icu::Normalizer2::getNFDInstance(status);
    if (U_FAILURE(status) || form == nullptr) {
        return text;
    }
    icu::UnicodeString out = form->normalize(text, status);
    return U_FAILURE(status) ? text : out;
}

}  // namespace

std::string foldedForSearch(std::string_view text) {
    icu::UnicodeString folded = fromUTF8(text);
    folded.foldCase();
    const icu::UnicodeString decomposed = normalized(folded, false);
    icu::UnicodeString out;
    for (std::int32_t i = 0; i < decomposed.length();) {
        const UChar32 c = decomposed.char32At(i);
        if (u_charType(c) != U_NON_SPACING_MARK) {
            out.append(c);
        }
        i += U16_LENGTH(c);
    }
    return toUTF8(normalized(out, true));
}

std::vector<std::string> whitespaceSeparatedTerms(std::string_view text) {
    const icu::UnicodeString unicode = fromUTF8(text);
    std::vector<std::string> terms;
    icu::UnicodeString current;
    for (std::int32_t i = 0; i < unicode.length();) {
        const UChar32 c = unicode.char32At(i);
        if (u_isUWhiteSpace(c)) {
            if (!current.isEmpty()) {
                terms.push_back(toUTF8(current));
                current.remove();
            }
        } else {
            current.append(c);
        }
        i += U16_LENGTH(c);
    }
    if (!current.isEmpty()) {
        terms.push_back(toUTF8(current));
    }
    return terms;
}

bool matchesAllTerms(std::string_view foldedHaystack, std::string_view query) {
    return containsAllTerms(foldedHaystack, foldedSearchTerms(query));
}

std::vector<std::string> foldedSearchTerms(std::string_view query) {
    auto terms = whitespaceSeparatedTerms(query);
    for (auto& term : terms) {
        term = foldedForSearch(term);
    }
    return terms;
}

bool containsAllTerms(std::string_view foldedHaystack, const std::vector<std::string>& terms) {
    for (const auto& term : terms) {
        if (foldedHaystack.find(term) == std::string_view::npos) {
            return false;
        }
    }
    return true;
}

std::string lowercased(std::string_view text) {
    icu::UnicodeString unicode = fromUTF8(text);
    unicode.toLower(icu::Locale::getRoot());
    return toUTF8(unicode);
}

std::string composed(std::string_view text) {
    return toUTF8(normalized(fromUTF8(text), true));
}

std::string sortableName(std::string_view text) {
    return composed(lowercased(text));
}

int compareComposed(std::string_view a, std::string_view b) {
    // UTF-8 byte order is code-point order.
    const std::string left = composed(a);
    const std::string right = composed(b);
    return left.compare(right) < 0 ? -1 : (left == right ? 0 : 1);
}

}  // namespace vorlo::TextFolding
