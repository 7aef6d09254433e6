/*
 * Knows where AI model stores keep their files and decides which paths below them may be deleted.
 * The store table supplies names and texts, the root functions turn a home folder and environment
 * into standardized folders, and the name tests tell weights from other files.
 * isEligibleForDeletion joins them: it refuses links, finds the store whose root holds the path,
 * applies that store's rule, and tries the loose-weight rule only when no store matches. Nothing
 * is deleted here and no state is kept apart from constant tables; the answers depend on the
 * arguments and on the disk at the time of the call.
 */
#include "core/LargeFiles/AIModelScanPolicy.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cctype>

#include "core/Utilities/DirectoryListing.hpp"
#include "core/Utilities/FolderSizing.hpp"
#include "core/Utilities/PathContainment.hpp"
#include "core/Utilities/PathText.hpp"
#include "platform/Bundle/Bundle.hpp"
#include "platform/FileSystem/FileExistence.hpp"

namespace vorlo::AIModelScanPolicy {

namespace {

using PathText::asciiLowercased;
using PathText::beginsWith;
using PathText::components;
using PathText::lastComponent;
using PathText::pathExtension;

struct StoreEntry {
    Store store;
    std::string_view raw;
    std::string_view displayName;
    std::string_view explanation;
};

// Rows are found by using the enum's value as index, so row n has to describe the store whose
// value is n. Reordering either side alone would attach the wrong names and texts.
constexpr std::array<StoreEntry, 12> storeTable = {{
    {Store::ollama, "ollama", "Ollama",
     "Model downloaded with Ollama. Its manifest goes with its weights, so Ollama stops listing "
     "it. Pull it again to get it back."},
    {Store::lmStudio, "lmStudio", "LM Studio",
     "Model downloaded with LM Studio. The whole model folder goes, and LM Studio stops listing "
     "it. Download it again in LM Studio."},
    {Store::huggingFaceHub, "huggingFaceHub", "Hugging Face",
     "Model downloaded through the Hugging Face Hub. Every cached version goes with it, and the "
     "next use downloads it again. A project folder that older Hugging Face tools filled with "
     "links to this cache stops working until then."},
    {Store::swiftTransformers, "swiftTransformers", "Hugging Face",
     "Model an app downloaded through the Hugging Face Hub. The next use downloads it again."},
    {Store::huggingFaceAppCache, "huggingFaceAppCache", "Hugging Face",
     "Model an app downloaded into its Hugging Face cache. Glimbrook can't change the app's own "
     "list of installed models, so the app may still show it as installed until it checks."},
    {Store::pyTorchHub, "pyTorchHub", "PyTorch Hub",
     "Model downloaded by PyTorch Hub. The next use downloads it again."},
    {Store::whisper, "whisper", "Whisper",
     "Model downloaded by OpenAI Whisper. The next use downloads it again."},
    {Store::gpt4All, "gpt4All", "GPT4All",
     "Model downloaded with GPT4All. Download it again in GPT4All."},
    {Store::jan, "jan", "Jan",
     "Model downloaded with Jan. Jan may still list it until it checks its models folder. "
     "Download it again in Jan."},
    {Store::diffusionBee, "diffusionBee", "DiffusionBee",
     "Model downloaded with DiffusionBee. Download it again in DiffusionBee."},
    {Store::drawThings, "drawThings", "Draw Things",
     "Model in Draw Things' models folder. It may be one you imported or trained, which can't be "
     "downloaded again. Draw Things may still list it until it checks its models folder."},
    {Store::looseWeights, "looseWeights", "",
     "Model weights outside any model store Glimbrook knows. The folder they sit in names the "
     "app that downloaded them, and that app may still list the model as installed."},
}};

// "/a/b" gives "/a", "/a" gives "/", and a name without a slash gives ".".
std::string parentFolder(std::string_view path) {
    auto slash = path.rfind('/');
    if (slash == std::string_view::npos) {
        return ".";
    }
    return slash == 0 ? "/" : std::string(path.substr(0, slash));
}

// The components of `path` below `root` (the root's length plus one "/").
std::vector<std::string> relativeComponents(const std::string& path, const std::string& root) {
    // The caller has to know that path lies below root, as only lengths are used. With root
    // "/h/x", the path "/h/x/a/b" is cut at 5 and gives "a" and "b"; the root itself, with or
    // without a final slash, gives an empty list.
    if (path.size() <= root.size() + 1) {
        return {};
    }
    return components(std::string_view(path).substr(root.size() + 1));
}

std::string under(const std::string& home, std::string_view relative) {
    return PathContainment::standardized(home + "/" + std::string(relative));
}

// A leading "~" stands for the home folder.
std::string expanded(const std::string& text, const std::string& home) {
    std::string path = text;
    // With the home "/Users/me", "~/models" loses its first character and becomes
    // "/Users/me/models". A form like "~other" is not expanded.
    if (path == "~") {
        path = home;
    } else if (beginsWith(path, "~/")) {
        path = home + path.substr(1);
    }
    return PathContainment::standardized(path);
}

// A variable that is set but empty counts as unset, so the default folder applies.
std::optional<std::string> environmentValue(const Environment& environment, const char* name) {
    auto it = environment.find(name);
    if (it == environment.end() || it->second.empty()) {
        return std::nullopt;
    }
    return it->second;
}

// A moved root is taken only when it lies strictly inside the home folder.
std::string confined(const std::string& moved, const std::string& home,
                     const std::string& fallback) {
    // A root outside the home folder, or the home folder itself, gives the default instead of an
    // error. This keeps an environment variable from widening what counts as a model store.
    return PathContainment::isInside(moved, PathContainment::standardized(home)) ? moved : fallback;
}

}  // namespace

// ---- The vocabulary ----

const std::vector<Store>& allStores() {
    static const std::vector<Store> stores = [] {
        std::vector<Store> out;
        for (const auto& entry : storeTable) {
            out.push_back(entry.store);
        }
        return out;
    }();
    return stores;
}

std::string_view rawValue(Store store) {
    return storeTable[static_cast<std::size_t>(store)].raw;
}

// Matches the exact spelling, case included; an unknown name gives nothing, so stored text from
// elsewhere needs no check beforehand.
std::optional<Store> storeFromRawValue(std::string_view raw) {
    for (const auto& entry : storeTable) {
        if (entry.raw == raw) {
            return entry.store;
        }
    }
    return std::nullopt;
}

std::string_view displayName(Store store) {
    return storeTable[static_cast<std::size_t>(store)].displayName;
}

std::string explanation(Store store) {
    // The English text of the table is itself the key for the lookup, so changing its wording
    // changes the key too.
    return Bundle::localizedString(
        std::string(storeTable[static_cast<std::size_t>(store)].explanation));
}

// The stores isEligibleForDeletion judges with isStoreModel. Ollama, the Hugging Face hub and
// loose weights are missing because each has a rule of its own there.
const std::vector<Store>& folderStores() {
    static const std::vector<Store> stores = {
        Store::lmStudio,   Store::swiftTransformers, Store::huggingFaceAppCache,
        Store::pyTorchHub, Store::whisper,           Store::gpt4All,
        Store::jan,        Store::diffusionBee,      Store::drawThings,
    };
    return stores;
}

// "bin" is left out on purpose of these sure signs: many other files use it, so isWeightFile and
// isModelFolder treat it separately.
const std::set<std::string>& weightFileExtensions() {
    static const std::set<std::string> names = {"gguf", "safetensors", "onnx", "pt",
                                                "pth",  "ckpt",        "tdict"};
    return names;
}

const std::set<std::string>& weightBundleExtensions() {
    static const std::set<std::string> names = {"mlmodelc", "mlpackage"};
    return names;
}

const std::set<std::string>& modelFolderMarkers() {
    static const std::set<std::string> names = {"config.json", "model_index.json"};
    return names;
}

// ---- Roots ----

std::string ollamaRoot(const std::string& home, const Environment& environment) {
    const std::string fallback = under(home, ".ollama/models");
    if (auto value = environmentValue(environment, "OLLAMA_MODELS")) {
        return confined(expanded(*value, home), home, fallback);
    }
    return fallback;
}

// HF_HUB_CACHE names the hub folder itself and wins; HF_HOME names its parent, so "/hub" is added.
// An HF_HUB_CACHE outside the home folder leads straight to the default, without a look at
// HF_HOME.
std::string huggingFaceHubRoot(const std::string& home, const Environment& environment) {
    const std::string fallback = under(home, ".cache/huggingface/hub");
    if (auto value = environmentValue(environment, "HF_HUB_CACHE")) {
        return confined(expanded(*value, home), home, fallback);
    }
    if (auto value = environmentValue(environment, "HF_HOME")) {
        return confined(PathContainment::standardized(expanded(*value, home) + "/hub"), home,
                        fallback);
    }
    return fallback;
}

std::vector<std::string> lmStudioRoots(const std::string& home) {
    return {under(home, ".lmstudio/models"), under(home, ".cache/lm-studio/models")};
}

std::vector<std::string> looseWeightRoots(const std::string& home) {
    return {under(home, "Library/Caches"), under(home, "Library/Application Support"),
            under(home, ".cache")};
}

std::vector<std::string> roots(Store store, const std::string& home,
                               const Environment& environment) {
    switch (store) {
        case Store::ollama:
            return {ollamaRoot(home, environment)};
        case Store::lmStudio:
            return lmStudioRoots(home);
        case Store::huggingFaceHub:
            return {huggingFaceHubRoot(home, environment)};
        case Store::swiftTransformers:
            return {under(home, "Documents/huggingface/models")};
        case Store::huggingFaceAppCache:
            return {under(home, "Library/Caches/huggingface/models")};
        case Store::pyTorchHub:
            return {under(home, ".cache/torch/hub/checkpoints")};
        case Store::whisper:
            return {under(home, ".cache/whisper")};
        case Store::gpt4All:
            return {under(home, "Library/Application Support/nomic.ai/GPT4All")};
        case Store::jan:
            return {under(home, "Library/Application Support/Jan/data/models"),
                    under(home, "jan/models")};
        case Store::diffusionBee:
            return {under(home, ".diffusionbee/downloads")};
        case Store::drawThings:
            return {under(home, "Library/Containers/com.liuliu.draw-things/Data/Documents/Models")};
        case Store::looseWeights:
            return looseWeightRoots(home);
    }
    return {};
}

std::vector<std::string> allRoots(const std::string& home, const Environment& environment) {
    std::vector<std::string> out;
    for (Store store : allStores()) {
        // The loose-weight roots are broad folders such as "Library/Caches", shared by many apps.
        // Counting them as model stores would claim everything in them.
        if (store == Store::looseWeights) {
            continue;
        }
        auto storeRoots = roots(store, home, environment);
        out.insert(out.end(), storeRoots.begin(), storeRoots.end());
    }
    return out;
}

std::vector<std::string> rootsInsideLargeFileScan(const std::string& home,
                                                  const Environment& environment,
                                                  const std::vector<std::string>& scanRoots,
                                                  const std::vector<std::string>& walkedFolders) {
    std::vector<std::string> plain;
    for (const auto& root : scanRoots) {
        // The final slash makes the match end at a folder name: "/a/b/" does not match "/a/bc". It
        // also means that a root equal to the scanned folder is not inside it.
        plain.push_back(PathContainment::standardized(root) + "/");
    }
    std::vector<std::string> walked;
    for (const auto& folder : walkedFolders) {
        walked.push_back(PathContainment::resolved(folder) + "/");
    }
    std::vector<std::string> out;
    for (const auto& root : allRoots(home, environment)) {
        const std::string resolved = PathContainment::resolved(root);
        // Scan roots are compared by their text and walked folders with links resolved on both
        // sides, so a store reached by another name is still found. One match is enough.
        const bool inside =
            std::any_of(plain.begin(), plain.end(),
                        [&](const std::string& prefix) { return beginsWith(root, prefix); }) ||
            std::any_of(walked.begin(), walked.end(),
                        [&](const std::string& prefix) { return beginsWith(resolved, prefix); });
        if (inside) {
            out.push_back(root);
        }
    }
    return out;
}

// ---- Path and name tests ----

bool hasLinkInPath(const std::string& path) {
    // Any link in the path, at the end or in a folder above, makes the two forms differ. The whole
    // path is compared, so a link above the home folder counts too.
    return PathContainment::resolved(path) != PathContainment::standardized(path);
}

bool isUsableRoot(const std::string& path) {
    return targetIsFolder(PathContainment::standardized(path)) && !hasLinkInPath(path);
}

bool isWeightBundle(std::string_view name) {
    return weightBundleExtensions().count(asciiLowercased(pathExtension(name))) > 0;
}

bool isWeightFile(std::string_view name, bool insideKnownStore) {
    const std::string ext = asciiLowercased(pathExtension(name));
    if (weightFileExtensions().count(ext) > 0) {
        return true;
    }
    // Inside a known store any ".bin" counts as weights. Elsewhere the name has to contain "ggml":
    // "ggml-base.bin" passes and "data.bin" does not.
    return ext == "bin" &&
           (insideKnownStore || asciiLowercased(name).find("ggml") != std::string::npos);
}

bool isWeightCompanion(std::string_view name) {
    const std::string lower = asciiLowercased(name);
    constexpr std::string_view suffix = ".ckpt-tensordata";
    // The length test has to come first, since the unsigned subtraction would wrap for a name
    // shorter than the suffix.
    return lower.size() >= suffix.size() &&
           std::string_view(lower).substr(lower.size() - suffix.size()) == suffix;
}

// "m.ckpt" is paired with "m.ckpt-tensordata" in the same folder, and only when that exists and is
// no folder. Any other extension ends before the disk is touched.
std::optional<std::string> companion(const std::string& weightFile) {
    if (asciiLowercased(pathExtension(lastComponent(weightFile))) != "ckpt") {
        return std::nullopt;
    }
    const std::string sibling = weightFile + "-tensordata";
    struct stat st {};
    if (::stat(sibling.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) {
        return std::nullopt;
    }
    return sibling;
}

// Judges a folder by its name alone. The prefixes and "node_modules" are matched exactly, the
// extensions in any case.
bool sweepSkipsDirectory(std::string_view name) {
    if (beginsWith(name, "com.apple.") || beginsWith(name, ".") || name == "node_modules") {
        return true;
    }
    const std::string ext = asciiLowercased(pathExtension(name));
    return ext == "app" || ext == "bundle" || ext == "framework";
}

// Looks at direct entries only and stops at the first sign of a model. A weight bundle is known by
// its name without being read, and a folder that can't be listed counts as empty, so it is no
// model.
bool isModelFolder(const std::string& path) {
    if (isWeightBundle(lastComponent(path))) {
        return true;
    }
    for (const auto& name : directoryEntryNames(path).value_or(std::vector<std::string>{})) {
        if (beginsWith(name, ".")) {
            continue;
        }
        const std::string child = path + "/" + name;
        struct stat st {};
        // lstat sees the link and not its target, so a folder holding nothing but links to weights
        // does not count as a model folder.
        if (::lstat(child.c_str(), &st) != 0 || S_ISLNK(st.st_mode)) {
            continue;
        }
        if (S_ISREG(st.st_mode)) {
            const std::string ext = asciiLowercased(pathExtension(name));
            // Any ".bin" is enough here, without the "ggml" test of isWeightFile. The markers are
            // compared with the name as written, so "Config.json" does not count.
            if (weightFileExtensions().count(ext) > 0 || ext == "bin" ||
                modelFolderMarkers().count(name) > 0) {
                return true;
            }
        } else if (S_ISDIR(st.st_mode) && isWeightBundle(name)) {
            return true;
        }
    }
    return false;
}

// Accepts a whole model folder or a single weight file directly in the root. The root itself and
// anything with a hidden part in its relative path are refused.
bool isStoreModel(const std::string& path, bool isDirectoryItem, const std::string& root) {
    auto parts = relativeComponents(path, root);
    if (parts.empty()) {
        return false;
    }
    for (const auto& part : parts) {
        if (beginsWith(part, ".")) {
            return false;
        }
    }
    if (isDirectoryItem) {
        // A model may lie up to four levels below the root: root/a/b/c/d passes the depth test,
        // one level more does not.
        if (parts.size() > 4 || !isModelFolder(path)) {
            return false;
        }
        std::string between = root;
        // Tests the folders between root and item, leaving out both. For "org/model/part" these
        // are "org" and "org/model"; if "org/model" holds a config.json, "part" is refused and
        // only the outer folder can go, so no model is left half deleted.
        for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
            between += "/" + parts[i];
            if (isModelFolder(between)) {
                return false;  // a model inside another model
            }
        }
        return true;
    }
    // Files deeper down are refused even if they are weights, because there the model folder is
    // the unit to delete.
    return parts.size() == 1 && (isWeightFile(parts[0], true) || isWeightCompanion(parts[0]));
}

// Judges weights outside the known stores, so it asks for more: a visible path, no skipped or
// package folder on the way, a limited depth and a minimum size.
bool isEligibleLooseWeight(const std::string& path, const std::string& home,
                           std::int64_t sizeFloor) {
    std::optional<std::string> root;
    for (const auto& candidate : looseWeightRoots(home)) {
        if (beginsWith(path, candidate + "/")) {
            root = candidate;
            break;
        }
    }
    if (!root) {
        return false;
    }
    auto parts = relativeComponents(path, *root);
    if (parts.empty()) {
        return false;
    }
    for (const auto& part : parts) {
        if (beginsWith(part, ".")) {
            return false;
        }
    }
    std::string between = *root;
    // The last part is left out because it is the item itself. For "App/weights/m.gguf" the loop
    // checks "App" and "weights", and the file name is judged further down.
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
        if (sweepSkipsDirectory(parts[i])) {
            return false;
        }
        between += "/" + parts[i];
        // A package (shown as one file) is never searched for weights.
        if (targetIsFolder(between) && FolderSizing::isPackageFolderName(parts[i])) {
            return false;
        }
    }
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        return false;
    }
    const std::string& name = parts.back();
    if (S_ISDIR(st.st_mode)) {
        // The cheap tests on name and depth come first, because walkedSize has to go through the
        // whole bundle. A bundle may lie five levels deep, a plain file six.
        return isWeightBundle(name) && parts.size() <= 5 &&
               FolderSizing::walkedSize(path, false).bytes >= sizeFloor;
    }
    if (!isWeightFile(name, false) || parts.size() > 6) {
        return false;
    }
    // The allocated size, as the sweep measures it.
    const std::int64_t size = static_cast<std::int64_t>(st.st_blocks) * 512;
    return size >= sizeFloor;
}

