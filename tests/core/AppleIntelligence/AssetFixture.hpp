#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "core/AppleIntelligence/AppleIntelligenceModelReader.hpp"
#include "platform/Locations/Locations.hpp"
#include "support/PropertyListFixture.hpp"
#include "support/TempDir.hpp"

namespace vorlo::testing {

// A keyed archive whose root object is a dictionary of `fields`, as the
// system archives an asset descriptor.
inline nlohmann::json keyedArchive(const nlohmann::json& fields) {
    nlohmann::json objects = nlohmann::json::array({"$null"});
    nlohmann::json keys = nlohmann::json::array();
    nlohmann::json values = nlohmann::json::array();
    objects.push_back(nullptr);  // the dictionary, filled in below
    for (const auto& [key, value] : fields.items()) {
        objects.push_back(key);
        keys.push_back({{"CF$UID", objects.size() - 1}});
        objects.push_back(value);
        values.push_back({{"CF$UID", objects.size() - 1}});
    }
    objects.push_back({{"$classname", "NSDictionary"}, {"$classes", {"NSDictionary", "NSObject"}}});
    objects[1] = {
        {"NS.keys", keys}, {"NS.objects", values}, {"$class", {{"CF$UID", objects.size() - 1}}}};
    return {{"$archiver", "NSKeyedArchiver"},
            {"$version", 100000},
            {"$objects", objects},
            {"$top", {{"root", {{"CF$UID", 1}}}}}};
}

// A state file holding `archive` as its asset descriptor.
inline std::string stateFileBytes(const nlohmann::json& archive) {
    const std::string inner = propertyListBytes(archive, true);
    const nlohmann::json state = {
        {"SUCorePersistedStatePolicySecureCodedObjectsFields",
         {{"assetDescriptor", nlohmann::json::binary({inner.begin(), inner.end()})}}}};
    return propertyListBytes(state, true);
}

// A Mac-shaped system root with the asset service's folders; the locations
// table points at it while the object lives.
class AssetServiceFixture {
  public:
    AssetServiceFixture() { Locations::setSystemRoot(root.path()); }
    ~AssetServiceFixture() { Locations::resetForTesting(); }

    std::string descriptors() const {
        return root / "System/Library/AssetsV2/persisted/AutoAssetDescriptors";
    }
    std::string assets() const { return root / "System/Library/AssetsV2"; }
    std::string assetFolder(const std::string& type) const {
        return assets() + "/" + AppleIntelligenceModelReader::folderName(type);
    }

    // One asset of `type`: its state file and, when `onDisk`, its content.
    void addAsset(const std::string& type, const std::string& specifier, const std::string& version,
                  const std::string& assetID, std::int64_t bytes, bool onDisk = true,
                  bool eliminating = false) const {
        nlohmann::json fields = {{"assetID", assetID},
                                 {"downloadedFilesystemBytes", bytes},
                                 {"isOnFilesystem", onDisk},
                                 {"secureOperationEliminating", eliminating}};
        writeState(type, specifier + "_" + version + "_x", keyedArchive(fields));
        if (onDisk) {
            root.writeFile(
                relative(assetFolder(type)) + "/purpose_auto/" + assetID + ".asset/model",
                "weights");
        }
    }
    std::string writeState(const std::string& type, const std::string& rest,
                           const nlohmann::json& archive) const {
        return root.writeFile(
            relative(descriptors()) + "/AutoAssetDescriptors_Entry_" + type + "_" + rest + ".state",
            stateFileBytes(archive));
    }
    std::string relative(const std::string& path) const {
        return path.substr(root.path().size() + 1);
    }

    TempDir root;
};

// A 40-digit asset id made from one digit.
inline std::string assetID(char digit) {
    return std::string(40, digit);
}

}  // namespace vorlo::testing
