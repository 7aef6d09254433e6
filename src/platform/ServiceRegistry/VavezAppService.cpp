/*
 * Picks the service registry the app talks to and wraps it in small objects that hold a kind and a
 * name. A wrapper's status, register and unregister calls first ask the registry whether it
 * supports the kind, and give a fixed answer if it does not. The folder functions take their paths
 * from the systemd registry's static path rules instead, so a registry put in place by a test does
 * not change them.
 */
#include <atomic>
#include <filesystem>

#include "platform/FileReveal/FileReveal.hpp"
#include "platform/ServiceRegistry/ServiceRegistry.hpp"

namespace vorlo {
namespace {
// Null means the live registry. The pointer is not owned, so a test's registry must outlive its
// use here.
std::atomic<ServiceRegistry*> testingRegistry{nullptr};
}

ServiceRegistry& ServiceRegistry::shared() {
    if (ServiceRegistry* replaced = testingRegistry.load()) {
        return *replaced;
    }
    // Built on the first call that finds no replacement, and then kept until the program ends.
    static SystemdServiceRegistry live;
    return live;
}

// The default for a registry without timers; SystemdServiceRegistry also falls back on it when
// systemd is absent.
std::optional<PlatformError> ServiceRegistry::registerTimer(const std::string&,
                                                            std::chrono::system_clock::time_point,
                                                            const std::vector<std::string>&) {
    return PlatformError{VavezAppService::errorDomain, VavezAppService::unsupportedCode,
                         "This system keeps no timers for the app."};
}

// Succeeds where registerTimer fails: no timer can have been kept, so there is nothing left to
// remove.
std::optional<PlatformError> ServiceRegistry::unregisterTimer(const std::string&) {
    return std::nullopt;
}

void ServiceRegistry::setSharedForTesting(ServiceRegistry* registry) {
    testingRegistry.store(registry);
}

std::optional<VavezAppService::Status> VavezAppService::statusFromRawValue(int raw) {
    // 3 is accepted here, so 0 to 3 convert while -1 and 4 give nothing.
    if (raw < 0 || raw > 3) {
        return std::nullopt;
    }
    return static_cast<Status>(raw);
}

VavezAppService VavezAppService::daemon(std::string plistName) {
    return VavezAppService(ServiceKind::daemon, std::move(plistName));
}

VavezAppService VavezAppService::agent(std::string plistName) {
    return VavezAppService(ServiceKind::agent, std::move(plistName));
}

VavezAppService& VavezAppService::mainApp() {
    // The name stays empty because the login item has one fixed entry, whose path does not depend
    // on it.
    static VavezAppService app(ServiceKind::app, "");
    return app;
}

VavezAppService::Status VavezAppService::status() const {
    // Looked up on each call and not stored, so even the shared mainApp wrapper follows a registry
    // swapped in later.
    const ServiceRegistry& registry = ServiceRegistry::shared();
    if (!registry.supports(kind_)) {
        return Status::notFound;
    }
    const int raw = registry.status(kind_, name_);
    // A number the app does not know, like "not found" itself, reads as not found.
    return raw >= 0 && raw <= 2 ? static_cast<Status>(raw) : Status::notFound;
}

std::optional<PlatformError> VavezAppService::registerService() const {
    ServiceRegistry& registry = ServiceRegistry::shared();
    if (!registry.supports(kind_)) {
        return PlatformError{errorDomain, unsupportedCode,
                             "This system runs no systemd, which keeps the background services."};
    }
    return registry.registerService(kind_, name_);
}

std::optional<PlatformError> VavezAppService::unregisterService() const {
    ServiceRegistry& registry = ServiceRegistry::shared();
    if (!registry.supports(kind_)) {
        return std::nullopt;
    }
    return registry.unregisterService(kind_, name_);
}

std::string VavezAppService::loginItemsFolder() {
    // Cutting at the last slash turns ".../autostart/<entry>" into ".../autostart".
    const std::string entry = SystemdServiceRegistry::entryPath(ServiceKind::app, "");
    return entry.substr(0, entry.rfind('/'));
}

std::string VavezAppService::registrationFolder(ServiceKind kind) {
    if (kind == ServiceKind::app) {
        return loginItemsFolder();
    }
    // The file name is a placeholder: only the parent folder is used, so any name gives the same
    // result.
    return std::filesystem::path(SystemdServiceRegistry::entryPath(kind, "service.plist"))
        .parent_path()
        .string();
}

void VavezAppService::openRegistrationFolder(ServiceKind kind,
                                             std::function<void(bool taken)> outcome) {
    if (kind == ServiceKind::app) {
        openSystemSettingsLoginItems(std::move(outcome));
        return;
    }
    FileReveal::openFolder(registrationFolder(kind), std::move(outcome));
}

void VavezAppService::openSystemSettingsLoginItems(std::function<void(bool taken)> outcome) {
    // A desktop makes the folder when it keeps its first login item; an empty
    // one opens as the (empty) list of login items.
    const std::string folder = loginItemsFolder();
    // A failure to make the folder is not reported from here; the folder is still handed to
    // FileReveal together with the outcome callback.
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    FileReveal::openFolder(folder, std::move(outcome));
}

}  // namespace vorlo
