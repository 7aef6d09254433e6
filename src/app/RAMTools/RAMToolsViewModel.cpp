/*
 * Passes the sheet's calls to the state object and then publishes what changed. Each action
 * follows the same order: change the state, publish() the rows and the changed signal, and, where
 * there is something to announce, emit resultAppeared last. A timer that runs between appear() and
 * disappear() brings in the same refresh when a listed app ends.
 */
#include "app/RAMTools/RAMToolsViewModel.hpp"

#include <unistd.h>

#include <QGuiApplication>
#include <QPixmapCache>
#include <QQuickWindow>
#include <QStringList>

#include "core/Utilities/InMemoryImageCaches.hpp"
#include "platform/ProcessTable/ProcessTable.hpp"

namespace vorlo {

RAMToolsViewModel::RAMToolsViewModel(RAMToolsState::Effects effects, QObject* parent)
    : QObject(parent), state_(std::move(effects)) {
    watch_.setInterval(1000);
    connect(&watch_, &QTimer::timeout, this, &RAMToolsViewModel::watchForEndedApps);
    publish();
}

RAMToolsState::Effects RAMToolsViewModel::liveEffects() {
    RAMToolsState::Effects effects;
    effects.ownPid = static_cast<int>(::getpid());
    effects.clearImageCaches = [] {
        InMemoryImageCaches::clearAll();
        QPixmapCache::clear();
        // The scene graph's cached textures and glyphs of every window.
        for (QWindow* window : QGuiApplication::topLevelWindows()) {
            // Only Qt Quick windows have a scene graph to release; other top-level windows are
            // passed over.
            if (auto* quick = qobject_cast<QQuickWindow*>(window)) {
                quick->releaseResources();
            }
        }
    };
    return effects;
}

QVariantList RAMToolsViewModel::metrics() const {
    QVariantList metrics;
    for (const auto& metric : state_.metrics()) {
        metrics.append(
            QVariantMap{{QStringLiteral("title"), QString::fromStdString(metric.title)},
                        {QStringLiteral("value"), QString::fromStdString(metric.value)}});
    }
    return metrics;
}

QString RAMToolsViewModel::message() const {
    return state_.message() ? QString::fromStdString(*state_.message()) : QString();
}

QString RAMToolsViewModel::heardLines() const {
    QStringList lines{QString::fromStdString(state_.figuresLine())};
    // An empty message is left out, so the line doesn't end in a stray comma.
    if (!message().isEmpty()) {
        lines.append(message());
    }
    return lines.join(QStringLiteral(", "));
}

QString RAMToolsViewModel::pendingQuitName() const {
    const auto& pending = state_.pendingQuit();
    return pending ? QString::fromStdString(pending->name) : QString();
}

void RAMToolsViewModel::appear() {
    // The state is read and published before the timer starts, so the first tick checks a current
    // list.
    state_.show();
    publish();
    watch_.start();
}

void RAMToolsViewModel::disappear() {
    watch_.stop();
}

void RAMToolsViewModel::refresh() {
    state_.refresh();
    publish();
    // Sent after publish(), so whoever hears the result already finds the new figures in the
    // properties.
    emit resultAppeared(QString::fromStdString(state_.figuresLine()));
}

void RAMToolsViewModel::clearCache() {
    state_.clearCache();
    publish();
    emit resultAppeared(message());
}

void RAMToolsViewModel::askToQuit(const QString& pid) {
    // The id is the text publish() made from the pid: 4242 goes out as "4242" and comes back as
    // 4242. Text that is no number becomes 0.
    state_.askToQuit(pid.toInt());
    publish();
}

void RAMToolsViewModel::requestQuit() {
    state_.requestQuit();
    publish();
    emit resultAppeared(message());
}

void RAMToolsViewModel::closeQuitDialog() {
    state_.closeQuitDialog();
    publish();
}

void RAMToolsViewModel::watchForEndedApps() {
    // Lists again only when a listed app is gone, so a quiet second redraws nothing. An app that
    // has just started doesn't trigger this by itself; it shows up with the next refresh. Nothing
    // is announced here, as the user asked for nothing.
    if (state_.hasListedAppEnded([](int pid) { return ProcessTable::live().isAlive(pid); })) {
        state_.refresh();
        publish();
    }
}

void RAMToolsViewModel::publish() {
    std::vector<ScanRowListModel::RowPointer> rows;
    for (const auto& row : state_.rows()) {
        auto item = std::make_shared<ScanRowItem>();
        // The pid is the row's key in the list and also what askToQuit() expects back.
        item->id = QString::number(row.app.pid);
        item->title = QString::fromStdString(row.name);
        item->kind = QStringLiteral("runningApp");
        rows.push_back(std::move(item));
    }
    // The list is updated before the signal, so a handler of changed sees rows and figures from
    // the same state.
    apps_.apply(std::move(rows));
    emit changed();
}

}  // namespace vorlo
