#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <functional>
#include <optional>
#include <string>

#include "app/Lists/ScanListValues.hpp"
#include "core/Screens/Uninstaller/LeftoverReviewSheet.hpp"
#include "core/Utilities/MainTask.hpp"
#include "platform/Subscription/Subscription.hpp"

namespace vorlo {

class VorloStore;

// A leftover review as QML reads it (`LeftoverReviewSheet.qml`). The sheet is
// made from the store's published plan once, when a plan with a new id
// appears; ticks change only the sheet's copy, which confirm hands back.
//
// Which plan it follows is its `Source`: `orphans(...)` for the leftovers of
// deleted apps, `removedApp(...)` for what an app removed outside the app
// left behind.
class LeftoverReviewSheetViewModel final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the app shell")
    Q_PROPERTY(bool isPresented READ isPresented NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString explanation READ explanation NOTIFY changed)
    Q_PROPERTY(QString cancelTitle READ cancelTitle NOTIFY changed)
    Q_PROPERTY(bool showsAppIcon READ showsAppIcon NOTIFY changed)
    Q_PROPERTY(QString iconBundlePath READ iconBundlePath NOTIFY changed)
    Q_PROPERTY(int minimumHeight READ minimumHeight NOTIFY changed)
    Q_PROPERTY(int listMinimumHeight READ listMinimumHeight NOTIFY changed)
    Q_PROPERTY(QVariantList items READ items NOTIFY changed)
    Q_PROPERTY(QString sizeLine READ sizeLine NOTIFY changed)
    Q_PROPERTY(QString confirmTitle READ confirmTitle NOTIFY changed)
    Q_PROPERTY(bool canConfirm READ canConfirm NOTIFY changed)

  public:
    // A review the store publishes: its plan's id and the sheet made from it.
    struct Published {
        std::string id;
        LeftoverReviewSheet sheet;
    };
    struct Source {
        // The review published now; none while the store holds no plan.
        std::function<std::optional<Published>(const VorloStore&)> published;
        // Clears the store's plan, which closes the sheet.
        std::function<void(VorloStore&)> cancel;
        // Hands the reviewed copy to the store.
        std::function<void(VorloStore&, const LeftoverReviewSheet&)> confirm;
    };

    // The review of the ticked leftovers of deleted apps; its clean runs in
    // `runs`, so it goes on after the sheet has closed.
    static Source orphans(TaskScope& runs);
    // The review of a removed app's leftovers; cancel keeps the files.
    static Source removedApp(TaskScope& runs);

    LeftoverReviewSheetViewModel(VorloStore& store, Source source, QObject* parent = nullptr);

    bool isPresented() const { return sheet_.has_value(); }
    const std::optional<LeftoverReviewSheet>& sheet() const { return sheet_; }
    QString title() const;
    QString explanation() const;
    QString cancelTitle() const;
    bool showsAppIcon() const;
    QString iconBundlePath() const;
    int minimumHeight() const;
    int listMinimumHeight() const;
    QVariantList items() const;
    QString sizeLine() const;
    QString confirmTitle() const;
    bool canConfirm() const;

    Q_INVOKABLE void setItemSelected(const QString& id, bool selected);
    Q_INVOKABLE void cancel();
    Q_INVOKABLE void confirm();
    // The right-click menu of an item's row, and the entry chosen in it.
    Q_INVOKABLE QVariantList menuEntries(const QString& itemID);
    Q_INVOKABLE void triggerMenuEntry(const QVariantList& path) { menu_.trigger(path); }
    // A screen reader's "Show in Finder" and "Copy Path" on an item's row,
    // as its menu's entries do.
    Q_INVOKABLE void showInFinder(const QString& path);
    Q_INVOKABLE void copyPath(const QString& path);

  signals:
    void changed();

  private:
    void storeDidChange();

    VorloStore& store_;
    Source source_;
    std::optional<std::string> planID_;
    std::optional<LeftoverReviewSheet> sheet_;
    ScanListValues::RowMenu menu_;
    Subscription storeToken_;
};

}  // namespace vorlo
