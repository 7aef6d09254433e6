#pragma once

class QAccessibleEvent;

namespace vorlo {

// Keeps assistive technology from hearing items while they are being made.
// Qt Quick tells of every change an item goes through as QML sets it up: each
// name and description as its binding first runs, each item that a binding
// hides at once, each one a binding disables. A screen or a list made in one
// go (the main window's content as onboarding hands over, a sidebar screen)
// sent hundreds of such events, and a screen reader, asking about each one,
// said nothing of the focus for seconds behind them. None of them is a
// change a reader could have met: the reader reads an item only once its
// questions are answered, after the turn that made it, and finds it whole.
// The item's arrival (its parent's children changing) and its focus still go
// out; every event of an item once made goes out as it comes.
class ItemInTheMakingEvents {
  public:
    // Filters every accessibility event of the application from now on.
    static void install();

  private:
    static void update(QAccessibleEvent* event);
};

}  // namespace vorlo
