#pragma once

#include <QObject>
#include <functional>
#include <optional>

#include "platform/MainActor/MainActor.hpp"

namespace vorlo {

// Whether the desktop shows tray icons, asked again every few seconds while
// something depends on it (`followed`): a tray can go away (or come back)
// while the app runs, and Qt tells no one. Reports each change of the answer,
// so the menu-bar switch's text, the icon and whether closing the window quits
// follow it. It never asks before the first interval: Qt takes its first
// answer for good in some desktops, and the app asks when it needs to.
class TrayAvailability final : public QObject {
    Q_OBJECT
  public:
    static constexpr MainActor::Duration interval = std::chrono::seconds(2);

    TrayAvailability(MainActor& timers, std::function<bool()> desktopHasTray,
                     std::function<bool()> followed, QObject* parent = nullptr);
    ~TrayAvailability() override;
    TrayAvailability(const TrayAvailability&) = delete;
    TrayAvailability& operator=(const TrayAvailability&) = delete;

  signals:
    void changed(bool available);

  private:
    void askLater();
    void ask();

    MainActor& timers_;
    std::function<bool()> desktopHasTray_;
    std::function<bool()> followed_;
    // The last answer while followed; nothing before the first.
    std::optional<bool> known_;
    ScheduledWork next_;
};

}  // namespace vorlo
