#include "core/Developer/ResolvedProjectRoot.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/Utilities/PathContainment.hpp"
#include "support/TempDir.hpp"

namespace fs = std::filesystem;
using namespace vorlo;
using vorlo::testing::TempDir;

// A root resolved once answers for the paths below it exactly as a full
// resolution does: through links inside the project, to missing parts, to
// paths outside it, and for a root that is itself reached through a link.
TEST(ResolvedProjectRoot, AnswersAsAFullResolutionWould) {
    TempDir dir;
    dir.makeDir("real/project/node_modules/pkg");
    dir.makeDir("real/project/src");
    dir.makeDir("elsewhere/target");
    fs::create_directory_symlink(dir / "elsewhere/target", dir / "real/project/target");
    fs::create_symlink(dir / "nowhere", dir / "real/project/dangling");
    fs::create_directory_symlink(dir / "real", dir / "linked");

    for (const std::string& root : {dir / "real/project", dir / "linked/project"}) {
        SCOPED_TRACE(root);
        const ResolvedProjectRoot resolved(root + "/");
        EXPECT_EQ(resolved.root(), root);
        for (const std::string& path :
             {root, root + "/node_modules", root + "/node_modules/pkg", root + "/target",
              root + "/target/../src", root + "/dangling", root + "/dangling/x", root + "/missing",
              root + "/missing/deeper", root + "/src/", dir / "elsewhere", dir / "linked"}) {
            EXPECT_EQ(resolved.resolved(path), PathContainment::resolved(path)) << path;
        }
        // Folders a walk from the root reached through plain folders.
        for (const std::string& path : {root, root + "/node_modules/pkg", root + "/src"}) {
            EXPECT_EQ(resolved.resolvedWalked(path), PathContainment::resolved(path)) << path;
        }
    }

    // A root that cannot be resolved falls back to full resolutions.
    const ResolvedProjectRoot missing(dir / "gone");
    EXPECT_EQ(missing.resolved(dir / "gone/a"), PathContainment::resolved(dir / "gone/a"));
    EXPECT_EQ(missing.resolvedWalked(dir / "linked/project"),
              PathContainment::resolved(dir / "real/project"));
}
