/*
 * Keeps a JSON list of app bundles found outside the built-in app folders and answers which of
 * them may still be installed. A scan goes through record, which under the file's lock decodes the
 * old entries, builds new ones with seenEntries, combines both in merged and writes the list back
 * if it differs. Lookups go through presentEntries, which filters the stored entries against the
 * disk and the mounted volumes at the moment of the call; apps only converts its result. An entry
 * is identified by its bundle path together with its volume identifier.
 */
#include "core/Apps/DriveAppMemory.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <map>

#include "core/Apps/AppFolders.hpp"
#include "core/Apps/HandoffStateFile.hpp"
#include "core/Helper/AppBundleReach.hpp"
#include "core/Utilities/ISO8601Date.hpp"
#include "core/Utilities/PathContainment.hpp"
#include "core/Utilities/PathText.hpp"
#include "core/Utilities/RemovedAppHandoff.hpp"
#include "platform/FileSystem/FileExistence.hpp"
#include "platform/PropertyList/PropertyList.hpp"
#include "platform/Volumes/MountTable.hpp"

namespace vorlo::DriveAppMemory {

namespace {

std::vector<std::string> sorted(const std::set<std::string>& values) {
    return {values.begin(), values.end()};
}

// A missing key and an explicit null both read as nothing. A value of another type makes get
// throw, which decode turns into the loss of the whole entry.
std::optional<std::string> optionalString(const nlohmann::json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end() || found->is_null()) {
        return std::nullopt;
    }
    return found->get<std::string>();
}

// The list is required: at throws when the key is missing, and decode then rejects the object. An
// empty array is accepted.
std::vector<std::string> strings(const nlohmann::json& object, const char* key) {
    return object.at(key).get<std::vector<std::string>>();
}

// One object of the file; nothing when it lacks a required key or a value
// has the wrong type.
std::optional<Entry> decode(const nlohmann::json& object) {
    try {
        if (!object.is_object()) {
            return std::nullopt;
        }
        Entry entry;
        entry.bundlePath = object.at("bundlePath").get<std::string>();
        entry.bundleID = optionalString(object, "bundleID");
        entry.name = object.at("name").get<std::string>();
        entry.rootPath = object.at("rootPath").get<std::string>();
        entry.lastSeen = ISO8601Date::fromJSON(object.at("lastSeen"));
        entry.version = optionalString(object, "version");
        entry.codeIDs = strings(object, "codeIDs");
        entry.teamIDs = strings(object, "teamIDs");
        entry.appGroups = strings(object, "appGroups");
        entry.volumeID = optionalString(object, "volumeID");
        entry.signatureStamp = optionalString(object, "signatureStamp");
        return entry;
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
}

// Absent optional values are left out instead of being written as null. The required keys are
// written even when their lists are empty, because decode rejects an object that lacks one.
nlohmann::json encode(const Entry& entry) {
    nlohmann::json object = {
        {"bundlePath", entry.bundlePath}, {"name", entry.name},
        {"rootPath", entry.rootPath},     {"lastSeen", ISO8601Date::format(entry.lastSeen)},
        {"codeIDs", entry.codeIDs},       {"teamIDs", entry.teamIDs},
        {"appGroups", entry.appGroups}};
    if (entry.bundleID) {
        object["bundleID"] = *entry.bundleID;
    }
    if (entry.version) {
        object["version"] = *entry.version;
    }
    if (entry.volumeID) {
        object["volumeID"] = *entry.volumeID;
    }
    if (entry.signatureStamp) {
        object["signatureStamp"] = *entry.signatureStamp;
    }
    return object;
}

// Skips elements that do not decode and marks the caller's contents as damaged. That flag travels
// back through HandoffStateFile::update, where it decides that the old file is kept aside.
std::vector<Entry> decodeAll(HandoffStateFile::Contents& contents) {
    std::vector<Entry> result;
    for (const auto& element : contents.elements) {
        if (auto entry = decode(element)) {
            result.push_back(std::move(*entry));
        } else {
            contents.damaged = true;
        }
    }
    return result;
}

std::string secondsText(const std::string& path) {
    struct stat item {};
    if (::stat(path.c_str(), &item) != 0) {
        return "-";
    }
    const double seconds =
        static_cast<double>(item.st_mtim.tv_sec) + static_cast<double>(item.st_mtim.tv_nsec) / 1e9;
    char buffer[64];
    // Without a precision, to_chars gives the shortest text that reads back as the same double, so
    // equal dates give equal text whatever the locale. It needs far less than 64 bytes.
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, seconds).ptr;
    std::string text(buffer, end);
    // Whole seconds may come out without a point or exponent: 1700000001 becomes "1700000001.0",
    // while 1700000000 is shorter as "1.7e+09" and stays like that.
    if (text.find_first_of(".e") == std::string::npos) {
        text += ".0";
    }
    return text;
}

// Gathers the evidence of this one bundle and passes empty lists for everything else, so that the
// claims stored with an entry come from its own bundle.
InstalledCodeEvidence readClaimsOf(const std::string& bundle) {
    return InstalledCodeEvidence::gather({bundle}, {},
                                         std::vector<InstalledCodeEvidence::RunningApp>{}, {});
}

}  // namespace

