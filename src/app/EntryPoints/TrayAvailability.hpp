#pragma once

#include <QObject>
#include <functional>

#include "platform/MainActor/MainActor.hpp"

namespace vorlo {

// Whether the desktop shows tray icons, asked again every few seconds: a tray
// can go away (or come) while the app runs, and Qt tells no one. Reports each
// change of the answer, so what depends on the tray (the menu-bar switch's
// text, the icon, whether closing the window quits) follows it.
class TrayAvailability final : public QObject {
    Q_OBJECT
  public:
    static constexpr MainActor::Duration interval = std::chrono::seconds(2);

    TrayAvailability(MainActor& timers, std::function<bool()> desktopHasTray,
                     QObject* parent = nullptr);
    ~TrayAvailability() override;
    TrayAvailability(const TrayAvailability&) = delete;
    TrayAvailability& operator=(const TrayAvailability&) = delete;

    bool available() const { return available_; }

  signals:
    void changed(bool available);

  private:
    void askLater();
    void ask();

    MainActor& timers_;
    std::function<bool()> desktopHasTray_;
    bool available_;
    ScheduledWork next_;
};

}  // namespace vorlo
