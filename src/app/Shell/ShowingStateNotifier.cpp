#include "app/Shell/ShowingStateNotifier.hpp"

#include "app/Shell/AtSpiStateChange.hpp"

#include <QAccessible>
#include <QQuickItem>
#include <QQuickWindow>
#include <utility>
#include <vector>

namespace vorlo {

ShowingStateNotifier::ShowingStateNotifier(QQuickWindow* window)
    : QObject(window), window_(window) {
    // Each render loop syncs every frame (the threaded one on its render
    // thread, the items laid out and the GUI thread waiting): the items are
    // looked at on the GUI thread once that frame is made.
    connect(window, &QQuickWindow::beforeSynchronizing, this,
            &ShowingStateNotifier::announceChanges, Qt::QueuedConnection);
}

void ShowingStateNotifier::follow(QQuickItem* item, std::optional<bool> showing) {
    QQuickWindow* window = item->window();
    if (window == nullptr) {
        // Described before it is placed in a window: followed from its window
        // on, as a reader may have met it there, not showing.
        QObject::connect(
            item, &QQuickItem::windowChanged, item,
            [item, showing](QQuickWindow* placed) {
                if (placed != nullptr) {
                    follow(item, showing.has_value() ? std::optional<bool>(false) : std::nullopt);
                }
            },
            Qt::SingleShotConnection);
        return;
    }
    auto* notifier =
        window->findChild<ShowingStateNotifier*>(QString(), Qt::FindDirectChildrenOnly);
    if (notifier == nullptr) {
        notifier = new ShowingStateNotifier(window);
    }
    notifier->add(item, showing);
}

void ShowingStateNotifier::add(QQuickItem* item, std::optional<bool> showing) {
    if (told_.contains(item)) {
        return;
    }
    told_.insert(item, showing);
    connect(item, &QObject::destroyed, this, [this, item] { told_.remove(item); });
    // Qt Quick announces the item's own visibility as it changes; a reader
    // then holds that until it is put right (once it has been told anything).
    connect(item, &QQuickItem::visibleChanged, this, [this, item] {
        if (const auto told = told_.find(item); told != told_.end() && told->has_value()) {
            *told = item->isVisible();
        }
    });
}

// Showing as a reader reads it over the bridge: neither invisible nor
// offscreen; nothing for an item on its way out or gone from this window,
// which has nothing left to announce.
std::optional<bool> ShowingStateNotifier::showingNow(QQuickItem* item) const {
    QAccessibleInterface* described = QAccessible::queryAccessibleInterface(item);
    if (item->window() != window_ || described == nullptr || !described->isValid()) {
        return std::nullopt;
    }
    const QAccessible::State state = described->state();
    return !state.invisible && !state.offscreen;
}

// The changes are gathered before any is announced: the bridge may describe
// items as it sends, and a newly described item joins what is followed.
// Qt's bridge announces "showing" only, while it answers "showing" and
// "visible" as one: a reader that remembers states (the AT-SPI library does
// for Orca) and met the item hidden would go on taking it for invisible, and
// its review would skip it; "visible" is announced beside it.
void ShowingStateNotifier::announceChanges() {
    std::vector<std::pair<QQuickItem*, bool>> changed;
    for (auto followed = told_.begin(); followed != told_.end(); ++followed) {
        const std::optional<bool> showing = showingNow(followed.key());
        if (!showing.has_value() || showing == followed.value()) {
            continue;
        }
        if (followed.value().has_value()) {
            changed.emplace_back(followed.key(), *showing);
        }
        followed.value() = showing;
    }
    for (const auto& [item, showing] : changed) {
        QAccessibleEvent event(item, showing ? QAccessible::ObjectShow : QAccessible::ObjectHide);
        QAccessible::updateAccessibility(&event);
        AtSpiStateChange::send(item, QLatin1String("visible"), showing);
    }
}

}  // namespace vorlo
