/*
 * Finds downloaded AI models on disk and turns them into large-file rows carrying size, last-used
 * date and the paths that make up the model. `run` is the working entry point, and `scanStream`
 * wraps it for streaming. One pass visits the known stores: Ollama's manifests and blobs, the
 * Hugging Face hub, then the folder stores. The other sweeps general folders for loose weights and
 * leaves out the known stores' roots, so the two passes do not report the same model twice. Both
 * passes gather their rows first, and `run` then filters them by size and age before yielding. A
 * stop request is polled throughout, and rows of an interrupted pass are held back once it is
 * seen.
 */
#include "core/LargeFiles/AIModelScanner.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "core/LargeFiles/LargeFileScanner.hpp"
#include "core/Safety/ProtectedLocations.hpp"
#include "core/Utilities/CancellationFlag.hpp"
#include "core/Utilities/ConcurrentMap.hpp"
#include "core/Utilities/DirectoryListing.hpp"
#include "core/Utilities/FolderSizing.hpp"
#include "core/Utilities/PathContainment.hpp"
#include "core/Utilities/PathText.hpp"
#include "core/Utilities/ProcessRunner.hpp"
#include "platform/FileSystem/BoundedFile.hpp"
#include "platform/FileSystem/BoundedJSON.hpp"
#include "platform/StandardFolders/StandardFolders.hpp"

