#pragma once

#include <QHash>
#include <QObject>
#include <optional>

class QQuickItem;
class QQuickWindow;

namespace vorlo {

// Tells assistive technology when an item it has met starts or stops
// showing for a reason Qt Quick does not announce. Qt Quick announces an
// item's own visibility only; an item that fades in or out, that a scroll
// view scrolls out of or back into its viewport, or that a layout moves into
// a viewport that had no size yet, changes what a reader is told of its
// state without a word, and a reader that remembers states (Orca's review)
// goes on taking shown text for hidden and hidden text for shown.
//
// Each window's items are looked at again once a frame is prepared, as
// whatever changes what shows draws a frame; a window at rest costs nothing.
class ShowingStateNotifier : public QObject {
    Q_OBJECT

  public:
    // Follows `item` from now on, as a reader was last told of it (showing or
    // not); an item outside any window from the window it is placed in. An
    // item being made has told a reader nothing yet (see
    // ItemInTheMakingEvents): `std::nullopt` takes what it shows when first
    // looked at, once made, as what a reader meets.
    static void follow(QQuickItem* item, std::optional<bool> showing);

  private:
    explicit ShowingStateNotifier(QQuickWindow* window);

    std::optional<bool> showingNow(QQuickItem* item) const;
    void add(QQuickItem* item, std::optional<bool> showing);
    void announceChanges();

    QQuickWindow* window_;
    // What a reader was last told of each followed item; nothing yet for an
    // item still being made.
    QHash<QQuickItem*, std::optional<bool>> told_;
};

}  // namespace vorlo
