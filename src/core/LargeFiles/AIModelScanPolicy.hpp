#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

// Rules about downloaded AI model files: the twelve stores where they live,
// each store's folders, what counts as one model inside a store, and which
// paths may be removed as AI models. Stateless; apart from the roots (which
// read the environment given) the rules are path and name tests and a few
// reads of the file system. Paths are absolute standardized texts.
namespace vorlo::AIModelScanPolicy {

using Environment = std::map<std::string, std::string>;

// The places downloaded models live. Raw value = case name.
enum class Store {
    ollama,
    lmStudio,
    huggingFaceHub,
    swiftTransformers,
    huggingFaceAppCache,
    pyTorchHub,
    whisper,
    gpt4All,
    jan,
    diffusionBee,
    drawThings,
    looseWeights,
};

// Every store, in declaration order.
const std::vector<Store>& allStores();
std::string_view rawValue(Store store);
// Exactly one of the twelve raw values; nothing otherwise.
std::optional<Store> storeFromRawValue(std::string_view raw);
// The row's source label (not translated); empty for loose weights.
std::string_view displayName(Store store);
// The translated text shown under a model row of the store.
std::string explanation(Store store);
// The stores whose models are folders or weight files, in the order the
// known-store pass visits them.
const std::vector<Store>& folderStores();

// Lower-case name tables.
const std::set<std::string>& weightFileExtensions();
const std::set<std::string>& weightBundleExtensions();
const std::set<std::string>& modelFolderMarkers();

// The store's root folders, in table order. An environment variable may move
// the Ollama and Hugging Face hub roots, but only to a folder strictly inside
// the home folder: a root at or above the home folder, or outside it, would
// make the deletion rules below apply to ordinary files, so such a value is
// refused and the default root is used.
std::vector<std::string> roots(Store store, const std::string& home,
                               const Environment& environment);
// The roots of every store but loose weights, store by store.
std::vector<std::string> allRoots(const std::string& home, const Environment& environment);
// The members of `allRoots` that the large-file walk would reach: those inside
// one of the walk's scan roots (`scanRoots`), or, links resolved, inside one
// of the folders it really walks (`walkedFolders`). The large-file policy
// supplies both lists.
std::vector<std::string> rootsInsideLargeFileScan(const std::string& home,
                                                  const Environment& environment,
                                                  const std::vector<std::string>& scanRoots,
                                                  const std::vector<std::string>& walkedFolders);
std::string ollamaRoot(const std::string& home, const Environment& environment);
std::string huggingFaceHubRoot(const std::string& home, const Environment& environment);
std::vector<std::string> lmStudioRoots(const std::string& home);
std::vector<std::string> looseWeightRoots(const std::string& home);

// Exists, is a folder and no link lies on its path.
bool isUsableRoot(const std::string& path);
// The item or a folder above it is a symbolic link.
bool hasLinkInPath(const std::string& path);
// A weight bundle, or a folder holding a weight file, a "bin" file, a model
// marker or a weight bundle directly.
bool isModelFolder(const std::string& path);
bool isWeightFile(std::string_view name, bool insideKnownStore);
bool isWeightBundle(std::string_view name);
bool isWeightCompanion(std::string_view name);
bool sweepSkipsDirectory(std::string_view name);
// A ".ckpt" file's "-tensordata" sibling file, when there is one.
std::optional<std::string> companion(const std::string& weightFile);
// One model of a folder store rooted at `root`.
bool isStoreModel(const std::string& path, bool isDirectory, const std::string& root);
bool isEligibleLooseWeight(const std::string& path, const std::string& home,
                           std::int64_t sizeFloor);
// The deleter's gate for AI model rows.
bool isEligibleForDeletion(const std::string& path, const std::string& home,
                           const Environment& environment, std::int64_t looseWeightSizeFloor);
// The deletion gate's protected step: an app's Hugging Face model cache
// ("~/Library/Caches/huggingface" and below, case ignored).
bool isAppModelCachePath(const std::string& path, const std::string& home);

}  // namespace vorlo::AIModelScanPolicy
