#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace vorlo {

// The privileged helper's registration as the cleaning screens read it.
struct HelperPreference {
    // Registered and allowed.
    bool isEnabled = false;
    // Registered, waiting for the user's approval.
    bool needsApproval = false;
    // Enabled, but not answering.
    bool isUnresponsive = false;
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
    std::shared_ptr<void> subscribe(std::function<void()> callback);

  protected:
    void publish(const HelperPreference& before, const HelperPreference& after);

  private:
    std::shared_ptr<std::map<int, std::function<void()>>> observers_ =
        std::make_shared<std::map<int, std::function<void()>>>();
    int nextToken_ = 0;
};

// The helper daemon's registration with the desktop's service registry. The
// daemon is registered only when its executable ships in the bundle; until
// then the helper stays "not set up" and pressing to set it up changes
// nothing.
class ServiceHelperPreference final : public HelperPreferenceSource {
  public:
    static constexpr const char* daemonPlistName = "local.glimbrook.vavez.orvell.helper.plist";

    ServiceHelperPreference();
    HelperPreference preference() const override { return current_; }
    void refresh() override;
    void setEnabled(bool enabled) override;

    // Where the daemon's executable is expected.
    static std::string helperExecutablePath();

  private:
    HelperPreference current_;
};

}  // namespace vorlo
