/*
 * Pins down which tool entries the catalogue accepts and what happens to all of them when one is
 * refused. The tests climb from the path check, through validate() on entries built in code and
 * parse() on JSON text, to load() and shared(), which take the resource from the bundle directory.
 * parse() leaves its entries unset on failure and reports a decoding or a validation error,
 * whereas load() and shared() answer with an empty catalogue. The bundle directory is
 * process-wide, so tests that load set it through a scoped guard.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/CommandLineTools/CommandLineToolCatalog.hpp"
#include "core/Composition/Composition.hpp"
#include "platform/Bundle/Bundle.hpp"
#include "support/TempDir.hpp"

using vorlo::CommandLineToolCatalog;
using Entry = CommandLineToolCatalog::Entry;
using Error = CommandLineToolCatalog::ValidationError;
using Case = Error::Case;
using vorlo::testing::TempDir;

namespace {

// The name comes last with a default because few cases depend on it; giving one means spelling out
// shims and kept, if only as {}.
Entry entry(std::string folder, std::vector<std::string> shims = {},
            std::vector<std::string> kept = {}, std::string name = "Tool") {
    return Entry{std::move(name), std::move(folder), std::move(shims), std::move(kept)};
}

// Clears the directory in its destructor, so this also happens when a failed ASSERT returns from
// the test early. Declare it after the TempDir it points to, so that it is destroyed first.
class ResourcesGuard {
  public:
    explicit ResourcesGuard(const std::string& directory) {
        vorlo::Bundle::setResourcesDirectoryForTesting(directory);
    }
    ~ResourcesGuard() { vorlo::Bundle::setResourcesDirectoryForTesting(std::nullopt); }
};

}  // namespace

TEST(CommandLineToolCatalog, PlainHiddenHomePaths) {
    // The first component below the home folder must start with a dot; deeper ones, such as
    // "share", may be visible.
    for (const char* good : {"~/.foo", "~/.foo/bar", "~/.local/share/tool"}) {
        EXPECT_TRUE(CommandLineToolCatalog::isPlainHiddenHomePath(good)) << good;
    }
    // Other spellings of an acceptable folder, such as "~/.foo/" or "~/.foo/./bar", are refused
    // rather than normalized. A lone dot is no name, and an absolute path fails even when its
    // folder is hidden.
    for (const char* bad : {"~/foo", "~/.", "~/./x", "~/.foo/", "~/.foo//bar", "~/.foo/../bar",
                            "~/.foo/./bar", "/Users/u/.foo", "~", ""}) {
        EXPECT_FALSE(CommandLineToolCatalog::isPlainHiddenHomePath(bad)) << bad;
    }
}

TEST(CommandLineToolCatalog, ValidationReportsTheFirstBrokenRule) {
    struct Case_ {
        const char* what;
        std::vector<Entry> entries;
        std::vector<std::string> appFolders;
        // nullopt means the entries pass.
        std::optional<Error> expected;
    };
    // The first case breaks two rules, a blank name and a bad folder, which proves the order of
    // the checks. App overlap counts in both directions and reports the tool's folder: "~/.foo"
    // clashes with the app's "~/.foo/data", and "~/.foo/x" with the app's "~/.foo". Kept and shim
    // errors carry the kept or shim path instead. A nested error names the outer folder first,
    // whatever the entry order. Paths are compared by whole components, so "~/.fo", "~/.foo" and
    // "~/.foobar" do not overlap.
    const std::vector<Case_> cases = {
        {"blank name checked before the folder",
         {entry("foo", {}, {}, " \t ")},
         {},
         Error{Case::emptyName, {}, {}, {}}},
        {"visible folder", {entry("~/foo")}, {}, Error::make(Case::notAHiddenHomePath, "~/foo")},
        {"shared folder", {entry("~/.cargo")}, {}, Error::make(Case::sharedFolder, "~/.cargo")},
        {"shared nested name",
         {entry("~/.local/share")},
         {},
         Error::make(Case::sharedFolder, "~/.local/share")},
        {"duplicate",
         {entry("~/.foo"), entry("~/.foo", {}, {}, "Other")},
         {},
         Error::make(Case::duplicateFolder, "~/.foo")},
        {"app folder equal",
         {entry("~/.foo")},
         {"~/.foo"},
         Error::make(Case::overlapsAppCatalog, "~/.foo")},
        {"app folder inside",
         {entry("~/.foo")},
         {"~/.foo/data"},
         Error::make(Case::overlapsAppCatalog, "~/.foo")},
        {"app folder around",
         {entry("~/.foo/x")},
         {"~/.foo"},
         Error::make(Case::overlapsAppCatalog, "~/.foo/x")},
        {"shim in a subfolder",
         {entry("~/.foo", {"~/.local/bin/sub/tool"})},
         {},
         Error::make(Case::shimOutsideLocalBin, "~/.local/bin/sub/tool")},
        {"shim with no file",
         {entry("~/.foo", {"~/.local/bin/"})},
         {},
         Error::make(Case::shimOutsideLocalBin, "~/.local/bin/")},
        {"shim dot-dot",
         {entry("~/.foo", {"~/.local/bin/.."})},
         {},
         Error::make(Case::shimOutsideLocalBin, "~/.local/bin/..")},
        {"shim elsewhere",
         {entry("~/.foo", {"~/bin/foo"})},
         {},
         Error::make(Case::shimOutsideLocalBin, "~/bin/foo")},
        {"kept inside",
         {entry("~/.foo", {}, {"~/.foo/cache"})},
         {},
         Error::make(Case::keptInsideFolder, "~/.foo/cache")},
        {"kept around",
         {entry("~/.foo/x", {}, {"~/.foo"})},
         {},
         Error::make(Case::keptInsideFolder, "~/.foo")},
        {"kept not hidden",
         {entry("~/.foo", {}, {"~/Documents/foo"})},
         {},
         Error::make(Case::notAHiddenHomePath, "~/Documents/foo")},
        // Nesting is checked only after every entry passed its own checks.
        {"nested after own checks",
         {entry("~/.foo"), entry("~/.foo/bar"), entry("~/nope")},
         {},
         Error::make(Case::notAHiddenHomePath, "~/nope")},
        {"nested",
         {entry("~/.foo/bar"), entry("~/.foo")},
         {},
         Error::nested("~/.foo", "~/.foo/bar")},
        {"prefix siblings and equal names pass",
         {entry("~/.foo", {"~/.local/bin/tool-server"}, {"~/.config/foo"}),
          entry("~/.foobar", {}, {}, "Tool")},
         {"~/.fo"},
         std::nullopt},
    };
    for (const Case_& c : cases) {
        EXPECT_EQ(CommandLineToolCatalog::validate(c.entries, c.appFolders), c.expected) << c.what;
    }
}

TEST(CommandLineToolCatalog, ParsingRequiresEveryKeyAndKeepsFileOrder) {
    // An empty list is a valid catalogue: entries is set but holds nothing, unlike the unset
    // entries of a failed parse.
    const auto empty = CommandLineToolCatalog::parse(R"({"tools": []})", {});
    ASSERT_TRUE(empty.entries.has_value());
    EXPECT_TRUE(empty.entries->empty());

    // Unknown keys, here "version" and "extra", are ignored. B stays ahead of A, so entries are
    // not sorted by name or folder.
    const auto parsed = CommandLineToolCatalog::parse(
        R"({"version": 3, "tools": [
            {"name": "B", "folder": "~/.b", "shims": ["~/.local/bin/b"], "kept": [], "extra": 1},
            {"name": "A", "folder": "~/.a", "shims": [], "kept": ["~/.config/a"]}]})",
        {});
    ASSERT_TRUE(parsed.entries.has_value());
    EXPECT_EQ(*parsed.entries, (std::vector<Entry>{entry("~/.b", {"~/.local/bin/b"}, {}, "B"),
                                                   entry("~/.a", {}, {"~/.config/a"}, "A")}));

    // In turn: a missing key, a wrong element type, a wrong name type, an object in place of the
    // list, no list, a top-level array and truncated text. Each has to surface as a decoding
    // error, with no partial entries.
    for (const char* broken : {
             R"({"tools": [{"name": "A", "folder": "~/.a", "shims": []}]})",
             R"({"tools": [{"name": "A", "folder": "~/.a", "shims": [1], "kept": []}]})",
             R"({"tools": [{"name": 1, "folder": "~/.a", "shims": [], "kept": []}]})",
             R"({"tools": {}})",
             R"({})",
             R"([])",
             R"({"tools": [)",
         }) {
        const auto result = CommandLineToolCatalog::parse(broken, {});
        EXPECT_FALSE(result.entries.has_value()) << broken;
        EXPECT_TRUE(result.decodingError.has_value()) << broken;
    }

    // Well-formed JSON that breaks a catalogue rule is reported through validationError, and
    // entries stays unset here too.
    const auto invalid = CommandLineToolCatalog::parse(
        R"({"tools": [{"name": "A", "folder": "~/.npm", "shims": [], "kept": []}]})", {});
    EXPECT_FALSE(invalid.entries.has_value());
    EXPECT_EQ(invalid.validationError, Error::make(Case::sharedFolder, "~/.npm"));
}

TEST(CommandLineToolCatalog, OneUnusableEntryLeavesTheWholeCatalogueEmpty) {
    TempDir resources;
    // B lacks "kept". A would be fine by itself but is lost with it, since no part of a faulty
    // catalogue is used.
    resources.writeFile("command-line-tools.json",
                        R"({"tools": [
                            {"name": "A", "folder": "~/.a", "shims": [], "kept": []},
                            {"name": "B", "folder": "~/.b", "shims": []}]})");
    ResourcesGuard guard(resources.path());
    EXPECT_EQ(CommandLineToolCatalog::load(vorlo::AppCatalogFolders{}),
              CommandLineToolCatalog::empty());
    EXPECT_EQ(CommandLineToolCatalog::shared(vorlo::AppCatalogFolders{}),
              CommandLineToolCatalog::empty());
}

TEST(CommandLineToolCatalog, MissingResourceLoadsEmpty) {
    TempDir resources;
    // The directory exists but holds no catalogue file, which yields an empty catalogue and not an
    // error.
    ResourcesGuard guard(resources.path());
    EXPECT_TRUE(CommandLineToolCatalog::load(vorlo::AppCatalogFolders{}).entries.empty());
}

TEST(CommandLineToolCatalog, TheShippedCatalogueIsValid) {
    // The two strings are joined at compile time, so the build must define the macro as a string
    // literal.
    ResourcesGuard guard(GLIMBROOK_SOURCE_DIR "/resources");
    const auto path = vorlo::Bundle::resourcePath("command-line-tools", "json");
    ASSERT_TRUE(path.has_value());
    std::ifstream in(*path);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto appCatalog = vorlo::Composition::liveAppCatalogFolders();
    // parse() is handed the dereferenced value below, so the test cannot go on without it.
    ASSERT_TRUE(appCatalog.has_value());
    const auto parsed = CommandLineToolCatalog::parse(bytes, *appCatalog);
    EXPECT_FALSE(parsed.decodingError.has_value()) << parsed.decodingError.value_or("");
    // The streamed message is evaluated only when the expectation fails, which is when
    // validationError holds a value to read the path from.
    EXPECT_FALSE(parsed.validationError.has_value()) << parsed.validationError->path;
    ASSERT_TRUE(parsed.entries.has_value());
    EXPECT_FALSE(parsed.entries->empty());
    // Ties the two routes together: reading through the bundle must give the same entries as
    // parsing the file's bytes directly.
    EXPECT_EQ(CommandLineToolCatalog::shared(appCatalog).entries, *parsed.entries);
    // Without the app catalogue no tool folder could be told from an app's.
    EXPECT_EQ(CommandLineToolCatalog::load(std::nullopt), CommandLineToolCatalog::empty());
}
