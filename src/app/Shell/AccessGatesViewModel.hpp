#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <memory>

#include "platform/Subscription/Subscription.hpp"

namespace vorlo {

class VorloStore;

// The Full Disk Access gates as QML sees them ("Access"): whether access is
// missing (the limited-scan notice shows), the locked feature in place of the
// selected tab, their texts, and the one thing each gate does: open the
// look-deeper sheet.
class AccessGatesViewModel final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the app shell")
    Q_PROPERTY(bool limited READ limited NOTIFY changed)
    Q_PROPERTY(QVariantMap lockedFeature READ lockedFeature NOTIFY changed)
    Q_PROPERTY(QString noticeTitle READ noticeTitle CONSTANT)
    Q_PROPERTY(QString noticeSubtitle READ noticeSubtitle CONSTANT)
    Q_PROPERTY(QString noticeAccessibility READ noticeAccessibility CONSTANT)
    Q_PROPERTY(double noticePressedOpacity READ noticePressedOpacity CONSTANT)
    Q_PROPERTY(QString lockedButton READ lockedButton CONSTANT)
    Q_PROPERTY(QString lockedButtonSymbol READ lockedButtonSymbol CONSTANT)

  public:
    explicit AccessGatesViewModel(VorloStore& store, QObject* parent = nullptr);

    bool limited() const { return limited_; }
    // {symbol, title, message}; empty when no tab is locked.
    QVariantMap lockedFeature() const { return lockedFeature_; }
    // The notice's and the locked feature's fixed texts.
    QString noticeTitle() const;
    QString noticeSubtitle() const;
    QString noticeAccessibility() const;
    double noticePressedOpacity() const;
    QString lockedButton() const;
    QString lockedButtonSymbol() const;

    Q_INVOKABLE void openLookDeeper();

  signals:
    void changed();

  private:
    void refresh();

    VorloStore& store_;
    bool limited_ = false;
    QVariantMap lockedFeature_;
    Subscription storeToken_;
};

}  // namespace vorlo
