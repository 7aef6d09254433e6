#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/FileSystem/PlatformError.hpp"
#include "platform/Subscription/ObserverList.hpp"

namespace vorlo {

// The privileged helper's registration as the cleaning screens read it.
struct HelperPreference {
    // Registered and allowed.
    bool isEnabled = false;
    // Registered, waiting for the user's approval.
    bool needsApproval = false;
    // Enabled, but not answering.
    bool isUnresponsive = false;
    // The last attempt to turn it on failed; with the registry's reason when
    // it gave one.
    bool registrationFailed = false;
    std::optional<PlatformError> registrationError;
    friend bool operator==(const HelperPreference&, const HelperPreference&) = default;
};

// Where that state comes from, and the way to turn the helper on.
class HelperPreferenceSource {
  public:
    virtual ~HelperPreferenceSource() = default;
    virtual HelperPreference preference() const = 0;
    // Reads the registration again and publishes it.
    virtual void refresh() = 0;
    // Records the wish and registers (or unregisters) the helper.
    virtual void setEnabled(bool enabled) = 0;
    // `callback` runs after each published change; lasts as long as the token.
    Subscription subscribe(std::function<void()> callback);

  protected:
    void publish(const HelperPreference& before, const HelperPreference& after);

  private:
    ObserverList<> observers_;
};

class PrivilegedHelperPreferenceStore;

// The cleaning screens' view of the shared helper preference store: the
// daemon's registration, whether it is unresponsive, and switching it on.
class ServiceHelperPreference final : public HelperPreferenceSource {
  public:
    ServiceHelperPreference();
    explicit ServiceHelperPreference(PrivilegedHelperPreferenceStore& store);
    HelperPreference preference() const override { return current_; }
    void refresh() override;
    void setEnabled(bool enabled) override;

  private:
    void update();

    PrivilegedHelperPreferenceStore& store_;
    HelperPreference current_;
    Subscription token_;
};

}  // namespace vorlo
