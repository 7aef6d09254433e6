#pragma once

#include "platform/ServiceRegistry/ServiceRegistry.hpp"

namespace vorlo {

// The app's own login item (on Linux its XDG autostart entry), through the
// service registry's main-app record.
namespace LoginItemRegistrar {

// The record is enabled.
bool isRegistered();
// Enabled, or waiting for the user's approval.
bool hasLoginItem(VavezAppService::Status status);
bool isRegisteredOrAwaitingApproval();
// Whether the record is enabled afterwards (a registration that awaits
// approval answers false); a failure answers false.
bool register_();
// Errors are dropped.
void unregister();

}  // namespace LoginItemRegistrar

// What the start-up preferences need of a login item.
class LoginItemControlling {
  public:
    virtual ~LoginItemControlling() = default;
    virtual bool isRegistered() const = 0;
    virtual bool isRegisteredOrAwaitingApproval() const = 0;
    virtual bool register_() = 0;
    virtual void unregister() = 0;
};

// The system's login item of the app (LoginItemRegistrar).
class SystemLoginItem final : public LoginItemControlling {
  public:
    bool isRegistered() const override { return LoginItemRegistrar::isRegistered(); }
    bool isRegisteredOrAwaitingApproval() const override {
        return LoginItemRegistrar::isRegisteredOrAwaitingApproval();
    }
    bool register_() override { return LoginItemRegistrar::register_(); }
    void unregister() override { LoginItemRegistrar::unregister(); }
};

}  // namespace vorlo
