/*
 * Turns the error from a failed attempt to switch the helper on into a localized explanation with
 * a way forward. Recognised errors get their own text by domain and code, and the rest share a
 * general one.
 */
#include "core/Screens/Shell/HelperRegistrationProblem.hpp"

#include <cerrno>

#include "core/Screens/Shell/HelperPreference.hpp"
#include "platform/Bundle/Bundle.hpp"
#include "platform/ServiceRegistry/ServiceRegistry.hpp"

namespace vorlo::HelperRegistrationProblem {

namespace {

// Domain and code must both match, because the same number can mean something else in another
// domain.
bool isRegistryRefusal(const PlatformError& error, int code) {
    return error.domain == VavezAppService::errorDomain && error.code == code;
}

// Covers missing permission and a read-only file system: for the user, all three codes come down
// to needing an administrator.
bool isDeniedWrite(const PlatformError& error) {
    return error.domain == PlatformError::posixDomain &&
           (error.code == EACCES || error.code == EPERM || error.code == EROFS);
}

}  // namespace

std::string explanation(const std::optional<PlatformError>& error) {
    if (error && isRegistryRefusal(*error, VavezAppService::unsupportedCode)) {
        return Bundle::localizedString(
            "Couldn’t turn it on: this system runs without systemd, which the helper needs. "
            "Items that need an administrator stay where they are until one moves them.");
    }
    if (error && isRegistryRefusal(*error, VavezAppService::notRootOwnedCode)) {
        return Bundle::localizedString(
            "Couldn’t turn it on: the helper runs as root, so it runs only from folders that root "
            "alone can change, and this copy of Glimbrook is not in one. Ask an administrator to "
            "install Glimbrook for all users, then turn this on in that copy.");
    }
    if (error && isDeniedWrite(*error)) {
        return Bundle::localizedString(
            "Couldn’t turn it on: only an administrator may add the helper to the system’s "
            "services. Ask an administrator to start Glimbrook with administrator rights (for "
            "example with sudo) and turn this on.");
    }
    if (error && error->domain == "systemctl") {
        return Bundle::localizedString(
            "Couldn’t turn it on: systemd did not enable the helper’s service, or no administrator "
            "approved it. Try again, or ask an administrator to turn this on.");
    }
    // Reached with no error at all as well as with an unrecognised one, so a failure is not left
    // without words.
    return Bundle::localizedString(
        "Couldn’t turn it on: the helper’s service did not start. Try again, or ask an "
        "administrator to turn this on.");
}

// A failure flag left from an earlier attempt is ignored once the helper is enabled: failed and
// enabled gives an empty string, failed and off gives the explanation.
std::string of(const HelperPreference& preference) {
    if (!preference.registrationFailed || preference.isEnabled) {
        return {};
    }
    return explanation(preference.registrationError);
}

}  // namespace vorlo::HelperRegistrationProblem