namespace vorlo {

namespace {

using Clock = std::chrono::system_clock;
using Store = AIModelScanPolicy::Store;
using PathText::beginsWith;
using PathText::lastComponent;

// Manifests are small; anything larger is not one.
constexpr std::size_t kManifestLimit = 4 * 1024 * 1024;
// A folder store's list of installed models: a few KiB.
constexpr std::size_t kModelIndexLimit = 16 * 1024 * 1024;
// The folder tools name the Hugging Face hub's downloads after.
constexpr const char* kHubHostFolder = "huggingface.co";

Clock::time_point timePointOf(const struct timespec& spec) {
    // The cast drops any precision finer than the system clock's tick, so file dates can be
    // compared directly with `Clock::now()`.
    return Clock::time_point(std::chrono::duration_cast<Clock::duration>(
        std::chrono::seconds(spec.tv_sec) + std::chrono::nanoseconds(spec.tv_nsec)));
}

struct Measured {
    std::int64_t bytes = 0;
    // The earliest date serves as the neutral start for `std::max`: the first real date replaces
    // it, which the Ollama total relies on.
    Clock::time_point lastUsed = FolderSizing::distantPast;
};

// The item itself (a final link is not followed): allocated bytes and the
// later of its access and modification dates.
std::optional<Measured> measuredFile(const std::string& path, bool requireRegular = true) {
    struct stat st {};
    // With `requireRegular` set, a symbolic link fails here as well as a folder, because `lstat`
    // describes the link and not its target.
    if (::lstat(path.c_str(), &st) != 0 || (requireRegular && !S_ISREG(st.st_mode))) {
        return std::nullopt;
    }
    // `st_blocks` counts units of 512 bytes whatever the file system's block size, so 8 blocks
    // give 4096 bytes. A sparse file therefore counts for what it occupies, not for its nominal
    // length.
    return Measured{static_cast<std::int64_t>(st.st_blocks) * 512,
                    std::max(timePointOf(st.st_atim), timePointOf(st.st_mtim))};
}

struct FolderEntry {
    std::string path;
    std::string name;
    bool isRegularFile = false;
    bool isDirectory = false;
    // The `lstat` result from the time of listing, kept so that `Sweep::fileRow` can size a file
    // without asking the file system again.
    struct stat st {};
};

// The folder's direct children, hidden items and symbolic links left out.
std::vector<FolderEntry> children(const std::string& folder) {
    std::vector<FolderEntry> out;
    // A folder that cannot be listed is treated as an empty one, so one unreadable folder does not
    // end a scan.
    for (const auto& name : directoryEntryNames(folder).value_or(std::vector<std::string>{})) {
        if (beginsWith(name, ".")) {
            continue;
        }
        FolderEntry entry{folder + "/" + name, name};
        // An item that vanished after the listing is dropped here. Dropping links keeps the
        // recursive walks built on this list from following a link in a circle or out of the root.
        if (::lstat(entry.path.c_str(), &entry.st) != 0 || S_ISLNK(entry.st.st_mode)) {
            continue;
        }
        entry.isRegularFile = S_ISREG(entry.st.st_mode);
        entry.isDirectory = S_ISDIR(entry.st.st_mode);
        out.push_back(std::move(entry));
    }
    return out;
}

bool isProtected(const std::string& path, const std::string& home, ScanAccess access) {
    // Only limited access consults the protected locations; with any other access nothing counts
    // as protected.
    return access == ScanAccess::limited && !ProtectedLocations::readablePath(path, home);
}

bool canRead(const std::string& root, const std::string& home, ScanAccess access) {
    // The protection test has to come first: the usable-root test reads the disk, and a limited
    // scan must not do that for a protected root.
    return !isProtected(root, home, access) && AIModelScanPolicy::isUsableRoot(root);
}

// The single place where rows of all stores are built. `path` identifies the row, while
// `components` lists what belongs to the model and may hold more paths, as with Ollama's blobs.
LargeFile modelRow(const std::string& path, const Measured& measured, Store store,
                   std::optional<std::string> displayName, std::vector<std::string> components,
                   const std::string& home) {
    // Loose weights have no store name, so their label stays unset and does not become an empty
    // string.
    std::optional<std::string> label;
    if (store != Store::looseWeights) {
        label = std::string(AIModelScanPolicy::displayName(store));
    }
    return LargeFile({.path = path,
                      .sizeBytes = measured.bytes,
                      .lastUsed = measured.lastUsed,
                      .category = LargeFileCategory::aiModel,
                      .displayNameOverride = std::move(displayName),
                      .sourceLabel = std::move(label),
                      .componentPaths = std::move(components),
                      .canMoveToTrash = true,
                      .kind = LargeFileKind::aiModel(store)},
                     home);
}

// ---- Ollama ----

// Every regular file below the folder (hidden ones included, package
// contents not), in a repeatable order.
void regularFilesBelow(const std::string& folder, std::vector<std::string>& out,
                       const std::stop_token& stop) {
    for (const auto& name : directoryEntryNames(folder).value_or(std::vector<std::string>{})) {
        // Stopping leaves a partial list in `out`. The caller must test the stop token itself
        // before trusting the list, as `ollamaModels` does.
        if (stop.stop_requested()) {
            return;
        }
        const std::string path = folder + "/" + name;
        struct stat st {};
        // Links are neither folders nor regular files under `lstat`, so they fall through both
        // branches below and are not followed.
        if (::lstat(path.c_str(), &st) != 0) {
            continue;
        }
        if (S_ISDIR(st.st_mode)) {
            if (!FolderSizing::isPackageFolderName(name)) {
                regularFilesBelow(path, out, stop);
            }
        } else if (S_ISREG(st.st_mode)) {
            out.push_back(path);
        }
    }
}

// The distinct digests of a manifest; nothing when it is not one.
std::optional<std::set<std::string>> manifestDigests(const std::string& path) {
    const auto text = BoundedFile::read(path, kManifestLimit);
    if (!text) {
        return std::nullopt;
    }
    // Text that does not parse becomes a JSON null, which the object test below turns away
    // together with arrays and plain values.
    const nlohmann::json json = BoundedJSON::parse(*text).value_or(nlohmann::json());
    if (!json.is_object()) {
        return std::nullopt;
    }
    // Shared by the layers and the config, which both carry their digest as a text under the same
    // key.
    auto digestOf = [](const nlohmann::json& layer) -> std::optional<std::string> {
        if (!layer.is_object()) {
            return std::nullopt;
        }
        auto it = layer.find("digest");
        if (it == layer.end() || !it->is_string()) {
            return std::nullopt;
        }
        return it->get<std::string>();
    };
    auto layers = json.find("layers");
    if (layers == json.end() || !layers->is_array()) {
        return std::nullopt;
    }
    std::vector<std::string> digests;
    // All or nothing: a single layer without a text digest rejects the whole manifest, so no row
    // is built from a half-understood list.
    for (const auto& layer : *layers) {
        auto digest = digestOf(layer);
        if (!digest) {
            return std::nullopt;
        }
        digests.push_back(*digest);
    }
    // The config is optional, so a missing or null one is accepted. One that is present but has no
    // digest rejects the manifest.
    if (auto config = json.find("config"); config != json.end() && !config->is_null()) {
        auto digest = digestOf(*config);
        if (!digest) {
            return std::nullopt;
        }
        digests.push_back(*digest);
    }
    // A digest becomes a file name in the blobs folder: a crafted one must
    // never reach a path outside it.
    for (const auto& digest : digests) {
        if (!AIModelScanner::isValidOllamaDigest(digest)) {
            return std::nullopt;
        }
    }
    // The set merges repeats, so a digest named by two layers of one manifest is counted and
    // measured once. Without this, the user count would reach 2 and the blob would look shared
    // between models.
    return std::set<std::string>(digests.begin(), digests.end());
}

// Works in two passes, since a blob can belong to several models: all manifests are read and their
// digests counted first, and only then can each model be given the blobs that it alone uses.
std::vector<LargeFile> ollamaModels(const std::string& home,
                                    const AIModelScanPolicy::Environment& environment,
                                    ScanAccess access, const std::stop_token& stop) {
    const std::string root = AIModelScanPolicy::ollamaRoot(home, environment);
    const std::string manifests = root + "/manifests";
    const std::string blobs = root + "/blobs";
    struct stat st {};
    if (!canRead(root, home, access) || ::stat(manifests.c_str(), &st) != 0 ||
        !S_ISDIR(st.st_mode)) {
        return {};
    }
    std::vector<std::string> files;
    regularFilesBelow(manifests, files, stop);
    std::vector<std::pair<std::string, std::set<std::string>>> decoded;
    // Number of manifests naming each digest. If model A names x and y, and model B names y and z,
    // then y has 2 users: A's row holds x, B's row holds z, and y is in neither, so removing one
    // model's components leaves the other's blob in place.
    std::unordered_map<std::string, int> users;
    for (const auto& file : files) {
        // Returns nothing instead of a partial result: with some manifests unread the counts would
        // be too low, and a shared blob could pass for one model's own.
        if (stop.stop_requested()) {
            return {};
        }
        if (lastComponent(file) == ".DS_Store") {
            continue;
        }
        if (auto digests = manifestDigests(file)) {
            for (const auto& digest : *digests) {
                ++users[digest];
            }
            decoded.emplace_back(file, std::move(*digests));
        }
    }
    std::vector<LargeFile> rows;
    for (const auto& [manifest, digests] : decoded) {
        Measured total;
        // The manifest is always the first component, but its own few bytes are not added to the
        // total.
        std::vector<std::string> components = {manifest};
        for (const auto& digest : digests) {
            // Blob files are named like the digest with a hyphen for the colon: "sha256:ab..." is
            // looked up as "sha256-ab...". The digest has already passed `isValidOllamaDigest`, so
            // it holds no path separator.
            std::string name = digest;
            std::replace(name.begin(), name.end(), ':', '-');
            const std::string blob = blobs + "/" + name;
            auto measured = measuredFile(blob);
            // A blob that is missing or not a regular file adds nothing, and the rest of the model
            // is still counted.
            if (!measured) {
                continue;
            }
            // Dates are taken from shared blobs too, before the user count is tested: they tell
            // when the model was used even where their bytes are not its own.
            total.lastUsed = std::max(total.lastUsed, measured->lastUsed);
            if (users[digest] == 1) {
                total.bytes += measured->bytes;
                components.push_back(blob);
            }
        }
        // Nothing is left when all blobs are shared or missing; such a model gets no row, since
        // removing it would free no blob space.
        if (total.bytes <= 0) {
            continue;
        }
        rows.push_back(modelRow(manifest, total, Store::ollama,
                                AIModelScanner::ollamaModelName(manifest, manifests),
                                std::move(components), home));
    }
    return rows;
}

// ---- Hugging Face hub ----

std::vector<LargeFile> huggingFaceHubModels(const std::string& home,
                                            const AIModelScanPolicy::Environment& environment,
                                            ScanAccess access, const std::stop_token& stop) {
    const std::string root = AIModelScanPolicy::huggingFaceHubRoot(home, environment);
    if (!canRead(root, home, access)) {
        return {};
    }
    std::vector<LargeFile> rows;
    for (const auto& entry : children(root)) {
        if (stop.stop_requested()) {
            // Unlike the Ollama pass, the rows found so far can be returned, because each folder
            // is measured independently of the others.
            break;
        }
        if (!entry.isDirectory || !beginsWith(entry.name, "models--")) {
            continue;
        }
        const auto walked =
            FolderSizing::walkedSize(entry.path, false, [&stop] { return stop.stop_requested(); });
        if (walked.bytes <= 0) {
            continue;
        }
        // Skips the 8 characters of "models--", then turns each double hyphen into a slash:
        // "models--org--my-model" becomes "org/my-model". Single hyphens stay, and the search
        // resumes just after the slash it wrote.
        std::string name = entry.name.substr(8);
        for (auto at = name.find("--"); at != std::string::npos; at = name.find("--", at + 1)) {
            name.replace(at, 2, 1, '/');
        }
        rows.push_back(modelRow(entry.path, {walked.bytes, walked.lastUsed}, Store::huggingFaceHub,
                                name, {entry.path}, home));
    }
    return rows;
}

// ---- Folder stores ----

std::map<std::string, std::string> installedModelNames(const std::string& root) {
    // Maps a model's id to its readable name. Any failure, from a missing index to a malformed
    // item, only leaves names out; `collectModels` then builds the name from the folder path.
    std::map<std::string, std::string> names;
    const auto text = BoundedFile::read(root + "/index.json", kModelIndexLimit);
    if (!text) {
        return names;
    }
    const nlohmann::json json = BoundedJSON::parse(*text).value_or(nlohmann::json());
    if (!json.is_object()) {
        return names;
    }
    auto list = json.find("installedModels");
    if (list == json.end() || !list->is_array()) {
        return names;
    }
    for (const auto& item : *list) {
        if (!item.is_object()) {
            continue;
        }
        auto id = item.find("id");
        auto definition = item.find("definition");
        if (id == item.end() || !id->is_string() || definition == item.end() ||
            !definition->is_object()) {
            continue;
        }
        auto name = definition->find("name");
        // An empty name is ignored so that it cannot replace the path-based name with a blank one.
        if (name == definition->end() || !name->is_string() || name->get<std::string>().empty()) {
            continue;
        }
        // When an id occurs twice, the later item wins.
        names[id->get<std::string>()] = name->get<std::string>();
    }
    return names;
}

// `relativeName` holds the folder names between the store's root and `folder`, and is empty at the
// root itself. It serves both as the source of the display name and as the depth counter.
void collectModels(const std::string& folder, const std::vector<std::string>& relativeName,
                   Store store, const std::map<std::string, std::string>& names,
                   const std::string& home, std::vector<LargeFile>& rows,
                   const std::stop_token& stop) {
    if (stop.stop_requested()) {
        return;
    }
    const auto listing = children(folder);
    // Single weight files count as models only directly in the root. Deeper down, a file is
    // reported only as part of the model folder that holds it.
    if (relativeName.empty()) {
        for (const auto& entry : listing) {
            if (!entry.isRegularFile) {
                continue;
            }
            const std::string ext = PathText::asciiLowercased(PathText::pathExtension(entry.name));
            // "bin" is accepted next to the table's extensions because this file lies in a store's
            // root; the loose sweep asks `isWeightFile` with its known-store flag off.
            if (AIModelScanPolicy::weightFileExtensions().count(ext) == 0 && ext != "bin") {
                continue;
            }
            auto measured = measuredFile(entry.path);
            if (!measured) {
                continue;
            }
            std::vector<std::string> components;
            if (auto companion = AIModelScanPolicy::companion(entry.path)) {
                const std::string companionName = lastComponent(*companion);
                // The companion must also appear in this listing as a regular file, which rules
                // out links and hidden items that `children` left out.
                const bool listed =
                    std::any_of(listing.begin(), listing.end(), [&](const FolderEntry& other) {
                        return other.isRegularFile && other.name == companionName;
                    });
                if (listed) {
                    if (auto extra = measuredFile(*companion)) {
                        // The sibling joins the weight file's row, so 1 GB of weights with 3 GB of
                        // tensor data shows as one 4 GB model. It is placed before the weight file
                        // among the components.
                        components.push_back(*companion);
                        measured->bytes += extra->bytes;
                        measured->lastUsed = std::max(measured->lastUsed, extra->lastUsed);
                    }
                }
            }
            if (measured->bytes < 1) {
                continue;
            }
            components.push_back(entry.path);
            rows.push_back(
                modelRow(entry.path, *measured, store, std::nullopt, std::move(components), home));
        }
    }
    for (const auto& entry : listing) {
        if (stop.stop_requested()) {
            return;
        }
        if (!entry.isDirectory) {
            continue;
        }
        // A model folder is measured whole and not entered further, so models nested in it are not
        // listed again and its bytes are not counted twice.
        if (AIModelScanPolicy::isModelFolder(entry.path)) {
            const auto walked = FolderSizing::walkedSize(entry.path, false,
                                                         [&stop] { return stop.stop_requested(); });
            if (walked.bytes < 1) {
                continue;
            }
            std::vector<std::string> relative = relativeName;
            relative.push_back(entry.name);
            // Drops the host folder from the name: "huggingface.co/org/name" is shown as
            // "org/name". The size test keeps a model folder that itself bears the host's name
            // from ending up with an empty name.
            if (relative.size() >= 2 && relative.front() == kHubHostFolder) {
                relative.erase(relative.begin());
            }
            std::string display;
            // The index's name takes precedence, looked up by the folder's own name, which is
            // expected to be the id. Otherwise the path below the root is shown.
            if (auto it = names.find(entry.name); it != names.end()) {
                display = it->second;
            } else {
                for (std::size_t i = 0; i < relative.size(); ++i) {
                    display += (i > 0 ? "/" : "") + relative[i];
                }
            }
            rows.push_back(modelRow(entry.path, {walked.bytes, walked.lastUsed}, store, display,
                                    {entry.path}, home));
            continue;
        }
        // Bounds the depth. The root has 0 names and a folder with 3 is the last to be listed, so
        // a model at "a/b/c/model" is found while one at "a/b/c/d/model" is not.
        if (relativeName.size() > 2) {
            continue;
        }
        std::vector<std::string> deeper = relativeName;
        deeper.push_back(entry.name);
        collectModels(entry.path, deeper, store, names, home, rows, stop);
    }
}

std::vector<LargeFile> folderModels(Store store, const std::string& home,
                                    const AIModelScanPolicy::Environment& environment,
                                    ScanAccess access, const std::stop_token& stop) {
    std::vector<LargeFile> rows;
    for (const auto& root : AIModelScanPolicy::roots(store, home, environment)) {
        if (isProtected(root, home, access) || !AIModelScanPolicy::isUsableRoot(root)) {
            continue;
        }
        // Only this store has its index read, once per root; the others pass an empty map and get
        // path-based names.
        const auto names = store == Store::huggingFaceAppCache
                               ? installedModelNames(root)
                               : std::map<std::string, std::string>{};
        collectModels(root, {}, store, names, home, rows, stop);
    }
    return rows;
}

// ---- Loose weights ----

struct Sweep {
    // The references point into `looseWeights`, so a sweep must not outlive that call. The object
    // is shared by the calls handed to `ConcurrentMap`; its methods are const and collect rows
    // only in containers of their own call, so `isCancelled` is what they have in common and must
    // bear calls from several threads.
    const std::string& home;
    ScanAccess access;
    std::int64_t floor;
    const std::function<bool()>& isCancelled;
    // Link-resolved paths, so a folder has to be resolved as well before it is looked up here.
    const std::unordered_set<std::string>& knownRoots;

