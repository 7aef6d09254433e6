/*
 * Loads the catalogue of command-line tools from a bundled JSON resource and shares one copy
 * across the process. `shared` calls `load` when its copy is stale, `load` reads the bytes, and
 * `parse` decodes every entry before `validate` checks them against each other and the app
 * catalogue. Acceptance is all or nothing: one bad entry leaves the whole catalogue empty. A mutex
 * guards the shared state, and a reset only marks it stale, so the next `shared` call does the
 * loading.
 */
#include "core/CommandLineTools/CommandLineToolCatalog.hpp"

#include <deque>
#include <mutex>
#include <nlohmann/json.hpp>

#include "core/CommandLineTools/CommandLineToolScanPolicy.hpp"
#include "core/Utilities/ProcessCaches.hpp"
#include "core/Utilities/TextLines.hpp"
#include "platform/Bundle/Bundle.hpp"
#include "platform/FileSystem/AtomicFile.hpp"
#include "platform/FileSystem/BoundedJSON.hpp"

namespace vorlo {

namespace {

constexpr std::string_view localBinPrefix = "~/.local/bin/";

// `path` begins with `prefix` followed by "/" (not doubled when the prefix
// already ends with one).
bool beginsBelow(std::string_view path, std::string_view prefix) {
    // The closing slash makes the match end at a folder boundary: "~/.foo/bar" is below "~/.foo",
    // but "~/.foobar" is not. A path is not below itself either.
    std::string withSlash(prefix);
    if (withSlash.empty() || withSlash.back() != '/') {
        withSlash += '/';
    }
    return path.starts_with(withSlash);
}

// Equal, or one inside the other.
bool overlaps(std::string_view a, std::string_view b) {
    return a == b || beginsBelow(a, b) || beginsBelow(b, a);
}

// One element that is not a string rejects the whole array; an empty array is accepted.
std::optional<std::vector<std::string>> stringArray(const nlohmann::json& value) {
    if (!value.is_array()) {
        return std::nullopt;
    }
    std::vector<std::string> result;
    for (const nlohmann::json& element : value) {
        if (!element.is_string()) {
            return std::nullopt;
        }
        result.push_back(element.get<std::string>());
    }
    return result;
}

// All four keys are required, even when `shims` or `kept` is an empty array. Further keys in the
// object are ignored.
std::optional<CommandLineToolCatalog::Entry> decodedEntry(const nlohmann::json& object) {
    if (!object.is_object()) {
        return std::nullopt;
    }
    const auto name = object.find("name");
    const auto folder = object.find("folder");
    const auto shims = object.find("shims");
    const auto kept = object.find("kept");
    if (name == object.end() || folder == object.end() || shims == object.end() ||
        kept == object.end() || !name->is_string() || !folder->is_string()) {
        return std::nullopt;
    }
    auto shimList = stringArray(*shims);
    auto keptList = stringArray(*kept);
    if (!shimList || !keptList) {
        return std::nullopt;
    }
    return CommandLineToolCatalog::Entry{name->get<std::string>(), folder->get<std::string>(),
                                         std::move(*shimList), std::move(*keptList)};
}

}  // namespace

namespace {

struct SharedCatalog {
    // Guards both `loaded` and `stale`. A deque is used because appending to it leaves references
    // to its existing elements valid, which a vector would not promise.
    std::mutex lock;
    // Every catalogue loaded so far; the last one is current. Earlier ones are
    // kept, so a reference handed out before a reset never dangles.
    std::deque<CommandLineToolCatalog> loaded;
    bool stale = true;
};

SharedCatalog& sharedCatalog() {
    static SharedCatalog shared;
    return shared;
}

}  // namespace

// `appCatalog` matters only to the call that finds the copy stale; other calls get the current
// catalogue whatever they pass. An empty result of a failed load is kept too, until the next
// reset. Loading happens under the lock, so concurrent callers wait instead of loading twice.
const CommandLineToolCatalog& CommandLineToolCatalog::shared(
    const std::optional<AppCatalogFolders>& appCatalog) {
    auto& shared = sharedCatalog();
    std::lock_guard guard(shared.lock);
    if (shared.stale) {
        shared.loaded.push_back(load(appCatalog));
        shared.stale = false;
    }
    return shared.loaded.back();
}

void CommandLineToolCatalog::resetSharedForTesting() {
    auto& shared = sharedCatalog();
    std::lock_guard guard(shared.lock);
    shared.stale = true;
}

const CommandLineToolCatalog& CommandLineToolCatalog::empty() {
    static const CommandLineToolCatalog catalog;
    return catalog;
}

CommandLineToolCatalog CommandLineToolCatalog::load(
    const std::optional<AppCatalogFolders>& appCatalog) {
    // Without the app catalogue the overlap check in `validate` cannot be made, so no tools are
    // listed.
    if (!appCatalog) {
        return {};
    }
    const auto path = Bundle::resourcePath("command-line-tools", "json");
    if (!path) {
        return {};
    }
    const auto bytes = AtomicFile::read(*path);
    if (!bytes) {
        return {};
    }
    Parsed parsed = parse(*bytes, *appCatalog);
    if (!parsed.entries) {
        return {};
    }
    return CommandLineToolCatalog(std::move(*parsed.entries));
}

CommandLineToolCatalog::Parsed CommandLineToolCatalog::parse(std::string_view bytes,
                                                             const AppCatalogFolders& appCatalog) {
    Parsed parsed;
    // Bytes that cannot be parsed become a JSON null, which the object check below reports as a
    // decoding error.
    const nlohmann::json root = BoundedJSON::parse(bytes).value_or(nlohmann::json());
    if (!root.is_object()) {
        parsed.decodingError = "The data is not a JSON object.";
        return parsed;
    }
    const auto tools = root.find("tools");
    if (tools == root.end() || !tools->is_array()) {
        parsed.decodingError = "\"tools\" is missing or not an array.";
        return parsed;
    }
    std::vector<Entry> entries;
    for (std::size_t index = 0; index < tools->size(); ++index) {
        auto entry = decodedEntry((*tools)[index]);
        if (!entry) {
            parsed.decodingError =
                "Entry " + std::to_string(index) + " lacks a key or holds a value of another type.";
            return parsed;
        }
        entries.push_back(std::move(*entry));
    }
    if (auto error = validate(entries, appCatalog)) {
        parsed.validationError = std::move(error);
        return parsed;
    }
    parsed.entries = std::move(entries);
    return parsed;
}

// Accepts "~/" followed by non-empty pieces, the first starting with a dot. Since ".", ".." and
// doubled or trailing slashes are refused, a folder has one spelling here and `validate` can
// compare paths as plain text.
bool CommandLineToolCatalog::isPlainHiddenHomePath(std::string_view path) {
    if (!path.starts_with("~/.")) {
        return false;
    }
    const std::string_view rest = path.substr(2);
    std::size_t start = 0;
    bool first = true;
    for (;;) {
        const std::size_t slash = rest.find('/', start);
        const std::string_view piece = rest.substr(
            start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        // For "~/.foo/" the pieces are ".foo" and an empty one after the last slash, so the path
        // is refused.
        if (piece.empty() || piece == "." || piece == "..") {
            return false;
        }
        if (first && piece.size() <= 1) {
            return false;
        }
        first = false;
        if (slash == std::string_view::npos) {
            return true;
        }
        start = slash + 1;
    }
}

// Returns the first violation found, going through the entries in order. The hidden-path check has
// to come before the other folder checks, which rely on its "~/" start and single spelling.
std::optional<CommandLineToolCatalog::ValidationError> CommandLineToolCatalog::validate(
    const std::vector<Entry>& entries, const AppCatalogFolders& appCatalog) {
    using Case = ValidationError::Case;
    const auto& shared = CommandLineToolScanPolicy::sharedFolders();
    std::vector<std::string> seen;
    for (const Entry& entry : entries) {
        if (trimmingSpacesAndTabs(entry.name).empty()) {
            return ValidationError{Case::emptyName, {}, {}, {}};
        }
        if (!isPlainHiddenHomePath(entry.folder)) {
            return ValidationError::make(Case::notAHiddenHomePath, entry.folder);
        }
        // The shared folders are matched without the leading "~/", and only an exact match is
        // refused.
        if (shared.contains(entry.folder.substr(2))) {
            return ValidationError::make(Case::sharedFolder, entry.folder);
        }
        for (const std::string& earlier : seen) {
            if (earlier == entry.folder) {
                return ValidationError::make(Case::duplicateFolder, entry.folder);
            }
        }
        seen.push_back(entry.folder);
        for (const std::string& appFolder : appCatalog) {
            // Refused in both directions: a tool folder may neither contain an app's folder nor
            // lie inside one.
            if (overlaps(appFolder, entry.folder)) {
                return ValidationError::make(Case::overlapsAppCatalog, entry.folder);
            }
        }
        for (const std::string& shim : entry.shims) {
            const bool inLocalBin = shim.starts_with(localBinPrefix);
            const std::string_view file =
                inLocalBin ? std::string_view(shim).substr(localBinPrefix.size()) : "";
            // A shim must be a file name directly in the prefix folder: "~/.local/bin/foo" passes,
            // "~/.local/bin/a/b" does not.
            if (!inLocalBin || file.empty() || file.find('/') != std::string_view::npos ||
                file == "." || file == "..") {
                return ValidationError::make(Case::shimOutsideLocalBin, shim);
            }
        }
        for (const std::string& kept : entry.kept) {
            if (!isPlainHiddenHomePath(kept)) {
                return ValidationError::make(Case::notAHiddenHomePath, kept);
            }
            // Also refuses a kept path that equals the tool's folder or contains it.
            if (overlaps(kept, entry.folder)) {
                return ValidationError::make(Case::keptInsideFolder, kept);
            }
        }
    }
    // Runs after the loop because a parent may be listed later than its child. Trying every
    // ordered pair finds the nesting either way, and an entry paired with itself does not match.
    for (const std::string& parent : seen) {
        for (const std::string& child : seen) {
            if (beginsBelow(child, parent)) {
                return ValidationError::nested(parent, child);
            }
        }
    }
    return std::nullopt;
}

}  // namespace vorlo

namespace vorlo {
namespace {
// Registered during static initialization. The callback reaches the state through a function-local
// static, so it does not depend on the order in which globals are constructed.
const ProcessCaches::Registration forget("the command-line tool catalogue",
                                         [] { CommandLineToolCatalog::resetSharedForTesting(); });
}  // namespace
}  // namespace vorlo
