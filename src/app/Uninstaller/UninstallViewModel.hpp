#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <chrono>
#include <functional>
#include <optional>

#include "app/Lists/ScanRowListModel.hpp"
#include "app/Lists/SelectAllValue.hpp"
#include "app/Uninstaller/AppRowCache.hpp"
#include "app/Uninstaller/CommandLineToolsViewModel.hpp"
#include "core/Screens/Uninstaller/UninstallViewState.hpp"
#include "core/Screens/Uninstaller/UninstallerFocusUndo.hpp"
#include "core/Screens/Uninstaller/UninstallerSources.hpp"
#include "core/Utilities/BackgroundWork.hpp"
#include "core/Utilities/MainTask.hpp"
#include "platform/Subscription/Subscription.hpp"

namespace vorlo {

class UserDefaults;
class VorloStore;

// The App Uninstaller tab as QML sees it: the section tabs, the app toolbar,
// the installed apps as list rows or grid rows (suites folded, open ones
// unfolded), the leftovers segment, and the add-folder alert. The tab's own
// view state (search, focus from outside, chosen order) lives here for as
// long as the tab does.
class UninstallViewModel final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the app shell")
    Q_PROPERTY(QString section READ section NOTIFY changed)
    Q_PROPERTY(bool showsControls READ showsControls NOTIFY changed)
    Q_PROPERTY(bool showsSectionTabs READ showsSectionTabs NOTIFY changed)
    Q_PROPERTY(QVariantList sectionTabs READ sectionTabs NOTIFY changed)
    Q_PROPERTY(bool showsAppToolbar READ showsAppToolbar NOTIFY changed)
    Q_PROPERTY(QVariantList sortOptions READ sortOptions NOTIFY changed)
    Q_PROPERTY(int sortIndex READ sortIndex NOTIFY changed)
    Q_PROPERTY(QString sortLabel READ sortLabel NOTIFY changed)
    Q_PROPERTY(QString sortValue READ sortValue NOTIFY changed)
    Q_PROPERTY(QString searchQuery READ searchQuery WRITE setSearchQuery NOTIFY changed)
    Q_PROPERTY(QString viewMode READ viewMode NOTIFY changed)
    Q_PROPERTY(QVariantList viewModes READ viewModes CONSTANT)
    Q_PROPERTY(AppsContent appsContent READ appsContent NOTIFY changed)
    Q_PROPERTY(QVariantMap emptyState READ emptyState NOTIFY changed)
    Q_PROPERTY(QVariantMap placeholder READ placeholder NOTIFY changed)
    Q_PROPERTY(QObject* listRows READ listRows CONSTANT)
    Q_PROPERTY(QObject* gridRows READ gridRows CONSTANT)
    Q_PROPERTY(LeftoversContent leftoversContent READ leftoversContent NOTIFY changed)
    Q_PROPERTY(bool showsToolsSkeleton READ showsToolsSkeleton NOTIFY changed)
    Q_PROPERTY(vorlo::SelectAllValue leftoversSelectAll READ leftoversSelectAll NOTIFY changed)
    Q_PROPERTY(QVariantList leftoversSortOptions READ leftoversSortOptions CONSTANT)
    Q_PROPERTY(QString leftoversSort READ leftoversSort NOTIFY changed)
    Q_PROPERTY(QString leftoversSortLabel READ leftoversSortLabel NOTIFY changed)
    Q_PROPERTY(QObject* leftoverRows READ leftoverRows CONSTANT)
    Q_PROPERTY(QString appFolderMessage READ appFolderMessage NOTIFY changed)
    Q_PROPERTY(QString appFolderAlertTitle READ appFolderAlertTitle CONSTANT)
    Q_PROPERTY(QString lastScanHelp READ lastScanHelp CONSTANT)
    Q_PROPERTY(QString chooserTitle READ chooserTitle CONSTANT)
    Q_PROPERTY(QString chooserPrompt READ chooserPrompt CONSTANT)
    Q_PROPERTY(QString chooserStartFolder READ chooserStartFolder CONSTANT)
    Q_PROPERTY(vorlo::CommandLineToolsViewModel* tools READ tools CONSTANT)

  public:
    // What fills the apps pane: the scan's placeholder or progress, an empty
    // state, nothing at all, or the apps.
    enum class AppsContent { Placeholder, Scanning, Empty, Nothing, Apps };
    Q_ENUM(AppsContent)
    // What fills the leftovers pane.
    enum class LeftoversContent { Skeleton, List, Empty };
    Q_ENUM(LeftoversContent)

    UninstallViewModel(VorloStore& store, UserDefaults& defaults, UninstallerSources sources,
                       QObject* parent = nullptr);

    QString section() const { return section_; }
    bool showsControls() const { return showsControls_; }
    bool showsSectionTabs() const { return showsSectionTabs_; }
    QVariantList sectionTabs() const { return sectionTabs_; }
    bool showsAppToolbar() const { return showsAppToolbar_; }
    QVariantList sortOptions() const { return sortOptions_; }
    int sortIndex() const { return sortIndex_; }
    QString sortLabel() const { return sortLabel_; }
    QString sortValue() const { return sortValue_; }
    QString searchQuery() const { return QString::fromStdString(view_.appSearchQuery); }
    void setSearchQuery(const QString& query);
    QString viewMode() const { return viewMode_; }
    QVariantList viewModes() const;
    AppsContent appsContent() const { return appsContent_; }
    QVariantMap emptyState() const { return emptyState_; }
    QVariantMap placeholder() const { return placeholder_; }
    QObject* listRows() { return &listRows_; }
    QObject* gridRows() { return &gridRows_; }
    LeftoversContent leftoversContent() const { return leftoversContent_; }
    bool showsToolsSkeleton() const { return showsToolsSkeleton_; }
    SelectAllValue leftoversSelectAll() const { return leftoversSelectAll_; }
    QVariantList leftoversSortOptions() const;
    QString leftoversSort() const { return leftoversSort_; }
    QString leftoversSortLabel() const { return leftoversSortLabel_; }
    QObject* leftoverRows() { return &leftoverRows_; }
    QString appFolderMessage() const { return appFolderMessage_; }
    QString appFolderAlertTitle() const;
    QString lastScanHelp() const;
    QString chooserTitle() const;
    QString chooserPrompt() const;
    QString chooserStartFolder() const;
    CommandLineToolsViewModel* tools() { return &tools_; }

