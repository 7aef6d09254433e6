#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vorlo {

// The shipped catalogue of hidden home folders that known apps keep (such as
// "~/.someapp"): they cannot be tied to an app by identifier or name, so the
// catalogue names them. Loaded once from the app's resources and checked
// strictly; one bad entry rejects the whole file.
struct AppDotFolderCatalog {
    struct Entry {
        std::string bundleID;
        std::string displayName;
        // "~/." + name, optionally followed by deeper components.
        std::vector<std::string> folders;

        friend bool operator==(const Entry&, const Entry&) = default;
    };

    // Why a catalogue file was rejected (the first problem found).
    struct ValidationError {
        enum class Case {
            badBundleID,
            appleBundleID,
            notAHiddenHomeFolder,
            sharedParent,
            duplicateFolder
        };
        Case kind = Case::badBundleID;
        // The bundle identifier or folder text; for `sharedParent` the parent.
        std::string value;
        // `sharedParent` only: the folder inside `value`.
        std::string child;

        friend bool operator==(const ValidationError&, const ValidationError&) = default;
    };

    // The file did not decode (bad JSON, a missing or mistyped key).
    struct DecodingError {
        std::string reason;
        friend bool operator==(const DecodingError&, const DecodingError&) = default;
    };

    using ParseResult = std::variant<AppDotFolderCatalog, DecodingError, ValidationError>;

    std::vector<Entry> entries;

    friend bool operator==(const AppDotFolderCatalog&, const AppDotFolderCatalog&) = default;

    static const AppDotFolderCatalog& empty();
    // The catalogue of the app's resources, loaded once per process; empty
    // when it could not be loaded.
    static const AppDotFolderCatalog& shared();
    // The same, or nothing when it could not be loaded. Whatever keeps other
    // software's folders apart from app folders must not run on an empty
    // catalogue that only failed to load.
    static const std::optional<AppDotFolderCatalog>& sharedIfLoaded();

    // The resource "app-dot-folders.json": the parsed catalogue, or nothing
    // (with a log line) when the file is missing, unreadable, malformed or
    // breaks a rule.
    static std::optional<AppDotFolderCatalog> load();
    // Decodes {"apps": [{"bundle_id", "display_name", "folders"}]} (all keys
    // required, others ignored) and validates the entries.
    static ParseResult parse(std::string_view bytes);
    // The first rule broken, in entry and folder order; nothing when all hold.
    static std::optional<ValidationError> validate(const std::vector<Entry>& entries);

    // "~/x..." -> the path under home; nothing for any other text.
    static std::optional<std::string> url(std::string_view folder, std::string_view home);
    // The first entry that lists exactly this folder (compared standardized).
    std::optional<Entry> entry(std::string_view folder, std::string_view home) const;
    // Every folder of every entry, in catalogue order.
    std::vector<std::string> allFolders() const;
};

}  // namespace vorlo
