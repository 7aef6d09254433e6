/*
 * Builds model stores inside a temporary home, scans them, and checks which models come back with
 * what name, size and component paths. The tests call the known-store pass and the loose-weight
 * pass directly, and the last one goes through run, which adds the size and age filters, hands
 * rows to a callback and obeys a stop token. Rows are looked up by id, which is the model's
 * absolute path. Two tests give the listed paths back to AIModelScanPolicy, since a model that is
 * shown must also be one the deletion rules accept.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>

#include "core/LargeFiles/AIModelScanner.hpp"
#include "support/AllocatedFile.hpp"
#include "support/TempDir.hpp"

namespace fs = std::filesystem;
using namespace vorlo;
using vorlo::testing::TempDir;

namespace {

using PolicyStore = AIModelScanPolicy::Store;
constexpr std::int64_t kMiB = 1'048'576;

// The returned path is what a row for this file carries as its id, so tests can compare the two
// directly.
std::string allocatedInHome(const TempDir& home, const std::string& relative, off_t bytes) {
    return vorlo::testing::allocatedFile(home / relative, bytes);
}

// Manifests write a digest with a colon, while the blob's file name has a dash, so digest('1')
// refers to the file blob('1'). The character must be a lower-case hex digit for the digest to be
// valid.
std::string digest(char c) {
    return "sha256:" + std::string(64, c);
}

std::string blob(char c) {
    return "sha256-" + std::string(64, c);
}

// With no config the key is left out altogether, so manifest({d}, nullopt) gives
// {"schemaVersion":2,"layers":[{"digest":"d"}]}. The values are pasted in without escaping and
// must hold no quotes or backslashes.
std::string manifest(std::vector<std::string> layers, std::optional<std::string> config) {
    std::string text = R"({"schemaVersion":2,"layers":[)";
    for (std::size_t i = 0; i < layers.size(); ++i) {
        text += (i ? "," : "") + std::string(R"({"digest":")") + layers[i] + "\"}";
    }
    text += "]";
    if (config) {
        text += R"(,"config":{"digest":")" + *config + "\"}";
    }
    return text + "}";
}

std::map<std::string, LargeFile> byPath(const std::vector<LargeFile>& rows) {
    std::map<std::string, LargeFile> out;
    for (const auto& row : rows) {
        // emplace keeps the first row for an id, so the map's size is the number of different ids,
        // not of rows delivered.
        out.emplace(row.id, row);
    }
    return out;
}

}  // namespace

TEST(AIModelScanner, OllamaManifestsOwnOnlyTheirBlobs) {
    TempDir home;
    const std::string root = home / ".ollama/models";
    const std::string m = ".ollama/models/manifests/registry.ollama.ai/library/";
    // A blob belongs to a model when no other manifest names it. The config 'c' is shared by
    // llama3 and phi and is counted for neither, and the two twins share their single blob '4', so
    // they own nothing and give no row.
    home.writeFile(m + "llama3/8b", manifest({digest('1'), digest('2')}, digest('c')));
    home.writeFile(m + "phi/latest", manifest({digest('3')}, digest('c')));
    home.writeFile(m + "twin/a", manifest({digest('4')}, std::nullopt));
    home.writeFile(m + "twin/b", manifest({digest('4')}, std::nullopt));
    // This manifest has no layers. It gives no row, and its mention of blob '1' does not count as
    // sharing, since llama3 still owns that blob below.
    home.writeFile(m + "broken/x", R"({"config":{"digest":")" + digest('1') + "\"}}");
    home.writeFile(m + ".DS_Store", "junk");
    // A crafted digest must not reach a path outside the blobs folder.
    home.writeFile(m + "evil/x", manifest({"sha256:../../../../Documents/secret"}, std::nullopt));
    home.writeFile(m + "upper/x", manifest({"sha256:" + std::string(64, 'A')}, std::nullopt));
    allocatedInHome(home, "Documents/secret", kMiB);
    for (char c : {'1', '2', '3', '4', 'c'}) {
        allocatedInHome(home, ".ollama/models/blobs/" + blob(c), kMiB);
    }
    const auto rows = byPath(AIModelScanner::knownStoreModels(home.path(), {}, ScanAccess::full));
    // Only llama3:8b and phi remain: the twins own no blob, and the broken, junk, path-like and
    // upper-case entries are not usable manifests.
    ASSERT_EQ(rows.size(), 2u);
    const LargeFile& llama = rows.at(home / (m + "llama3/8b"));
    EXPECT_EQ(llama.displayName(), "llama3:8b");
    EXPECT_EQ(llama.locationLabel, "Ollama");
    // Two owned blobs of 1 MiB give 2 MiB; the manifest's own few bytes and the shared config are
    // left out.
    EXPECT_EQ(llama.sizeBytes, 2 * kMiB);
    // The manifest comes first and its blobs follow in layer order; the vector comparison makes
    // that order part of the contract.
    EXPECT_EQ(llama.componentPaths,
              (std::vector<std::string>{home / (m + "llama3/8b"), root + "/blobs/" + blob('1'),
                                        root + "/blobs/" + blob('2')}));
    EXPECT_EQ(llama.kind, LargeFileKind::aiModel(PolicyStore::ollama));
    EXPECT_EQ(rows.at(home / (m + "phi/latest")).sizeBytes, kMiB);

    EXPECT_TRUE(AIModelScanner::isValidOllamaDigest(digest('f')));
    // Too short, another algorithm, a path in place of the hash, and nothing at all: a valid
    // digest is "sha256:" and exactly the expected hash, because it becomes a file name.
    for (const char* bad : {"sha256:abc", "sha512:0", "sha256:../x", ""}) {
        EXPECT_FALSE(AIModelScanner::isValidOllamaDigest(bad)) << bad;
    }
    struct Name {
        const char* relative;
        const char* name;
    };
    // The first component is the registry and is dropped, and the last is the tag. "library" is
    // dropped when a model name follows it, so library/llama3/8b gives llama3:8b, but in
    // registry/library/latest it is itself the name. A lone component is returned unchanged.
    const Name names[] = {{"registry/library/llama3/8b", "llama3:8b"},
                          {"registry/someone/tool/latest", "someone/tool:latest"},
                          {"registry/library/latest", "library:latest"},
                          {"registry/latest", "latest:latest"},
                          {"alone", "alone"}};
    for (const auto& n : names) {
        EXPECT_EQ(AIModelScanner::ollamaModelName("/m/" + std::string(n.relative), "/m"), n.name);
    }
}

TEST(AIModelScanner, HubAndFolderStores) {
    TempDir home;
    allocatedInHome(home, ".cache/huggingface/hub/models--org--name/blobs/x", kMiB);
    // A model folder in the hub with nothing in it takes no space and is not listed, and a
    // "datasets--" folder is not a model however large it is.
    home.makeDir(".cache/huggingface/hub/models--empty--one");
    allocatedInHome(home, ".cache/huggingface/hub/datasets--org--d/x", kMiB);
    const std::string whisper = ".cache/whisper/";
    allocatedInHome(home, whisper + "base.ckpt", kMiB);
    allocatedInHome(home, whisper + "base.ckpt-tensordata", 2 * kMiB);
    allocatedInHome(home, whisper + "orphan.ckpt-tensordata", kMiB);
    allocatedInHome(home, whisper + "a/b/c/d/deep/model.safetensors", kMiB);  // five levels down
    allocatedInHome(home, whisper + "huggingface.co/org/m1/weights.bin", kMiB);
    // The small config.json makes "outer" a model, so the weight in "inner" belongs to it and must
    // not appear as a second row.
    allocatedInHome(home, whisper + "outer/config.json", 10);
    allocatedInHome(home, whisper + "outer/inner/model.gguf", kMiB);
    allocatedInHome(home, whisper + ".hidden/m/model.gguf", kMiB);
    const std::string app = "Library/Caches/huggingface/models/";
    allocatedInHome(home, app + "m-7b/model.safetensors", kMiB);
    allocatedInHome(home, app + "m-3b/model.safetensors", kMiB);
    // The index gives a display name to the folder whose name equals the entry's id. An empty name
    // is treated like a missing one, so m-3b keeps its folder name.
    home.writeFile(app + "index.json",
                   R"({"installedModels":[{"id":"m-7b","definition":{"name":"Seven B"}},)"
                   R"({"id":"m-3b","definition":{"name":""}}]})");

    const auto rows = byPath(AIModelScanner::knownStoreModels(home.path(), {}, ScanAccess::full));
    const LargeFile& hub = rows.at(home / ".cache/huggingface/hub/models--org--name");
    EXPECT_EQ(hub.displayName(), "org/name");
    EXPECT_EQ(hub.locationLabel, "Hugging Face");
    EXPECT_FALSE(rows.count(home / ".cache/huggingface/hub/models--empty--one"));
    EXPECT_FALSE(rows.count(home / ".cache/huggingface/hub/datasets--org--d"));

    const LargeFile& ckpt = rows.at(home / (whisper + "base.ckpt"));
    // 1 MiB for the weight and 2 MiB for its companion, shown as one model. A companion without
    // its weight, like the orphan, is not listed.
    EXPECT_EQ(ckpt.sizeBytes, 3 * kMiB);
    // The companion stands before the weight file it belongs to, and the comparison depends on
    // that order.
    EXPECT_EQ(ckpt.componentPaths,
              (std::vector<std::string>{home / (whisper + "base.ckpt-tensordata"),
                                        home / (whisper + "base.ckpt")}));
    EXPECT_FALSE(rows.count(home / (whisper + "orphan.ckpt-tensordata")));
    EXPECT_FALSE(rows.count(home / (whisper + "a/b/c/d/deep")));
    // The "huggingface.co" folder is left out of the name, which starts at the organisation.
    EXPECT_EQ(rows.at(home / (whisper + "huggingface.co/org/m1")).displayName(), "org/m1");
    EXPECT_TRUE(rows.count(home / (whisper + "outer")));
    EXPECT_FALSE(rows.count(home / (whisper + "outer/inner")));
    EXPECT_FALSE(rows.count(home / (whisper + ".hidden/m")));
    EXPECT_EQ(rows.at(home / (app + "m-7b")).displayName(), "Seven B");
    EXPECT_EQ(rows.at(home / (app + "m-3b")).displayName(), "m-3b");
    // Every listed model is one the deleter accepts.
    for (const auto& [path, row] : rows) {
        // The floor passed here is 100 MiB, far above what these files take, so the check also
        // shows that store components are not held to the floor for loose weights.
        for (const auto& component : row.componentPaths) {
            EXPECT_TRUE(
                AIModelScanPolicy::isEligibleForDeletion(component, home.path(), {}, 100 * kMiB))
                << component;
        }
    }

    // Without Full Disk Access, stores in protected places are not read.
    allocatedInHome(home, "Documents/huggingface/models/m/model.gguf", kMiB);
    // A fresh scan is needed, since `rows` was taken before this model was written. Finding it
    // with full access shows that its absence from the limited scan comes from the access level
    // alone.
    EXPECT_TRUE(byPath(AIModelScanner::knownStoreModels(home.path(), {}, ScanAccess::full))
                    .count(home / "Documents/huggingface/models/m"));
    EXPECT_FALSE(byPath(AIModelScanner::knownStoreModels(home.path(), {}, ScanAccess::limited))
                     .count(home / "Documents/huggingface/models/m"));
}

TEST(AIModelScanner, LooseWeightsOutsideTheStores) {
    TempDir home;
    // The files are 1 MiB above or below the floor, so rounding to whole disk blocks cannot move
    // one across it.
    const std::int64_t floor = 4 * kMiB;
    struct Case {
        std::string relative;
        std::int64_t bytes;
        bool listed;
    };
    // Levels are counted below the swept root, as in a/b/c/d/e/x.gguf, which is level 6 and the
    // deepest a file may be. What lies under a known store's root is left to the known-store pass,
    // but its sibling "other" is still swept.
    const Case cases[] = {
        {"Library/Caches/top.gguf", 5 * kMiB, true},
        {"Library/Caches/small.gguf", 3 * kMiB, false},
        {".cache/app/ggml-model.bin", 5 * kMiB, true},
        {".cache/app/model.bin", 5 * kMiB, false},
        {"Library/Application Support/a/b/c/d/e/x.gguf", 5 * kMiB, true},     // level 6
        {"Library/Application Support/a/b/c/d/e/f/x.gguf", 5 * kMiB, false},  // level 7
        {"Library/Caches/huggingface/models/m/w.gguf", 5 * kMiB, false},      // a store root
        {"Library/Caches/huggingface/other/w.gguf", 5 * kMiB, true},
        {"Library/Caches/com.apple.x/w.gguf", 5 * kMiB, false},
        {"Library/Caches/.hidden/w.gguf", 5 * kMiB, false},
        {"Library/Caches/Tool.app/w.gguf", 5 * kMiB, false},
        {"Library/Caches/node_modules/w.gguf", 5 * kMiB, false},
    };
    for (const auto& c : cases) {
        allocatedInHome(home, c.relative, c.bytes);
    }
    // A package is one model: the folder is listed and the weight inside it is not. It may be at
    // level 5 at most, one less than a file.
    allocatedInHome(home, "Library/Caches/p/q/r/s/M.mlpackage/weights/w.bin", 5 * kMiB);  // level 5
    allocatedInHome(home, "Library/Caches/p/q/r/s/t/N.mlpackage/w.bin", 5 * kMiB);        // level 6
    const auto rows =
        byPath(AIModelScanner::looseWeights(home.path(), {}, ScanAccess::full, floor));
    for (const auto& c : cases) {
        EXPECT_EQ(rows.count(home / c.relative), c.listed ? 1u : 0u) << c.relative;
    }
    EXPECT_TRUE(rows.count(home / "Library/Caches/p/q/r/s/M.mlpackage"));
    EXPECT_FALSE(rows.count(home / "Library/Caches/p/q/r/s/M.mlpackage/weights/w.bin"));
    EXPECT_FALSE(rows.count(home / "Library/Caches/p/q/r/s/t/N.mlpackage"));
    for (const auto& [path, row] : rows) {
        EXPECT_EQ(row.kind, LargeFileKind::aiModel(PolicyStore::looseWeights));
        EXPECT_FALSE(row.sourceLabel);
        // The sweep and the deletion rule must agree on place, name and floor, or a row could be
        // shown that cannot be removed.
        EXPECT_TRUE(AIModelScanPolicy::isEligibleLooseWeight(path, home.path(), floor)) << path;
    }
    // A stop predicate that is true from the start leaves the sweep with no rows at all.
    EXPECT_TRUE(AIModelScanner::looseWeights(home.path(), {}, ScanAccess::full, floor, [] {
                    return true;
                }).empty());
}

TEST(AIModelScanner, PassFiltersBySizeAndAgeAndStops) {
    TempDir home;
    const auto recent = allocatedInHome(home, ".cache/whisper/recent.pt", kMiB);
    const auto old = allocatedInHome(home, ".cache/whisper/old.pt", 2 * kMiB);
    // 31 days lies between the two limits tried below, 30 and 32.
    const auto past = std::chrono::system_clock::now() - std::chrono::hours(24 * 31);
    const auto s =
        std::chrono::duration_cast<std::chrono::seconds>(past.time_since_epoch()).count();
    // utimensat takes the access time first and the modification time second; both are set to the
    // same moment.
    const timespec times[2] = {{static_cast<time_t>(s), 0}, {static_cast<time_t>(s), 0}};
    ::utimensat(AT_FDCWD, old.c_str(), times, 0);

    // Runs one pass and gives the ids it delivered. They are read as soon as run returns, so run
    // must have made its last callback by then.
    auto collect = [&](std::int64_t minBytes, int staleDays, std::stop_source* stop = nullptr) {
        std::vector<std::string> ids;
        AIModelScanner::Options o{minBytes,         staleDays,
                                  ScanAccess::full, AIModelScanner::Pass::knownStores,
                                  home.path(),      AIModelScanPolicy::Environment{}};
        AIModelScanner::run(
            o,
            [&](LargeFile row) {
                ids.push_back(row.id);
                // The stop is asked for from inside the callback, while the pass is still going on
                // with another model left to deliver.
                if (stop) {
                    stop->request_stop();
                }
            },
            stop ? stop->get_token() : std::stop_token{});
        // Sorted so that the checks do not depend on the order in which the folder is read.
        std::sort(ids.begin(), ids.end());
        return ids;
    };
    // Zero for both limits filters nothing, so the file written a moment ago is delivered too.
    EXPECT_EQ(collect(0, 0), (std::vector<std::string>{old, recent}));
    // One byte more than 1 MiB drops the recent file and keeps the old one of 2 MiB.
    EXPECT_EQ(collect(kMiB + 1, 0), std::vector<std::string>{old});
    EXPECT_EQ(collect(0, 30), std::vector<std::string>{old});
    EXPECT_TRUE(collect(0, 32).empty());
    std::stop_source stop;
    // Exactly one row: the one that asked for the stop is kept, and the second file is not
    // delivered after it.
    EXPECT_EQ(collect(0, 0, &stop).size(), 1u);
}
