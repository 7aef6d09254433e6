/*
 * Decides whether a Library entry or hidden home folder was left by an app that is gone.
 * orphanRoots picks the folders to look in, and orphanCandidate takes one entry through
 * attribution, the orphan test and the age test, giving up at the first that fails. Attribution
 * trusts the entry's own name or container metadata first, then the ledger, then the Preferences
 * and Caches clues. Catalogued hidden folders take a shorter path, since the catalogue already
 * names their owner. keepsAtConfirm repeats the ownership tests against a newer index before
 * anything selected goes.
 */
#include "core/Apps/Leftovers/OrphanCandidates.hpp"

#include <sys/stat.h>

#include "core/Apps/Leftovers/ContentAge.hpp"
#include "core/Apps/OrphanLeftoverScanPolicy.hpp"
#include "core/Utilities/PathContainment.hpp"
#include "core/Utilities/PathText.hpp"
#include "platform/Bundle/Bundle.hpp"
#include "platform/FileSystem/FileExistence.hpp"
#include "platform/PropertyList/PropertyList.hpp"
#include "platform/UUID/UUID.hpp"

namespace vorlo::OrphanLeftoverScanPolicy {

namespace {

// For the ending ".savedState", com.example.app.savedState gives com.example.app. An empty ending
// matches any name and cuts nothing, which leaves just the identifier test; httpStorageBundleID
// uses it that way.
std::optional<std::string> strippedIdentifier(const std::string& name, std::string_view ending) {
    if (!PathText::endsWith(name, ending)) {
        return std::nullopt;
    }
    std::string id = name.substr(0, name.size() - ending.size());
    return looksLikeBundleID(id) ? std::optional<std::string>(std::move(id)) : std::nullopt;
}

// The type is tested before get, which throws on a value that is not text. Empty text counts as
// missing, so the caller can go on to its next source.
std::optional<std::string> nonEmptyText(const nlohmann::json& object, const char* key) {
    const auto value = object.find(key);
    if (value == object.end() || !value->is_string() || value->get<std::string>().empty()) {
        return std::nullopt;
    }
    return value->get<std::string>();
}

}  // namespace

const std::set<std::string>& orphanRootNames() {
    static const std::set<std::string> names = {"Application Support", "Containers",
                                                "Group Containers", "HTTPStorages",
                                                "Saved Application State"};
    return names;
}

std::vector<AppUninstallScanPolicy::LeftoverRoot> orphanRoots(const std::string& home) {
    const std::string library = PathContainment::standardized(home + "/Library");
    std::vector<AppUninstallScanPolicy::LeftoverRoot> roots;
    for (auto& root : AppUninstallScanPolicy::leftoverSearchRoots(home)) {
        const std::string path = PathContainment::standardized(root.url);
        const auto slash = path.rfind('/');
        // The parent must equal the Library folder exactly, so a folder called Containers deeper
        // down is not taken. Both paths are standardized first because they are compared as plain
        // text.
        if (path.substr(0, slash) == library &&
            orphanRootNames().count(path.substr(slash + 1)) > 0) {
            roots.push_back(std::move(root));
        }
    }
    return roots;
}

std::optional<std::string> containerMetadataIdentifier(const std::string& container) {
    const auto plist =
        PropertyList::read(container + "/.com.apple.containermanagerd.metadata.plist");
    if (!plist || !plist->is_object()) {
        return std::nullopt;
    }
    const auto info = plist->find("MCMMetadataInfo");
    // The nested value wins. If it is absent, empty or not text, the search falls through to the
    // top level instead of ending here.
    if (info != plist->end() && info->is_object()) {
        if (auto id = nonEmptyText(*info, "MCMMetadataIdentifier")) {
            return id;
        }
    }
    return nonEmptyText(*plist, "MCMMetadataIdentifier");
}

std::optional<LeftoverOwner> applicationSupportBundleID(const std::string& name,
                                                        const std::string& url) {
    // A matching name is not enough: a plain file, or an application that merely sits in this
    // folder, gives no owner.
    if (!itemIsFolder(url) || !looksLikeBundleID(name) ||
        AppUninstallScanPolicy::isRealAppBundle(url)) {
        return std::nullopt;
    }
    return LeftoverOwner::bundleID(name);
}

std::optional<LeftoverOwner> httpStorageBundleID(const std::string& name) {
    // The cookie ending is tested first so that com.example.app.binarycookies names
    // com.example.app, while a name without it is judged whole.
    const auto id = PathText::endsWith(name, ".binarycookies")
                        ? strippedIdentifier(name, ".binarycookies")
                        : strippedIdentifier(name, "");
    return id ? std::optional<LeftoverOwner>(LeftoverOwner::bundleID(*id)) : std::nullopt;
}

std::optional<LeftoverOwner> owningBundleIDForContainer(const std::string& container,
                                                        const std::string& directoryName) {
    // The folder name decides when it is an identifier. The metadata file is read just for other
    // names, such as a UUID.
    if (looksLikeBundleID(directoryName)) {
        return LeftoverOwner::bundleID(directoryName);
    }
    if (auto id = containerMetadataIdentifier(container)) {
        return LeftoverOwner::bundleID(*id);
    }
    return std::nullopt;
}

std::optional<LeftoverOwner> groupContainerOwner(const std::string& name) {
    // The split is at the first full stop: ABCDE12345.com.example.shared gives team ABCDE12345 and
    // the rest com.example.shared. Both halves must pass, yet the owner keeps the full name, from
    // which displayName later cuts the team.
    const auto dot = name.find('.');
    if (dot == std::string::npos) {
        return std::nullopt;
    }
    const std::string team = name.substr(0, dot);
    if (!isTeamIdentifier(team) || !looksLikeBundleID(name.substr(dot + 1))) {
        return std::nullopt;
    }
    return LeftoverOwner::appGroup(name, team);
}

std::optional<LeftoverOwner> savedStateBundleID(const std::string& name) {
    const auto id = strippedIdentifier(name, ".savedState");
    return id ? std::optional<LeftoverOwner>(LeftoverOwner::bundleID(*id)) : std::nullopt;
}

std::optional<LeftoverOwner> candidateOwner(const std::string& entryName,
                                            UninstallCategory category, const std::string& url) {
    switch (category) {
        case UninstallCategory::applicationSupport:
            return applicationSupportBundleID(entryName, url);
        // Entries of this category are read by the HTTPStorages rule; Library/Caches itself is not
        // among orphanRootNames.
        case UninstallCategory::caches:
            return httpStorageBundleID(entryName);
        case UninstallCategory::containers:
            return owningBundleIDForContainer(url, entryName);
        case UninstallCategory::groupContainers:
            return groupContainerOwner(entryName);
        case UninstallCategory::savedState:
            return savedStateBundleID(entryName);
        default:
            return std::nullopt;
    }
}

bool isHumanNamedFolder(const std::string& name, const std::string& url) {
    // The name is tested before the disk is asked, so identifiers and UUIDs are turned away by
    // their text alone.
    return !name.empty() && !looksLikeBundleID(name) && !UUID::fromString(name) &&
           itemIsFolder(url) && !AppUninstallScanPolicy::isRealAppBundle(url);
}

std::vector<LeftoverOwnerLedger::Entry> ledgerOwners(const std::string& folder,
                                                     const std::string& home,
                                                     const LeftoverOwnerLedger& ledger,
                                                     const InstalledAppIndex& installed) {
    // The folder's name is compared before the ledger is asked: an installed app of that name may
    // be using the folder, whatever the ledger recorded.
    if (installedAppSharesName(PathText::lastComponent(PathContainment::standardized(folder)),
                               installed)) {
        return {};
    }
    const auto relative = LeftoverOwnerLedger::relativePath(folder, home);
    if (!relative) {
        return {};
    }
    std::vector<LeftoverOwnerLedger::Entry> owners = ledger.owners(*relative);
    for (const auto& owner : owners) {
        // One owner that is not an orphan clears the whole list. If two apps used the folder and
        // one is still installed, the folder is still in use and nobody is returned.
        if (!isOrphanBundleID(owner.bundleID, installed)) {
            return {};
        }
    }
    return owners;
}

std::optional<std::string> crossEvidenceOwner(const std::string& folderName,
                                              const LibraryIdentifierClues& clues,
                                              const InstalledAppIndex& installed) {
    if (looksLikeBundleID(folderName) || installedAppSharesName(folderName, installed)) {
        return std::nullopt;
    }
    const std::set<std::string> ids = clues.identifiers(folderName);
    // Exactly one identifier may match. For a folder named Tool, com.one.Tool and com.two.Tool
    // together give no owner, even if both apps are gone.
    if (ids.size() != 1 || !isOrphanBundleID(*ids.begin(), installed)) {
        return std::nullopt;
    }
    return *ids.begin();
}

std::optional<Attribution> attribution(const std::string& entryName, UninstallCategory category,
                                       const std::string& url, const std::string& home,
                                       const InstalledAppIndex& installed,
                                       const LeftoverOwnerLedger& ledger,
                                       const LibraryIdentifierClues& clues) {
    // This first source says who the owner is without asking whether it is gone; orphanCandidate
    // tests that afterwards. Entries it recognises never reach the weaker evidence below.
    if (auto owner = candidateOwner(entryName, category, url)) {
        std::vector<std::string> ids;
        // A group's name is not a bundle identifier, so a group leaves the list empty, and
        // keepsAtConfirm answers false for an empty list.
        if (owner->kind == LeftoverOwner::Kind::bundleID) {
            ids.push_back(owner->name);
        }
        return Attribution{*owner, MatchReason::bundleID, std::nullopt, std::move(ids)};
    }
    if (category != UninstallCategory::applicationSupport || !isHumanNamedFolder(entryName, url)) {
        return std::nullopt;
    }
    const auto owners = ledgerOwners(url, home, ledger, installed);
    if (!owners.empty()) {
        // The first owner gives the name and identity, but the identifiers of all owners are
        // carried along so that keepsAtConfirm can test each one again.
        std::vector<std::string> ids;
        for (const auto& owner : owners) {
            ids.push_back(owner.bundleID);
        }
        return Attribution{LeftoverOwner::bundleID(owners.front().bundleID),
                           MatchReason::ownerLedger, owners.front().displayName, std::move(ids)};
    }
    if (auto id = crossEvidenceOwner(entryName, clues, installed)) {
        return Attribution{
            LeftoverOwner::bundleID(*id), MatchReason::libraryCrossEvidence, entryName, {*id}};
    }
    return std::nullopt;
}

std::optional<OrphanCandidate> orphanCandidate(const std::string& url, UninstallCategory category,
                                               const InstalledAppIndex& installed, TimePoint cutoff,
                                               const std::string& home,
                                               const LeftoverOwnerLedger& ledger,
                                               const LibraryIdentifierClues& clues,
                                               std::stop_token stop) {
    const std::string name = PathText::lastComponent(PathContainment::standardized(url));
    auto found = attribution(name, category, url, home, installed, ledger, clues);
    // The owner is judged before the age because contentAge may examine up to contentAgeEntryLimit
    // entries, work that is wasted on an entry whose app is installed.
    if (!found || !isOrphan(found->owner, installed)) {
        return std::nullopt;
    }
    const ContentAge age = contentAge(url, cutoff, contentAgeEntryLimit, std::move(stop));
    // Only a definite "untouched" result passes; any other kind of answer drops the entry rather
    // than offering it.
    if (age.kind != ContentAge::Kind::untouchedSince) {
        return std::nullopt;
    }
    return OrphanCandidate{std::move(found->owner), found->evidence, std::move(found->appName),
                           std::move(found->ownerBundleIDs), age.date};
}

std::vector<DotFolderCandidate> dotFolderCandidates(const AppDotFolderCatalog& catalog,
                                                    const std::string& home,
                                                    const InstalledAppIndex& installed,
                                                    TimePoint cutoff, std::stop_token stop) {
    std::vector<DotFolderCandidate> candidates;
    for (const auto& entry : catalog.entries) {
        // Ownership is settled once per catalogue entry, before any of its folders is looked at on
        // disk.
        if (!isOrphanBundleID(entry.bundleID, installed)) {
            continue;
        }
        for (const std::string& text : entry.folders) {
            // A folder must resolve to a path, stay inside the home folder without links and exist
            // as a folder before its contents are walked. One that fails is skipped alone; the
            // entry's other folders still get their turn.
            const auto url = AppDotFolderCatalog::url(text, home);
            if (!url || !AppUninstallScanPolicy::staysInsideHomeWithoutLinks(*url, home) ||
                !itemIsFolder(*url)) {
                continue;
            }
            // The stop token is copied here, not moved as in orphanCandidate, because later rounds
            // of the loop need it too.
            const ContentAge age = contentAge(*url, cutoff, contentAgeEntryLimit, stop);
            if (age.kind == ContentAge::Kind::untouchedSince) {
                candidates.push_back({*url, entry, age.date});
            }
        }
    }
    return candidates;
}

std::optional<std::string> liveLocalizedName(const std::string& url) {
    if (!itemExists(url)) {
        return std::nullopt;
    }
    return PathText::lastComponent(PathContainment::standardized(url));
}

std::string friendlyName(const std::string& fallback, const std::string& url,
                         const LocalizedNameReader& localizedName) {
    const auto name = localizedName(url);
    const std::string last = PathText::lastComponent(PathContainment::standardized(url));
    // A name that only repeats the file name, with or without its extension, tells the user
    // nothing new. The default reader returns exactly the file name, so with it the result is the
    // fallback; another reader answering Example.app for com.example.app.savedState gives Example.
    if (!name || name->empty() || *name == last || *name == PathText::deletingExtension(last) ||
        UUID::fromString(*name)) {
        return fallback;
    }
    return PathText::deletingExtension(*name);
}

// The hidden-folder text names the app, while the other names the kind of folder, with its
// category in lower case to fit mid-sentence. Both carry the same medium level and the same advice
// about the Trash.
SafetyInfo safetyInfo(const std::string& appName, UninstallCategory category) {
    const std::string explanation =
        category == UninstallCategory::homeFolderData
            ? Bundle::localizedFormat(
                  "This hidden folder in your home folder was written by %@, which is no longer "
                  "installed. It is app data, not a rebuildable cache, so it will not come back "
                  "on its own. Remove it only if you are sure you will not reinstall this app.",
                  {appName})
            : Bundle::localizedFormat(
                  "This %@ folder belongs to an app that is no longer installed. It is app data, "
                  "not a rebuildable cache, so it will not come back on its own. Remove it only "
                  "if you are sure you will not reinstall this app.",
                  {PathText::asciiLowercased(displayName(category))});
    return {SafetyLevel::medium, appName, explanation,
            Bundle::localizedString("Removed items go to the Trash, so you can put them back "
                                    "until you empty it. If you reinstall the app, let it "
                                    "recreate its data."),
            std::nullopt};
}

// True means the item stays. The tests run from missing owners, through an index too thin to prove
// that an app is gone, to the owners one by one; a single owner that is present or no longer an
// orphan is enough to keep it.
bool keepsAtConfirm(const std::vector<std::string>& ownerBundleIDs, const std::string& folderName,
                    UninstallCategory category, MatchReason evidence,
                    const InstalledAppIndex& installed,
                    const std::set<std::string>& presentOwners) {
    if (ownerBundleIDs.empty()) {
        return false;
    }
    if (!installed.looksComplete()) {
        return true;
    }
    for (const std::string& id : ownerBundleIDs) {
        if (presentOwners.count(id) > 0 || !isOrphanBundleID(id, installed)) {
            return true;
        }
    }
    // These two kinds of evidence belong to folders named like a product, so the name is compared
    // again. If Tool was attributed to com.one.Tool and another app called Tool has been installed
    // since, the folder stays although com.one.Tool is still gone.
    return category == UninstallCategory::applicationSupport &&
           (evidence == MatchReason::ownerLedger ||
            evidence == MatchReason::libraryCrossEvidence) &&
           installedAppSharesName(folderName, installed);
}

}  // namespace vorlo::OrphanLeftoverScanPolicy
