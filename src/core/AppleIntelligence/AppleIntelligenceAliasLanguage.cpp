/*
 * Turns the user's Siri language into the value to use for an asset alias. siriLanguage() reads
 * the setting, candidates() splits it into values from specific to general, and value() returns
 * the first of these found in the set its callback supplies. defined() builds such a set from the
 * file names in an alias folder.
 */
#include "core/AppleIntelligence/AppleIntelligenceAliasLanguage.hpp"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "platform/PropertyList/PropertyList.hpp"
#include "platform/StandardFolders/StandardFolders.hpp"

namespace vorlo::AppleIntelligenceAliasLanguage {

namespace {

// An empty text fails, although all_of alone would accept it.
bool allOf(const std::string& text, int (*test)(int)) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [test](unsigned char c) { return test(c) != 0; });
}

// Empty pieces are kept, unlike a usual word split, so the result has at least one element even
// for an empty identifier. candidates() relies on that when it takes the front.
std::vector<std::string> pieces(const std::string& identifier) {
    std::vector<std::string> parts;
    std::string current;
    for (char c : identifier) {
        if (c == '-' || c == '_') {
            parts.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    parts.push_back(current);
    return parts;
}

std::string transformed(std::string text, int (*change)(int)) {
    for (auto& c : text) {
        c = static_cast<char>(change(static_cast<unsigned char>(c)));
    }
    return text;
}

}  // namespace

std::optional<std::string> siriLanguage() {
    const auto list = PropertyList::read(StandardFolders::home() +
                                         "/Library/Preferences/com.apple.assistant.backedup.plist");
    if (!list) {
        return std::nullopt;
    }
    return PropertyList::string(*list, "Session Language");
}

std::vector<std::string> candidates(const std::string& localeIdentifier) {
    const auto parts = pieces(localeIdentifier);
    const std::string& language = parts.front();
    if (language.size() < 2 || language.size() > 3 || !allOf(language, isalpha)) {
        return {};
    }
    const std::string code = transformed(language, tolower);
    std::optional<std::string> region;
    // At most two parts after the language are examined, enough for a script and a region.
    // "zh-Hant-TW" skips "Hant" and takes "TW", giving "language_zh_TW" and then "language_zh".
    for (std::size_t i = 1; i < parts.size() && i <= 2; ++i) {
        const auto& part = parts[i];
        // A region is two letters or three digits, so "es-419" gives "language_es_419" first.
        if ((part.size() == 2 && allOf(part, isalpha)) ||
            (part.size() == 3 && allOf(part, isdigit))) {
            region = transformed(part, toupper);
            break;
        }
        if (!(part.size() == 4 && allOf(part, isalpha))) {
            break;  // only a script code may stand between language and region
        }
    }
    std::vector<std::string> result;
    // The order matters: value() stops at the first match, so the regional form must precede the
    // plain language.
    if (region) {
        result.push_back("language_" + code + "_" + *region);
    }
    result.push_back("language_" + code);
    return result;
}

std::string value(const std::string& aliasKey, const std::optional<std::string>& siriLanguage,
                  const std::function<std::set<std::string>(const std::string&)>& definedValues) {
    const std::string fallback = "language_en";
    if (!siriLanguage) {
        return fallback;
    }
    // Looked up once for all candidates, and not at all without a Siri language.
    const auto defined = definedValues(aliasKey);
    for (const auto& candidate : candidates(*siriLanguage)) {
        if (defined.contains(candidate)) {
            return candidate;
        }
    }
    return fallback;
}

std::set<std::string> defined(const std::string& aliasKey, const std::string& directory) {
    std::set<std::string> values;
    std::error_code error;
    // With the error argument, a missing or unreadable folder is reported here instead of thrown
    // as an exception.
    std::filesystem::directory_iterator entries(std::filesystem::path(directory) / aliasKey, error);
    if (error) {
        return values;
    }
    const std::string suffix = ".plist";
    // increment() also reports through the error code, so a listing that fails midway returns the
    // names gathered so far.
    for (; entries != std::filesystem::directory_iterator(); entries.increment(error)) {
        if (error) {
            break;
        }
        const std::string name = entries->path().filename().string();
        if (name.size() >= suffix.size() &&
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
            values.insert(name.substr(0, name.size() - suffix.size()));
        }
    }
    return values;
}

}  // namespace vorlo::AppleIntelligenceAliasLanguage
