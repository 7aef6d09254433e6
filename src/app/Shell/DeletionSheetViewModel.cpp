/*
 * Builds the deletion confirmation for QML from a source of plain functions. A store change runs
 * `refresh`, which reads the source again, rebuilds the sheet and its rows, and emits `changed`.
 * The buttons only call back into the source, so the sheet closes once the source no longer
 * reports it as shown and a refresh follows.
 */
#include "app/Shell/DeletionSheetViewModel.hpp"

#include "core/Store/VorloStore.hpp"

namespace vorlo {
namespace {

QString rowKindName(DeletionConfirmSheet::Row::Kind kind) {
    switch (kind) {
        case DeletionConfirmSheet::Row::Kind::sectionHeader:
            return QStringLiteral("header");
        case DeletionConfirmSheet::Row::Kind::warningNote:
            return QStringLiteral("note");
        case DeletionConfirmSheet::Row::Kind::text:
            return QStringLiteral("text");
        // Leaves the switch for the shared return below; with no `default`, compilers can warn
        // when a new kind is not handled.
        case DeletionConfirmSheet::Row::Kind::card:
            break;
    }
    return QStringLiteral("card");
}

QString toneOf(SafetyLevel level) {
    switch (level) {
        case SafetyLevel::safe:
            return QStringLiteral("safe");
        case SafetyLevel::medium:
            return QStringLiteral("warning");
        // An unknown level gets the neutral tone, so it is shown neither as safe nor as a warning.
        case SafetyLevel::unknown:
            break;
    }
    return QStringLiteral("neutral");
}

}  // namespace

DeletionSheetViewModel::DeletionSheetViewModel(VorloStore& store, DeletionSheetSource source,
                                               QObject* parent)
    : QObject(parent), source_(std::move(source)) {
    // The token is the last member declared and so the first destroyed: the callback ends before
    // the rows and the sheet it writes to are gone.
    storeToken_ = store.subscribe([this] { refresh(); });
    refresh();
}

DeletionSheetSource DeletionSheetViewModel::storeSource(VorloStore& store) {
    DeletionSheetSource source;
    // The functions below keep this bare pointer, so the store must outlive the source and every
    // copy of it.
    VorloStore* s = &store;
    source.isShown = [s] { return s->showDeletionSheet(); };
    source.candidates = [s] {
        std::vector<DeletionConfirmSheet::Candidate> list;
        for (const auto& candidate : s->deletionCandidatesForSheet()) {
            list.push_back(DeletionConfirmSheet::Candidate::from(candidate));
        }
        return list;
    };
    source.permanentIDs = [s] {
        // Asks the store for the candidates anew, so the ids match the list from `candidates` only
        // while the store does not change between the two calls.
        return s->permanentlyDeletedCandidateIDs(s->deletionCandidatesForSheet());
    };
    source.dismiss = [s] { s->dismissDeletionSheet(); };
    source.confirm = [s] { s->userConfirmedDeletionFromPrimarySheet(); };
    return source;
}

QString DeletionSheetViewModel::title() const {
    // `message` makes the same choice, so title and message always belong to the same layout.
    return QString::fromStdString(
        sheet_.showsElevatedRiskLayout() ? DeletionConfirmSheet::elevatedTitle() : sheet_.title());
}

QString DeletionSheetViewModel::message() const {
    return QString::fromStdString(sheet_.showsElevatedRiskLayout()
                                      ? DeletionConfirmSheet::elevatedMessage()
                                      : sheet_.message());
}

void DeletionSheetViewModel::refresh() {
    // A source without `isShown` leaves the sheet hidden.
    shown_ = source_.isShown && source_.isShown();
    if (shown_ && source_.candidates) {
        sheet_ = DeletionConfirmSheet(source_.candidates(), source_.permanentIDs
                                                                ? source_.permanentIDs()
                                                                : std::set<std::string>{});
    } else {
        // While hidden, the sheet is rebuilt without candidates, so those of an earlier showing do
        // not linger in the properties.
        sheet_ = DeletionConfirmSheet({}, {});
    }
    rows_.clear();
    for (const auto& row : sheet_.rows()) {
        // Every row carries all the keys whatever its kind, so a QML delegate can read any of them
        // without meeting an undefined value.
        rows_.append(QVariantMap{
            {QStringLiteral("kind"), rowKindName(row.kind)},
            {QStringLiteral("text"), QString::fromStdString(row.text)},
            {QStringLiteral("rowId"), QString::fromStdString(row.id)},
            {QStringLiteral("location"), QString::fromStdString(row.locationLabel)},
            {QStringLiteral("command"), QString::fromStdString(row.reinstallCommand)},
            {QStringLiteral("size"), QString::fromStdString(row.formattedSize)},
            {QStringLiteral("levelText"), QString::fromStdString(displayName(row.level))},
            {QStringLiteral("levelTone"), toneOf(row.level)},
            {QStringLiteral("explanation"), QString::fromStdString(row.explanation)}});
    }
    emit changed();
}

void DeletionSheetViewModel::cancel() {
    if (source_.dismiss) {
        source_.dismiss();
    }
}

void DeletionSheetViewModel::confirm() {
    // Confirming needs at least one item, whereas `cancel` has no such condition and can dismiss
    // an empty sheet.
    if (sheet_.itemCount() > 0 && source_.confirm) {
        source_.confirm();
    }
}

}  // namespace vorlo
