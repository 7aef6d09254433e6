/*
 * Works out how much of each model set is on disk by combining state files with a look at the
 * asset folders. read loads the records once through identity and record, then measure filters one
 * set's records against the disk, merges duplicates and adds up sizes. Doubt is carried along as
 * empty optionals or an unknown state rather than turned into zero or missing. The functions share
 * no mutable state, and each takes what it needs as arguments.
 */
#include "core/AppleIntelligence/AppleIntelligenceModelReader.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <filesystem>
#include <map>
#include <set>

#include "core/AppleIntelligence/AppleIntelligenceCatalog.hpp"
#include "core/AppleIntelligence/KeyedArchiveReader.hpp"
#include "platform/FileSystem/BoundedFile.hpp"
#include "platform/Locations/Locations.hpp"
#include "platform/PropertyList/PropertyList.hpp"

namespace vorlo::AppleIntelligenceModelReader {

namespace {

constexpr std::string_view entryPrefix = "AutoAssetDescriptors_Entry_";
constexpr std::string_view entrySuffix = ".state";
// The largest state file read; real ones are a few kilobytes.
constexpr std::size_t maxStateFileBytes = 8u << 20;

// With keepEmpty, "a__b" split at "_" gives "a", "" and "b"; without it, only "a" and "b".
// identity needs the empty pieces to rebuild a specifier exactly, while version comparison drops
// them.
std::vector<std::string> split(const std::string& text, std::string_view separators,
                               bool keepEmpty) {
    std::vector<std::string> parts;
    std::string current;
    for (char c : text) {
        if (separators.find(c) != std::string_view::npos) {
            if (keepEmpty || !current.empty()) {
                parts.push_back(current);
            }
            current.clear();
        } else {
            current += c;
        }
    }
    if (keepEmpty || !current.empty()) {
        parts.push_back(current);
    }
    return parts;
}

// One piece of a version as a number, 0 when it is not entirely numeric or does not fit: "+12"
// gives 12, "12a" gives 0.
std::int64_t versionNumber(const std::string& piece) {
    std::string_view text = piece;
    // from_chars does not accept a leading plus sign, so it is removed first.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) {
        return 0;
    }
    return value;
}

// Only hexadecimal digits pass, so the ID that assetState later puts into a file path holds no
// slash or dot.
bool isAssetID(const std::string& text) {
    return text.size() == 40 && std::all_of(text.begin(), text.end(),
                                            [](unsigned char c) { return std::isxdigit(c) != 0; });
}

std::optional<std::string> readFile(const std::string& path) {
    return BoundedFile::read(path, maxStateFileBytes);
}

// The descriptor dictionary of a state file; empty when any step fails.
nlohmann::json descriptorFields(const std::string& data) {
    const auto state = PropertyList::parse(data);
    if (!state || !state->is_object()) {
        return nlohmann::json::object();
    }
    // The descriptor sits two levels down as binary data, which is itself a property list holding
    // a keyed archive. Each layer is checked before the next is opened.
    const auto fields = state->find("SUCorePersistedStatePolicySecureCodedObjectsFields");
    if (fields == state->end() || !fields->is_object()) {
        return nlohmann::json::object();
    }
    const auto descriptor = fields->find("assetDescriptor");
    if (descriptor == fields->end() || !descriptor->is_binary()) {
        return nlohmann::json::object();
    }
    const auto& bytes = descriptor->get_binary();
    const auto archive = PropertyList::parse(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    if (!archive) {
        return nlohmann::json::object();
    }
    auto root = KeyedArchiveReader::root(*archive);
    if (!root || !root->is_object()) {
        return nlohmann::json::object();
    }
    return std::move(*root);
}

std::optional<std::int64_t> integer(const nlohmann::json& value) {
    // Unsigned values are tested first because the JSON library also reports them as integers.
    // Anything above INT64_MAX gives nothing instead of wrapping to a negative size.
    if (value.is_number_unsigned()) {
        const auto raw = value.get<std::uint64_t>();
        return raw > static_cast<std::uint64_t>(INT64_MAX) ? std::nullopt
                                                           : std::optional<std::int64_t>(raw);
    }
    if (value.is_number_integer()) {
        return value.get<std::int64_t>();
    }
    if (value.is_number_float()) {
        const double raw = value.get<double>();
        // Converting a double outside the 64-bit range is undefined, so the limits stay just
        // inside it. NaN fails both comparisons and gives nothing; 12.9 is cut to 12.
        if (raw >= -9.2e18 && raw <= 9.2e18) {
            return static_cast<std::int64_t>(raw);
        }
    }
    return std::nullopt;
}

// lstat of `path`: 0, or the error number.
int examine(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 ? 0 : errno;
}

}  // namespace

AppleIntelligenceReading read() {
    const std::string root = Locations::resolve(assetsRoot);
    // The records are loaded once and shared out by asset type, so all sets are measured from the
    // same listing.
    const auto records = readRecords(Locations::resolve(descriptorFolder));
    AppleIntelligenceReading reading;
    for (const auto& set : AppleIntelligenceCatalog::sets()) {
        std::vector<Record> own;
        for (const auto& record : records) {
            if (record.assetType == set.assetType) {
                own.push_back(record);
            }
        }
        reading.sets.push_back(measure(set, own, root));
    }
    reading.readAt = std::chrono::system_clock::now();
    return reading;
}

std::vector<Record> readRecords(const std::string& root) {
    std::vector<Record> records;
    // Types outside the catalogue are dropped by file name alone, before any of their content is
    // read.
    std::set<std::string> known;
    for (const auto& set : AppleIntelligenceCatalog::sets()) {
        known.insert(set.assetType);
    }
    std::error_code error;
    std::filesystem::directory_iterator entries(root, error);
    if (error) {
        return records;
    }
    for (; entries != std::filesystem::directory_iterator(); entries.increment(error)) {
        if (error) {
            break;
        }
        const std::string name = entries->path().filename().string();
        const auto found = identity(name);
        if (!found || !known.contains(found->type)) {
            continue;
        }
        // A file that cannot be read adds no record. One that is read but cannot be decoded still
        // adds one, marked as not on the filesystem by record.
        if (const auto data = readFile(root + "/" + name)) {
            records.push_back(record(*found, *data));
        }
    }
    return records;
}

// Takes a state file name apart. "AutoAssetDescriptors_Entry_com.apple.X_en_US_1.2_7.state" gives
// the type "com.apple.X", the specifier "en_US" and the version "1.2"; the last piece, "7", must
// be there but is not kept.
std::optional<Identity> identity(const std::string& fileName) {
    if (fileName.size() < entryPrefix.size() + entrySuffix.size() ||
        !fileName.starts_with(entryPrefix) || !fileName.ends_with(entrySuffix)) {
        return std::nullopt;
    }
    const std::string rest = fileName.substr(
        entryPrefix.size(), fileName.size() - entryPrefix.size() - entrySuffix.size());
    // The type ends at the first underscore, so a type that contains one would be cut short here.
    const auto underscore = rest.find('_');
    if (underscore == std::string::npos) {
        return std::nullopt;
    }
    Identity found;
    found.type = rest.substr(0, underscore);
    // At least three pieces are needed: one or more for the specifier, then the version, then the
    // final piece.
    const auto parts = split(rest.substr(underscore + 1), "_", true);
    if (!found.type.starts_with("com.") || parts.size() <= 2) {
        return std::nullopt;
    }
    // Counting from the end lets the specifier contain underscores of its own.
    found.version = parts[parts.size() - 2];
    for (std::size_t i = 0; i + 2 < parts.size(); ++i) {
        found.specifier += (i == 0 ? "" : "_") + parts[i];
    }
    return found;
}

Record record(const Identity& identity, const std::string& data) {
    const auto fields = descriptorFields(data);
    Record result{identity.type, identity.specifier, identity.version, {}, {}, {}, false};
    if (const auto bytes = fields.find("downloadedFilesystemBytes"); bytes != fields.end()) {
        // A value that is no usable number leaves the size unknown, which measure passes on to the
        // set's total.
        result.bytes = integer(*bytes);
    }
    if (const auto id = fields.find("assetID");
        id != fields.end() && id->is_string() && isAssetID(id->get<std::string>())) {
        result.assetID = id->get<std::string>();
    }
    if (const auto eliminating = fields.find("secureOperationEliminating");
        eliminating != fields.end() && eliminating->is_boolean()) {
        result.isEliminating = eliminating->get<bool>();
    }
    // Three outcomes matter to measure: an empty descriptor gives false and the record is skipped,
    // a decoded one without the flag leaves it unset and the disk decides, and a stored flag is
    // taken as it is.
    if (fields.empty()) {
        result.isOnFilesystem = false;
    } else if (const auto on = fields.find("isOnFilesystem");
               on != fields.end() && on->is_boolean()) {
        result.isOnFilesystem = on->get<bool>();
    }
    return result;
}

// Works in three passes: keep the records whose content may be on disk, pick the newest version
// for each specifier, then sum those sizes. `records` should hold only records of this set's type,
// as read arranges, because the type is not checked again.
AppleIntelligenceSetReading measure(const AppleIntelligenceModelSet& set,
                                    const std::vector<Record>& records, const std::string& root) {
    const auto folder = folderState(set.assetType, root);
    std::vector<Record> kept;
    std::map<std::string, std::size_t> positions;
    bool uncertain = false;
    int eliminating = 0;
    for (const auto& record : records) {
        // Counted before any filtering, so records whose content is already gone are included.
        eliminating += record.isEliminating ? 1 : 0;
        // An unset flag does not equal false, so such a record goes on to the disk check.
        if (record.isOnFilesystem == false) {
            continue;
        }
        const auto state = assetState(record, root);
        // A missing asset is believed only when its folder could be examined. With an unknown
        // folder the record stays and makes the size uncertain.
        if (state == AssetState::notOnDisk && folder != AppleIntelligenceFolderState::unknown) {
            continue;
        }
        if (state != AssetState::onDisk) {
            uncertain = true;
        }
        // Without an asset ID there is nothing to match duplicates by, so every such record is
        // kept.
        if (!record.assetID) {
            kept.push_back(record);
        } else if (const auto at = positions.find(*record.assetID); at != positions.end()) {
            // Replaced in place, so the indexes in `positions` stay valid.
            kept[at->second] = newer(kept[at->second], record);
        } else {
            positions[*record.assetID] = kept.size();
            kept.push_back(record);
        }
    }
    // The newest version of each asset, first one kept on equal versions.
    std::vector<std::string> order;
    std::map<std::string, Record> newest;
    // With versions 1.2 (100 bytes) and 1.10 (150 bytes) under one specifier, only the 150 count
    // towards the size, while recordsOnDisk is still 2.
    for (const auto& record : kept) {
        const auto at = newest.find(record.specifier);
        if (at == newest.end()) {
            order.push_back(record.specifier);
            newest.emplace(record.specifier, record);
        } else if (versionIsOrdered(at->second.version, record.version)) {
            at->second = record;
        }
    }
    std::optional<std::int64_t> total = 0;
    for (const auto& specifier : order) {
        const auto& bytes = newest.at(specifier).bytes;
        // One unknown size makes the total unknown, and it stays so for the rest of the loop.
        total = (total && bytes) ? std::optional<std::int64_t>(*total + *bytes) : std::nullopt;
    }
    AppleIntelligenceSetReading reading;
    reading.set = set;
    reading.folder = folder;
    reading.recordsOnDisk = static_cast<int>(kept.size());
    reading.eliminating = eliminating;
    // No usable record, yet files in the folder, means an unknown size. Zero is reported for any
    // other folder state, including unknown.
    if (kept.empty()) {
        reading.latestBytes = folder == AppleIntelligenceFolderState::holdsFiles
                                  ? std::nullopt
                                  : std::optional<std::int64_t>(0);
    } else {
        reading.latestBytes = uncertain ? std::nullopt : total;
    }
    return reading;
}

// Decides from entry counts alone whether a folder holds more than its bookkeeping files.
AppleIntelligenceFolderState folderState(const std::string& assetType, const std::string& root) {
    const std::string folder = root + "/" + folderName(assetType);
    if (const int error = examine(folder); error != 0) {
        // Only "no such file" proves the folder missing; a refused permission, for instance, gives
        // unknown.
        return error == ENOENT ? AppleIntelligenceFolderState::missing
                               : AppleIntelligenceFolderState::unknown;
    }
    const auto count = entryCount(folder);
    if (!count) {
        return AppleIntelligenceFolderState::unknown;
    }
    const std::string purpose = folder + "/purpose_auto";
    // Without the purpose_auto subfolder there is no bookkeeping to discount, so a single entry
    // counts as content.
    if (examine(purpose) == ENOENT) {
        return *count < 1 ? AppleIntelligenceFolderState::empty
                          : AppleIntelligenceFolderState::holdsFiles;
    }
    const auto purposeCount = entryCount(purpose);
    if (!purposeCount) {
        return AppleIntelligenceFolderState::unknown;
    }
    const std::string catalogue = folderName(assetType) + ".xml";
    int catalogueFiles = 0;
    // These two names are the bookkeeping files: for "com.apple.X", com_apple_X.xml and
    // com_apple_X.xml.purged.
    for (const auto& name : {catalogue, catalogue + ".purged"}) {
        catalogueFiles += examine(purpose + "/" + name) == 0 ? 1 : 0;
    }
    // The one outer entry allowed is purpose_auto itself. If that holds only com_apple_X.xml, 1
    // entry against 1 catalogue file means empty; an added .asset entry makes it 2 against 1, so
    // the folder holds files.
    return (*count <= 1 && *purposeCount <= catalogueFiles)
               ? AppleIntelligenceFolderState::empty
               : AppleIntelligenceFolderState::holdsFiles;
}

std::optional<int> entryCount(const std::string& path) {
    std::error_code error;
    std::filesystem::directory_iterator entries(path, error);
    if (error) {
        // Nothing is distinct from 0: folderState turns it into unknown, where 0 may mean empty.
        return std::nullopt;
    }
    int count = 0;
    for (; entries != std::filesystem::directory_iterator(); entries.increment(error)) {
        if (error) {
            return std::nullopt;
        }
        ++count;
    }
    return count;
}

// True only when `first` is strictly older. Pieces compare as numbers, so 1.9 comes before 1.10,
// and pieces that are not numeric count as 0.
bool versionIsOrdered(const std::string& first, const std::string& second) {
    const auto a = split(first, ".,", false);
    const auto b = split(second, ".,", false);
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
        const auto x = versionNumber(a[i]);
        const auto y = versionNumber(b[i]);
        if (x != y) {
            return x < y;
        }
    }
    // With equal leading pieces the shorter version is the older one: 1.2 comes before 1.2.0.
    return a.size() < b.size();
}

