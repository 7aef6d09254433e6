/*
 * Ranks the copies of a duplicate set and picks the one to keep. Each copy becomes a key of
 * location rank, copy-name rank, path depth and id, and the smallest key wins. The copy-name rank
 * comes from name templates that are compiled to regular expressions once, on first use, and
 * shared by later calls. Templates and the names in the keys are brought to composed form before
 * matching, so both sides spell an accented letter the same way.
 */
#include "core/LargeFiles/DuplicateKeeper.hpp"

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <cctype>
#include <memory>
#include <tuple>

#include "core/Utilities/PathText.hpp"
#include "core/Utilities/TextFolding.hpp"

namespace vorlo::DuplicateKeeper {

namespace {

// Every ASCII character that is not a letter or digit is escaped, so the
// pattern's own text is matched literally; other characters are literal in
// the expression language already.
std::string escaped(std::string_view text) {
    std::string out;
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        // Bytes from 0x80 up are parts of multi-byte UTF-8 characters; a backslash between them
        // would break the encoding.
        if (u < 0x80 && !std::isalnum(u)) {
            out += '\\';
        }
        out += c;
    }
    return out;
}

// Returns one piece more than there are separators and keeps empty ones: "{name} copy" split at
// "{name}" gives "" and " copy". The separator must not be empty, or start would stop advancing.
std::vector<std::string> split(std::string_view text, std::string_view separator) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (true) {
        const auto found = text.find(separator, start);
        if (found == std::string_view::npos) {
            pieces.emplace_back(text.substr(start));
            return pieces;
        }
        pieces.emplace_back(text.substr(start, found - start));
        start = found + separator.size();
    }
}

std::string expression(const std::string& pattern) {
    std::string out = "^";
    const auto pieces = split(TextFolding::composed(pattern), "{name}");
    for (std::size_t p = 0; p < pieces.size(); ++p) {
        if (p > 0) {
            out += ".+";
        }
        const auto parts = split(pieces[p], "{n}");
        for (std::size_t i = 0; i < parts.size(); ++i) {
            if (i > 0) {
                out += "\\d+";
            }
            out += escaped(parts[i]);
        }
    }
    return out + "$";
}

const std::vector<std::unique_ptr<icu::RegexPattern>>& copyNamePatterns() {
    static const auto compiled = [] {
        std::vector<std::unique_ptr<icu::RegexPattern>> out;
        auto patterns = finderCopyNames();
        // The form "Film (3)" is not among the file manager's entries, so it is added to this
        // local copy of the list.
        patterns.push_back("{name} ({n})");
        for (const auto& pattern : patterns) {
            const std::string text = expression(pattern);
            UParseError parseError{};
            UErrorCode status = U_ZERO_ERROR;
            std::unique_ptr<icu::RegexPattern> regex(icu::RegexPattern::compile(
                icu::UnicodeString::fromUTF8(text), UREGEX_CASE_INSENSITIVE, parseError, status));
            // A template that does not compile is left out; the others still work.
            if (U_SUCCESS(status) && regex) {
                out.push_back(std::move(regex));
            }
        }
        return out;
    }();
    return compiled;
}

using SortKey = std::tuple<int, int, std::size_t, std::string>;

SortKey sortKey(const LargeFile& file) {
    std::string name = PathText::lastComponent(file.path);
    const std::string extension = PathText::pathExtension(name);
    // Templates end where the bare name ends, so the extension and its dot must go: "Film
    // copy.mov" has 13 characters, and taking off 3 and 1 leaves the 9 of "Film copy".
    if (!extension.empty()) {
        name.resize(name.size() - extension.size() - 1);
    }
    return {locationRank(file.id), copyNameRank(TextFolding::composed(name)),
            PathText::components(file.id).size(), file.id};
}

bool isSmaller(const SortKey& a, const SortKey& b) {
    if (std::get<0>(a) != std::get<0>(b)) {
        return std::get<0>(a) < std::get<0>(b);
    }
    if (std::get<1>(a) != std::get<1>(b)) {
        return std::get<1>(a) < std::get<1>(b);
    }
    if (std::get<2>(a) != std::get<2>(b)) {
        return std::get<2>(a) < std::get<2>(b);
    }
    // Ids are compared through compareComposed, which the tuple's own operator would not do.
    return TextFolding::compareComposed(std::get<3>(a), std::get<3>(b)) < 0;
}

}  // namespace

