#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/Safety/CacheKind.hpp"
#include "core/Safety/SafetyInfo.hpp"

namespace vorlo {

// One known folder definition of the explanation database. `displayName` and
// `explanation` are English texts and at the same time keys of the string
// table "Explanations".
struct BundledExplanationRecord {
    std::string displayName;
    std::string tag;
    std::string explanation;
    std::optional<std::vector<std::string>> bundleIds;
    std::optional<std::string> kind;

    // The tag without regard to case: "safe" and "medium" give those levels,
    // anything else ("danger", "unknown", "") gives `unknown`.
    SafetyLevel safetyLevel() const;
    // `kind` as a CacheKind raw value; nothing when absent or not one of them.
    std::optional<CacheKind> cacheKind() const;

    friend bool operator==(const BundledExplanationRecord&,
                           const BundledExplanationRecord&) = default;
};

// JSON members "display_name", "tag", "explanation" (required texts), "bundle_ids"
// (optional list of texts) and "kind" (optional text). Decoding a missing
// required member or a member of the wrong type throws nlohmann::json::exception.
void to_json(nlohmann::json& json, const BundledExplanationRecord& record);
void from_json(const nlohmann::json& json, BundledExplanationRecord& record);

// The app's read-only catalogue of known folders, read once from the bundle
// resource "explanations.json" on first use. Every lookup is safe to call from
// any thread; an unreadable resource behaves as an empty catalogue.
namespace ExplanationDatabase {

// The definition key (as written in the file) that a folder name belongs to:
// by key, then alias, then bundle identifier, all without regard to case.
std::optional<std::string> definitionKey(const std::string& folderName);
// The record for a folder name, by the same three lookups.
std::optional<BundledExplanationRecord> matchBundledDatabase(const std::string& folderName);
// The record stored under exactly this key (case-sensitive, no fallbacks).
std::optional<BundledExplanationRecord> record(const std::string& key);
std::optional<CacheKind> kind(const std::string& key);
// The bundle identifiers listed for exactly this key; empty when none.
std::vector<std::string> allBundleIDs(const std::string& key);

// The verdict a record stands for, its texts looked up in the string table
// "Explanations" of the bundle whose resources lie in `bundleResources` (the
// app's own when nothing is given).
SafetyInfo safetyInfo(const BundledExplanationRecord& record,
                      const std::optional<std::string>& reinstallCommand = std::nullopt,
                      const std::optional<std::string>& bundleResources = std::nullopt);
// The verdict for a folder the database does not know.
SafetyInfo safetyInfoForUnknownBundledLookup(const std::string& friendlyFallback);
// "We are not sure what this is. We recommend leaving it alone.", localised once.
const std::string& unsureExplanation();

// Forgets the loaded catalogue, so the next lookup reads the resource again.
void resetForTesting();

}  // namespace ExplanationDatabase

}  // namespace vorlo
