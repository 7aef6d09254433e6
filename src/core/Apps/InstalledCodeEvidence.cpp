/*
 * Collects the identifiers, teams and app groups that installed code claims, in two phases. The
 * first works out which bundles and bare programs matter and reads their signatures and property
 * lists in parallel into lookup tables. The second goes through the same sources again on one
 * thread and takes each read from those tables. Both phases must choose bundles by the same rules,
 * or the second falls back to direct reads, one at a time. A set of visited standardized paths,
 * shared by the steps of the second phase, keeps code reached through several sources from being
 * added twice.
 */
#include "core/Apps/InstalledCodeEvidence.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <thread>

#include "core/Helper/AppBundleReach.hpp"
#include "core/Utilities/ConcurrentMap.hpp"
#include "core/Utilities/DirectoryListing.hpp"
#include "core/Utilities/PathContainment.hpp"
#include "core/Utilities/PathText.hpp"
#include "platform/FileSystem/FileExistence.hpp"
#include "platform/Locations/Locations.hpp"
#include "platform/PropertyList/PropertyList.hpp"
#include "platform/StandardFolders/StandardFolders.hpp"
#include "platform/Workspace/Workspace.hpp"

namespace vorlo {

namespace {

// The two halves are independent: a bundle whose signature cannot be read may still give an
// identifier from its property list, and the other way round.
struct CodeRead {
    std::optional<std::string> bundleID;
    std::optional<CodeSignature> signature;
};

std::string standardizedKey(const std::string& url) {
    return PathContainment::standardized(url);
}

// The slash added to the prefix keeps a sibling such as "/SystemTools/A.app" from counting as a
// system path. Both sides are standardized so that the comparison is between like forms.
bool isSystemPath(const std::string& path) {
    return PathText::beginsWith(standardizedKey(path),
                                standardizedKey(Locations::resolve("/System")) + "/");
}

// Keeps the first spelling of each path, as it was given, and the input order; only the comparison
// uses the standardized form.
std::vector<std::string> uniqued(const std::vector<std::string>& urls) {
    std::vector<std::string> result;
    std::set<std::string> seen;
    for (const auto& url : urls) {
        if (seen.insert(standardizedKey(url)).second) {
            result.push_back(url);
        }
    }
    return result;
}

CodeRead readCode(const std::string& url) {
    return CodeRead{InstalledCodeEvidence::bundleIdentifier(url), CodeSignature::read(url)};
}

// Everything read in advance, keyed by standardized path; a path missing from
// a table is read directly.
struct Prefetched {
    std::map<std::string, CodeRead> codeReads;
    std::map<std::string, std::vector<std::string>> nestedCode;
    std::map<std::string, std::optional<CodeSignature>> programSignatures;