// Merges two records of the same asset ID.
Record newer(const Record& kept, const Record& other) {
    if (versionIsOrdered(kept.version, other.version)) {
        return other;
    }
    // Past this point the versions rank equal but the sizes differ.
    if (versionIsOrdered(other.version, kept.version) || kept.bytes == other.bytes) {
        return kept;
    }
    Record result = kept;
    // Neither size can be preferred, so 100 against 120 bytes becomes unknown, and with it the
    // set's total if this record is the newest.
    result.bytes = std::nullopt;
    return result;
}

AssetState assetState(const Record& record, const std::string& root) {
    if (!record.assetID) {
        return AssetState::unverified;
    }
    const int error = examine(root + "/" + folderName(record.assetType) + "/purpose_auto/" +
                              *record.assetID + ".asset");
    if (error == 0) {
        return AssetState::onDisk;
    }
    // Any error other than a missing file leaves the question open, which measure treats as
    // uncertain.
    return error == ENOENT ? AssetState::notOnDisk : AssetState::unverified;
}

// "com.apple.X" is stored under "com_apple_X".
std::string folderName(const std::string& assetType) {
    std::string name = assetType;
    std::replace(name.begin(), name.end(), '.', '_');
    return name;
}

}  // namespace vorlo::AppleIntelligenceModelReader
