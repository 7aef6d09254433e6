#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <memory>

#include "core/Screens/Lists/PageHeaderActionBar.hpp"
#include "core/Utilities/MainTask.hpp"
#include "platform/Subscription/Subscription.hpp"

namespace vorlo {

class VorloStore;

// The scan and clean buttons of a page header, for the tab shown: their
// titles, icons, busy and disabled states, and what a click does.
class PageHeaderActionsViewModel final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the app shell")
    Q_PROPERTY(QString tab READ tab WRITE setTab NOTIFY changed)
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(bool showsLookDeeper READ showsLookDeeper NOTIFY changed)
    Q_PROPERTY(QString lookDeeperTitle READ lookDeeperTitle CONSTANT)
    Q_PROPERTY(QString lookDeeperSymbol READ lookDeeperSymbol CONSTANT)
    Q_PROPERTY(QString lookDeeperHelp READ lookDeeperHelp CONSTANT)
    Q_PROPERTY(QVariantMap secondary READ secondary NOTIFY changed)
    Q_PROPERTY(QVariantMap primary READ primary NOTIFY changed)

  public:
    explicit PageHeaderActionsViewModel(VorloStore& store, QObject* parent = nullptr);

    QString tab() const;
    void setTab(const QString& raw);
    bool shown() const { return bar_.isShown(); }
    bool showsLookDeeper() const { return bar_.showsLookDeeper; }
    // The "Look deeper" button's face and tooltip.
    QString lookDeeperTitle() const;
    QString lookDeeperSymbol() const;
    QString lookDeeperHelp() const;
    QVariantMap secondary() const;
    QVariantMap primary() const;

    // Runs the button's action ("secondary" or "primary"); nothing while it is disabled.
    Q_INVOKABLE void trigger(const QString& which);
    // "Look deeper": opens the look-deeper sheet.
    Q_INVOKABLE void openLookDeeper();

    void refresh();

  signals:
    void changed();
    // The overview's clean-safe confirmation asks to be shown.
    void safeCleanConfirmationRequested();

  private:
    VorloStore& store_;
    VorloStore::Tab tab_ = VorloStore::Tab::overview;
    PageHeaderActionBar bar_;
    Subscription storeToken_;
    TaskScope tasks_;
};

}  // namespace vorlo
