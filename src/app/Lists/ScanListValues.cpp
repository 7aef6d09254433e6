/*
 * Converts the core's list state into values QML can read, and carries QML's choices back to it.
 * On the way out, enums become fixed names, missing optionals become empty strings or zero, and
 * handlers become flags that say whether an action exists. On the way back, raw names are parsed
 * before a setting changes, and row actions run the handlers kept in the row state. A menu works
 * in two steps: opening it stores the entries and returns their plain copy, and a click comes back
 * as a path of indexes into what was stored.
 */
#include "app/Lists/ScanListValues.hpp"

#include "core/Screens/Lists/SafetyFilterChipRow.hpp"
#include "core/Screens/Lists/SortOption.hpp"
#include "core/Screens/Shell/PlatformWords.hpp"
#include "platform/Bundle/Bundle.hpp"

namespace vorlo::ScanListValues {

QString text(const std::string& value) {
    return QString::fromStdString(value);
}

// The length is passed along because a string view need not end in a null character.
QString text(std::string_view value) {
    return QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size()));
}

// `all` leaves the switch for the final return, so a value outside the enum would also read as
// "all". The names are what QML compares against, so they must change on both sides together.
QString triStateName(SelectAllTriState state) {
    switch (state) {
        case SelectAllTriState::none:
            return QStringLiteral("none");
        case SelectAllTriState::mixed:
            return QStringLiteral("mixed");
        case SelectAllTriState::all:
            break;
    }
    return QStringLiteral("all");
}

SelectAllValue selectAll(SelectAllTriState state, bool enabled) {
    return {text(Bundle::localizedString("Select All")), triStateName(state), enabled, QString()};
}

// Flattens each core chip into one value and keeps the order the core gives them.
QList<ChipValue> chips(SafetyFilter selected, const std::map<SafetyFilter, int>& counts) {
    QList<ChipValue> list;
    for (const auto& chip : SafetyFilterChipRow::chips(selected, counts)) {
        ChipValue value;
        value.filter = text(rawValue(chip.filter));
        value.label = text(chip.chip.label);
        value.selected = chip.chip.isSelected;
        value.symbol = text(chip.chip.leadingSystemImage.value_or(""));
        // A chip without a count reads as 0, so QML cannot tell it from one that counted nothing.
        value.count = chip.chip.count.value_or(0);
        value.foreground = text(chip.chip.foregroundColor());
        value.countColor = text(chip.chip.countColor());
        value.background = text(chip.chip.backgroundColor());
        value.opacity = chip.opacity;
        value.accessibleName = text(chip.accessibilityLabel);
        value.tooltip = text(chip.tooltip);
        // A single digit character becomes a string of length one, as '1' gives "1".
        value.shortcut = QString(QChar(chip.shortcutDigit));
        list.append(std::move(value));
    }
    return list;
}

// The raw value is what `selectSort` parses when QML sends a choice back; the two titles are for
// display.
QVariantList sortOptions() {
    QVariantList list;
    for (SortOption option : allSortOptions) {
        list.append(QVariantMap{{QStringLiteral("raw"), text(rawValue(option))},
                                {QStringLiteral("title"), text(displayName(option))},
                                {QStringLiteral("shortTitle"), text(shortDisplayName(option))}});
    }
    return list;
}

// Returns whether the name was known. An unknown one leaves the settings untouched, so a caller
// can skip its refresh on false.
bool selectFilter(ScreenListSettings& settings, const QString& raw) {
    const auto filter = safetyFilterFromRawValue(raw.toStdString());
    if (filter) {
        settings.setFilter(*filter);
    }
    return filter.has_value();
}

bool selectSort(ScreenListSettings& settings, const QString& raw) {
    const auto sort = sortOptionFromRawValue(raw.toStdString());
    if (sort) {
        settings.setSort(*sort);
    }
    return sort.has_value();
}

QVariantMap placeholder(const ScanStatusPlaceholder& p) {
    // The magnifying glass is the fallback: a symbol that is neither ring nor progress shows it.
    QString symbol = QStringLiteral("magnifyingGlass");
    if (p.symbol == ScanStatusPlaceholder::Symbol::ring) {
        symbol = QStringLiteral("ring");
    } else if (p.symbol == ScanStatusPlaceholder::Symbol::progress) {
        symbol = QStringLiteral("progress");
    }
    return {{QStringLiteral("symbol"), symbol},
            {QStringLiteral("ringSymbol"), text(p.ringSymbol)},
            {QStringLiteral("title"), text(p.title)},
            {QStringLiteral("detail"), text(p.detail)},
            {QStringLiteral("lastScanLine"), p.lastScanLine ? text(*p.lastScanLine) : QString()}};
}

