/*
 * Checks how an English cache headline is taken apart into a pattern with its names, and how that
 * pattern is put into the user's language. The first test covers the matching alone; the second
 * runs the whole path from headline through pattern to a translation table written to a temporary
 * folder. That test replaces the Bundle's resources and languages, and has to put both back at its
 * end.
 */
#include <gtest/gtest.h>

#include "core/Utilities/CacheHeadline.hpp"
#include "platform/Bundle/Bundle.hpp"
#include "support/TempDir.hpp"

namespace CH = vorlo::CacheHeadline;
using Pattern = CH::Pattern;

TEST(CacheHeadline, PatternsFirstMatchWins) {
    struct Case {
        const char* headline;
        const char* cacheFolder;
        std::optional<std::string> appFolder;
        std::optional<Pattern> expected;
    };
    // The folder decides between readings of one headline: "Slack Code Cache" in "Code Cache" is
    // the code cache of Slack, in "GPUCache" the plain cache of "Slack Code". With two version
    // marks the last one splits. Names and versions must not be empty, so " Cache" matches nothing
    // even when the app folder is "" and name + " Cache" would equal it.
    const Case cases[] = {
        {"Slack Cache", "Cache", "Slack", Pattern::cache("Slack")},
        {"Slack Cache", "Cache", std::nullopt, Pattern::cache("Slack")},
        // The app folder only matters when the headline is exactly its name + " Cache".
        {"Slack Code Cache", "Code Cache", "Slack Code", Pattern::cache("Slack Code")},
        {"Slack Code Cache", "Code Cache", std::nullopt, Pattern::codeCache("Slack")},
        {"Slack Code Cache", "GPUCache", std::nullopt, Pattern::cache("Slack Code")},
        {"Slack Service Worker Script Cache", "ScriptCache", std::nullopt,
         Pattern::serviceWorkerScriptCache("Slack")},
        {"Slack Service Worker Cache", "CacheStorage", std::nullopt,
         Pattern::serviceWorkerCache("Slack")},
        {"Zoom Old Version 5.1 Old Version 2", "x", std::nullopt,
         Pattern::oldVersion("Zoom Old Version 5.1", "2")},
        {"Zoom Old Version 5.1", "x", std::nullopt, Pattern::oldVersion("Zoom", "5.1")},
        // Nothing before " Old Version ": tested against the cache suffixes instead.
        {" Old Version 2 Cache", "x", std::nullopt, Pattern::cache(" Old Version 2")},
        {"Zoom Old Version ", "x", std::nullopt, std::nullopt},
        {" Cache", "Cache", "", std::nullopt},
        {"Slack cache", "Cache", std::nullopt, std::nullopt},
        {"Slack Cache", "Cache", "", Pattern::cache("Slack")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CH::pattern(c.headline, c.cacheFolder, c.appFolder), c.expected)
            << "'" << c.headline << "' in " << c.cacheFolder;
    }
}

TEST(CacheHeadline, LocalizedUsesTheTranslationOrTheEnglishForm) {
    vorlo::testing::TempDir resources;
    // Only two patterns are translated, which leaves the others to show the fallback. The numbered
    // placeholders let a translation reorder the name and the version.
    resources.writeFile(
        "de.lproj/Localizable.json",
        R"json({"%@ Cache": "Cache von %@", "%@ Old Version %@": "%1$@ (alt: %2$@)"})json");
    vorlo::Bundle::setResourcesDirectoryForTesting(resources.path());

    // No English table exists in the folder, so these results come from the fallback form.
    vorlo::Bundle::setPreferredLanguagesForTesting(std::vector<std::string>{"en"});
    EXPECT_EQ(CH::localized("Slack Cache", "Cache", std::nullopt), "Slack Cache");
    EXPECT_EQ(CH::localized("Zoom Old Version 5.1", "x", std::nullopt), "Zoom Old Version 5.1");
    EXPECT_EQ(CH::localized(" Cache", "Cache", std::nullopt), " Cache");

    vorlo::Bundle::setPreferredLanguagesForTesting(std::vector<std::string>{"de"});
    EXPECT_EQ(CH::localized("Slack Cache", "Cache", std::nullopt), "Cache von Slack");
    EXPECT_EQ(CH::localized("Zoom Old Version 5.1", "x", std::nullopt), "Zoom (alt: 5.1)");
    // This headline does match a pattern, but the German table has no entry for it, so the English
    // text stays. The next one matches no pattern and comes back untouched.
    EXPECT_EQ(CH::localized("Slack Code Cache", "Code Cache", std::nullopt), "Slack Code Cache");
    EXPECT_EQ(CH::localized("Plain Headline", "x", std::nullopt), "Plain Headline");

    // Both overrides outlive this test unless cleared, and later tests in the same process would
    // look for resources in a temporary folder that is gone.
    vorlo::Bundle::setPreferredLanguagesForTesting(std::nullopt);
    vorlo::Bundle::setResourcesDirectoryForTesting(std::nullopt);
}
