#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorlo {

// The hidden home folders that apps claim, as the app dot-folder catalogue
// writes them ("~/.something", every folder of every entry, in catalogue
// order). Command-line tool folders are kept apart from them.
using AppCatalogFolders = std::vector<std::string>;
// Asked for those folders when they are needed; nothing while that catalogue
// cannot be used.
using AppCatalogFoldersSource = std::function<std::optional<AppCatalogFolders>()>;

// The catalogue of known command-line tools shipped with the app: for each
// tool its hidden folder, its launchers in "~/.local/bin" and the paths of its
// own data elsewhere that are left alone. A catalogue that breaks one rule is
// not used at all.
class CommandLineToolCatalog {
  public:
    struct Entry {
        // The tool's display name.
        std::string name;
        // "~/" and a path whose first component begins with "."; removed with
        // the tool.
        std::string folder;
        // "~/.local/bin/<file>" launchers, removed when they lead into the folder.
        std::vector<std::string> shims;
        // Paths of the tool's own data outside its folder; never removed.
        std::vector<std::string> kept;

        friend bool operator==(const Entry&, const Entry&) = default;
    };

    // Why a catalogue was refused (the first rule broken).
    struct ValidationError {
        enum class Case {
            notAHiddenHomePath,
            sharedFolder,
            nested,
            duplicateFolder,
            shimOutsideLocalBin,
            keptInsideFolder,
            overlapsAppCatalog,
            emptyName,
        };

        Case kind = Case::emptyName;
        // The offending path (folder, shim or kept path); empty for `nested`
        // and `emptyName`.
        std::string path;
        // `nested` only: the outer and the inner folder.
        std::string parent;
        std::string child;

        static ValidationError make(Case kind, std::string path) {
            return {kind, std::move(path), {}, {}};
        }
        static ValidationError nested(std::string parent, std::string child) {
            return {Case::nested, {}, std::move(parent), std::move(child)};
        }

        friend bool operator==(const ValidationError&, const ValidationError&) = default;
    };

    // What `parse` made of a file: a catalogue, or why there is none.
    struct Parsed {
        std::optional<std::vector<Entry>> entries;
        // The JSON was malformed or of the wrong shape.
        std::optional<std::string> decodingError;
        std::optional<ValidationError> validationError;
    };

    CommandLineToolCatalog() = default;
    explicit CommandLineToolCatalog(std::vector<Entry> entries) : entries(std::move(entries)) {}

    // In file order.
    std::vector<Entry> entries;

    // The app's catalogue: `load(appCatalog)` on first use, never reloaded
    // (the app catalogue given later is not looked at again).
    static const CommandLineToolCatalog& shared(const std::optional<AppCatalogFolders>& appCatalog);
    // The next `shared()` loads the catalogue again (from the resources as
    // they are then). Earlier answers stay valid.
    static void resetSharedForTesting();
    static const CommandLineToolCatalog& empty();

    // The resource "command-line-tools.json" of the app's resources, parsed
    // and validated against the app dot-folder catalogue's folders. Never
    // fails: a missing or unreadable resource, a decoding error, a validation
    // error or no app catalogue (nothing could tell an app's hidden folder
    // from a tool's) gives the empty catalogue.
    static CommandLineToolCatalog load(const std::optional<AppCatalogFolders>& appCatalog);

    // Decodes the file ("tools": an array of objects with the string "name",
    // the string "folder" and the string arrays "shims" and "kept"; all
    // required, other keys ignored) and validates its entries.
    static Parsed parse(std::string_view bytes, const AppCatalogFolders& appCatalog);

    // The first rule an entry breaks, checked in entry order; nothing when all
    // hold. Every comparison is exact text; nothing is looked up on disk.
    static std::optional<ValidationError> validate(const std::vector<Entry>& entries,
                                                   const AppCatalogFolders& appCatalog);

    // "~/." followed by components none of which is empty, "." or "..", the
    // first longer than the dot alone.
    static bool isPlainHiddenHomePath(std::string_view path);

    friend bool operator==(const CommandLineToolCatalog&, const CommandLineToolCatalog&) = default;
};

}  // namespace vorlo
