#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/SelfUninstall/SelfUninstallPartControl.hpp"

namespace vorlo {

class Trash;

// The file managers' "Uninstall with Glimbrook" entries (this desktop's form
// of the Finder service) and the app's own desktop entry, through which the
// file managers open app bundles with the app: on while any of them is in
// place.
class FinderServicePart final : public SelfUninstallPartControl {
  public:
    struct Effects {
        // The entry files the app installs for the file managers.
        std::vector<std::string> entryFiles;
        // The app's own desktop entry (empty: none).
        std::string desktopEntry;
        // Where the desktop entry goes (default: the user's Trash).
        Trash* trash = nullptr;
    };
    FinderServicePart();
    explicit FinderServicePart(Effects effects);

    SelfUninstallPart part() const override { return SelfUninstallPart::finderService; }
    MainTask<bool> isOn(bool thorough) override;
    MainTask<void> turnOff() override;

    // The entry files under the user's data folder ($XDG_DATA_HOME): the
    // service menu of KDE's file manager, the script of GNOME's and the action
    // of Nemo.
    static std::vector<std::string> liveEntryFiles();
    // The app's own desktop entry in the applications folder of the user's
    // data folder.
    static std::optional<std::string> liveDesktopEntry();

  private:
    Effects effects_;
};

}  // namespace vorlo
