/*
 * Wraps the service registry's main-app record, asking it for its status on every query so that no
 * copy here can go stale.
 */
#include "core/Scheduling/LoginItemRegistrar.hpp"

namespace vorlo::LoginItemRegistrar {

bool isRegistered() {
    return VavezAppService::mainApp().status() == VavezAppService::Status::enabled;
}

bool hasLoginItem(VavezAppService::Status status) {
    return status == VavezAppService::Status::enabled ||
           status == VavezAppService::Status::requiresApproval;
}

bool isRegisteredOrAwaitingApproval() {
    return hasLoginItem(VavezAppService::mainApp().status());
}

bool register_() {
    if (VavezAppService::mainApp().registerService()) {
        // A value here is an error.
        return false;
    }
    // Registering without an error can still leave the record awaiting approval, so the status
    // decides.
    return isRegistered();
}

void unregister() {
    VavezAppService::mainApp().unregisterService();
}

}  // namespace vorlo::LoginItemRegistrar
