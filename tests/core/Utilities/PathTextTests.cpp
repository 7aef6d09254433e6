/*
 * Checks the helpers that split and compare paths as plain text, without looking at the disk. They
 * differ mainly in how they treat empty pieces, trailing slashes and dots, so the tests pin down
 * those edges.
 */
#include "core/Utilities/PathText.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorlo {
namespace {

TEST(PathTextTests, ComponentsDropEmptyPiecesAndKeepDots) {
    using V = std::vector<std::string>;
    EXPECT_EQ(PathText::components("/a//b/"), (V{"a", "b"}));
    EXPECT_EQ(PathText::components("a/./b"), (V{"a", ".", "b"}));
    EXPECT_EQ(PathText::components(""), V{});
    EXPECT_EQ(PathText::components("/"), V{});
}

TEST(PathTextTests, LastComponentAndExtensionWorkOnTheTextAsGiven) {
    EXPECT_EQ(PathText::lastComponent("/a/b.app"), "b.app");
    EXPECT_EQ(PathText::lastComponent("name"), "name");
    // The last component is whatever follows the final slash, which is nothing here.
    EXPECT_EQ(PathText::lastComponent("/a/b/"), "");

    EXPECT_EQ(PathText::pathExtension("model.tar.GZ"), "GZ");
    // A dot at the start belongs to the name and opens no extension, so deletingExtension below
    // leaves ".zshrc" whole.
    EXPECT_EQ(PathText::pathExtension(".zshrc"), "");
    EXPECT_EQ(PathText::pathExtension("README"), "");
    EXPECT_EQ(PathText::pathExtension("name."), "");

    EXPECT_EQ(PathText::deletingExtension("model.tar.GZ"), "model.tar");
    EXPECT_EQ(PathText::deletingExtension("Safari.app"), "Safari");
    EXPECT_EQ(PathText::deletingExtension(".zshrc"), ".zshrc");
    EXPECT_EQ(PathText::deletingExtension("README"), "README");
    // The extension is empty, yet the dot still goes.
    EXPECT_EQ(PathText::deletingExtension("name."), "name");
}

TEST(PathTextTests, FolderLastComponentSkipsTrailingSlashes) {
    struct Case {
        const char* path;
        const char* plain;
        const char* folder;
    };
    // For "/a/b//" the plain form is empty and the folder form skips both slashes to give "b".
    // Text made of slashes alone has no name in either form.
    const Case cases[] = {
        {"/a/b", "b", "b"}, {"/a/b/", "", "b"}, {"/a/b//", "", "b"}, {"b/", "", "b"},
        {"/", "", ""},      {"//", "", ""},     {"", "", ""},        {"name", "name", "name"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PathText::lastComponent(c.path), c.plain) << c.path;
        EXPECT_EQ(PathText::lastComponentIgnoringTrailingSlashes(c.path), c.folder) << c.path;
    }
}

TEST(PathTextTests, LowercasingTouchesOnlyAsciiLetters) {
    EXPECT_EQ(PathText::asciiLowercased("Com.Apple-ÄÖ_9Z"), "com.apple-ÄÖ_9z");
    // In Latin-1 these bytes are capital letters, so a lowercasing that followed the locale could
    // change them.
    EXPECT_EQ(PathText::asciiLowercased("\xC0\xDE"), "\xC0\xDE");
}

TEST(PathTextTests, UppercasingTouchesOnlyAsciiLetters) {
    EXPECT_EQ(PathText::asciiUppercased("team-9a.z_äö"), "TEAM-9A.Z_äö");
    // The backtick (0x60) and the brace (0x7B) sit just outside "a" to "z" and catch a range that
    // is off by one.
    EXPECT_EQ(PathText::asciiUppercased("\xE0\xFE`{"), "\xE0\xFE`{");
}

TEST(PathTextTests, PrefixAndSuffixAreExact) {
    EXPECT_TRUE(PathText::beginsWith("/var/folders/x", "/var/"));
    EXPECT_FALSE(PathText::beginsWith("/va", "/var/"));
    EXPECT_FALSE(PathText::beginsWith("/Var/x", "/var/"));
    EXPECT_TRUE(PathText::endsWith("Install macOS.app", ".app"));
    // The text is shorter than the suffix, which must give false and not read before its start.
    EXPECT_FALSE(PathText::endsWith("app", ".app"));
}

}  // namespace
}  // namespace vorlo

TEST(PathText, ComponentsKeepingEmptyKeepEveryPiece) {
    using Pieces = std::vector<std::string>;
    // Three slashes give four pieces, always one more than the slashes. That is why empty text
    // gives one empty piece here and no pieces from components.
    EXPECT_EQ(vorlo::PathText::componentsKeepingEmpty("a//b/"), (Pieces{"a", "", "b", ""}));
    EXPECT_EQ(vorlo::PathText::componentsKeepingEmpty(""), (Pieces{""}));
    EXPECT_EQ(vorlo::PathText::componentsKeepingEmpty("/x"), (Pieces{"", "x"}));
}