    enum class Verdict { row, descend, skip };

    // An empty callback means that the sweep cannot be cancelled.
    bool cancelled() const { return isCancelled && isCancelled(); }

    std::optional<LargeFile> fileRow(const FolderEntry& entry) const {
        // Uses the allocated size, so a sparse file with a large nominal length can still fall
        // below the floor.
        const std::int64_t size = static_cast<std::int64_t>(entry.st.st_blocks) * 512;
        if (!AIModelScanPolicy::isWeightFile(entry.name, false) || size < floor) {
            return std::nullopt;
        }
        return row(entry.path,
                   {size, std::max(timePointOf(entry.st.st_atim), timePointOf(entry.st.st_mtim))});
    }

    LargeFile row(const std::string& path, const Measured& measured) const {
        return modelRow(path, measured, Store::looseWeights, std::nullopt, {path}, home);
    }

    // Decides what happens to one folder. `out` is filled exactly when the verdict is `row`, which
    // lets the callers dereference it without a test. A direct child of a sweep root has level 1.
    Verdict judgeFolder(const FolderEntry& entry, int level, std::optional<LargeFile>& out) const {
        // The name and level tests come first because resolving a path costs file system reads.
        // Folders at level 5 are still opened and their files judged; folders at level 6 are
        // skipped. A known store's root is left to the other pass.
        if (AIModelScanPolicy::sweepSkipsDirectory(entry.name) || level > 5 ||
            knownRoots.count(PathContainment::resolved(entry.path)) > 0 ||
            isProtected(entry.path, home, access)) {
            return Verdict::skip;
        }
        if (AIModelScanPolicy::isWeightBundle(entry.name)) {
            const auto walked = FolderSizing::walkedSize(entry.path, false, isCancelled);
            // Cancellation is tested again after the walk, because a walk cut short may have
            // measured only part of the bundle. A bundle below the floor is skipped whole, not
            // searched for single files.
            if (cancelled() || walked.bytes < floor) {
                return Verdict::skip;
            }
            out = row(entry.path, {walked.bytes, walked.lastUsed});
            return Verdict::row;
        }
        return Verdict::descend;
    }

