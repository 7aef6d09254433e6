#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/Apps/CodeSignature.hpp"

namespace vorlo {

// Whether some installed code still claims a bundle identifier, a team or an
// app group: gathered from the user's app bundles and the code nested in
// them, the system's apps, the running apps and the launchd jobs.
struct InstalledCodeEvidence {
    // Lower case.
    std::set<std::string> bundleIDs;
    // Upper case.
    std::set<std::string> teamIDs;
    // Lower case.
    std::set<std::string> appGroups;
    // User app bundles whose signatures (their own and their nested code's)
    // were all read, and those where one failed.
    int userAppSignaturesRead = 0;
    int userAppSignatureFailures = 0;

    struct RunningApp {
        std::optional<std::string> bundleID;
        std::optional<std::string> bundleURL;
    };
    struct LaunchdJob {
        // The label first, then the associated bundle identifiers.
        std::vector<std::string> bundleIDs;
        // The absolute path of an existing file the job runs.
        std::optional<std::string> program;
    };

    // At least one user app was read and no more than one in ten failed.
    bool canJudgeAppGroups() const;

    // Adds the identifier, team and app groups of a signature.
    void add(const CodeSignature& signature);

    // "/System/Applications" through the locations table.
    static std::vector<std::string> systemAppRoots();
    // "<home>/Library/LaunchAgents", "/Library/LaunchAgents", "/Library/LaunchDaemons".
    static std::vector<std::string> launchdJobRoots(const std::string& home);
    // "app", "appex", "xpc", "systemextension".
    static const std::vector<std::string>& ownerCodeExtensions();
    static const std::vector<std::string>& skippedFolderExtensions();
    static const std::vector<std::string>& skippedFolderNames();

    // Reads everything in parallel, then assembles the record on the calling
    // thread in a fixed order, so the result never depends on scheduling.
    // `runningApps` nothing: the apps running now.
    static InstalledCodeEvidence gather(const std::vector<std::string>& userAppBundles,
                                        const std::vector<std::string>& systemAppRoots,
                                        const std::optional<std::vector<RunningApp>>& runningApps,
                                        const std::vector<std::string>& launchdJobRoots);
    // With the defaults for the current user.
    static InstalledCodeEvidence gather(const std::vector<std::string>& userAppBundles);

    static std::vector<LaunchdJob> launchdJobs(const std::vector<std::string>& roots);
    static LaunchdJob launchdJob(const nlohmann::json& dictionary);
    // The outermost bundle of an owner-code kind on the path (the path itself counts).
    static std::optional<std::string> outermostCodeBundle(const std::string& path);
    // "CFBundleIdentifier" of "Contents/Info.plist", else of "Info.plist".
    static std::optional<std::string> bundleIdentifier(const std::string& bundlePath);
    static std::vector<RunningApp> currentRunningApps();

    // The code bundles nested in each bundle (apps, extensions, XPC services,
    // system extensions at any depth), breadth first, at most 20000 entries
    // examined per bundle; one list per input, in input order.
    static std::vector<std::vector<std::string>> nestedCodeBundleURLs(
        const std::vector<std::string>& bundles);
    static std::vector<std::string> nestedCodeBundleURLs(const std::string& bundle);
};

}  // namespace vorlo
