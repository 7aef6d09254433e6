#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <memory>
#include <optional>

#include "core/Screens/LargeFiles/DuplicateCleanupSheet.hpp"
#include "core/Utilities/MainTask.hpp"
#include "platform/Subscription/Subscription.hpp"

namespace vorlo {

class VorloStore;

// The three sheets of the Large Files tab as QML sees them: moving the
// selected files to the Trash, deleting extra duplicate copies, and keeping
// files only in iCloud (request and result). Each is a map of what it shows;
// an empty map while it is not presented.
class LargeFileSheetsViewModel final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the app shell")
    Q_PROPERTY(QVariantMap deletion READ deletion NOTIFY changed)
    Q_PROPERTY(QVariantMap duplicates READ duplicates NOTIFY changed)
    Q_PROPERTY(QVariantMap download READ download NOTIFY changed)
    Q_PROPERTY(QVariantMap downloadResult READ downloadResult NOTIFY changed)

  public:
    explicit LargeFileSheetsViewModel(VorloStore& store, QObject* parent = nullptr);

    QVariantMap deletion() const { return deletion_; }
    QVariantMap duplicates() const { return duplicates_; }
    QVariantMap download() const { return download_; }
    QVariantMap downloadResult() const { return downloadResult_; }

    Q_INVOKABLE void cancelDeletion();
    Q_INVOKABLE void confirmDeletion();
    Q_INVOKABLE void keepCopy(const QString& setID, const QString& copyID);
    Q_INVOKABLE void cancelDuplicates();
    Q_INVOKABLE void confirmDuplicates();
    Q_INVOKABLE void cancelDownload();
    Q_INVOKABLE void confirmDownload();
    Q_INVOKABLE void showFreedInFinder();
    Q_INVOKABLE void closeDownloadResult();

    void refresh();

  signals:
    void changed();

  private:
    void refreshDuplicates();

    VorloStore& store_;
    // The duplicate sheet's choice lives as long as its request.
    std::optional<DuplicateCleanupSheet> duplicateSheet_;
    QVariantMap deletion_;
    QVariantMap duplicates_;
    QVariantMap download_;
    QVariantMap downloadResult_;
    Subscription storeToken_;
    TaskScope tasks_;
};

}  // namespace vorlo
