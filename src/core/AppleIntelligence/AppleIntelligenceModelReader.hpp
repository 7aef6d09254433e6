#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/AppleIntelligence/AppleIntelligenceReading.hpp"

// Reads which model asset sets are on disk from the automatic-asset service's
// state files and asset folders, without privileges and without asking the
// service. Nothing here fails: what cannot be listed, read or decoded only
// makes the reading poorer (fewer records, an unknown size, an unknown folder).
namespace vorlo::AppleIntelligenceModelReader {

inline constexpr const char* descriptorFolder =
    "/System/Library/AssetsV2/persisted/AutoAssetDescriptors";
inline constexpr const char* assetsRoot = "/System/Library/AssetsV2";

// One decoded state file.
struct Record {
    std::string assetType;
    std::string specifier;
    std::string version;
    // 40 hexadecimal digits, or nothing.
    std::optional<std::string> assetID;
    std::optional<std::int64_t> bytes;
    // False when the descriptor could not be decoded at all.
    std::optional<bool> isOnFilesystem;
    bool isEliminating = false;

    friend bool operator==(const Record&, const Record&) = default;
};

// Whether a record's asset content is on disk.
enum class AssetState { onDisk, notOnDisk, unverified };

struct Identity {
    std::string type;
    std::string specifier;
    std::string version;
    friend bool operator==(const Identity&, const Identity&) = default;
};

// Every catalogue set, read from the locations table's system folders.
AppleIntelligenceReading read();

std::vector<Record> readRecords(const std::string& root);
std::optional<Identity> identity(const std::string& fileName);
Record record(const Identity& identity, const std::string& data);
AppleIntelligenceSetReading measure(const AppleIntelligenceModelSet& set,
                                    const std::vector<Record>& records, const std::string& root);
AppleIntelligenceFolderState folderState(const std::string& assetType, const std::string& root);
// The number of entries of the folder at `path` (a final link followed).
std::optional<int> entryCount(const std::string& path);
bool versionIsOrdered(const std::string& first, const std::string& second);
Record newer(const Record& kept, const Record& other);
AssetState assetState(const Record& record, const std::string& root);
std::string folderName(const std::string& assetType);

}  // namespace vorlo::AppleIntelligenceModelReader
