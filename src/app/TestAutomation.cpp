/*
 * Lets another process drive the app through line commands on standard input, with replies on
 * standard output. A socket notifier wakes readCommands(), which cuts the input into lines for
 * handle(); that replies at once or starts a wait that polls by timer and replies later. Replies
 * do not name their command, so a driver should read the answer to a wait before sending more. The
 * first frame's time is the one value written from the render thread.
 */
#include "app/TestAutomation.hpp"

#include <time.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QMouseEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

#include "app/AppShell.hpp"

namespace vorlo {

namespace {

constexpr int pollIntervalMs = 50;

// Searches depth first and returns the first match. A hidden item ends its branch, so nothing
// beneath it is found, and a null item is accepted.
QQuickItem* findVisible(QQuickItem* item, const QString& name) {
    if (item == nullptr || !item->isVisible()) {
        return nullptr;
    }
    if (item->objectName() == name) {
        return item;
    }
    for (QQuickItem* child : item->childItems()) {
        if (QQuickItem* found = findVisible(child, name)) {
            return found;
        }
    }
    return nullptr;
}

}  // namespace

std::unique_ptr<TestAutomation> TestAutomation::startIfRequested(AppShell& shell) {
    const char* flag = std::getenv("GLIMBROOK_AUTOMATION");
    // A variable set to an empty text counts as not set.
    if (flag == nullptr || *flag == '\0') {
        return nullptr;
    }
    return std::make_unique<TestAutomation>(shell);
}

TestAutomation::TestAutomation(AppShell& shell)
    : shell_(shell), notifier_(STDIN_FILENO, QSocketNotifier::Read) {
    connect(&notifier_, &QSocketNotifier::activated, this, &TestAutomation::readCommands);
    if (QQuickWindow* window = shell_.mainWindow()) {
        // On the render thread, as the frame is swapped.
        connect(
            window, &QQuickWindow::frameSwapped, this,
            [this] {
                // The monotonic clock does not jump when the wall time is changed, so the stamp
                // can be compared with others from the same clock on this machine.
                timespec now{};
                ::clock_gettime(CLOCK_MONOTONIC, &now);
                std::int64_t unset = 0;
                // The exchange succeeds while the stored value is still 0, so later frames leave
                // the first stamp untouched.
                firstFrameNs_.compare_exchange_strong(
                    unset, std::int64_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec);
            },
            Qt::DirectConnection);
    }
    // Sent last, once the notifier is connected, so a driver that waits for it can begin.
    answer(QStringLiteral("ready"));
}

void TestAutomation::readCommands() {
    char buffer[4096];
    const ssize_t count = ::read(STDIN_FILENO, buffer, sizeof buffer);
    // Zero is the end of input and a negative count a failed read; both quit the app.
    if (count <= 0) {
        // The driver went away: nothing drives the app any more.
        notifier_.setEnabled(false);
        QCoreApplication::quit();
        return;
    }
    // A read may end in the middle of a line or hold several. After "wait a 50\ncli" the first
    // line is handled and "cli" stays in pending_ until its newline arrives.
    pending_.append(buffer, static_cast<int>(count));
    for (int end = pending_.indexOf('\n'); end >= 0; end = pending_.indexOf('\n')) {
        const QString line = QString::fromUtf8(pending_.left(end)).trimmed();
        // The line leaves the buffer before it is handled, so the next search begins at the
        // following command.
        pending_.remove(0, end + 1);
        if (!line.isEmpty()) {
            handle(line);
        }
    }
}

QQuickItem* TestAutomation::visibleItem(const QString& name) const {
    QQuickWindow* window = shell_.mainWindow();
    return window ? findVisible(window->contentItem(), name) : nullptr;
}

void TestAutomation::handle(const QString& line) {
    const QStringList words = line.split(' ', Qt::SkipEmptyParts);
    // value() gives an empty string for a missing word, and toInt() then gives 0, so a wait
    // without a time checks once.
    const QString command = words.value(0);
    const QString name = words.value(1);
    if (command == QStringLiteral("quit")) {
        answer(QStringLiteral("ok"));
        QCoreApplication::quit();
    } else if (command == QStringLiteral("wait")) {
        waitFor(name, words.value(2).toInt(), true);
    } else if (command == QStringLiteral("waitgone")) {
        waitFor(name, words.value(2).toInt(), false);
    } else if (command == QStringLiteral("frame")) {
        waitForFirstFrame(name.toInt());
    } else if (command == QStringLiteral("text")) {
        QQuickItem* item = visibleItem(name);
        // An item without a `text` property answers "ok " with nothing after it.
        answer(item ? QStringLiteral("ok ") + item->property("text").toString()
                    : QStringLiteral("missing"));
    } else if (command == QStringLiteral("click")) {
        QQuickItem* item = visibleItem(name);
        QQuickWindow* window = shell_.mainWindow();
        // A disabled item is reported as missing too. Once an item is found the window is known to
        // exist, as visibleItem() returns null without one.
        if (item == nullptr || !item->isEnabled()) {
            answer(QStringLiteral("missing"));
            return;
        }
        // Aims at the item's centre: an 80 by 20 item is clicked at (40, 10) in its own
        // coordinates, then mapped to the scene.
        const QPointF local = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        const QPointF global = window->mapToGlobal(local);
        QMouseEvent press(QEvent::MouseButtonPress, local, local, global, Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, local, local, global, Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        // sendEvent delivers synchronously, so both events have been handled when "ok" is written.
        QCoreApplication::sendEvent(window, &release);
        answer(QStringLiteral("ok"));
    } else {
        answer(QStringLiteral("unknown"));
    }
}

void TestAutomation::waitFor(const QString& name, int remainingMs, bool shown) {
    if ((visibleItem(name) != nullptr) == shown) {
        answer(QStringLiteral("ok"));
        return;
    }
    // Tested after the condition, so the state is checked once more when time runs out. With 120
    // ms the checks see 120, 70, 20 and -30 left, and the last one answers "timeout".
    if (remainingMs <= 0) {
        answer(QStringLiteral("timeout"));
        return;
    }
    // Passing `this` as context drops the pending call if the object is destroyed.
    QTimer::singleShot(pollIntervalMs, this, [this, name, remainingMs, shown] {
        waitFor(name, remainingMs - pollIntervalMs, shown);
    });
}

void TestAutomation::waitForFirstFrame(int remainingMs) {
    // Zero stands for no frame yet; otherwise the reply carries the stamp in nanoseconds.
    if (const std::int64_t at = firstFrameNs_.load(); at != 0) {
        answer(QStringLiteral("ok ") + QString::number(at));
        return;
    }
    if (remainingMs <= 0) {
        answer(QStringLiteral("timeout"));
        return;
    }
    QTimer::singleShot(pollIntervalMs, this,
                       [this, remainingMs] { waitForFirstFrame(remainingMs - pollIntervalMs); });
}

void TestAutomation::answer(const QString& text) {
    const QByteArray line = text.toUtf8() + '\n';
    std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), stdout);
    // A piped stdout is usually fully buffered, so without the flush the driver could wait for a
    // reply still held here.
    std::fflush(stdout);
}

}  // namespace vorlo
