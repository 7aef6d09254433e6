#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <QStringList>
#include <memory>

#include "platform/AppInstance/AppInstance.hpp"

namespace vorlo {

// Serves the one-instance socket on the event loop: each later launch's
// arguments arrive as `handedOver`.
class InstanceListener final : public QObject {
    Q_OBJECT
  public:
    explicit InstanceListener(std::unique_ptr<AppInstanceServer> server, QObject* parent = nullptr);

  signals:
    void handedOver(const QStringList& arguments);

  private:
    std::unique_ptr<AppInstanceServer> server_;
    QSocketNotifier notifier_;
};

}  // namespace vorlo
