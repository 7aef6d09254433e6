/*
 * Presents the drives, the file review and the clean's outcome to QML, and passes picked files on
 * to `view_`, which holds all of that state. The getters convert its current state on each read,
 * and its change callback becomes the `changed` signal. A mount or unmount queues a refresh on the
 * application's thread.
 */
#include "app/Overview/OverviewDrivesViewModel.hpp"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>

#include "app/Shell/CleanupReceiptValues.hpp"

namespace vorlo {

namespace {

QString driveText(const std::string& text) {
    return QString::fromStdString(text);
}

// A missing text becomes a null QString, which QML sees as an empty string.
QString driveText(const std::optional<std::string>& text) {
    return text ? QString::fromStdString(*text) : QString();
}

}  // namespace

OverviewDrivesViewModel::OverviewDrivesViewModel(OverviewDrivesView::Effects effects,
                                                 bool watchesMounts, QObject* parent)
    : QObject(parent), view_(std::move(effects)) {
    view_.onChange = [this] { emit changed(); };
    if (watchesMounts) {
        // Plugging in or ejecting a drive updates the list on its own.
        QPointer<OverviewDrivesViewModel> self(this);
        // The watch's callback only posts to the application's thread. The guarded pointer is
        // tested there, when the posted call runs, so a refresh still queued when this object is
        // deleted does nothing.
        mounts_ = std::make_unique<MountTable::Watch>([self] {
            QMetaObject::invokeMethod(
                qApp,
                [self] {
                    if (self) {
                        self->refresh();
                    }
                },
                Qt::QueuedConnection);
        });
    }
}

OverviewDrivesViewModel::~OverviewDrivesViewModel() {
    // Ends the watch while `view_` still exists.
    mounts_.reset();
}

QVariantList OverviewDrivesViewModel::drives() const {
    QVariantList list;
    for (const auto& drive : view_.drives()) {
        list.append(QVariantMap{
            {QStringLiteral("url"), driveText(drive.url)},
            {QStringLiteral("name"), driveText(drive.name)},
            {QStringLiteral("capacity"),
             drive.capacity ? driveText(OverviewDrivesView::capacityLine(*drive.capacity))
                            : QString()},
            {QStringLiteral("writable"), drive.writable},
            {QStringLiteral("unlistableLine"),
             OverviewDrivesView::canListFiles(drive)
                 ? QString()
                 : QString::fromUtf8(OverviewDrivesView::unlistableLine)}});
    }
    return list;
}

QString OverviewDrivesViewModel::message() const {
    return driveText(view_.message());
}

QString OverviewDrivesViewModel::reviewLine() const {
    return view_.review()
               ? tr("Review the selected files on %1.").arg(driveText(view_.review()->drive.name))
               : QString();
}

// Keeps the review's file order; the list is empty when no review is open.
QStringList OverviewDrivesViewModel::reviewPaths() const {
    QStringList paths;
    if (view_.review()) {
        for (const auto& file : view_.review()->files) {
            paths.append(driveText(file.url));
        }
    }
    return paths;
}

QVariantMap OverviewDrivesViewModel::receipt() const {
    if (!view_.cleanupReceipt()) {
        return {};
    }
    return cleanupReceiptValues(*view_.cleanupReceipt());
}

void OverviewDrivesViewModel::choose(int index, const QList<QUrl>& files) {
    // QML supplies the index, and the list may have become shorter since the panel opened. With
    // two drives, -1 and 2 are both ignored.
    if (index < 0 || index >= static_cast<int>(view_.drives().size())) {
        return;
    }
    std::vector<std::string> paths;
    for (const auto& url : files) {
        // Only local files can be on the drive; anything else fails its rules.
        paths.push_back(url.isLocalFile() ? url.toLocalFile().toStdString()
                                          : url.toString().toStdString());
    }
    // Held as a copy, so it stays valid even if the list is rebuilt while the choice is handled.
    const auto drive = view_.drives()[static_cast<std::size_t>(index)];
    view_.choose(drive, paths);
}

}  // namespace vorlo
