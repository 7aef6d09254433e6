/*
 * Rebuilds the tools list from the store on each notice and hands it to the row model. `refresh`
 * is the one place where the cached state is written: the rows, the locations by tool id, the next
 * "Select All" change and the two values QML watches. User actions go the other way: a tick is
 * sent to the store and shows up here with the refresh that follows, while menus, Finder and
 * copying use the locations kept by the last refresh.
 */
#include "app/Uninstaller/CommandLineToolsViewModel.hpp"

#include "core/Store/VorloStore.hpp"
#include "core/Utilities/ByteFormatter.hpp"

namespace vorlo {
namespace {

// A header has no id of its own, so its place in the list makes one: a header that comes first is
// "header:0". It returns early and keeps the defaults for the fields that belong to tools.
ScanRowListModel::RowPointer rowItem(const CommandLineToolsSection::Entry& entry,
                                     std::size_t index) {
    auto item = std::make_shared<ScanRowItem>();
    if (entry.kind == CommandLineToolsSection::Entry::Kind::header) {
        item->id = QStringLiteral("header:") + QString::number(index);
        item->kind = QStringLiteral("header");
        item->title = QString::fromStdString(entry.title);
        item->extra = {{QStringLiteral("hasSpaceAbove"), entry.hasSpaceAbove}};
        return item;
    }
    const auto& row = entry.row;
    item->id = QString::fromStdString(row.id);
    item->kind = QStringLiteral("tool");
    item->title = QString::fromStdString(row.name);
    item->explanation = QString::fromStdString(row.detail);
    item->formattedSize = QString::fromStdString(formatBytes(row.sizeBytes));
    item->symbol = QString::fromStdString(row.symbolName);
    item->isSelected = row.isSelected;
    item->canToggle = true;
    item->hasMenu = true;
    item->extra = {{QStringLiteral("runsInBackground"), row.runsInBackground}};
    return item;
}

}  // namespace

CommandLineToolsViewModel::CommandLineToolsViewModel(VorloStore& store, QObject* parent)
    : QObject(parent), store_(store) {
    storeToken_ = store_.subscribe([this] { refresh(); });
    // Fills the list at once instead of waiting for the store's first change.
    refresh();
}

void CommandLineToolsViewModel::refresh() {
    const CommandLineToolsSection section(store_.commandLineTools(),
                                          store_.commandLineToolSelectedIDs());
    std::vector<ScanRowListModel::RowPointer> rows;
    // Cleared along with the rows, so a tool that has gone no longer answers to its old id.
    locations_.clear();
    const auto entries = section.entries();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        rows.push_back(rowItem(entries[i], i));
        if (entries[i].kind == CommandLineToolsSection::Entry::Kind::row) {
            locations_[entries[i].row.id] = entries[i].row.locations;
        }
    }
    rows_.apply(std::move(rows));
    // Kept on each refresh, even when `changed` isn't emitted: the ids to change can differ while
    // the checkbox looks the same. The pair holds the ids first and the new value second, the
    // reverse of the order the store's setter takes.
    selectAllChange_ = section.selectAllChange();
    const bool hasTools = !store_.commandLineTools().isEmpty();
    SelectAllValue selectAll = ScanListValues::selectAll(section.selectAllState(), hasTools);
    // `changed` covers only these two values; row changes go out through the model.
    if (selectAll != selectAll_ || hasTools != hasTools_) {
        selectAll_ = std::move(selectAll);
        hasTools_ = hasTools;
        emit changed();
    }
}

void CommandLineToolsViewModel::toggle(const QString& id) {
    store_.toggleCommandLineToolSelected(id.toStdString());
}

void CommandLineToolsViewModel::toggleSelectAll() {
    // The state at the moment of the click decides: all clears, else ticks.
    store_.setAllCommandLineToolsSelected(selectAllChange_.second, selectAllChange_.first);
}

QVariantList CommandLineToolsViewModel::menuEntries(const QString& id) {
    // An unknown id still opens a menu, with no entries.
    const auto found = locations_.find(id.toStdString());
    return menu_.open(found == locations_.end() ? std::vector<ScanRowMenuEntry>{}
                                                : FinderReveal::menuEntries(found->second));
}

void CommandLineToolsViewModel::triggerMenuEntry(const QVariantList& path) {
    menu_.trigger(path);
}

void CommandLineToolsViewModel::showInFinder(const QString& id) {
    if (const auto found = locations_.find(id.toStdString()); found != locations_.end()) {
        FinderReveal::showLargest(found->second);
    }
}

void CommandLineToolsViewModel::copyPath(const QString& id) {
    if (const auto found = locations_.find(id.toStdString()); found != locations_.end()) {
        FinderReveal::copyLocationPaths(found->second);
    }
}

}  // namespace vorlo
