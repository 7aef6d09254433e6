#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/SelfUninstall/SelfUninstallPartControl.hpp"

namespace vorlo {

// The file managers' "Uninstall with Glimbrook" entries (this desktop's form
// of the Finder service): on while any of the app's entry files is in place.
class FinderServicePart final : public SelfUninstallPartControl {
  public:
    struct Effects {
        // The entry files the app installs for the file managers.
        std::vector<std::string> entryFiles;
    };
    FinderServicePart();
    explicit FinderServicePart(Effects effects) : effects_(std::move(effects)) {}

    SelfUninstallPart part() const override { return SelfUninstallPart::finderService; }
    MainTask<bool> isOn(bool thorough) override;
    MainTask<void> turnOff() override;

    // The entry files under the user's data folder ($XDG_DATA_HOME): the
    // service menu of KDE's file manager, the script of GNOME's and the action
    // of Nemo.
    static std::vector<std::string> liveEntryFiles();

  private:
    Effects effects_;
};

}  // namespace vorlo
