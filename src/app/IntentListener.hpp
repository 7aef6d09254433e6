#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/IntentChannel/IntentChannel.hpp"

namespace vorlo {

// Serves the outside actions' socket on the event loop: each request goes to
// `handle` with the way to answer it.
class IntentListener final : public QObject {
    Q_OBJECT
  public:
    using Handler = std::function<void(std::vector<std::string> request,
                                       std::function<void(const std::string&, int)> reply)>;
    IntentListener(std::unique_ptr<IntentChannel> channel, Handler handle,
                   QObject* parent = nullptr);

  private:
    std::unique_ptr<IntentChannel> channel_;
    Handler handle_;
    QSocketNotifier notifier_;
};

}  // namespace vorlo