namespace {

// An empty string means the slot stays blank.
QString slotName(ScanResultRowState::CheckboxSlot slot) {
    switch (slot) {
        case ScanResultRowState::CheckboxSlot::checkbox:
            return QStringLiteral("checkbox");
        case ScanResultRowState::CheckboxSlot::lastScanMarker:
            return QStringLiteral("lastScanMarker");
        case ScanResultRowState::CheckboxSlot::nothing:
            break;
    }
    return {};
}

// Calls itself for submenus, so the lists nest as the entries do. Order and separators are kept,
// because a click is reported by position: dropping an entry here would shift the index of those
// after it.
QVariantList menuList(const std::vector<ScanRowMenuEntry>& entries) {
    QVariantList list;
    for (const auto& entry : entries) {
        // "Show in Finder" reads in this desktop's words.
        list.append(
            QVariantMap{{QStringLiteral("title"), text(PlatformWords::onThisDesktop(entry.title))},
                        {QStringLiteral("separator"), entry.isSeparator},
                        {QStringLiteral("submenu"), menuList(entry.submenu)}});
    }
    return list;
}

}  // namespace

QVariantMap icon(const BrandRowIcon& icon) {
    // A kind that is neither glyph nor app icon is drawn as a symbol.
    QString kind = QStringLiteral("symbol");
    if (icon.kind == BrandRowIcon::Kind::glyph) {
        kind = QStringLiteral("glyph");
    } else if (icon.kind == BrandRowIcon::Kind::appIcon) {
        kind = QStringLiteral("appIcon");
    }
    return {{QStringLiteral("kind"), kind},
            {QStringLiteral("value"), text(icon.value)},
            {QStringLiteral("greyscale"), icon.greyscale}};
}

// Takes a snapshot of the row for display; the handlers stay behind in the state. The icon is not
// set here: `ListRowCache::made` adds it when it is given one.
ScanRowItem rowItem(const std::string& id, const ScanResultRowState& row) {
    ScanRowItem item;
    item.id = text(id);
    item.title = text(row.primaryLabel);
    item.explanation = text(row.safetyInfo.explanation);
    item.formattedSize = text(row.formattedSize);
    item.levelText = text(row.safetyBadgeText());
    item.levelTone = text(row.safetyBadgeTone());
    for (const auto& badge : row.badges()) {
        item.badges.append(
            QVariantMap{{QStringLiteral("text"), text(badge.text)},
                        {QStringLiteral("tone"), text(badge.tone)},
                        {QStringLiteral("resetsToAutomatic"), badge.resetsToAutomatic}});
    }
    item.isSelected = row.isSelected;
    item.isFromLastScan = row.isFromLastScan;
    item.isMetadataPending = row.isMetadataPending;
    item.usesCompactExplanation = row.usesCompactExplanation;
    item.canToggle = row.canTapRowToToggleSelection();
    item.hasMenu = row.hasContextMenu();
    // An empty handler converts to false, so QML offers the action just where one is set.
    item.canExclude = static_cast<bool>(row.onExcludeFromScans);
    item.canReveal = static_cast<bool>(row.revealLocations);
    item.checkboxSlot = slotName(row.checkboxSlot());
    item.opacity = row.opacity();
    return item;
}

// A null row is accepted and does nothing, as in the two functions below, so a cache lookup that
// found no row can be passed straight in.
void toggleRow(const ScanResultRowState* row) {
    if (row != nullptr) {
        row->click();
    }
}

void resetRowToAutomatic(const ScanResultRowState* row) {
    if (row != nullptr && row->onResetToAutomatic) {
        row->onResetToAutomatic();
    }
}

void excludeRowFromScans(const ScanResultRowState* row) {
    if (row != nullptr && row->onExcludeFromScans) {
        row->onExcludeFromScans();
    }
}

// Replaces the entries of the menu opened before, so a path is valid just for the menu opened
// last.
QVariantList RowMenu::open(std::vector<ScanRowMenuEntry> entries) {
    entries_ = std::move(entries);
    return menuList(entries_);
}

// Walks one level per step: the path [2, 0] takes the third entry, then the first one of its
// submenu. An empty path selects nothing.
void RowMenu::trigger(const QVariantList& path) const {
    const std::vector<ScanRowMenuEntry>* level = &entries_;
    const ScanRowMenuEntry* entry = nullptr;
    for (const QVariant& step : path) {
        const int index = step.toInt();
        // Checked against the current level at each step, so a path that no longer fits ends the
        // walk without running an action. The sign is tested first, since a negative index would
        // turn into a huge one in the cast.
        if (index < 0 || static_cast<std::size_t>(index) >= level->size()) {
            return;
        }
        entry = &(*level)[static_cast<std::size_t>(index)];
        level = &entry->submenu;
    }
    // A separator or a submenu's parent may have no action, and calling an empty function would
    // throw.
    if (entry != nullptr && entry->action) {
        // The handler may refresh the view model (and reopen a menu); keep it
        // alive while it runs.
        const auto action = entry->action;
        action();
    }
}

}  // namespace vorlo::ScanListValues