std::string Entry::key() const {
    // A path cannot contain NUL, so path and volume never run together. The string is built with a
    // length because a plain "\0" literal would append nothing. An entry without a volume
    // identifier has the same key as one whose identifier is empty.
    return bundlePath + std::string(1, '\0') + volumeID.value_or("");
}

std::string file() {
    return RemovedAppHandoff::root() + "/drive-apps.json";
}

std::vector<Entry> entries() {
    // Damage found here is dropped with the local contents: a plain read neither rewrites the file
    // nor moves it aside.
    auto contents = HandoffStateFile::read(file());
    return decodeAll(contents);
}

std::optional<std::string> volumeID(const std::string& path) {
    return MountTable::volumeUUID(path);
}

std::optional<std::string> signatureStamp(const std::string& bundlePath) {
    const std::string info = secondsText(bundlePath + "/Contents/Info.plist");
    const std::string resources =
        secondsText(bundlePath + "/Contents/_CodeSignature/CodeResources");
    // One readable file is enough for a stamp, such as "1700000001.0/-". With neither there is no
    // stamp, and seenEntries then reads the claims on every scan.
    if (info == "-" && resources == "-") {
        return std::nullopt;
    }
    return info + "/" + resources;
}

bool mayStillBeInstalled(const Entry& entry, const VolumeReader& readVolume) {
    // A missing root means the drive is probably unplugged, which says nothing about the app. The
    // checks below therefore run only when the root is there and the bundle is not.
    if (itemExists(entry.bundlePath) || !itemExists(entry.rootPath)) {
        return true;
    }
    // Without a recorded volume there is nothing to compare the present root with, so the missing
    // bundle counts as gone.
    if (!entry.volumeID) {
        return false;
    }
    const auto current = readVolume(entry.rootPath);
    // Only the recorded volume itself, mounted without the bundle, proves the removal. If volume A
    // was recorded and B now sits at the root, or the identifier cannot be read, the entry is
    // kept.
    return !current || *current != *entry.volumeID;
}

std::vector<Entry> seenEntries(const std::vector<std::string>& bundles,
                               const std::vector<std::string>& roots, Clock::time_point now,
                               const std::vector<Entry>& known, const ClaimsReader& readClaims) {
    // The map points into known, which must stay unchanged while the loop runs. Of several known
    // entries with one key, the first is used.
    std::map<std::string, const Entry*> byKey;
    for (const auto& entry : known) {
        byKey.try_emplace(entry.key(), &entry);
    }
    std::vector<Entry> result;
    for (const auto& bundle : bundles) {
        Entry entry;
        entry.bundlePath = PathContainment::standardized(bundle);
        // The first matching root in the list's order is taken; a bundle under none of them is
        // skipped.
        const auto root = std::find_if(roots.begin(), roots.end(), [&](const std::string& r) {
            return PathContainment::isInside(entry.bundlePath, r);
        });
        if (root == roots.end()) {
            continue;
        }
        entry.rootPath = *root;
        entry.version =
            PropertyList::string(AppBundleReach::readInfoPlist(bundle), "CFBundleVersion");
        entry.bundleID = AppBundleReach::bundleID(bundle);
        entry.name = PathText::deletingExtension(PathText::lastComponent(entry.bundlePath));
        // Read at the root and not at the bundle, because mayStillBeInstalled later asks for the
        // volume at rootPath.
        entry.volumeID = volumeID(*root);
        entry.signatureStamp = signatureStamp(bundle);
        // Set even when the claims are reused, so a bundle seen again normally differs from its
        // remembered entry and causes a write in record.
        entry.lastSeen = now;
        const auto found = byKey.find(entry.key());
        const Entry* old = found != byKey.end() ? found->second : nullptr;
        // Copying spares reading the bundle's code again. Both stamps must exist: two absent ones
        // do not count as equal, since they cannot show that the bundle is unchanged.
        if (old && old->version == entry.version && old->bundleID == entry.bundleID &&
            old->signatureStamp && entry.signatureStamp &&
            *old->signatureStamp == *entry.signatureStamp) {
            entry.codeIDs = old->codeIDs;
            entry.teamIDs = old->teamIDs;
            entry.appGroups = old->appGroups;
        } else {
            const auto claims = readClaims(bundle);
            entry.codeIDs = sorted(claims.bundleIDs);
            entry.teamIDs = sorted(claims.teamIDs);
            entry.appGroups = sorted(claims.appGroups);
        }
        result.push_back(std::move(entry));
    }
    return result;
}

