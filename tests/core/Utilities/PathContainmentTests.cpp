/*
 * Checks the path rules that decide whether one path lies below another. The first two tests work
 * on text alone: containment at a slash boundary, and the folding of dots and extra slashes. The
 * other two build real folders and symbolic links under a temporary home, because there the answer
 * depends on what is on disk.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <utility>

#include "core/Utilities/PathContainment.hpp"
#include "support/TempDir.hpp"

namespace PathContainment = vorlo::PathContainment;
namespace fs = std::filesystem;
using vorlo::testing::TempDir;

TEST(PathContainment, InsideIsPureTextWithASlashBoundary) {
    struct Case {
        const char* path;
        const char* root;
        bool inside;
        bool sameOrInside;
    };
    // After the root and its slash some text must remain. "/a/" in "/a" leaves nothing and is
    // neither inside nor the same, while "/a//" leaves "/" and counts as inside. A slash at the
    // end of the root makes no difference, and an empty root behaves like "/" except that "/"
    // itself is not the same as it.
    const Case cases[] = {
        {"/a/b", "/a", true, true},  {"/a", "/a", false, true},    {"/ab", "/a", false, false},
        {"/a/b", "/a/", true, true}, {"/A/b", "/a", false, false}, {"/x", "/", true, true},
        {"/", "/", false, true},     {"/a/", "/a", false, false},  {"/a//", "/a", true, true},
        {"/x", "", true, true},      {"/", "", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PathContainment::isInside(c.path, c.root), c.inside)
            << c.path << " in " << c.root;
        EXPECT_EQ(PathContainment::isSameOrInside(c.path, c.root), c.sameOrInside)
            << c.path << " in " << c.root;
    }
}

TEST(PathContainment, StandardizedRemovesDotsAndTrailingSlashes) {
    EXPECT_EQ(PathContainment::standardized("/Users/x/Music/../Documents/./a/"),
              "/Users/x/Documents/a");
    EXPECT_EQ(PathContainment::standardized("//a///b"), "/a/b");
    // The parent of the top folder is the top folder, so a leading ".." is dropped.
    EXPECT_EQ(PathContainment::standardized("/.."), "/");
    EXPECT_EQ(PathContainment::standardized("/"), "/");
    // Paths that are nearly standard: one dot part, one empty part, one
    // trailing slash, at the start, in the middle or at the end.
    const std::pair<const char*, const char*> cases[] = {
        {"/a/.b/..c/c..", "/a/.b/..c/c.."},
        {"/a/b/.", "/a/b"},
        {"/./a", "/a"},
        {"/a/b/..", "/a"},
        {"/a/../b", "/b"},
        {"/a//b", "/a/b"},
        {"/a/b/", "/a/b"},
        {"//", "/"},
        {"/...", "/..."},
    };
    for (const auto& [path, standard] : cases) {
        EXPECT_EQ(PathContainment::standardized(path), standard) << path;
        // isStandardized has to say yes exactly when standardized would leave the text unchanged,
        // so the expected value comes from the same pair.
        EXPECT_EQ(PathContainment::isStandardized(path), std::string(path) == standard) << path;
    }
    // A relative or empty path is never standard, even with no dots or slashes to remove.
    EXPECT_FALSE(PathContainment::isStandardized("a/b"));
    EXPECT_FALSE(PathContainment::isStandardized(""));
}

TEST(PathContainment, SymlinkComponentsBelowTheHomeFolder) {
    TempDir home;
    home.makeDir("real/inner");
    fs::create_directory_symlink(home / "real", home / "linked");
    fs::create_symlink(home / "real/inner", home / "real/last");

    // A path outside the home gives true, as if it held a link, so a caller that refuses on true
    // refuses these as well. The home itself and parts that do not exist give false.
    EXPECT_TRUE(PathContainment::containsSymlinkComponent("/etc/hosts", home.path()));
    EXPECT_FALSE(PathContainment::containsSymlinkComponent(home.path(), home.path()));
    EXPECT_FALSE(PathContainment::containsSymlinkComponent(home / "missing/below", home.path()));
    EXPECT_FALSE(PathContainment::containsSymlinkComponent(home / "real/inner", home.path()));
    EXPECT_TRUE(PathContainment::containsSymlinkComponent(home / "linked/inner", home.path()));
    EXPECT_TRUE(PathContainment::containsSymlinkComponent(home / "real/last", home.path()));
    // ".." is folded before testing, so it cannot hide a link or escape the home.
    EXPECT_TRUE(PathContainment::containsSymlinkComponent(home / "real/../linked", home.path()));
    EXPECT_TRUE(PathContainment::containsSymlinkComponent(home / "../elsewhere", home.path()));
}

TEST(PathContainment, StaysInsideResolvesLinksOnBothSides) {
    TempDir home;
    std::string root = home.makeDir("Projects/app");
    home.writeFile("Projects/app/build/out.o", "x");
    home.makeDir("Secret");
    fs::create_directory_symlink(home / "Secret", home / "Projects/app/escape");
    fs::create_directory_symlink(home / "Projects", home / "ProjectsLink");

    // The last argument decides whether the root itself counts as staying inside.
    EXPECT_FALSE(PathContainment::staysInside(root, root, home.path(), false));
    EXPECT_TRUE(PathContainment::staysInside(root, root, home.path(), true));
    EXPECT_TRUE(PathContainment::staysInside(root, root + "/build/out.o", home.path(), false));
    // A link inside the root that leads out of it.
    EXPECT_FALSE(PathContainment::staysInside(root, root + "/escape", home.path(), false));
    // A root reached through a linked folder is refused outright.
    EXPECT_FALSE(PathContainment::staysInside(home / "ProjectsLink/app",
                                              home / "ProjectsLink/app/build", home.path(), false));
}
