#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "app/Lists/ScanListValues.hpp"
#include "app/Lists/ScanRowListModel.hpp"
#include "app/Lists/SelectAllValue.hpp"
#include "core/Screens/Uninstaller/CommandLineToolsSection.hpp"
#include "platform/Subscription/Subscription.hpp"

namespace vorlo {

class VorloStore;

// The command-line tools segment as QML reads it: the two groups of tools as
// rows (diffed by id), "Select All", and each row's right-click menu. Ticks
// are the store's; this keeps none.
class CommandLineToolsViewModel final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the app shell")
    Q_PROPERTY(QObject* rows READ rows CONSTANT)
    Q_PROPERTY(vorlo::SelectAllValue selectAll READ selectAll NOTIFY changed)
    Q_PROPERTY(bool hasTools READ hasTools NOTIFY changed)

  public:
    explicit CommandLineToolsViewModel(VorloStore& store, QObject* parent = nullptr);

    QObject* rows() { return &rows_; }
    SelectAllValue selectAll() const { return selectAll_; }
    bool hasTools() const { return hasTools_; }

    Q_INVOKABLE void toggle(const QString& id);
    Q_INVOKABLE void toggleSelectAll();
    // [{title, separator, submenu}] of the tool's locations.
    Q_INVOKABLE QVariantList menuEntries(const QString& id);
    Q_INVOKABLE void triggerMenuEntry(const QVariantList& path);
    // The row's accessibility "Show in Finder" (its largest location) and
    // "Copy Path" (every location).
    Q_INVOKABLE void showInFinder(const QString& id);
    Q_INVOKABLE void copyPath(const QString& id);

  signals:
    void changed();

  private:
    void refresh();

    VorloStore& store_;
    ScanRowListModel rows_;
    SelectAllValue selectAll_;
    bool hasTools_ = false;
    std::pair<std::vector<std::string>, bool> selectAllChange_;
    std::map<std::string, std::vector<ScanRowLocation>> locations_;
    ScanListValues::RowMenu menu_;
    Subscription storeToken_;
};

}  // namespace vorlo
