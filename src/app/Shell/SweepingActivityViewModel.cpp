/*
 * Gives QML the measures of SweepingActivity and the pose for the current moment. pose takes its
 * time from frameTime, has it turned into a phase and then a pose, and copies the result into a
 * value type for QML. The moment is shared by all calls in one turn of the event loop, so
 * indicators drawn together agree.
 */
#include "app/Shell/SweepingActivityViewModel.hpp"

#include "core/Screens/Shell/SweepingActivity.hpp"

namespace vorlo {

SweepingActivityViewModel::SweepingActivityViewModel(QObject* parent)
    : QObject(parent), clock_([] { return std::chrono::system_clock::now(); }) {}

double SweepingActivityViewModel::boxWidth() const {
    return SweepingActivity::boxWidth;
}

double SweepingActivityViewModel::boxHeight() const {
    return SweepingActivity::boxHeight;
}

double SweepingActivityViewModel::floorWidth() const {
    return SweepingActivity::floorWidth;
}

double SweepingActivityViewModel::floorHeight() const {
    return SweepingActivity::floorHeight;
}

double SweepingActivityViewModel::floorBelowCentre() const {
    return SweepingActivity::floorBelowCentre;
}

double SweepingActivityViewModel::starSpacing() const {
    return SweepingActivity::starSpacing;
}

double SweepingActivityViewModel::starPointSize() const {
    return SweepingActivity::starPointSize;
}

double SweepingActivityViewModel::handleWidth() const {
    return SweepingActivity::handleWidth;
}

double SweepingActivityViewModel::handleHeight() const {
    return SweepingActivity::handleHeight;
}

double SweepingActivityViewModel::headWidth() const {
    return SweepingActivity::headWidth;
}

double SweepingActivityViewModel::headHeight() const {
    return SweepingActivity::headHeight;
}

double SweepingActivityViewModel::headCornerRadius() const {
    return SweepingActivity::headCornerRadius;
}

double SweepingActivityViewModel::scale(double width, double height) const {
    return SweepingActivity::scale(width, height);
}

bool SweepingActivityViewModel::redraws(bool reduceMotion, bool shown) const {
    return SweepingActivity::redraws(reduceMotion, shown);
}

SweepingPoseValue SweepingActivityViewModel::pose(bool reduceMotion) const {
    const auto pose =
        SweepingActivity::pose(SweepingActivity::phase(frameTime(), reduceMotion), reduceMotion);
    SweepingPoseValue value;
    value.broomAngle = pose.broomAngleDegrees;
    value.broomOffsetX = pose.broomOffsetX;
    value.broomOffsetY = pose.broomOffsetY;
    value.starsOffsetX = pose.starsOffsetX;
    value.starsOffsetY = pose.starsOffsetY;
    value.starsOpacity = pose.starsOpacity;
    return value;
}

void SweepingActivityViewModel::setClock(Clock clock) {
    clock_ = std::move(clock);
    // Drops a moment read from the old clock, so the next pose uses the new one at once. The clock
    // given must be callable, as an empty function throws when called.
    frameTime_.reset();
}

std::chrono::system_clock::time_point SweepingActivityViewModel::frameTime() const {
    // If three indicators ask in one turn, the first reads the clock and queues a single reset,
    // and the other two get the same moment. Once the reset has run, the next call reads the clock
    // again.
    if (!frameTime_) {
        frameTime_ = clock_();
        // Queued so that it runs after the current callbacks; a direct call would clear the moment
        // before it is returned. It needs a running event loop on this object's thread, or the
        // pose would stand still. The cast is there because invokeMethod takes a non-const object,
        // while pose is const.
        QMetaObject::invokeMethod(
            const_cast<SweepingActivityViewModel*>(this), [this] { frameTime_.reset(); },
            Qt::QueuedConnection);
    }
    return *frameTime_;
}

}  // namespace vorlo
