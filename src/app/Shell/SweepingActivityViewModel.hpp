#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <chrono>
#include <functional>
#include <optional>

#include "app/Shell/SweepingPoseValue.hpp"

namespace vorlo {

// The busy indicator's measures and its one clock, for QML (the "Sweeping"
// singleton): every indicator of an engine reads its pose from the same
// clock, so they move in step.
class SweepingActivityViewModel : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Sweeping)
    QML_SINGLETON
    Q_PROPERTY(double boxWidth READ boxWidth CONSTANT)
    Q_PROPERTY(double boxHeight READ boxHeight CONSTANT)
    Q_PROPERTY(double floorWidth READ floorWidth CONSTANT)
    Q_PROPERTY(double floorHeight READ floorHeight CONSTANT)
    Q_PROPERTY(double floorBelowCentre READ floorBelowCentre CONSTANT)
    Q_PROPERTY(double starSpacing READ starSpacing CONSTANT)
    Q_PROPERTY(double starPointSize READ starPointSize CONSTANT)
    Q_PROPERTY(double handleWidth READ handleWidth CONSTANT)
    Q_PROPERTY(double handleHeight READ handleHeight CONSTANT)
    Q_PROPERTY(double headWidth READ headWidth CONSTANT)
    Q_PROPERTY(double headHeight READ headHeight CONSTANT)
    Q_PROPERTY(double headCornerRadius READ headCornerRadius CONSTANT)

  public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    explicit SweepingActivityViewModel(QObject* parent = nullptr);

    double boxWidth() const;
    double boxHeight() const;
    double floorWidth() const;
    double floorHeight() const;
    double floorBelowCentre() const;
    double starSpacing() const;
    double starPointSize() const;
    double handleWidth() const;
    double handleHeight() const;
    double headWidth() const;
    double headHeight() const;
    double headCornerRadius() const;

    Q_INVOKABLE double scale(double width, double height) const;
    Q_INVOKABLE bool redraws(bool reduceMotion, bool shown) const;
    // The pose at the moment of the frame being drawn.
    Q_INVOKABLE vorlo::SweepingPoseValue pose(bool reduceMotion) const;

    // The clock every indicator reads (the system clock unless replaced).
    void setClock(Clock clock);

  private:
    // The moment of the frame being drawn: the indicators' frame callbacks
    // run in one turn of the event loop, so the first reads the clock and the
    // rest share its moment.
    std::chrono::system_clock::time_point frameTime() const;

    Clock clock_;
    mutable std::optional<std::chrono::system_clock::time_point> frameTime_;
};

}  // namespace vorlo
