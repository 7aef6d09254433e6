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
    std::shared_ptr<void> observeCanCheckForUpdates(BoolObserver observer) override {
        return once(observer);
    }
    std::shared_ptr<void> observeAutomaticallyDownloadsUpdates(BoolObserver observer) override {
        return once(observer);
    }
    std::shared_ptr<void> observeAllowsAutomaticUpdates(BoolObserver observer) override {
        return once(observer);
    }

  private:
    static std::shared_ptr<void> once(const BoolObserver& observer) {
        if (observer) {
            observer(false);
        }
        return std::make_shared<int>(0);
    }
};

}  // namespace

Updater& Updater::live() {
    static PackageManagerUpdater updater;
    return updater;
}

}  // namespace vorlo
