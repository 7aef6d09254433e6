#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <functional>
#include <optional>

#include "app/Lists/ScanListValues.hpp"
#include "core/Screens/Uninstaller/UninstallReviewSheet.hpp"
#include "platform/Subscription/Subscription.hpp"

namespace vorlo {

class VorloStore;

// The uninstall review as QML reads it: a copy of the store's plan made when
// the plan appears, ticked here item by item, handed back on confirm.
class UninstallReviewSheetViewModel final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the app shell")
    // The store's plan has reached the sheet (it may come a moment after the
    // sheet is made).
    Q_PROPERTY(bool hasPlan READ hasPlan NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString intro READ intro NOTIFY changed)
    Q_PROPERTY(QVariantList warnings READ warnings NOTIFY changed)
    Q_PROPERTY(QVariantList apps READ apps NOTIFY changed)
    Q_PROPERTY(QString sizeLine READ sizeLine NOTIFY changed)
    Q_PROPERTY(QString primaryTitle READ primaryTitle NOTIFY changed)
    Q_PROPERTY(QString secondaryTitle READ secondaryTitle NOTIFY changed)
    Q_PROPERTY(bool canConfirm READ canConfirm NOTIFY changed)

  public:
    // Runs the confirmed plan (the store's run, once it has one).
    using Confirm = std::function<void(UninstallPlan)>;
    UninstallReviewSheetViewModel(VorloStore& store, Confirm confirm, QObject* parent = nullptr);

    bool hasPlan() const { return sheet_.has_value(); }
    QString title() const;
    QString intro() const;
    QVariantList warnings() const;
    QVariantList apps() const;
    QString sizeLine() const;
    QString primaryTitle() const;
    QString secondaryTitle() const;
    bool canConfirm() const;

    Q_INVOKABLE void setItemSelected(int appIndex, const QString& itemID, bool selected);
    Q_INVOKABLE void toggleAllFromHeader(int appIndex);
    Q_INVOKABLE void cancel();
    // "Remove with Homebrew" or the plain confirm (true), "Move All to Trash" (false).
    Q_INVOKABLE void confirm(bool removingThroughHomebrew);
    Q_INVOKABLE void openUninstaller(const QString& bundlePath);
    // The right-click menu of an item's row, and the entry chosen in it.
    Q_INVOKABLE QVariantList menuEntries(const QString& itemID);
    Q_INVOKABLE void triggerMenuEntry(const QVariantList& path) { menu_.trigger(path); }
    // A screen reader's "Show in Finder" and "Copy Path" on an item's row,
    // as its menu's entries do.
    Q_INVOKABLE void showInFinder(const QString& path);
    Q_INVOKABLE void copyPath(const QString& path);
    void setConfirm(Confirm confirm) { confirm_ = std::move(confirm); }

  signals:
    void changed();
    void cancelled();
    void confirmed();

  private:
    void storeDidChange();

    VorloStore& store_;
    Confirm confirm_;
    std::optional<std::string> planID_;
    std::optional<UninstallReviewSheet> sheet_;
    ScanListValues::RowMenu menu_;
    Subscription storeToken_;
};

}  // namespace vorlo
