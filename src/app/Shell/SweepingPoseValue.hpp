#pragma once

#include <QtQml/qqml.h>

namespace vorlo {

// Where the busy indicator's broom and stars stand in one frame, as QML reads
// it: the broom's rotation about the top centre of its column and its move,
// the stars' move and opacity, in the indicator's box points.
class SweepingPoseValue {
    Q_GADGET
    QML_VALUE_TYPE(sweepingPose)
    Q_PROPERTY(double broomAngle MEMBER broomAngle)
    Q_PROPERTY(double broomOffsetX MEMBER broomOffsetX)
    Q_PROPERTY(double broomOffsetY MEMBER broomOffsetY)
    Q_PROPERTY(double starsOffsetX MEMBER starsOffsetX)
    Q_PROPERTY(double starsOffsetY MEMBER starsOffsetY)
    Q_PROPERTY(double starsOpacity MEMBER starsOpacity)

  public:
    double broomAngle = 0;
    double broomOffsetX = 0;
    double broomOffsetY = 0;
    double starsOffsetX = 0;
    double starsOffsetY = 0;
    double starsOpacity = 1;

    friend bool operator==(const SweepingPoseValue&, const SweepingPoseValue&) = default;
};

}  // namespace vorlo