    // The fallback keeps a missing key from changing the result: it costs a read on the calling
    // thread, nothing more. The tables are filled before the first lookup, so lookups need no
    // lock.
    CodeRead code(const std::string& url) const {
        const auto found = codeReads.find(standardizedKey(url));
        return found != codeReads.end() ? found->second : readCode(url);
    }
    std::vector<std::string> nested(const std::string& url) const {
        const auto found = nestedCode.find(standardizedKey(url));
        return found != nestedCode.end() ? found->second
                                         : InstalledCodeEvidence::nestedCodeBundleURLs(url);
    }
    std::optional<CodeSignature> program(const std::string& url) const {
        const auto found = programSignatures.find(standardizedKey(url));
        return found != programSignatures.end() ? found->second : CodeSignature::read(url);
    }
};

// hardware_concurrency may return 0 when the count is unknown; the floor of 1 keeps at least one
// worker.
std::size_t width() {
    return std::max(1u, std::thread::hardware_concurrency());
}

// Adds what one read found; true when its signature was read.
bool addCode(InstalledCodeEvidence& evidence, const CodeRead& read) {
    // The identifier is added before the signature is looked at, so a bundle that reports failure
    // still contributes it.
    if (read.bundleID) {
        evidence.bundleIDs.insert(PathText::asciiLowercased(*read.bundleID));
    }
    if (!read.signature) {
        return false;
    }
    evidence.add(*read.signature);
    return true;
}

// Adds a bundle and its nested code, and returns false when one of the signatures read here was
// missing. The nested list already covers every depth the walk reached, so no recursion is needed.
// A bundle visited earlier adds nothing and returns true, since its code was handled on the first
// visit.
bool addBundle(InstalledCodeEvidence& evidence, const std::string& bundle,
               std::set<std::string>& visited, const Prefetched& reads) {
    if (!visited.insert(standardizedKey(bundle)).second) {
        return true;
    }
    bool ok = addCode(evidence, reads.code(bundle));
    for (const auto& nested : reads.nested(bundle)) {
        // The visited check comes first, so nested code that was already handled is neither read
        // again nor counted as a failure.
        if (visited.insert(standardizedKey(nested)).second &&
            !addCode(evidence, reads.code(nested))) {
            ok = false;
        }
    }
    return ok;
}

}  // namespace

// Multiplying by ten avoids rounding: 9 read and 1 failed gives 10 <= 10 and passes, while 8 read
// and 1 failed gives 10 <= 9 and does not. With no user app read the answer is false, even when
// none failed.
bool InstalledCodeEvidence::canJudgeAppGroups() const {
    return userAppSignaturesRead > 0 &&
           userAppSignatureFailures * 10 <= userAppSignaturesRead + userAppSignatureFailures;
}

// Folds case on the way in, so a lookup in these sets must fold its text the same way: upper case
// for teams, lower case for the rest. Empty strings are left out, so they can never match.
void InstalledCodeEvidence::add(const CodeSignature& signature) {
    if (signature.identifier && !signature.identifier->empty()) {
        bundleIDs.insert(PathText::asciiLowercased(*signature.identifier));
    }
    if (signature.teamID && !signature.teamID->empty()) {
        teamIDs.insert(PathText::asciiUppercased(*signature.teamID));
    }
    for (const auto& group : signature.appGroups) {
        if (!group.empty()) {
            appGroups.insert(PathText::asciiLowercased(group));
        }
    }
}

std::vector<std::string> InstalledCodeEvidence::systemAppRoots() {
    return {Locations::resolve("/System/Applications")};
}

std::vector<std::string> InstalledCodeEvidence::launchdJobRoots(const std::string& home) {
    return {home + "/Library/LaunchAgents", Locations::resolve("/Library/LaunchAgents"),
            Locations::resolve("/Library/LaunchDaemons")};
}

std::optional<std::string> InstalledCodeEvidence::bundleIdentifier(const std::string& bundlePath) {
    for (const char* relative : {"/Contents/Info.plist", "/Info.plist"}) {
        const auto info = PropertyList::read(bundlePath + relative);
        // A first property list that is readable but holds no identifier does not end the search;
        // the second is still tried.
        if (auto identifier = info ? AppBundleReach::bundleIDIn(*info) : std::nullopt) {
            return identifier;
        }
    }
    return std::nullopt;
}

// Rebuilds the path one component at a time and stops at the first owner-code extension, which
// makes the result the outermost one. For
// "/Applications/A.app/Contents/XPCServices/B.xpc/Contents/MacOS/B" it returns
// "/Applications/A.app", and the walk of that bundle then looks for B.xpc as nested code.
std::optional<std::string> InstalledCodeEvidence::outermostCodeBundle(const std::string& path) {
    const auto components = PathText::components(standardizedKey(path));
    if (components.size() < 2) {
        return std::nullopt;
    }
    std::string growing;
    for (const auto& component : components) {
        growing += "/" + component;
        const std::string extension = PathText::asciiLowercased(PathText::pathExtension(component));
        const auto& owners = ownerCodeExtensions();
        if (std::find(owners.begin(), owners.end(), extension) != owners.end()) {
            return growing;
        }
    }
    return std::nullopt;
}

std::vector<InstalledCodeEvidence::RunningApp> InstalledCodeEvidence::currentRunningApps() {
    std::vector<RunningApp> apps;
    for (const auto& running : Workspace::shared().runningApplications()) {
        // An empty bundle path becomes nothing, so gather can test for a path with the optional
        // alone.
        apps.push_back(RunningApp{running.bundleIdentifier,
                                  running.bundlePath.empty()
                                      ? std::nullopt
                                      : std::optional<std::string>(running.bundlePath)});
    }
    return apps;
}

InstalledCodeEvidence::LaunchdJob InstalledCodeEvidence::launchdJob(
    const nlohmann::json& dictionary) {
    LaunchdJob job;
    if (auto label = PropertyList::string(dictionary, "Label")) {
        job.bundleIDs.push_back(*label);
    }
    const auto associated = dictionary.find("AssociatedBundleIdentifiers");
    if (associated != dictionary.end()) {
        if (associated->is_string()) {
            // The array counts only when each item is a string; one item of another type drops the
            // whole list but keeps the label.
            job.bundleIDs.push_back(associated->get<std::string>());
        } else if (associated->is_array() &&
                   std::all_of(associated->begin(), associated->end(),
                               [](const nlohmann::json& item) { return item.is_string(); })) {
            for (const auto& item : *associated) {
                job.bundleIDs.push_back(item.get<std::string>());
            }
        }
    }
    // "Program" wins over the first of "ProgramArguments". If "Program" is present but relative or
    // its target is gone, the arguments are not tried and the job has no program.
    std::optional<std::string> program = PropertyList::string(dictionary, "Program");
    if (!program) {
        const auto arguments = dictionary.find("ProgramArguments");
        if (arguments != dictionary.end() && arguments->is_array() && !arguments->empty() &&
            std::all_of(arguments->begin(), arguments->end(),
                        [](const nlohmann::json& item) { return item.is_string(); })) {
            program = arguments->front().get<std::string>();
        }
    }
    // A job whose program no longer exists still reports its identifiers, but sends gather to no
    // code on disk.
    if (program && PathText::beginsWith(*program, "/") && targetExists(*program)) {
        job.program = *program;
    }
    return job;
}

std::vector<InstalledCodeEvidence::LaunchdJob> InstalledCodeEvidence::launchdJobs(
    const std::vector<std::string>& roots) {
    std::vector<LaunchdJob> jobs;
    for (const auto& root : roots) {
        // A folder that cannot be listed counts as empty, so one missing root does not stop the
        // others.
        for (const auto& name : directoryEntryNames(root).value_or(std::vector<std::string>{})) {
            if (PathText::beginsWith(name, ".") || PathText::pathExtension(name) != "plist") {
                continue;
            }
            const auto dictionary = PropertyList::read(root + "/" + name);
            if (dictionary && dictionary->is_object()) {
                jobs.push_back(launchdJob(*dictionary));
            }
        }
    }
    return jobs;
}

InstalledCodeEvidence InstalledCodeEvidence::gather(
    const std::vector<std::string>& userAppBundles) {
    return gather(userAppBundles, systemAppRoots(), std::nullopt,
                  launchdJobRoots(StandardFolders::home()));
}

InstalledCodeEvidence InstalledCodeEvidence::gather(
    const std::vector<std::string>& userAppBundles,
    const std::vector<std::string>& systemAppRootFolders,
    const std::optional<std::vector<RunningApp>>& runningApps,
    const std::vector<std::string>& launchdJobRootFolders) {
    std::vector<std::string> systemBundles;
    for (const auto& root : systemAppRootFolders) {
        for (auto& bundle :
             AppBundleReach::appBundleURLs(root).value_or(std::vector<std::string>{})) {
            systemBundles.push_back(std::move(bundle));
        }
    }
    const auto running = runningApps ? *runningApps : currentRunningApps();
    const auto jobs = launchdJobs(launchdJobRootFolders);

    // Collects what needs a full read with nested code: the user's apps, running apps outside the
    // system folder, and the bundles that hold launchd programs. A program outside any such
    // bundle, for example "/usr/local/bin/tool", goes to `programs` and has only its signature
    // read.
    std::vector<std::string> candidates = userAppBundles;
    std::vector<std::string> programs;
    for (const auto& app : running) {
        if (app.bundleURL && !isSystemPath(*app.bundleURL)) {
            candidates.push_back(*app.bundleURL);
        }
    }
    for (const auto& job : jobs) {
        if (!job.program) {
            continue;
        }
        if (auto bundle = outermostCodeBundle(*job.program)) {
            candidates.push_back(*bundle);
        } else {
            programs.push_back(*job.program);
        }
    }
    const auto bundles = uniqued(candidates);
    std::set<std::string> bundlePaths;
    for (const auto& bundle : bundles) {
        bundlePaths.insert(standardizedKey(bundle));
    }
    // System apps stay apart because their nested code is not searched. One that is already a
    // candidate is dropped here, since its read is planned.
    std::vector<std::string> systemOnly;
    for (const auto& bundle : uniqued(systemBundles)) {
        if (!bundlePaths.count(standardizedKey(bundle))) {
            systemOnly.push_back(bundle);
        }
    }
    programs = uniqued(programs);

    Prefetched reads;
    // The nested walk has to finish before the code reads start, because the bundles it finds join
    // the list to read. It returns one list per input in input order, so nested[i] belongs to
    // bundles[i].
    const auto nested = nestedCodeBundleURLs(bundles);
    std::vector<std::string> toRead = bundles;
    for (std::size_t i = 0; i < bundles.size(); ++i) {
        reads.nestedCode.emplace(standardizedKey(bundles[i]), nested[i]);
        toRead.insert(toRead.end(), nested[i].begin(), nested[i].end());
    }
    toRead.insert(toRead.end(), systemOnly.begin(), systemOnly.end());
    // A nested bundle may also be a candidate itself, for instance a helper app that is running;
    // this keeps it from being read twice.
    toRead = uniqued(toRead);
    const auto codeReads = ConcurrentMap::values(toRead, width(), readCode);
    for (std::size_t i = 0; i < toRead.size(); ++i) {
        reads.codeReads.emplace(standardizedKey(toRead[i]), codeReads[i]);
    }
    const auto programReads = ConcurrentMap::values(
        programs, width(), [](const std::string& program) { return CodeSignature::read(program); });
    for (std::size_t i = 0; i < programs.size(); ++i) {
        reads.programSignatures.emplace(standardizedKey(programs[i]), programReads[i]);
    }

    InstalledCodeEvidence evidence;
    std::set<std::string> visited;
    // User apps go first, while `visited` is empty. If running apps or jobs came earlier, a user
    // app they had reached would return true here without its signature being checked, and the two
    // counters would no longer reflect real reads.
    for (const auto& bundle : userAppBundles) {
        if (addBundle(evidence, bundle, visited, reads)) {
            ++evidence.userAppSignaturesRead;
        } else {
            ++evidence.userAppSignatureFailures;
        }
    }
    // A system app adds only its own identifier and signature, and a failure here leaves the
    // user-app counters alone.
    for (const auto& bundle : systemBundles) {
        if (visited.insert(standardizedKey(bundle)).second) {
            addCode(evidence, reads.code(bundle));
        }
    }
    for (const auto& app : running) {
        // The identifier counts even for a running system app or one without a path; only the
        // bundle read below is limited to paths outside the system folder.
        if (app.bundleID && !app.bundleID->empty()) {
            evidence.bundleIDs.insert(PathText::asciiLowercased(*app.bundleID));
        }
        if (app.bundleURL && !isSystemPath(*app.bundleURL)) {
            addBundle(evidence, *app.bundleURL, visited, reads);
        }
    }
    for (const auto& job : jobs) {
        for (const auto& identifier : job.bundleIDs) {
            if (!identifier.empty()) {
                evidence.bundleIDs.insert(PathText::asciiLowercased(identifier));
            }
        }
        if (!job.program) {
            continue;
        }
        // Repeats the choice made when `programs` was filled. A job inside a bundle brings in the
        // whole outermost bundle, as other code in it may hold the claims.
        if (auto bundle = outermostCodeBundle(*job.program)) {
            addBundle(evidence, *bundle, visited, reads);
        } else if (visited.insert(standardizedKey(*job.program)).second) {
            if (auto signature = reads.program(*job.program)) {
                evidence.add(*signature);
            }
        }
    }
    return evidence;
}

}  // namespace vorlo
