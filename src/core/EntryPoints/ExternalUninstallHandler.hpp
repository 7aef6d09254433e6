#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/EntryPoints/ExternalUninstallRequest.hpp"
#include "core/Utilities/BackgroundWork.hpp"
#include "core/Utilities/MainTask.hpp"

namespace vorlo {

// Turns items handed in from outside (the file managers' "Uninstall with
// Glimbrook", files opened with the app) into a hand-over to the intent
// router or an alert; only the newest request ever answers. Main actor.
class ExternalUninstallHandler {
  public:
    struct Resolution {
        ExternalUninstallRequest::Outcome outcome;
        // The folder of an app outside the app folders passes their rules.
        bool canAddFolder = false;
    };

    struct Effects {
        // Resolves the items; runs off the main actor (absent: against the
        // user's app folders on disk).
        std::function<Resolution(const std::vector<std::string>& urls)> resolve;
        // Hands one app to the router.
        std::function<void(std::string appID, std::string name)> showUninstaller;
        // The one-button refusal alert.
        std::function<void(const Refusal&)> showRefusal;
        // The alert that offers to add the folder: true for "Add Folder".
        std::function<MainTask<bool>(const std::string& folder, const Refusal&)> offerToAddFolder;
        // Adds the folder to the app folders: nothing, or the message of why not.
        std::function<MainTask<std::optional<std::string>>(const std::string& folder)> addFolder;
    };

    explicit ExternalUninstallHandler(Effects effects);
    ~ExternalUninstallHandler();

    // Starts one request; every older one goes mute.
    void handle(std::vector<std::string> urls);

    // The resolution against the current user's app folders.
    static Resolution resolveLive(const std::vector<std::string>& urls);

    int latestRequest() const { return latestRequest_; }

  private:
    MainTask<void> request(std::vector<std::string> urls, int number);
    MainTask<void> show(Resolution resolution, std::vector<std::string> urls);

    Effects effects_;
    int latestRequest_ = 0;
    BackgroundWork background_;
    std::unique_ptr<TaskScope> tasks_ = std::make_unique<TaskScope>();
};

}  // namespace vorlo
