/*
 * Checks how texts are looked up in per-language JSON tables, how the preferred languages follow
 * from the locale variables, and how placeholders are filled. The lookup test points the bundle at
 * a temporary resources folder and sets the language list by hand for each case. Both overrides
 * are shared by the whole process, so they are cleared at the end. The language test needs the
 * list override off, because it reads the real environment.
 */
#include <gtest/gtest.h>

#include "platform/Bundle/Bundle.hpp"
#include "support/TempDir.hpp"

using vorlo::testing::ScopedEnv;
using vorlo::testing::TempDir;
namespace Bundle = vorlo::Bundle;

TEST(BundleLocalizedString, PicksTheMostSpecificTranslationAndFallsBackToTheValue) {
    TempDir resources;
    resources.writeFile("de.lproj/Explanations.json",
                        R"({"Editor cache": "Editor-Cache", "Broken": 3})");
    resources.writeFile("de_AT.lproj/Explanations.json",
                        R"({"Editor cache": "Editor-Zwischenspeicher"})");
    resources.writeFile("de.lproj/Localizable.json", R"({"Select All": "Alle auswählen"})");
    resources.writeFile("fr.lproj/Explanations.json", "not json");
    Bundle::setResourcesDirectoryForTesting(resources.path());

    struct Case {
        std::vector<std::string> languages;
        std::string key, value, table, expected;
    };
    // The languages are tried in order, so de_AT finds its own text first, while de_DE has no
    // folder here and falls through to de. When no language matches, the value is the result, and
    // an empty value gives way to the key.
    const std::vector<Case> cases = {
        {{"de_AT", "de"}, "Editor cache", "", "Explanations", "Editor-Zwischenspeicher"},
        {{"de_DE", "de"}, "Editor cache", "", "Explanations", "Editor-Cache"},
        {{"de"}, "Select All", "", "Localizable", "Alle auswählen"},
        // Tables are separate: a key of one is not found in another.
        {{"de"}, "Select All", "", "Explanations", "Select All"},
        // Non-text values and unreadable tables count as no translation.
        {{"de"}, "Broken", "Shown as written", "Explanations", "Shown as written"},
        {{"fr"}, "Editor cache", "Editor", "Explanations", "Editor"},
        {{}, "Editor cache", "", "Explanations", "Editor cache"},
    };
    for (const auto& c : cases) {
        Bundle::setPreferredLanguagesForTesting(c.languages);
        EXPECT_EQ(Bundle::localizedString(c.key, c.value, c.table), c.expected)
            << c.key << " in " << c.table;
    }
    Bundle::setPreferredLanguagesForTesting(std::nullopt);
    Bundle::setResourcesDirectoryForTesting(std::nullopt);
}

TEST(BundleLocalizedString, ReadsTheLanguagesFromTheLocaleEnvironment) {
    Bundle::setPreferredLanguagesForTesting(std::nullopt);
    ScopedEnv language("LANGUAGE", "pt_BR:fr");
    ScopedEnv all("LC_ALL", "");
    ScopedEnv messages("LC_MESSAGES", "");
    ScopedEnv lang("LANG", "de_AT.UTF-8@euro");
    // LANGUAGE is a list and comes before LANG; the empty LC_ALL and LC_MESSAGES are passed over.
    // A name with a region also adds its bare language, so pt_BR gives pt, and de_AT.UTF-8@euro
    // loses its encoding and modifier before giving de_AT and de.
    EXPECT_EQ(Bundle::preferredLanguages(),
              (std::vector<std::string>{"pt_BR", "pt", "fr", "de_AT", "de"}));

    ScopedEnv noList("LANGUAGE", "");
    // LANG still names German here, so the empty result shows that LC_ALL outranks it and that the
    // C locale asks for no translation.
    ScopedEnv c("LC_ALL", "C.UTF-8");
    EXPECT_TRUE(Bundle::preferredLanguages().empty());
}

TEST(BundleFormatString, FillsSequentialAndPositionalPlaceholders) {
    struct Case {
        std::string format;
        std::vector<std::string> arguments;
        std::string expected;
    };
    // Positions count from 1, so %0$@ stays as plain text, as do %s and a lone percent sign. A
    // placeholder whose argument is absent becomes empty: the huge position leaves only the
    // exclamation mark, without a failure on overflow.
    const std::vector<Case> cases = {
        {"%@ %@", {"3", "more screenshots"}, "3 more screenshots"},
        {"%@ %lld Check First items (%@)",
         {"Also select", "2", "1.5 GB"},
         "Also select 2 Check First items (1.5 GB)"},
        // A translation may move the arguments.
        {"%2$@, %1$@ Mal", {"4", "Photoshop"}, "Photoshop, 4 Mal"},
        {"100%% of %d", {"7"}, "100% of 7"},
        {"%@ and %@", {"one"}, "one and "},
        {"50% off %s %", {"x"}, "50% off %s %"},
        {"%0$@", {"x"}, "%0$@"},
        {"%99999999999999999999999$@!", {"x"}, "!"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Bundle::formatString(c.format, c.arguments), c.expected) << c.format;
    }
}