    // The tab came on screen: ask for the scans it lacks, take a focus.
    Q_INVOKABLE void appeared();
    Q_INVOKABLE void selectSection(const QString& raw);
    Q_INVOKABLE void selectSort(const QString& raw);
    Q_INVOKABLE void selectViewMode(const QString& raw);
    Q_INVOKABLE void toggleApp(const QString& id);
    Q_INVOKABLE void toggleGroupSelection(const QString& groupID);
    Q_INVOKABLE void toggleListGroup(const QString& groupID);
    Q_INVOKABLE void toggleGridGroup(const QString& groupID);
    Q_INVOKABLE void openUninstaller(const QString& bundlePath);
    // The empty state's button: "Uninstall Glimbrook…" or "Add folder…".
    Q_INVOKABLE void emptyStateAction();
    // The folder chooser of "Add folder…" gave a folder.
    Q_INVOKABLE void folderChosen(const QString& path);
    Q_INVOKABLE void dismissAppFolderMessage();
    Q_INVOKABLE void toggleLeftover(const QString& id);
    Q_INVOKABLE void toggleLeftoversSelectAll();
    Q_INVOKABLE void selectLeftoversSort(const QString& raw);
    Q_INVOKABLE void showInFinder(const QString& path);
    Q_INVOKABLE void copyPath(const QString& path);

    // The review an outside request opened was cancelled or confirmed: a
    // cancel puts the search and the selection back as they were before it.
    void reviewCancelled();
    void reviewConfirmed() { focusUndo_.reviewConfirmed(); }

    void refresh();
    // The moment rows are built for (tests set it).
    std::function<std::chrono::system_clock::time_point()> now;

  signals:
    void changed();
    // "Add folder…": QML opens the folder chooser.
    void chooseFolderRequested();

  private:
    // Whether it changed the section or the sort.
    bool applyChangeHandlers(const UninstallViewState& state);
    void buildApps(const UninstallViewState& state);
    void buildListRows(const UninstallViewState& state);
    void buildGridRows(const UninstallViewState& state);
    void buildLeftovers(const UninstallerInputs& inputs);
    AppRowCache::Inputs appRowInputs(const UninstallViewState& state,
                                     const InstalledApp& app) const;
    QVariantMap appValues(const UninstallViewState& state, const InstalledApp& app) const;
    QVariantMap appValues(const AppRowCache::Inputs& inputs) const;
    qsizetype keptAppRows() const;
    // The row of an app in the list or a cell of the grid, as kept by `cache`.
    ScanRowListModel::RowPointer appRow(AppRowCache& cache, const QString& id,
                                        const UninstallViewState& state, const InstalledApp& app,
                                        bool isMember) const;
    QVariantMap groupValues(const UninstallViewState& state, const AppListEntry& entry) const;
    QVariantMap trayValues(const UninstallViewState& state, const AppListEntry& entry) const;
    std::optional<AppListEntry> entryOf(const QString& groupID) const;
    MainTask<void> addFolder(std::string path);

    VorloStore& store_;
    UserDefaults& defaults_;
    UninstallerSources sources_;
    UninstallViewState::ViewState view_;
    UninstallerFocusUndo focusUndo_;
    UninstallerInputs inputs_;
    ScanRowListModel listRows_;
    ScanRowListModel gridRows_;
    // The list's app rows and the grid's app cells of their last build.
    AppRowCache listAppRows_;
    AppRowCache gridCells_;
    ScanRowListModel leftoverRows_;
    CommandLineToolsViewModel tools_;
    std::vector<AppListEntry> entries_;
    std::vector<std::string> leftoverIDs_;
    std::pair<std::vector<std::string>, bool> leftoversSelectAllChange_;

    QString section_;
    bool showsControls_ = false;
    bool showsSectionTabs_ = false;
    QVariantList sectionTabs_;
    bool showsAppToolbar_ = false;
    QVariantList sortOptions_;
    int sortIndex_ = 0;
    QString sortLabel_;
    QString sortValue_;
    QString viewMode_;
    AppsContent appsContent_ = AppsContent::Nothing;
    QVariantMap emptyState_;
    QVariantMap placeholder_;
    LeftoversContent leftoversContent_ = LeftoversContent::Empty;
    bool showsToolsSkeleton_ = false;
    SelectAllValue leftoversSelectAll_;
    QString leftoversSort_;
    QString leftoversSortLabel_;
    QString appFolderMessage_;
    // The previous values the change handlers compare with.
    bool showedLeftovers_ = false;
    bool showedTools_ = false;
    bool hadMeasuredAll_ = false;
    bool refreshing_ = false;

    Subscription storeToken_;
    Subscription defaultsToken_;
    BackgroundWork background_;
    TaskScope tasks_;
};

}  // namespace vorlo