    // Looks inside a folder at `level`, depth first, packages not entered.
    bool descend(const std::string& folder, int level, std::vector<LargeFile>& rows) const {
        // False means cancelled and is handed up through each level, so the whole recursion ends
        // at once. Rows found before that stay in `rows`.
        for (const auto& entry : children(folder)) {
            if (cancelled()) {
                return false;
            }
            if (entry.isDirectory) {
                std::optional<LargeFile> found;
                const Verdict verdict = judgeFolder(entry, level, found);
                if (verdict == Verdict::row) {
                    rows.push_back(std::move(*found));
                } else if (verdict == Verdict::descend &&
                           !FolderSizing::isPackageFolderName(entry.name)) {
                    if (!descend(entry.path, level + 1, rows)) {
                        return false;
                    }
                }
            } else if (entry.isRegularFile) {
                if (auto found = fileRow(entry)) {
                    rows.push_back(std::move(*found));
                }
            }
        }
        return true;
    }

    // The unit of work for one direct child of a sweep root. It applies the same rules as
    // `descend`, but returns its own list so that parallel calls need no shared container.
    std::vector<LargeFile> topLevel(const FolderEntry& entry) const {
        std::vector<LargeFile> rows;
        if (cancelled()) {
            return rows;
        }
        if (entry.isDirectory) {
            std::optional<LargeFile> found;
            switch (judgeFolder(entry, 1, found)) {
                case Verdict::row:
                    rows.push_back(std::move(*found));
                    break;
                case Verdict::skip:
                    break;
                case Verdict::descend:
                    if (!FolderSizing::isPackageFolderName(entry.name)) {
                        // The result can be ignored: a cancelled descent leaves its rows in the
                        // list, and nothing follows that would need stopping.
                        descend(entry.path, 2, rows);
                    }
                    break;
            }
        } else if (entry.isRegularFile) {
            if (auto found = fileRow(entry)) {
                rows.push_back(std::move(*found));
            }
        }
        return rows;
    }
};

}  // namespace

bool AIModelScanner::isValidOllamaDigest(const std::string& digest) {
    constexpr std::string_view prefix = "sha256:";
    // The whole text must be 7 + 64 = 71 characters. Testing the length first also keeps the
    // iterator offset below within the text. Upper-case hex digits are refused.
    if (digest.size() != prefix.size() + 64 || !beginsWith(digest, prefix)) {
        return false;
    }
    return std::all_of(digest.begin() + static_cast<std::ptrdiff_t>(prefix.size()), digest.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// Derives "model:tag" from the manifest's place below the root. "host/library/llama/8b" gives
// "llama:8b", and "host/user/model/latest" gives "user/model:latest": the first part is dropped,
// the last is the tag.
std::string AIModelScanner::ollamaModelName(const std::string& manifest,
                                            const std::string& manifestRoot) {
    const auto all = PathText::components(PathContainment::standardized(manifest));
    const auto base = PathText::components(PathContainment::standardized(manifestRoot));
    std::vector<std::string> parts;
    // Compares whole components, so a sibling folder whose name merely starts like the root's is
    // not taken for it. The size test keeps `std::equal` from reading past the shorter path.
    if (all.size() > base.size() && std::equal(base.begin(), base.end(), all.begin())) {
        parts.assign(all.begin() + static_cast<std::ptrdiff_t>(base.size()), all.end());
    }
    // A manifest outside the root or directly in it has no model and tag parts, so its plain file
    // name is shown.
    if (parts.size() < 2) {
        return lastComponent(manifest);
    }
    const std::string& tag = parts.back();
    std::vector<std::string> middle(parts.begin() + 1, parts.end() - 1);
    if (!middle.empty() && middle.front() == "library") {
        middle.erase(middle.begin());
    }
    std::string name;
    // Reached when "library" was the only middle part: "host/library/latest" becomes
    // "library:latest" and not a bare ":latest".
    if (middle.empty()) {
        name = parts[1];
    } else {
        for (std::size_t i = 0; i < middle.size(); ++i) {
            name += (i > 0 ? "/" : "") + middle[i];
        }
    }
    return name + ":" + tag;
}

std::vector<LargeFile> AIModelScanner::knownStoreModels(
    const std::string& home, const AIModelScanPolicy::Environment& environment, ScanAccess access,
    std::stop_token stop) {
    std::vector<LargeFile> rows = ollamaModels(home, environment, access, stop);
    auto hub = huggingFaceHubModels(home, environment, access, stop);
    rows.insert(rows.end(), std::make_move_iterator(hub.begin()),
                std::make_move_iterator(hub.end()));
    for (Store store : AIModelScanPolicy::folderStores()) {
        if (stop.stop_requested()) {
            break;
        }
        auto found = folderModels(store, home, environment, access, stop);
        rows.insert(rows.end(), std::make_move_iterator(found.begin()),
                    std::make_move_iterator(found.end()));
    }
    return rows;
}

std::vector<LargeFile> AIModelScanner::looseWeights(
    const std::string& home, const AIModelScanPolicy::Environment& environment, ScanAccess access,
    std::int64_t sizeFloor, const std::function<bool()>& isCancelled) {
    // Roots are resolved so that a store reached through another spelling of its path is still
    // recognised. They are collected whatever the access, even for stores the other pass may not
    // read.
    std::unordered_set<std::string> knownRoots;
    for (const auto& root : AIModelScanPolicy::allRoots(home, environment)) {
        knownRoots.insert(PathContainment::resolved(root));
    }
    // The children of all roots form one list, so the work is shared out by entry and one crowded
    // root does not occupy a single worker alone.
    std::vector<FolderEntry> entries;
    for (const auto& root : AIModelScanPolicy::looseWeightRoots(home)) {
        if (isProtected(root, home, access) || !AIModelScanPolicy::isUsableRoot(root)) {
            continue;
        }
        auto listing = children(root);
        entries.insert(entries.end(), std::make_move_iterator(listing.begin()),
                       std::make_move_iterator(listing.end()));
    }
    const Sweep sweep{home, access, sizeFloor, isCancelled, knownRoots};
    const auto perEntry = ConcurrentMap::values(
        entries, 4, [&sweep](const FolderEntry& entry) { return sweep.topLevel(entry); });
    std::vector<LargeFile> rows;
    for (const auto& found : perEntry) {
        rows.insert(rows.end(), found.begin(), found.end());
    }
    return rows;
}

std::unique_ptr<AIModelScanner::Stream> AIModelScanner::scanStream(Options options,
                                                                   Stream::OnEvent onEvent,
                                                                   Stream::OnFinish onFinish) {
    // The options are moved into the closure, which owns them for as long as the stream keeps it;
    // the caller's copy may be gone by the time the scan runs.
    return std::make_unique<Stream>(
        std::move(onEvent), std::move(onFinish),
        [options = std::move(options)](ScanContinuation<LargeFile>& out, std::stop_token stop) {
            run(
                options, [&out](LargeFile row) { out.yield(std::move(row)); }, std::move(stop));
        });
}

void AIModelScanner::run(const Options& options, const std::function<void(LargeFile)>& yield,
                         std::stop_token stop) {
    const std::string home = options.home ? *options.home : StandardFolders::home();
    const auto environment =
        options.environment ? *options.environment : ProcessRunner::processEnvironment();
    // Taken once before the scan, so all rows are measured against the same moment however long
    // the pass lasts.
    const auto now = Clock::now();
    std::vector<LargeFile> rows;
    if (options.pass == Pass::knownStores) {
        rows = knownStoreModels(home, environment, options.access, stop);
    } else {
        // The flag must be declared before the callback. Locals are destroyed in reverse order, so
        // the callback is unregistered first and a late stop request cannot raise a flag that no
        // longer exists. If the stop was requested earlier, the callback runs during its
        // construction and the sweep starts out cancelled.
        CancellationFlag flag;
        std::stop_callback raise(stop, [&flag] { flag.raise(); });
        // The fixed floor applies inside the sweep, before `minBytes` below. A smaller `minBytes`
        // therefore brings in no further loose weights; a larger one narrows the result.
        rows = looseWeights(home, environment, options.access, kLooseWeightFloor,
                            [&flag] { return flag.isRaised(); });
    }
    for (auto& row : rows) {
        // Checked before each row, so what an interrupted pass returned, possibly with partial
        // sizes, is not passed on.
        if (stop.stop_requested()) {
            return;
        }
        // A row of exactly `minBytes` is kept.
        if (row.sizeBytes < options.minBytes ||
            !LargeFileScanner::passesStaleFilter(row.lastUsed, options.staleDays, now)) {
            continue;
        }
        yield(std::move(row));
    }
}

}  // namespace vorlo
