#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/Apps/InstalledApp.hpp"
#include "core/Apps/InstalledCodeEvidence.hpp"

// Remembers the apps a scan found on other drives and in added folders
// ("drive-apps.json" in the hand-off folder), with the identifiers their code
// claims, so that an app on an unplugged drive still counts as installed and
// its data is never offered as left over. Every read goes to the file; every
// read-modify-write holds the hand-off files' lock.
namespace vorlo::DriveAppMemory {

using Clock = std::chrono::system_clock;

struct Entry {
    std::string bundlePath;
    std::optional<std::string> bundleID;
    std::string name;
    std::string rootPath;
    Clock::time_point lastSeen;
    std::optional<std::string> version;
    std::vector<std::string> codeIDs;
    std::vector<std::string> teamIDs;
    std::vector<std::string> appGroups;
    std::optional<std::string> volumeID;
    std::optional<std::string> signatureStamp;

    // bundlePath, NUL, volumeID: one remembered app.
    std::string key() const;
    friend bool operator==(const Entry&, const Entry&) = default;
};

using VolumeReader = std::function<std::optional<std::string>(const std::string& path)>;
using ClaimsReader = std::function<InstalledCodeEvidence(const std::string& bundlePath)>;

// "<hand-off folder>/drive-apps.json".
std::string file();

// Remembers the bundles that lie under an app root other than the built-in
// ones. Nothing in a hosted run. The entries already remembered are kept
// unless the app is known to be gone; a damaged file keeps its readable
// entries and is moved aside.
void record(const std::vector<std::string>& bundles, const std::string& home, Clock::time_point now,
            bool isTestHost);

// The remembered entries that may still be installed, in file order, without
// the one at `excluding` (on the same volume).
std::vector<Entry> presentEntries(const std::optional<std::string>& excluding = std::nullopt);
// The same as installed apps (size 0, not running, nothing else known).
std::vector<InstalledApp> apps(const std::optional<std::string>& excluding = std::nullopt);

// The entries of the bundles under the extra roots; the claims of an
// unchanged bundle (same version, identifier and stamp) are copied from the
// remembered one, others are read.
std::vector<Entry> seenEntries(const std::vector<std::string>& bundles,
                               const std::vector<std::string>& roots, Clock::time_point now,
                               const std::vector<Entry>& known, const ClaimsReader& readClaims);
// The remembered entries that may still be installed, replaced by the new
// ones of the same key, sorted by path then volume identifier.
std::vector<Entry> merged(const std::vector<Entry>& remembered, const std::vector<Entry>& seen,
                          const std::function<bool(const Entry&)>& mayStillBeInstalled);
// The bundle is there, or its root is not, or another volume sits at the root.
bool mayStillBeInstalled(const Entry& entry, const VolumeReader& volumeID);

std::optional<std::string> volumeID(const std::string& path);
// The modification dates of "Contents/Info.plist" and
// "Contents/_CodeSignature/CodeResources" as "<seconds>/<seconds>" ("-" for
// one that cannot be read); nothing when neither can.
std::optional<std::string> signatureStamp(const std::string& bundlePath);

// The file's entries: those that decode, in file order.
std::vector<Entry> entries();

}  // namespace vorlo::DriveAppMemory
