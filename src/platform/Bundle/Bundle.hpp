#pragma once

#include <optional>
#include <string>
#include <vector>

// The app bundle this program runs from (Glimbrook.app/Contents/MacOS/<exe>).
namespace vorlo::Bundle {

// The running executable's path.
std::string executablePath();
// Glimbrook.app/Contents, found from the executable's place in the bundle.
std::string contentsDirectory();
// Glimbrook.app/Contents/Resources (or the folder set for tests).
std::string resourcesDirectory();
// The path of a resource file ("explanations", "json"), or nothing when missing.
std::optional<std::string> resourcePath(const std::string& name, const std::string& extension);
// A value of Contents/Info.plist ("CFBundleShortVersionString", "CFBundleVersion").
std::optional<std::string> infoValue(const std::string& key);

// The translation of `key` in the string table `table` for the current locale,
// read from "<Resources>/<language>.lproj/<table>.json" (one JSON object of
// key -> text). Without a translation: `value`, or `key` when `value` is empty.
// `resourcesDirectory` names another bundle's resources (default: this one's).
std::string localizedString(const std::string& key, const std::string& value = {},
                            const std::string& table = "Localizable",
                            const std::optional<std::string>& resourcesDirectory = std::nullopt);

// Fills a format text of the string tables with texts already written out:
// "%@" and the integer forms ("%lld", "%ld", "%d", "%llu", "%lu", "%u") take the
// next argument, their positional forms ("%2$@", "%1$lld") the numbered one,
// and "%%" is "%". A missing argument reads as the empty text; anything else
// is copied unchanged.
std::string formatString(const std::string& format, const std::vector<std::string>& arguments);

// `formatString` of the translation of `key` (the key itself when none).
std::string localizedFormat(const std::string& key, const std::vector<std::string>& arguments,
                            const std::string& table = "Localizable");

// The languages tried for translations, most preferred first ("de_DE", "de"),
// from $LANGUAGE, $LC_ALL, $LC_MESSAGES and $LANG.
std::vector<std::string> preferredLanguages();

void setResourcesDirectoryForTesting(std::optional<std::string> directory);
// Replaces the locale's languages (nothing: back to the environment) and
// forgets the string tables read so far.
void setPreferredLanguagesForTesting(std::optional<std::vector<std::string>> languages);

}  // namespace vorlo::Bundle
