#pragma once

#include <optional>
#include <string>

#include "platform/ServiceRegistry/ServiceRegistry.hpp"

namespace vorlo::testing {

// A registry that holds daemons but refuses this copy's helper, as one in a
// folder the user may write. Install it with
// ServiceRegistry::setSharedForTesting(&registry) and remove it (nullptr) after.
struct RefusingServiceRegistry final : ServiceRegistry {
    bool supports(ServiceKind) const override { return true; }
    int status(ServiceKind, const std::string&) const override { return 0; }
    std::optional<PlatformError> registerService(ServiceKind, const std::string&) override {
        ++registrations;
        return PlatformError{VavezAppService::errorDomain, VavezAppService::notRootOwnedCode,
                             "not root's alone"};
    }
    std::optional<PlatformError> unregisterService(ServiceKind, const std::string&) override {
        return std::nullopt;
    }
    int registrations = 0;
};

}  // namespace vorlo::testing
