/*
 * Pins down the rules that say where AI models live on disk, which names count as model weights,
 * and which paths may be deleted. Rules that work on path text alone are tried with the home
 * "/Users/u", which need not exist; rules that look at the disk get a TempDir home, filled before
 * the policy is asked. The larger tests are tables of a path or an environment and the answer
 * expected, with the row's label or path printed on failure. Names, roots and folder tests come
 * first, since the eligibility tests after them combine all three.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "core/LargeFiles/AIModelScanPolicy.hpp"
#include "support/AllocatedFile.hpp"
#include "support/TempDir.hpp"

namespace fs = std::filesystem;
namespace Policy = vorlo::AIModelScanPolicy;
using Policy::Store;
using vorlo::testing::TempDir;

namespace {

// A file with `bytes` really allocated; returns its allocated size.
std::int64_t allocatedFile(const std::string& path, off_t bytes) {
    vorlo::testing::allocatedFile(path, bytes);
    struct stat st {};
    ::stat(path.c_str(), &st);
    // st_blocks counts units of 512 bytes whatever the file system's own block size is, so this is
    // the space taken on disk and may be more than the length asked for.
    return static_cast<std::int64_t>(st.st_blocks) * 512;
}

}  // namespace

TEST(AIModelScanPolicy, StoreVocabulary) {
    EXPECT_EQ(Policy::allStores().size(), 12u);
    for (Store store : Policy::allStores()) {
        // Raw values must survive the round trip, or a store saved as text could not be told again
        // when read back.
        EXPECT_EQ(Policy::storeFromRawValue(Policy::rawValue(store)), store);
        EXPECT_FALSE(Policy::explanation(store).empty());
    }
    EXPECT_EQ(Policy::storeFromRawValue("ollama"), Store::ollama);
    // The raw value is matched by exact case, unlike the file names further down, and an unknown
    // one gives nullopt instead of a default store.
    EXPECT_EQ(Policy::storeFromRawValue("Ollama"), std::nullopt);
    // Three stores share one display name, so that name cannot serve as a key; the raw value and
    // the explanation tell them apart.
    for (Store store :
         {Store::huggingFaceHub, Store::swiftTransformers, Store::huggingFaceAppCache}) {
        EXPECT_EQ(Policy::displayName(store), "Hugging Face");
    }
    EXPECT_NE(Policy::explanation(Store::huggingFaceHub),
              Policy::explanation(Store::huggingFaceAppCache));
    EXPECT_EQ(Policy::displayName(Store::looseWeights), "");
    EXPECT_EQ(Policy::folderStores().size(), 9u);
}

TEST(AIModelScanPolicy, RootsAndTheirEnvironment) {
    const std::string h = "/Users/u";
    EXPECT_EQ(Policy::allRoots(h, {}).size(), 13u);
    // The vectors are compared in order, so the sequence of the three folders is part of what is
    // fixed here.
    EXPECT_EQ(Policy::roots(Store::looseWeights, h, {}),
              (std::vector<std::string>{h + "/Library/Caches", h + "/Library/Application Support",
                                        h + "/.cache"}));

    // Each row names both roots, so an override for one store is also seen to leave the other
    // alone.
    struct Case {
        const char* what;
        Policy::Environment environment;
        std::string ollama;
        std::string hub;
    };
    const std::string ollama = h + "/.ollama/models";
    const std::string hub = h + "/.cache/huggingface/hub";
    // A value that is refused falls back to the default root, not to no root. HF_HOME is judged
    // after "/hub" is added: the home folder itself gives /Users/u/hub, which lies inside and is
    // accepted, while "/" gives /hub, which lies outside and is refused. OLLAMA_MODELS and
    // HF_HUB_CACHE are taken as the root itself, so the home folder is refused for them.
    const Case cases[] = {
        {"defaults", {}, ollama, hub},
        {"tilde", {{"OLLAMA_MODELS", "~/ai/ollama"}}, h + "/ai/ollama", hub},
        {"empty counts as absent", {{"OLLAMA_MODELS", ""}, {"HF_HUB_CACHE", ""}}, ollama, hub},
        {"hub cache wins",
         {{"HF_HUB_CACHE", h + "/hf/cache"}, {"HF_HOME", h + "/hfhome"}},
         ollama,
         h + "/hf/cache"},
        {"hub inside HF_HOME", {{"HF_HOME", "~/hfhome/"}}, ollama, h + "/hfhome/hub"},
        {"HF_HOME at home still gives a folder inside it", {{"HF_HOME", h}}, ollama, h + "/hub"},
        // Roots that would open ordinary files to the deletion rules are refused.
        {"the home folder itself", {{"OLLAMA_MODELS", h}, {"HF_HUB_CACHE", "~"}}, ollama, hub},
        {"above the home folder", {{"OLLAMA_MODELS", "/Users"}, {"HF_HOME", "/"}}, ollama, hub},
        {"outside the home folder",
         {{"OLLAMA_MODELS", "/Volumes/Big/ollama"}, {"HF_HUB_CACHE", "/tmp/hub"}},
         ollama,
         hub},
        {"dot-dot out of it", {{"OLLAMA_MODELS", h + "/../v/models"}}, ollama, hub},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Policy::ollamaRoot(h, c.environment), c.ollama) << c.what;
        EXPECT_EQ(Policy::huggingFaceHubRoot(h, c.environment), c.hub) << c.what;
    }
}

TEST(AIModelScanPolicy, RootsTheLargeFileWalkWouldReach) {
    TempDir home;
    const std::string h = home.path();
    // The folders are not created at this point; the first two checks work on paths that do not
    // exist yet.
    const std::vector<std::string> scanRoots = {h + "/Documents", h + "/Downloads", h + "/Movies"};
    EXPECT_EQ(Policy::rootsInsideLargeFileScan(h, {}, scanRoots, scanRoots),
              std::vector<std::string>{h + "/Documents/huggingface/models"});
    // The default Ollama root, a hidden folder directly in the home, is not among the results
    // above; moving it under Downloads brings it in, ahead of the Documents root.
    EXPECT_EQ(
        Policy::rootsInsideLargeFileScan(h, {{"OLLAMA_MODELS", "~/Downloads/ollama"}}, scanRoots,
                                         scanRoots),
        (std::vector<std::string>{h + "/Downloads/ollama", h + "/Documents/huggingface/models"}));

    // "Movies" is a link the walk follows; a root reached through the link's
    // target counts, a root elsewhere does not.
    home.makeDir("media/ollama");
    fs::create_directory_symlink(h + "/media", h + "/Movies");
    home.makeDir("lm");
    // The store's own folder is a link as well, so its models folder really lies in
    // media/lm/models, inside the target of "Movies".
    fs::create_directory_symlink(h + "/media/lm", h + "/.lmstudio");
    home.makeDir("media/lm/models");
    // The third argument holds the scan roots as spelled and the fourth the places they resolve
    // to. The LM Studio root matches through its resolved place, yet it is returned in its
    // unresolved spelling.
    auto inside = Policy::rootsInsideLargeFileScan(h, {{"OLLAMA_MODELS", h + "/media/ollama"}},
                                                   {h + "/Documents"}, {h + "/media"});
    EXPECT_EQ(inside, (std::vector<std::string>{h + "/media/ollama", h + "/.lmstudio/models",
                                                h + "/Documents/huggingface/models"}));
}

TEST(AIModelScanPolicy, NamesAndModelFolders) {
    struct Name {
        const char* name;
        bool inside;
        bool weight;
    };
    // The flag says whether the file lies inside a known store. There a plain ".bin" is enough;
    // outside, the name must also begin with "ggml", because many unrelated programs use that
    // ending. Letter case is ignored in both the prefix and the extension.
    const Name names[] = {
        {"Model.GGUF", false, true},       {"ggml-base.bin", false, true},
        {"GGML-tiny.BIN", false, true},    {"pytorch_model.bin", false, false},
        {"pytorch_model.bin", true, true}, {"notes.txt", true, false},
    };
    for (const auto& n : names) {
        EXPECT_EQ(Policy::isWeightFile(n.name, n.inside), n.weight) << n.name;
    }
    EXPECT_TRUE(Policy::isWeightCompanion("m.CKPT-tensordata"));
    EXPECT_TRUE(Policy::sweepSkipsDirectory("com.apple.foo"));
    EXPECT_TRUE(Policy::sweepSkipsDirectory("Thing.App"));
    EXPECT_FALSE(Policy::sweepSkipsDirectory("models"));

    TempDir dir;
    dir.writeFile("text/readme.txt", "");
    dir.writeFile("config/config.json", "{}");
    dir.writeFile("bin/weights.bin", "");
    dir.makeDir("Bundle.MLMODELC");
    dir.writeFile("real/model.gguf", "");
    dir.makeDir("linked");
    fs::create_symlink(dir / "real/model.gguf", dir / "linked/model.gguf");
    struct Folder {
        const char* folder;
        bool model;
    };
    // A config.json or a ".bin" is enough to make a folder a model, and the ".mlmodelc" ending is
    // enough even when the folder is empty. A weight that is merely a link does not count, so
    // "linked" is refused although its target is a real weight file.
    const Folder folders[] = {{"text", false},           {"config", true},  {"bin", true},
                              {"Bundle.MLMODELC", true}, {"linked", false}, {"missing", false}};
    for (const auto& f : folders) {
        EXPECT_EQ(Policy::isModelFolder(dir / f.folder), f.model) << f.folder;
    }
    dir.writeFile("m.ckpt", "");
    dir.writeFile("m.ckpt-tensordata", "");
    // The companion's name is the weight's full name with "-tensordata" added, and it is returned
    // when that file exists; the second check has no such neighbour and gets nullopt.
    EXPECT_EQ(Policy::companion(dir / "m.ckpt"), dir / "m.ckpt-tensordata");
    EXPECT_EQ(Policy::companion(dir / "real/model.gguf"), std::nullopt);
}

TEST(AIModelScanPolicy, EligibilityInsideKnownStores) {
    TempDir home;
    const std::string h = home.path();
    const std::string lm = ".lmstudio/models/";
    home.writeFile(lm + "pub/model-a/model.gguf", "w");
    home.writeFile(lm + "a/b/c/d/deep/model.gguf", "w");  // five levels below the root
    home.writeFile(lm + "outer/config.json", "{}");
    home.writeFile(lm + "outer/inner/model.safetensors", "w");  // a model inside a model
    home.writeFile(lm + "other/loose.gguf", "w");               // a file two levels below
    home.writeFile(lm + "direct.gguf", "w");
    home.writeFile(lm + "m.ckpt-tensordata", "w");
    home.writeFile(lm + ".hidden/model.gguf", "w");
    home.writeFile(".ollama/models/manifests/registry/library/llama/latest", "{}");
    home.writeFile(".ollama/models/blobs/sha256-abc", "w");
    home.makeDir(".cache/huggingface/hub/models--org--name/snapshots");
    // The link's target is a proper model folder, so the link itself is what makes the "linked"
    // case fail.
    home.makeDir("elsewhere/model");
    home.writeFile("elsewhere/model/model.gguf", "w");
    fs::create_directory_symlink(h + "/elsewhere/model", h + "/" + lm + "linked");

    struct Case {
        std::string relative;
        bool eligible;
    };
    // A folder may go when it is a model near enough to the root and not part of an outer model:
    // "outer/inner" is refused because "outer" is the unit. A single file may go directly below
    // the root, but not from a subfolder. Ollama blobs and manifests are accepted one by one,
    // while the blobs folder that holds them is refused. In the hub the "models--" folder is the
    // unit, even with no weight in it, and its snapshots folder is not.
    const Case cases[] = {
        {lm + "pub/model-a", true},
        {lm + "a/b/c/d/deep", false},
        {lm + "outer", true},
        {lm + "outer/inner", false},
        {lm + "other/loose.gguf", false},
        {lm + "direct.gguf", true},
        {lm + "m.ckpt-tensordata", true},
        {lm + ".hidden/model.gguf", false},
        {lm + "linked", false},
        {lm + "missing", false},
        {".ollama/models/blobs/sha256-abc", true},
        {".ollama/models/manifests/registry/library/llama/latest", true},
        {".ollama/models/blobs", false},
        {".cache/huggingface/hub/models--org--name", true},
        {".cache/huggingface/hub/models--org--name/snapshots", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Policy::isEligibleForDeletion(h + "/" + c.relative, h, {}, 1), c.eligible)
            << c.relative;
    }
}

TEST(AIModelScanPolicy, LooseWeightsAboveTheFloor) {
    TempDir home;
    const std::string h = home.path();
    const std::string caches = h + "/Library/Caches/";
    // The measured size serves as the floor, so the next two checks sit exactly on the boundary:
    // equal passes, one byte more fails.
    const std::int64_t allocated = allocatedFile(caches + "someapp/model.gguf", 1 << 20);
    // The table below uses 1 << 20, or 1,048,576 bytes, as its floor; a smaller allocation would
    // make its rows fail for size instead of for place.
    ASSERT_GE(allocated, 1 << 20);
    EXPECT_TRUE(Policy::isEligibleForDeletion(caches + "someapp/model.gguf", h, {}, allocated));
    EXPECT_FALSE(
        Policy::isEligibleForDeletion(caches + "someapp/model.gguf", h, {}, allocated + 1));

    allocatedFile(caches + "com.apple.thing/model.gguf", 1 << 20);
    allocatedFile(caches + "Tool.app/Contents/model.gguf", 1 << 20);
    allocatedFile(caches + "Kit.framework/model.gguf", 1 << 20);
    allocatedFile(caches + "a/b/c/d/e/f/model.gguf", 1 << 20);  // seven components
    allocatedFile(caches + "a/b/c/d/e/model.gguf", 1 << 20);    // six
    allocatedFile(caches + "a/b/c/d/e/Big.mlpackage/weights", 1 << 20);
    allocatedFile(caches + "a/b/c/d/Big.mlpackage/weights", 1 << 20);
    allocatedFile(caches + "someapp/pytorch_model.bin", 1 << 20);
    struct Case {
        std::string relative;
        bool eligible;
    };
    // Depth is counted in path components below the root. A file may be the sixth, but a package
    // folder must be the fifth at most, so Big.mlpackage passes under a/b/c/d and fails under
    // a/b/c/d/e.
    const Case cases[] = {
        {"com.apple.thing/model.gguf", false},
        {"Tool.app/Contents/model.gguf", false},
        {"Kit.framework/model.gguf", false},
        {"a/b/c/d/e/f/model.gguf", false},
        {"a/b/c/d/e/model.gguf", true},
        {"a/b/c/d/e/Big.mlpackage", false},  // six components
        {"a/b/c/d/Big.mlpackage", true},
        {"someapp/pytorch_model.bin", false},  // "bin" outside a store needs "ggml"
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Policy::isEligibleForDeletion(caches + c.relative, h, {}, 1 << 20), c.eligible)
            << c.relative;
    }
}

TEST(AIModelScanPolicy, AppModelCache) {
    const std::string h = "/Users/u";
    EXPECT_TRUE(Policy::isAppModelCachePath(h + "/Library/Caches/huggingface", h));
    EXPECT_TRUE(Policy::isAppModelCachePath(h + "/library/CACHES/HuggingFace/models/x", h));
    // The match ends at a whole component: "huggingface-other" begins with the right letters but
    // is a different folder, and the parent Caches folder is not part of the model cache either.
    EXPECT_FALSE(Policy::isAppModelCachePath(h + "/Library/Caches/huggingface-other", h));
    EXPECT_FALSE(Policy::isAppModelCachePath(h + "/Library/Caches", h));
}
