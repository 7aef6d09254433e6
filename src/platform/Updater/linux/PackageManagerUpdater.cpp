#include "platform/Updater/Updater.hpp"

namespace vorlo {
namespace {

// The app is installed and updated by the system's package manager: there is
// no feed to check and nothing to install on quit, so every setting is off
// and the delegate never hears anything.
class PackageManagerUpdater final : public Updater {
  public:
    void startController(bool, UpdaterDelegate&) override {}
    bool automaticallyChecksForUpdates() const override { return false; }
    Subscription observeCanCheckForUpdates(BoolObserver observer) override {
        return once(observer);
    }
    Subscription observeAutomaticallyDownloadsUpdates(BoolObserver observer) override {
        return once(observer);
    }
    Subscription observeAllowsAutomaticUpdates(BoolObserver observer) override {
        return once(observer);
    }

  private:
    static Subscription once(const BoolObserver& observer) {
        if (observer) {
            observer(false);
        }
        // Nothing ever changes: the subscription has nothing to end.
        return Subscription([] {});
    }
};

}  // namespace

Updater& Updater::live() {
    static PackageManagerUpdater updater;
    return updater;
}

}  // namespace vorlo
