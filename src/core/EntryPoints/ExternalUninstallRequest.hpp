#pragma once

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/EntryPoints/IntentRouter.hpp"

namespace vorlo {

// What a list of items handed in from outside (the file managers' "Uninstall
// with Glimbrook", files opened with the app) means: exactly one app to
// uninstall, or why not. Pure logic over paths and information property
// lists; safe on any thread.
namespace ExternalUninstallRequest {

struct Outcome {
    enum class Kind {
        // Exactly one app in a listed app folder; `appID` is its standardized path.
        uninstall,
        // More than one app bundle; `count` is how many.
        severalApps,
        // One app in no folder the app lists; `folder` holds the bundle.
        outsideApplications,
        // One app inside another bundle or package, or otherwise unreachable.
        insideAnotherApp,
        appleApp,
        noApp,
        vorloItself,
    };
    Kind kind = Kind::noApp;
    std::string appID;
    std::string name;
    std::string folder;
    int count = 0;

    // Nothing for `uninstall`.
    std::optional<Refusal> refusal() const;
    // The refusal when the folder cannot be offered for adding: for
    // `outsideApplications` it asks the user to put the app in a folder.
    std::optional<Refusal> refusalWithoutAddingFolder() const;

    friend bool operator==(const Outcome&, const Outcome&) = default;
};

using InfoReader = std::function<nlohmann::json(const std::string& bundlePath)>;

// `urls`: "file:" URLs or absolute paths (anything else is ignored); `roots`:
// the app roots to accept; `vorloBundleIDs`: the identifiers that stand for
// this app; `home`: the user's home folder.
Outcome resolve(const std::vector<std::string>& urls, const std::vector<std::string>& roots,
                const std::set<std::string>& vorloBundleIDs, const std::string& home,
                const InfoReader& readInfo = {});

// Whether the folder would pass the app-folder rules, so it can be offered
// for adding.
bool canOfferToAdd(const std::string& folder, const std::string& home);

}  // namespace ExternalUninstallRequest
}  // namespace vorlo