const std::vector<std::string>& finderCopyNames() {
    static const std::vector<std::string> names = {
        "{name} copy",        "{name} copy {n}",      "نسخة من {name}",
        "نسخة {n} من {name}", "{name} (còpia)",       "{name} (còpia {n})",
        "{name} (kopie)",     "{name} (kopie {n})",   "{name}-kopi",
        "{name}-kopi {n}",    "{name} Kopie",         "{name} Kopie {n}",
        "{name} αντίγραφο",   "{name} αντίγραφο {n}", "{name} copia",
        "{name} copia {n}",   "Copia de {name}",      "Copia de {name} {n}",
        "{name} kopio",       "{name} kopio {n}",     "{name} copie",
        "{name} copie {n}",   "עותק של {name}",       "עותק {n} של {name}",
        "{name} कॉपी",        "{name} कॉपी {n}",      "{name} kopija",
        "{name} kopija {n}",  "{name} másolat",       "{name} másolat {n}",
        "Salinan {name}",     "Salinan {name} {n}",   "{name}のコピー",
        "{name}のコピー{n}",  "{name} 복사본",        "{name} 복사본 {n}",
        "salinan {name}",     "salinan {n} {name}",   "{name} kopie",
        "{name} kopie {n}",   "{name}-kopia",         "{name}-kopia {n}",
        "{name} - cópia",     "{name} - cópia {n}",   "{name} - copie",
        "{name} - copie {n}", "{name}\u00A0— копия",  "{name}\u00A0— копия {n}",
        "{name} - kópia",     "{name} - kópia {n}",   "{name} (kopia)",
        "{name} (kopia {n})", "{name} สำเนา",         "{name} สำเนา {n}",
        "{name} kopyası",     "{name} kopyası {n}",   "{name} копія",
        "{name} копія {n}",   "Bản sao {name}",       "Bản sao {name} {n}",
        "{name}_副本",        "{name}_副本{n}",       "{name}副本",
        "{name}副本{n}",      "{name}拷貝",           "{name}拷貝{n}",
    };
    return names;
}

// Fragments must be in lower case, because locationRank searches a lower-cased path.
const std::vector<std::string>& disposableFolders() {
    static const std::vector<std::string> fragments = {"/caches/", "/.cache/", "/tmp/"};
    return fragments;
}

// The slashes on both sides make a fragment match a whole folder name: "/Users/a/Caches/x.mov"
// gives 2, "/Users/a/caches.mov" gives 0. Disposable folders are tested first, so a cache folder
// inside Downloads still gives 2.
int locationRank(std::string_view path) {
    const std::string lower = TextFolding::lowercased(path);
    for (const auto& fragment : disposableFolders()) {
        if (lower.find(fragment) != std::string::npos) {
            return 2;
        }
    }
    if (lower.find("/downloads/") != std::string::npos ||
        lower.find("/desktop/") != std::string::npos) {
        return 1;
    }
    return 0;
}

int copyNameRank(std::string_view bareName) {
    // A view need not end in a zero byte, so its length is passed along. The matchers refer to
    // this string without copying it, so it must outlive them.
    const icu::UnicodeString name = icu::UnicodeString::fromUTF8(
        icu::StringPiece(bareName.data(), static_cast<std::int32_t>(bareName.size())));
    for (const auto& pattern : copyNamePatterns()) {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::RegexMatcher> matcher(pattern->matcher(name, status));
        if (U_SUCCESS(status) && matcher && matcher->matches(status) && U_SUCCESS(status)) {
            return 1;
        }
    }
    return 0;
}

std::optional<std::string> suggestedKeeperID(const std::vector<LargeFile>& copies) {
    if (copies.empty()) {
        return std::nullopt;
    }
    std::size_t best = 0;
    SortKey bestKey = sortKey(copies[0]);
    for (std::size_t i = 1; i < copies.size(); ++i) {
        SortKey key = sortKey(copies[i]);
        // "Film copy" in Movies has ranks 0 and 1 and beats a plain "Film" in Downloads with 1 and
        // 0, because location is compared first.
        if (isSmaller(key, bestKey)) {
            best = i;
            bestKey = std::move(key);
        }
    }
    return copies[best].id;
}

}  // namespace vorlo::DuplicateKeeper
