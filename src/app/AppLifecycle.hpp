#pragma once

#include <QObject>

#include <memory>

#include "core/RemovedAppWatch/RemovedAppMonitor.hpp"
#include "core/Scheduling/AppActivationCenter.hpp"
#include "core/Screens/Shell/RemovedAppReviewConnection.hpp"
#include "core/Utilities/BackgroundWork.hpp"
#include "core/Utilities/MainTask.hpp"

namespace vorlo {

class AppShell;

// The app's life outside its window, wired once at start-up: scheduled
// cleaning with its sweep whenever the app becomes active, the notification
// answers (a click brings the window forward), the scan sounds, the
// window-close quitter, the ledger's reconciliation and the removed-app watch
// (the agent's registration and the records it hands over).
class AppLifecycle final : public QObject {
    Q_OBJECT
  public:
    explicit AppLifecycle(AppShell& shell, QObject* parent = nullptr);
    ~AppLifecycle() override;

  private:
    void attachRemovedAppMonitor();
    // The main window and the application as the removed-app reviews use them.
    RemovedAppMonitor::WindowLink removedAppWindow();
    // The menu-bar model, the scan notices and the file managers' entries.
    void attachEntryPoints();

    AppShell& shell_;
    AppActivationCenter activation_;
    // The start-up check of the privileged helper's version.
    BackgroundWork helperCheck_;
    // The reviews of apps removed outside the app, over the shell's store.
    std::unique_ptr<RemovedAppReviewConnection> removedAppReview_;
    // Bringing the file managers' entries up to date for a new build.
    TaskScope registration_;
    // Recording the cleans left in journals; stopped when the app ends.
    BackgroundWork journalRecovery_;
};

}  // namespace vorlo
