/*
 * Counts the helper as on while its service is registered or its polkit action file exists.
 * turnOff works on both, and a file it could not remove keeps isOn true afterwards.
 */
#include "core/SelfUninstall/AdminHelperPart.hpp"

#include <filesystem>

#include "core/Apps/PrivilegedHelperManager.hpp"
#include "core/Apps/PrivilegedHelperPreferenceStore.hpp"
#include "core/Helper/VorloHelperConstants.hpp"
#include "platform/Locations/Locations.hpp"

namespace vorlo {

AdminHelperPart::AdminHelperPart()
    : AdminHelperPart(Effects{
          [] { return PrivilegedHelperManager::shared().status(); },
          [] { PrivilegedHelperPreferenceStore::shared().turnOffForUninstall(); },
          Locations::resolve("/usr/share/polkit-1/actions/" +
                             std::string(VorloHelperConstants::removalRightName) + ".policy")}) {}

MainTask<bool> AdminHelperPart::isOn(bool /*thorough*/) {
    const auto status = effects_.status();
    std::error_code ec;
    // A registration still awaiting approval counts as on. An empty actionFile skips the file
    // test, and the error_code overload makes a failed lookup read as absent instead of throwing.
    co_return status == VavezAppService::Status::enabled ||
        status == VavezAppService::Status::requiresApproval ||
        (!effects_.actionFile.empty() && std::filesystem::exists(effects_.actionFile, ec));
}

MainTask<void> AdminHelperPart::turnOff() {
    effects_.turnOff();
    // Only an administrator may remove the action; the check that follows
    // tells whether it went.
    std::error_code ec;
    if (!effects_.actionFile.empty()) {
        std::filesystem::remove(effects_.actionFile, ec);
    }
    co_return;
}

}  // namespace vorlo
