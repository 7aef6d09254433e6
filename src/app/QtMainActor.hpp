#pragma once

#include <QObject>
#include <thread>

#include "platform/MainActor/MainActor.hpp"

namespace vorlo {

// The main actor of the desktop app: work runs on the Qt event loop's thread.
class QtMainActor final : public QObject, public MainActor {
    Q_OBJECT
  public:
    QtMainActor();

    void post(Task task) override;
    ScheduledWork postAfter(Duration delay, Task task) override;
    bool isMainThread() const override;

  private:
    std::thread::id owner_;
};

}  // namespace vorlo
