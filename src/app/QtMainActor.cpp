/*
 * Puts work on the Qt event loop by queued calls to this object, so a task runs on a later turn of
 * the loop and not inside post(), even when posted from the main thread.
 */
#include "QtMainActor.hpp"

#include <QMetaObject>
#include <QTimer>
#include <atomic>

namespace vorlo {

// Must be built on the event loop's thread, since isMainThread() compares with this id.
QtMainActor::QtMainActor() : owner_(std::this_thread::get_id()) {}

void QtMainActor::post(Task task) {
    QMetaObject::invokeMethod(
        this, [task = std::move(task)] { task(); }, Qt::QueuedConnection);
}

ScheduledWork QtMainActor::postAfter(Duration delay, Task task) {
    auto cancelled = std::make_shared<std::atomic<bool>>(false);
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(delay);
    // Queued first because a timer has to start on this object's thread; the delay counts from
    // there.
    QMetaObject::invokeMethod(
        this,
        [this, ms, cancelled, task = std::move(task)] {
            QTimer::singleShot(ms, this, [cancelled, task] {
                if (!cancelled->load()) {
                    task();
                }
            });
        },
        Qt::QueuedConnection);
    return ScheduledWork(
        std::make_shared<std::function<void()>>([cancelled] { cancelled->store(true); }));
}

bool QtMainActor::isMainThread() const {
    return std::this_thread::get_id() == owner_;
}

}  // namespace vorlo
