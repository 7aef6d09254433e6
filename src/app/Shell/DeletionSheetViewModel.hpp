#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/Screens/Shell/DeletionConfirmSheet.hpp"
#include "platform/Subscription/Subscription.hpp"

namespace vorlo {

class VorloStore;

// Where the sheet's candidates come from and where its buttons lead: the
// store's candidates and its dismiss and confirm operations.
struct DeletionSheetSource {
    std::function<bool()> isShown;
    std::function<std::vector<DeletionConfirmSheet::Candidate>()> candidates;
    // Ids of the candidates deleted outright instead of moved to the Trash.
    std::function<std::set<std::string>()> permanentIDs;
    std::function<void()> dismiss;
    std::function<void()> confirm;
};

// The deletion confirmation sheet: shown while its source asks for it, rebuilt
// on every change of the store; the sheet itself never changes anything.
class DeletionSheetViewModel final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the app shell")
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(bool elevated READ elevated NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(QString sizeLine READ sizeLine NOTIFY changed)
    Q_PROPERTY(QString confirmTitle READ confirmTitle NOTIFY changed)
    Q_PROPERTY(int itemCount READ itemCount NOTIFY changed)
    Q_PROPERTY(double minimumHeight READ minimumHeight NOTIFY changed)
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)

  public:
    DeletionSheetViewModel(VorloStore& store, DeletionSheetSource source,
                           QObject* parent = nullptr);

    // The store's sheet: its candidates, the simulators among them deleted
    // outright, and its dismiss and confirm.
    static DeletionSheetSource storeSource(VorloStore& store);

    bool shown() const { return shown_; }
    bool elevated() const { return sheet_.showsElevatedRiskLayout(); }
    QString title() const;
    QString message() const;
    QString sizeLine() const { return QString::fromStdString(sheet_.sizeLine()); }
    QString confirmTitle() const { return QString::fromStdString(sheet_.confirmTitle()); }
    int itemCount() const { return sheet_.itemCount(); }
    double minimumHeight() const { return sheet_.minimumHeight(); }
    QVariantList rows() const { return rows_; }

    Q_INVOKABLE void cancel();
    Q_INVOKABLE void confirm();

    void refresh();

  signals:
    void changed();

  private:
    DeletionSheetSource source_;
    bool shown_ = false;
    DeletionConfirmSheet sheet_{{}, {}};
    QVariantList rows_;
    Subscription storeToken_;
};

}  // namespace vorlo
