#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>
#include <memory>

#include "core/Screens/Overview/OverviewDrivesView.hpp"
#include "platform/Volumes/MountTable.hpp"

namespace vorlo {

// The "Other Drives" card as QML sees it: the drives with their capacity
// lines, the review of picked files, the clean's progress, its message and
// receipt. The list is read again on every mount and unmount.
class OverviewDrivesViewModel final : public QObject {
    Q_OBJECT
    // [{url, name, capacity, writable, unlistableLine}]; the line is empty
    // for a drive whose files the open panel can list.
    Q_PROPERTY(QVariantList drives READ drives NOTIFY changed)
    Q_PROPERTY(bool cleaning READ cleaning NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(bool reviewing READ reviewing NOTIFY changed)
    Q_PROPERTY(QString reviewLine READ reviewLine NOTIFY changed)
    Q_PROPERTY(QStringList reviewPaths READ reviewPaths NOTIFY changed)
    // {title, movedBytesLine, movedCountLine, ...}; empty without a receipt.
    Q_PROPERTY(QVariantMap receipt READ receipt NOTIFY changed)

  public:
    explicit OverviewDrivesViewModel(OverviewDrivesView::Effects effects = {},
                                     bool watchesMounts = true, QObject* parent = nullptr);
    ~OverviewDrivesViewModel() override;

    QVariantList drives() const;
    bool cleaning() const { return view_.cleaning(); }
    QString message() const;
    bool reviewing() const { return view_.review().has_value(); }
    QString reviewLine() const;
    QStringList reviewPaths() const;
    QVariantMap receipt() const;
    OverviewDrivesView& view() { return view_; }

    Q_INVOKABLE void refresh() { view_.refresh(); }
    // The open panel on the drive at `index` was confirmed with these files.
    Q_INVOKABLE void choose(int index, const QList<QUrl>& files);
    Q_INVOKABLE void cancelReview() { view_.cancelReview(); }
    Q_INVOKABLE void clean() { view_.clean(); }
    Q_INVOKABLE void dismissReceipt() { view_.dismissReceipt(); }

  signals:
    void changed();

  private:
    OverviewDrivesView view_;
    std::unique_ptr<MountTable::Watch> mounts_;
};

}  // namespace vorlo
