#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/Subscription/Subscription.hpp"

namespace vorlo {

// An update that is ready to be installed.
struct UpdateItem {
    bool isCritical = false;
    std::string displayVersionString;
};

// What the update framework tells the app while it works.
class UpdaterDelegate {
  public:
    virtual ~UpdaterDelegate() = default;
    // An update would be installed when the app quits; `installNow` installs
    // it at once. Answers whether the app takes it over.
    virtual bool willInstallUpdateOnQuit(const UpdateItem& item,
                                         std::function<void()> installNow) = 0;
    // A check (of any kind) ended, with or without an error.
    virtual void didFinishUpdateCycle(const std::optional<std::string>& error) = 0;
    virtual void didFinishLoadingFeed() = 0;
    virtual void didAbort(const std::string& error) = 0;
};

// The software-update framework's updater: started with the app or not, its
// settings, and the delegate it reports to.
class Updater {
  public:
    virtual ~Updater() = default;

    // Makes the updater's controller, starting the updater or not.
    virtual void startController(bool startsUpdater, UpdaterDelegate& delegate) = 0;
    virtual bool automaticallyChecksForUpdates() const = 0;
    // Each handler runs with the current value at once, then with every new
    // one, until the token is dropped.
    using BoolObserver = std::function<void(bool)>;
    virtual Subscription observeCanCheckForUpdates(BoolObserver observer) = 0;
    virtual Subscription observeAutomaticallyDownloadsUpdates(BoolObserver observer) = 0;
    virtual Subscription observeAllowsAutomaticUpdates(BoolObserver observer) = 0;

    // Linux: the system's package manager updates the app; this updater never
    // checks, downloads or installs anything, and says so.
    static Updater& live();
};

}  // namespace vorlo
