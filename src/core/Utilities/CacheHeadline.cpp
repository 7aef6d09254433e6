/*
 * Recognises which form an English cache headline has, then fills the translated format of that
 * form with the app name and version cut from it. pattern tries the forms in a fixed order because
 * several share the ending " Cache"; localized calls it and chooses the format by kind. A headline
 * without a form passes through untranslated.
 */
#include "core/Utilities/CacheHeadline.hpp"

#include "platform/Bundle/Bundle.hpp"

namespace vorlo::CacheHeadline {

namespace {

// The headline less `suffix`, when it ends with it and has something before it.
std::optional<std::string> stem(std::string_view headline, std::string_view suffix) {
    if (headline.size() > suffix.size() && headline.ends_with(suffix)) {
        return std::string(headline.substr(0, headline.size() - suffix.size()));
    }
    return std::nullopt;
}

}  // namespace

std::optional<Pattern> pattern(std::string_view headline, std::string_view cacheFolder,
                               const std::optional<std::string>& appFolder) {
    // A known folder name is tried first so that an app name ending like a form stays whole: with
    // the folder "Foo Code", "Foo Code Cache" gives the app "Foo Code", not "Foo".
    if (appFolder && !appFolder->empty() && headline == *appFolder + " Cache") {
        return Pattern::cache(*appFolder);
    }
    constexpr std::string_view kOldVersion = " Old Version ";
    // Splits at the last occurrence and needs text on both sides: "Slack Old Version 4.2" gives
    // "Slack" and "4.2".
    if (auto at = headline.rfind(kOldVersion);
        at != std::string_view::npos && at > 0 && at + kOldVersion.size() < headline.size()) {
        return Pattern::oldVersion(std::string(headline.substr(0, at)),
                                   std::string(headline.substr(at + kOldVersion.size())));
    }
    if (auto app = stem(headline, " Service Worker Script Cache")) {
        return Pattern::serviceWorkerScriptCache(*app);
    }
    if (auto app = stem(headline, " Service Worker Cache")) {
        return Pattern::serviceWorkerCache(*app);
    }
    // In a folder of another name, "Slack Code Cache" falls through to the general form with the
    // app "Slack Code".
    if (cacheFolder == "Code Cache") {
        if (auto app = stem(headline, " Code Cache")) {
            return Pattern::codeCache(*app);
        }
    }
    // Must stay last: it also matches the longer endings above and would take "Slack Service
    // Worker" for the app.
    if (auto app = stem(headline, " Cache")) {
        return Pattern::cache(*app);
    }
    return std::nullopt;
}

std::string localized(std::string_view headline, std::string_view cacheFolder,
                      const std::optional<std::string>& appFolder) {
    auto form = pattern(headline, cacheFolder, appFolder);
    if (!form) {
        return std::string(headline);
    }
    switch (form->kind) {
        case Pattern::Kind::cache:
            return Bundle::localizedFormat("%@ Cache", {form->app});
        case Pattern::Kind::codeCache:
            return Bundle::localizedFormat("%@ Code Cache", {form->app});
        case Pattern::Kind::serviceWorkerCache:
            return Bundle::localizedFormat("%@ Service Worker Cache", {form->app});
        case Pattern::Kind::serviceWorkerScriptCache:
            return Bundle::localizedFormat("%@ Service Worker Script Cache", {form->app});
        case Pattern::Kind::oldVersion:
            return Bundle::localizedFormat("%@ Old Version %@", {form->app, form->version});
    }
    return std::string(headline);
}

}  // namespace vorlo::CacheHeadline
