#pragma once

#include <optional>
#include <string>
#include <string_view>

// Turns the English headline the cache scanner stores in a row's SafetyInfo
// ("Slack Cache", "Slack Old Version 4.2") back into its parts, so the row can
// be shown in the user's language.
namespace vorlo::CacheHeadline {

struct Pattern {
    enum class Kind { cache, codeCache, serviceWorkerCache, serviceWorkerScriptCache, oldVersion };

    Kind kind = Kind::cache;
    std::string app;
    // Only for `oldVersion`; empty otherwise.
    std::string version;

    static Pattern cache(std::string app) { return {Kind::cache, std::move(app), {}}; }
    static Pattern codeCache(std::string app) { return {Kind::codeCache, std::move(app), {}}; }
    static Pattern serviceWorkerCache(std::string app) {
        return {Kind::serviceWorkerCache, std::move(app), {}};
    }
    static Pattern serviceWorkerScriptCache(std::string app) {
        return {Kind::serviceWorkerScriptCache, std::move(app), {}};
    }
    static Pattern oldVersion(std::string app, std::string version) {
        return {Kind::oldVersion, std::move(app), std::move(version)};
    }

    friend bool operator==(const Pattern&, const Pattern&) = default;
};

// The headline's form, or nothing when it has none. `cacheFolder` is the cache
// folder's own name, `appFolder` the name of the app's folder when known.
std::optional<Pattern> pattern(std::string_view headline, std::string_view cacheFolder,
                               const std::optional<std::string>& appFolder);

// The text to show: the headline's form translated with the app name (and
// version) filled in; the headline unchanged when it has no form.
std::string localized(std::string_view headline, std::string_view cacheFolder,
                      const std::optional<std::string>& appFolder);

}  // namespace vorlo::CacheHeadline
