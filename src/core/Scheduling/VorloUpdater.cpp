/*
 * Connects the app to the updater: the constructor decides whether to start it and subscribes to
 * its settings, and the delegate calls then keep the ready update's version and install action.
 * Those two are set together and cleared together.
 */
#include "core/Scheduling/VorloUpdater.hpp"

#include "core/Utilities/ProcessRunner.hpp"
#include "core/Utilities/TestHost.hpp"
#include "platform/Bundle/Bundle.hpp"

namespace vorlo {

VorloUpdater::VorloUpdater()
    : VorloUpdater(
          Updater::live(), [] { return Bundle::infoValue(feedURLKey); },
          ProcessRunner::processEnvironment) {}

VorloUpdater::VorloUpdater(Updater& updater, std::function<std::optional<std::string>()> feedURL,
                           std::function<std::map<std::string, std::string>()> environment)
    : updater_(updater) {
    const auto feed = feedURL();
    started_ = feed.has_value() && startsUpdater(environment());
    // Called even when `started_` is false, so the updater gets its delegate and the decision
    // either way.
    updater_.startController(started_, *this);
    // Copied once, while the three values below follow the updater for as long as their
    // subscription tokens are held.
    automaticallyChecksForUpdates_ = updater_.automaticallyChecksForUpdates();
    canCheckObservation_ =
        updater_.observeCanCheckForUpdates([this](bool value) { canCheckForUpdates_ = value; });
    downloadsObservation_ = updater_.observeAutomaticallyDownloadsUpdates(
        [this](bool value) { automaticallyDownloadsUpdates_ = value; });
    allowsObservation_ = updater_.observeAllowsAutomaticUpdates(
        [this](bool value) { allowsAutomaticUpdates_ = value; });
}

bool VorloUpdater::startsUpdater(const std::map<std::string, std::string>& environment) {
    return !TestHost::isActive(environment);
}

bool VorloUpdater::willInstallUpdateOnQuit(const UpdateItem& item,
                                           std::function<void()> installNow) {
    // Declines without storing anything, so a critical update never appears as the ready one and
    // an earlier ready update stays as it was.
    if (item.isCritical) {
        return false;
    }
    installReadyUpdate_ = std::move(installNow);
    readyUpdateVersion_ = item.displayVersionString;
    return true;
}

// The end of a cycle drops the ready update whether or not the cycle reports an error.
void VorloUpdater::didFinishUpdateCycle(const std::optional<std::string>&) {
    installReadyUpdate_ = nullptr;
    readyUpdateVersion_.reset();
}

}  // namespace vorlo
