#include "core/SelfUninstall/LoginItemPart.hpp"

#include "core/Scheduling/LoginItemRegistrar.hpp"
#include "core/Scheduling/StartupPreferenceStore.hpp"

namespace vorlo {

LoginItemPart::LoginItemPart()
    : LoginItemPart(Effects{[] { return LoginItemRegistrar::isRegisteredOrAwaitingApproval(); },
                            [] { StartupPreferenceStore::shared().setLaunchesAtLogin(false); }}) {}

MainTask<bool> LoginItemPart::isOn(bool /*thorough*/) {
    co_return effects_.isRegisteredOrAwaitingApproval();
}

MainTask<void> LoginItemPart::turnOff() {
    // The answer is not used: the thorough check that follows decides.
    effects_.turnOff();
    co_return;
}

}  // namespace vorlo
