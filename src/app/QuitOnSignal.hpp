#pragma once

#include <QObject>
#include <QSocketNotifier>

namespace vorlo {

// Turns SIGTERM and SIGINT into an orderly QApplication::quit(), so a desktop
// session ending (or Ctrl-C in a terminal) runs the app's normal shutdown.
class QuitOnSignal final : public QObject {
    Q_OBJECT
  public:
    QuitOnSignal();
    ~QuitOnSignal() override;

  private:
    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace vorlo
