/*
 * Loads, checks and serves the catalogue that pairs apps with hidden folders in the home folder.
 * Bytes from the bundled resource are decoded entry by entry, then validated as a whole, and one
 * bad entry rejects the entire catalogue. The result, or the failure, is cached for the process
 * behind a lock until the process caches are reset. Lookups turn each catalogue text into a path
 * under the given home folder and compare standardized paths.
 */
#include "core/Apps/Leftovers/AppDotFolderCatalog.hpp"

#include <algorithm>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>

#include "core/Apps/OrphanLeftoverScanPolicy.hpp"
#include "core/Records/LeftoverOwnerLedger.hpp"
#include "core/Utilities/PathContainment.hpp"
#include "core/Utilities/PathText.hpp"
#include "core/Utilities/ProcessCaches.hpp"
#include "platform/Bundle/Bundle.hpp"
#include "platform/FileSystem/AtomicFile.hpp"
#include "platform/FileSystem/BoundedJSON.hpp"
#include "platform/Log/Log.hpp"

namespace vorlo {

namespace {

using Error = AppDotFolderCatalog::ValidationError;

// "~/." then pieces split at "/" (empty ones kept), none empty, "." or "..",
// the first longer than the dot alone.
bool isHiddenHomeFolder(std::string_view folder) {
    if (!PathText::beginsWith(folder, "~/.")) {
        return false;
    }
    // Dropping "~/" leaves ".config/tool" of "~/.config/tool", so the first piece keeps its dot.
    // "~/." fails on length, "~/.." passes that test but fails in the loop, and "~/.config/" fails
    // on its empty last piece.
    const std::vector<std::string> pieces = PathText::componentsKeepingEmpty(folder.substr(2));
    if (pieces.empty() || pieces.front().size() < 2) {
        return false;
    }
    for (const std::string& piece : pieces) {
        if (piece.empty() || piece == "." || piece == "..") {
            return false;
        }
    }
    return true;
}

// The slash at the end of the prefix keeps "~/.tool" from being a parent of "~/.toolbox", and also
// keeps a path from lying below itself.
bool beginsBelow(const std::string& path, const std::string& parent) {
    const std::string prefix = !parent.empty() && parent.back() == '/' ? parent : parent + "/";
    return PathText::beginsWith(path, prefix);
}

// Strict on purpose of type: a missing key or a single folder that is not a string gives nothing
// for the whole entry. An empty folder list is accepted.
std::optional<AppDotFolderCatalog::Entry> decodedEntry(const nlohmann::json& object) {
    if (!object.is_object()) {
        return std::nullopt;
    }
    const auto id = object.find("bundle_id");
    const auto name = object.find("display_name");
    const auto folders = object.find("folders");
    if (id == object.end() || name == object.end() || folders == object.end() || !id->is_string() ||
        !name->is_string() || !folders->is_array()) {
        return std::nullopt;
    }
    AppDotFolderCatalog::Entry entry{id->get<std::string>(), name->get<std::string>(), {}};
    for (const nlohmann::json& folder : *folders) {
        if (!folder.is_string()) {
            return std::nullopt;
        }
        entry.folders.push_back(folder.get<std::string>());
    }
    return entry;
}

// `lock` guards the other fields. Answers are held through pointers, so growing `kept` does not
// move a catalogue that callers still refer to.
struct Shared {
    std::mutex lock;
    bool loaded = false;
    std::optional<AppDotFolderCatalog> catalog;
    // Earlier answers stay valid after a reset.
    std::vector<std::unique_ptr<std::optional<AppDotFolderCatalog>>> kept;
};

Shared& shared() {
    static Shared instance;
    return instance;
}

// A reset only clears the flag; the next request loads again and appends, while references handed
// out earlier keep pointing at their old answer.
const ProcessCaches::Registration forget("the app dot-folder catalogue", [] {
    Shared& state = shared();
    std::lock_guard guard(state.lock);
    state.loaded = false;
});

}  // namespace

const AppDotFolderCatalog& AppDotFolderCatalog::empty() {
    static const AppDotFolderCatalog catalog;
    return catalog;
}

const std::optional<AppDotFolderCatalog>& AppDotFolderCatalog::sharedIfLoaded() {
    // The qualifier is needed: inside the class, plain shared() would name the member function.
    Shared& state = vorlo::shared();
    std::lock_guard guard(state.lock);
    if (!state.loaded) {
        // Loading happens under the lock, so simultaneous first callers wait for one load. A
        // failure is stored like a success and is not retried, or logged again, until a reset.
        state.kept.push_back(std::make_unique<std::optional<AppDotFolderCatalog>>(load()));
        state.loaded = true;
    }
    return *state.kept.back();
}

// Turns a failed load into an empty catalogue, for callers that need not tell the two apart;
// sharedIfLoaded keeps the difference.
const AppDotFolderCatalog& AppDotFolderCatalog::shared() {
    const auto& loaded = sharedIfLoaded();
    return loaded ? *loaded : empty();
}

std::optional<AppDotFolderCatalog> AppDotFolderCatalog::load() {
    const auto fail = [](const std::string& why) -> std::optional<AppDotFolderCatalog> {
        Log::system("Glimbrook: the app dot-folder catalogue is unusable (" + why +
                    "); hidden home folders are neither paired nor removed");
        return std::nullopt;
    };
    const auto path = Bundle::resourcePath("app-dot-folders", "json");
    if (!path) {
        return fail("missing resource");
    }
    const auto bytes = AtomicFile::read(*path);
    if (!bytes) {
        return fail("unreadable resource");
    }
    ParseResult parsed = parse(*bytes);
    if (auto* decoding = std::get_if<DecodingError>(&parsed)) {
        return fail(decoding->reason);
    }
    if (auto* invalid = std::get_if<ValidationError>(&parsed)) {
        return fail("invalid entry " + invalid->value);
    }
    // Both error kinds have returned by now, so the result can only hold a catalogue.
    return std::get<AppDotFolderCatalog>(std::move(parsed));
}

AppDotFolderCatalog::ParseResult AppDotFolderCatalog::parse(std::string_view bytes) {
    // Bytes that do not parse become a JSON null, which the object check below refuses with the
    // same reason as a wrong root type.
    const nlohmann::json root = BoundedJSON::parse(bytes).value_or(nlohmann::json());
    if (!root.is_object()) {
        return DecodingError{"not a JSON object"};
    }
    const auto apps = root.find("apps");
    if (apps == root.end() || !apps->is_array()) {
        return DecodingError{"no \"apps\" array"};
    }
    AppDotFolderCatalog catalog;
    for (const nlohmann::json& object : *apps) {
        auto entry = decodedEntry(object);
        if (!entry) {
            return DecodingError{"an entry lacks a key or has one of the wrong type"};
        }
        catalog.entries.push_back(std::move(*entry));
    }
    // Runs after all entries are decoded, because duplicates and nesting can only be judged across
    // the full list.
    if (auto error = validate(catalog.entries)) {
        return *error;
    }
    return catalog;
}

// Returns the first problem found, in entry order. Folders are compared as written, and `accepted`
// spans all entries, so two apps cannot claim the same text.
std::optional<AppDotFolderCatalog::ValidationError> AppDotFolderCatalog::validate(
    const std::vector<Entry>& entries) {
    std::vector<std::string> accepted;
    for (const Entry& entry : entries) {
        if (!OrphanLeftoverScanPolicy::looksLikeBundleID(entry.bundleID)) {
            return Error{Error::Case::badBundleID, entry.bundleID, {}};
        }
        if (OrphanLeftoverScanPolicy::isAppleIdentifier(
                PathText::asciiLowercased(entry.bundleID))) {
            return Error{Error::Case::appleBundleID, entry.bundleID, {}};
        }
        for (const std::string& folder : entry.folders) {
            if (!isHiddenHomeFolder(folder)) {
                return Error{Error::Case::notAHiddenHomeFolder, folder, {}};
            }
            if (std::find(accepted.begin(), accepted.end(), folder) != accepted.end()) {
                return Error{Error::Case::duplicateFolder, folder, {}};
            }
            accepted.push_back(folder);
        }
    }
    // Waits until all folders are accepted, since a child may be listed before its parent.
    // "~/.tool" and "~/.tool/cache" are refused together, even within one entry, so no listed
    // folder contains another.
    for (const std::string& parent : accepted) {
        for (const std::string& child : accepted) {
            if (beginsBelow(child, parent)) {
                return Error{Error::Case::sharedParent, parent, child};
            }
        }
    }
    return std::nullopt;
}

std::optional<std::string> AppDotFolderCatalog::url(std::string_view folder,
                                                    std::string_view home) {
    return LeftoverOwnerLedger::url(folder, home);
}

// Matches the whole path only: a folder inside a listed one finds nothing. A text that gives no
// path for this home is passed over, and the entry is returned as a copy.
std::optional<AppDotFolderCatalog::Entry> AppDotFolderCatalog::entry(std::string_view folder,
                                                                     std::string_view home) const {
    const std::string wanted = PathContainment::standardized(folder);
    for (const Entry& candidate : entries) {
        for (const std::string& text : candidate.folders) {
            const auto path = url(text, home);
            if (path && PathContainment::standardized(*path) == wanted) {
                return candidate;
            }
        }
    }
    return std::nullopt;
}

// Keeps catalogue order. Nothing is filtered here; in a catalogue that came from parse, validation
// has already refused repeated texts.
std::vector<std::string> AppDotFolderCatalog::allFolders() const {
    std::vector<std::string> folders;
    for (const Entry& entry : entries) {
        folders.insert(folders.end(), entry.folders.begin(), entry.folders.end());
    }
    return folders;
}

}  // namespace vorlo