std::vector<Entry> merged(const std::vector<Entry>& remembered, const std::vector<Entry>& seen,
                          const std::function<bool(const Entry&)>& mayStillBeInstalledTest) {
    std::map<std::string, Entry> byKey;
    for (const auto& entry : remembered) {
        if (mayStillBeInstalledTest(entry)) {
            byKey.insert_or_assign(entry.key(), entry);
        }
    }
    // Runs after the remembered entries so that a fresh entry replaces the old one of its key.
    // Fresh entries are not put to the test.
    for (const auto& entry : seen) {
        byKey.insert_or_assign(entry.key(), entry);
    }
    std::vector<Entry> result;
    for (auto& [key, entry] : byKey) {
        result.push_back(std::move(entry));
    }
    // The fixed order matters to record, which compares whole vectors: the same entries in another
    // order would count as a change.
    std::stable_sort(result.begin(), result.end(), [](const Entry& a, const Entry& b) {
        if (a.bundlePath != b.bundlePath) {
            return a.bundlePath < b.bundlePath;
        }
        return a.volumeID.value_or("") < b.volumeID.value_or("");
    });
    return result;
}

void record(const std::vector<std::string>& bundles, const std::string& home, Clock::time_point now,
            bool isTestHost) {
    if (isTestHost) {
        return;
    }
    const auto builtIn = AppFolders::builtInRoots(home);
    std::vector<std::string> extraRoots;
    for (const auto& root : AppFolders::roots(home)) {
        const std::string path = PathContainment::standardized(root);
        // Roots are kept in standardized form because seenEntries tests standardized bundle paths
        // against them.
        if (std::find(builtIn.begin(), builtIn.end(), path) == builtIn.end()) {
            extraRoots.push_back(path);
        }
    }
    HandoffStateFile::update(
        file(), [&](HandoffStateFile::Contents& contents) -> std::optional<nlohmann::json> {
            // Decoding has to come before the damage check below, as it may set the flag itself.
            const auto remembered = decodeAll(contents);
            const auto seen = seenEntries(bundles, extraRoots, now, remembered, readClaimsOf);
            const auto keep = merged(remembered, seen, [](const Entry& entry) {
                return mayStillBeInstalled(entry, volumeID);
            });
            // Returning nothing leaves the file alone. A damaged file is rewritten even when its
            // readable entries are unchanged, so that the next read finds a whole one.
            if (keep == remembered && !contents.damaged) {
                return std::nullopt;
            }
            nlohmann::json array = nlohmann::json::array();
            for (const auto& entry : keep) {
                array.push_back(encode(entry));
            }
            return array;
        });
}

std::vector<Entry> presentEntries(const std::optional<std::string>& excluding) {
    const std::optional<std::string> excludedVolume =
        excluding ? volumeID(*excluding) : std::nullopt;
    std::vector<Entry> result;
    for (auto& entry : entries()) {
        // An identifier unknown on either side counts as a match. With volume A recorded and B now
        // at the same path, the entry is another app and stays in the result.
        const bool excluded =
            excluding && entry.bundlePath == *excluding &&
            (!entry.volumeID || !excludedVolume || *entry.volumeID == *excludedVolume);
        if (!excluded && mayStillBeInstalled(entry, volumeID)) {
            result.push_back(std::move(entry));
        }
    }
    return result;
}

std::vector<InstalledApp> apps(const std::optional<std::string>& excluding) {
    std::vector<InstalledApp> result;
    for (const auto& entry : presentEntries(excluding)) {
        InstalledApp app;
        app.name = entry.name;
        app.bundleURL = entry.bundlePath;
        app.bundleID = entry.bundleID;
        result.push_back(std::move(app));
    }
    return result;
}

}  // namespace vorlo::DriveAppMemory
