#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/SelfUninstall/SelfUninstallDataMove.hpp"
#include "platform/Expected/Expected.hpp"

namespace vorlo {

// The rules the app applies before it moves itself and its own data to the
// Trash: which bundle really is the running app and may be moved, which
// folders are the app's own data, whether other copies of the app exist, and
// how several data items move all or nothing. Stateless; callable from any
// thread; nothing throws.
namespace SelfUninstallPolicy {

inline constexpr const char* appBundleIdentifier = "local.glimbrook.vavez.orvell.app";
inline constexpr const char* translocationMarker = "/AppTranslocation/";

// What `readFacts` found at a bundle path.
struct BundleFacts {
    std::string path;
    bool exists = false;
    bool isDirectory = false;
    bool isSymbolicLink = false;
    std::optional<std::string> bundleIdentifier;
    bool matchesRunningSignature = false;
    bool isOnReadOnlyVolume = false;
    friend bool operator==(const BundleFacts&, const BundleFacts&) = default;
};

// One item of a data move: a folder that goes to the Trash (and comes back on
// a rollback), or a file of which only a copy goes to the Trash.
struct DataItem {
    enum class Kind { folder, copyOf };
    Kind kind = Kind::folder;
    std::string path;
    static DataItem folder(std::string path) { return {Kind::folder, std::move(path)}; }
    static DataItem copyOf(std::string path) { return {Kind::copyOf, std::move(path)}; }
    friend bool operator==(const DataItem&, const DataItem&) = default;
};

// Why the running bundle may not be moved.
enum class Refusal { missing, notAnApp, notThisApp, translocated, readOnlyVolume, alreadyInTrash };

// The folders the data folders live in. On a Mac they are the Library's
// "Application Support", "Caches" and "HTTPStorages" folders and the
// preferences folder; the app on this desktop keeps its data in the
// freedesktop places (`live`). An empty root holds no data folder.
struct DataRoots {
    std::string applicationSupport;
    std::string caches;
    std::string httpStorages;
    std::string preferences;
    // The settings file inside `preferences`; empty: "<identifier>.plist".
    std::string preferencesFileName;
    // The folder inside `caches` where the window toolkit keeps the app's
    // compiled views and shaders on this desktop ("Glimbrook"); empty: none.
    std::string toolkitCacheName;
    // The folder inside `applicationSupport` that the app shares with its
    // watch agent; empty: none.
    std::string handoffFolderName;

    // The Library folders of `home`.
    static DataRoots underLibrary(const std::string& home);
    // $XDG_DATA_HOME, $XDG_CACHE_HOME and the folder of the app's settings
    // file; no HTTP storage.
    static DataRoots live();
};

bool isValidBundleIdentifier(const std::string& identifier);

std::vector<std::string> dataFolders(const DataRoots& roots, const std::string& bundleIdentifier);
std::vector<std::string> dataFolders(const std::string& home, const std::string& bundleIdentifier);
std::string preferencesFile(const DataRoots& roots, const std::string& bundleIdentifier);
std::string preferencesFile(const std::string& home, const std::string& bundleIdentifier);
bool isOwnDataFolder(const std::string& folder, const DataRoots& roots,
                     const std::string& bundleIdentifier);
bool isOwnDataFolder(const std::string& folder, const std::string& home,
                     const std::string& bundleIdentifier);

// Other installed copies of the app with that identifier, as the workspace
// lists them (never the running copy, nor one in a Trash).
std::vector<std::string> otherCopies(const std::string& runningBundle,
                                     const std::string& bundleIdentifier);
std::vector<std::string> otherCopies(const std::vector<std::string>& candidates,
                                     const std::string& runningBundle,
                                     const std::function<bool(const std::string&)>& exists);

bool isInTrash(const std::string& path);
bool isTranslocated(const std::string& path);
// Where a translocated copy really lives; this desktop never translocates, so
// there is none.
std::optional<std::string> originalURL(const std::string& translocatedBundle);

// Whether the bundle holds the running program: its executable of the same
// name is the very file `runningExecutable` names (this desktop's form of
// meeting the running app's signing requirement).
bool matchesRunningSignature(const std::string& bundle, const std::string& runningExecutable);
BundleFacts readFacts(const std::string& bundle, const std::string& runningExecutable);
std::optional<Refusal> evaluateApp(const BundleFacts& facts,
                                   const std::string& runningBundleIdentifier);

// The three effects of a data move. `trash` answers where the item landed
// (nothing when the Trash does not say); `copy` answers the copy's path.
struct MoveActions {
    std::function<Expected<std::optional<std::string>, std::string>(const std::string&)> trash;
    std::function<Expected<std::string, std::string>(const std::string&)> copy;
    std::function<std::optional<std::string>(const std::string& inTrash,
                                             const std::string& formerPath)>
        putBack;
};
SelfUninstallDataMove moveAllOrNothing(const std::vector<DataItem>& items,
                                       const MoveActions& actions);

}  // namespace SelfUninstallPolicy

}  // namespace vorlo
