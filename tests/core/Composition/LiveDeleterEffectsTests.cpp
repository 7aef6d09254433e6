/*
 * Runs the deleter on real files in a temporary home, once with the live effects and once with
 * default-constructed ones. Each test compares the report with what is left on disk, so a path has
 * to be both listed correctly and moved or kept accordingly.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/Composition/Composition.hpp"
#include "core/Deletion/FileDeleter.hpp"
#include "support/TempDir.hpp"

namespace fs = std::filesystem;
using vorlo::testing::ScopedEnv;
using vorlo::testing::TempDir;

namespace {

class LiveDeleterEffects : public ::testing::Test {
  protected:
    TempDir dir;
    std::string home = dir.makeDir("Users/ann");
    // The overrides use paths made by dir and home, so those two must stay declared above them;
    // members are initialised in declaration order.
    ScopedEnv homeEnv{"HOME", home};
    ScopedEnv dataEnv{"XDG_DATA_HOME", dir.makeDir("data")};
};

TEST_F(LiveDeleterEffects, AChosenOllamaModelFileIsMovedNotSkipped) {
    const std::string blob = dir.writeFile("Users/ann/.ollama/models/blobs/sha256-0a1b", 4096);
    const std::string folder = dir.makeDir("Users/ann/.ollama/models/manifests");
    const vorlo::FileDeleter deleter(vorlo::Composition::liveDeleterEffects());
    const vorlo::DeletionReport report =
        deleter.deleteUserSelectedFiles({blob, folder}, {}, {}, {blob, folder}, {}, {});
    ASSERT_EQ(report.deletedItems.size(), 1u);
    EXPECT_EQ(report.deletedItems[0].path, blob);
    EXPECT_FALSE(fs::exists(blob));
    // A model store's folder is never taken whole.
    ASSERT_EQ(report.skippedItems.size(), 1u);
    EXPECT_TRUE(fs::exists(folder));
}

TEST_F(LiveDeleterEffects, DefaultEffectsDenyEverything) {
    const std::string file = dir.writeFile("Users/ann/Library/Caches/com.example.app/x", 10);
    vorlo::FileDeleter::Effects effects;
    // Only home is filled in, so whatever refuses the file below comes from the defaults of the
    // other effects.
    effects.home = home;
    const vorlo::FileDeleter deleter(effects);
    const vorlo::DeletionReport batch = deleter.deleteItems({file}, {}, {}, {});
    const vorlo::DeletionReport picked =
        deleter.deleteUserSelectedFiles({file}, {}, {}, {file}, {}, {});
    EXPECT_TRUE(batch.deletedItems.empty());
    EXPECT_TRUE(picked.deletedItems.empty());
    // Each call reports its refusal as one skipped item, 1 + 1 = 2, instead of dropping the path
    // silently.
    EXPECT_EQ(batch.skippedItems.size() + picked.skippedItems.size(), 2u);
    EXPECT_FALSE(batch.capacityBefore.has_value());
    EXPECT_TRUE(fs::exists(file));

    // An effect left empty denies as well.
    effects.gate.isOfferedForCleanup = nullptr;
    effects.trash = nullptr;
    EXPECT_TRUE(vorlo::FileDeleter(effects).deleteItems({file}, {}, {}, {}).deletedItems.empty());
}

}  // namespace
