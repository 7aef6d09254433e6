/*
 * Collects the app groups claimed by remembered drive apps and by the surviving apps, then answers
 * whether one app claims a group. gather() files remembered groups under the bundle path and
 * survivors' groups under the app's id, which is also the key app() looks up. Both lower-case the
 * group name, without which the lookup would miss.
 */
#include "core/Apps/AppGroupClaims.hpp"

#include "core/Apps/InstalledCodeEvidence.hpp"
#include "core/Utilities/PathText.hpp"

namespace vorlo {

AppGroupClaims AppGroupClaims::gather(const std::vector<InstalledApp>& survivors,
                                      bool leftoversHoldGroupContainers,
                                      const SignatureReader& readSignature,
                                      const std::vector<DriveAppMemory::Entry>& remembered) {
    AppGroupClaims claims;
    if (!leftoversHoldGroupContainers) {
        return claims;
    }
    for (const auto& entry : remembered) {
        for (const auto& group : entry.appGroups) {
            claims.groupsByAppID[entry.bundlePath].insert(PathText::asciiLowercased(group));
        }
    }
    for (const auto& survivor : survivors) {
        // Nested code is read beside the app itself, because a helper may claim a group that the
        // app's own signature lacks.
        std::vector<std::string> code = {survivor.bundleURL};
        for (auto& nested : InstalledCodeEvidence::nestedCodeBundleURLs(survivor.bundleURL)) {
            code.push_back(std::move(nested));
        }
        std::set<std::string> groups;
        for (const auto& url : code) {
            if (const auto signature = readSignature(url)) {
                for (const auto& group : signature->appGroups) {
                    groups.insert(PathText::asciiLowercased(group));
                }
            }
        }
        // Indexing the map creates an entry, so an empty set must not get there. Groups already
        // remembered under the same key are kept and added to.
        if (!groups.empty()) {
            claims.groupsByAppID[survivor.id()].insert(groups.begin(), groups.end());
        }
    }
    return claims;
}

bool AppGroupClaims::app(const InstalledApp& app, const std::string& group) const {
    const auto found = groupsByAppID.find(app.id());
    return found != groupsByAppID.end() && found->second.count(PathText::asciiLowercased(group));
}

}  // namespace vorlo