// The first root that holds the path settles the answer, and a store's refusal is final.
// "whisper/a/b/m.pt" under ".cache" is refused by isStoreModel for its depth; if it went on to the
// loose rule, which also covers ".cache", it could pass there.
bool isEligibleForDeletion(const std::string& rawPath, const std::string& home,
                           const Environment& environment, std::int64_t looseWeightSizeFloor) {
    const std::string path = PathContainment::standardized(rawPath);
    struct stat st {};
    // A path that is gone or can't be read is never eligible.
    if (::stat(path.c_str(), &st) != 0) {
        return false;
    }
    const bool isDir = S_ISDIR(st.st_mode);
    // This has to precede the prefix tests below: they compare text, and a link could make a path
    // that reads as inside a store lead somewhere else.
    if (hasLinkInPath(path)) {
        return false;
    }
    const std::string ollama = ollamaRoot(home, environment);
    if (beginsWith(path, ollama + "/")) {
        return !isDir;  // manifests and blobs alike; never a folder
    }
    const std::string hub = huggingFaceHubRoot(home, environment);
    if (beginsWith(path, hub + "/")) {
        // Only a whole "models--" folder directly in the hub qualifies. Its inner folders and
        // files are refused, since the versions in it can share data through links.
        return isDir && parentFolder(path) == hub && beginsWith(lastComponent(path), "models--");
    }
    for (Store store : folderStores()) {
        for (const auto& root : roots(store, home, environment)) {
            if (beginsWith(path, root + "/")) {
                return isStoreModel(path, isDir, root);
            }
        }
    }
    return isEligibleLooseWeight(path, home, looseWeightSizeFloor);
}

// Both sides are put in lower case, so a path spelled "library/caches/HuggingFace" matches as
// well. Only text is compared; the path need not exist.
bool isAppModelCachePath(const std::string& path, const std::string& home) {
    return PathContainment::isSameOrInside(asciiLowercased(path),
                                           asciiLowercased(home + "/Library/Caches/huggingface"));
}

}  // namespace vorlo::AIModelScanPolicy
