#include "core/LastScan/SavedProjectGroup.hpp"

#include <nlohmann/json.hpp>

namespace vorlo {

using namespace LastScanCoding;

void to_json(nlohmann::json& json, const SavedProjectGroup& group) {
    json = nlohmann::json::object();
    json["displayName"] = group.displayName;
    json["rootPath"] = url(group.rootPath);
    json["inferredTypes"] = group.inferredTypes;
    nlohmann::json artifacts = nlohmann::json::array();
    for (const auto& artifact : group.artifacts) {
        nlohmann::json object = {{"kind", artifact.kind},
                                 {"path", url(artifact.path)},
                                 {"projectRoot", url(artifact.projectRoot)},
                                 {"sizeBytes", artifact.sizeBytes},
                                 {"lastModified", artifact.lastModified},
                                 {"safety", artifact.safety},
                                 {"reinstallSafety", artifact.reinstallSafety},
                                 {"gitStatus", artifact.gitStatus}};
        putOptional(object, "checkFirstReason", artifact.checkFirstReason);
        artifacts.push_back(std::move(object));
    }
    json["artifacts"] = std::move(artifacts);
}

void from_json(const nlohmann::json& json, SavedProjectGroup& group) {
    group.displayName = requiredString(json, "displayName");
    group.rootPath = requiredURL(json, "rootPath");
    group.inferredTypes = requiredStrings(json, "inferredTypes");
    group.artifacts = requiredArray(json, "artifacts", [](const nlohmann::json& e) {
        return SavedProjectGroup::Artifact{requiredString(e, "kind"),
                                           requiredURL(e, "path"),
                                           requiredURL(e, "projectRoot"),
                                           requiredInt(e, "sizeBytes"),
                                           requiredDate(e, "lastModified"),
                                           e.at("safety").get<SavedSafety>(),
                                           requiredString(e, "reinstallSafety"),
                                           requiredString(e, "gitStatus"),
                                           optionalString(e, "checkFirstReason")};
    });
}

}  // namespace vorlo
