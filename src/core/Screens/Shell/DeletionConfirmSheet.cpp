/*
 * Splits a selection into items bound for the Trash and items deleted outright, and derives the
 * wording, sizes and ordered rows of a confirmation from that split. Membership in the set of
 * permanent ids decides the side, and the safety level then decides the grouping within the Trash
 * side. Nothing is cached: each query filters the stored candidates again, so the texts and the
 * rows cannot disagree.
 */
#include "core/Screens/Shell/DeletionConfirmSheet.hpp"

#include <algorithm>

#include "core/Screens/Shell/RemovalSizeLine.hpp"
#include "core/Utilities/ByteFormatter.hpp"
#include "core/Utilities/FilePathDisplay.hpp"
#include "core/Utilities/PathText.hpp"
#include "platform/Bundle/Bundle.hpp"

namespace vorlo {
namespace {

using Candidate = DeletionConfirmSheet::Candidate;
using Row = DeletionConfirmSheet::Row;

// Takes the list by value and sorts that copy. The sort is stable so equal sizes keep their
// selection order and rows do not swap places between calls.
std::vector<Candidate> bySize(std::vector<Candidate> list) {
    std::stable_sort(list.begin(), list.end(), [](const Candidate& a, const Candidate& b) {
        return a.sizeBytes > b.sizeBytes;
    });
    return list;
}

// An empty list gives no value rather than 0, which keeps "no such items" apart from "items that
// total 0 bytes" for the size line.
std::optional<std::int64_t> sumOrNothing(const std::vector<Candidate>& list) {
    if (list.empty()) {
        return std::nullopt;
    }
    std::int64_t total = 0;
    for (const auto& candidate : list) {
        total += candidate.sizeBytes;
    }
    return total;
}

Row header(const std::string& text) {
    Row row;
    row.kind = Row::Kind::sectionHeader;
    row.text = text;
    return row;
}

Row note(const std::string& text) {
    Row row;
    row.kind = Row::Kind::warningNote;
    row.text = text;
    return row;
}

Row plain(const std::string& text) {
    Row row;
    row.kind = Row::Kind::text;
    row.text = text;
    return row;
}

// The explanation is filled in only on request, and an absent reinstall command becomes an empty
// string, which the row treats as no third line.
Row card(const Candidate& candidate, bool showsExplanation) {
    Row row;
    row.kind = Row::Kind::card;
    row.text = candidate.title;
    row.id = candidate.path;
    row.locationLabel = DeletionConfirmSheet::locationLabel(candidate);
    row.reinstallCommand = candidate.reinstallCommand.value_or("");
    row.formattedSize = formatBytes(candidate.sizeBytes);
    row.level = candidate.level;
    if (showsExplanation) {
        row.explanation = Bundle::localizedString(candidate.explanation);
    }
    return row;
}

}  // namespace

// The values are matched to the fields by position. Title and path are both strings, so swapping
// them would still compile; keep this order in step with the struct.
Candidate Candidate::from(const DeletionCandidate& candidate) {
    return {candidate.title,
            candidate.path,
            candidate.sizeBytes,
            candidate.safetyInfo.level,
            candidate.safetyInfo.explanation,
            candidate.reinstallCommand,
            candidate.subtitle};
}

DeletionConfirmSheet::DeletionConfirmSheet(std::vector<Candidate> candidates,
                                           std::set<std::string> permanentIDs)
    : candidates_(std::move(candidates)), permanentIDs_(std::move(permanentIDs)) {}

// Matching is by path, so an id that belongs to no candidate has no effect, and candidates sharing
// a path land on the same side.
bool DeletionConfirmSheet::isPermanent(const Candidate& candidate) const {
    return permanentIDs_.contains(candidate.path);
}

std::vector<Candidate> DeletionConfirmSheet::trashCandidates() const {
    std::vector<Candidate> list;
    std::copy_if(candidates_.begin(), candidates_.end(), std::back_inserter(list),
                 [this](const Candidate& c) { return !isPermanent(c); });
    return list;
}

std::vector<Candidate> DeletionConfirmSheet::permanentCandidates() const {
    std::vector<Candidate> list;
    std::copy_if(candidates_.begin(), candidates_.end(), std::back_inserter(list),
                 [this](const Candidate& c) { return isPermanent(c); });
    return bySize(std::move(list));
}

// Starts from the Trash side, so an unidentified item that is deleted outright is listed in the
// permanent section and not here. The loop moves out of a temporary copy, leaving the stored
// candidates untouched.
std::vector<Candidate> DeletionConfirmSheet::unknownCandidates() const {
    std::vector<Candidate> list;
    for (auto& candidate : trashCandidates()) {
        if (candidate.level == SafetyLevel::unknown) {
            list.push_back(std::move(candidate));
        }
    }
    return bySize(std::move(list));
}

// The complement of the unknown list within the Trash side. Together with the permanent list, the
// two cover each candidate exactly once.
std::vector<Candidate> DeletionConfirmSheet::benignCandidates() const {
    std::vector<Candidate> list;
    for (auto& candidate : trashCandidates()) {
        if (candidate.level != SafetyLevel::unknown) {
            list.push_back(std::move(candidate));
        }
    }
    return bySize(std::move(list));
}

std::vector<std::pair<SafetyLevel, std::vector<Candidate>>> DeletionConfirmSheet::groupedBenign()
    const {
    std::vector<std::pair<SafetyLevel, std::vector<Candidate>>> groups;
    const auto benign = benignCandidates();
    // This list fixes both the order of the groups and which levels get one; a level left out of
    // it would vanish from the ordinary layout. The size order from the benign list survives
    // because the copy keeps relative order.
    for (SafetyLevel level : {SafetyLevel::medium, SafetyLevel::safe}) {
        std::vector<Candidate> group;
        std::copy_if(benign.begin(), benign.end(), std::back_inserter(group),
                     [level](const Candidate& c) { return c.level == level; });
        if (!group.empty()) {
            groups.emplace_back(level, std::move(group));
        }
    }
    return groups;
}

// Looks at the whole selection, not just the Trash side, so one unidentified item that is deleted
// outright is enough to switch the layout.
bool DeletionConfirmSheet::showsElevatedRiskLayout() const {
    return std::any_of(candidates_.begin(), candidates_.end(),
                       [](const Candidate& c) { return c.level == SafetyLevel::unknown; });
}

// The mixed case has to be tested first, since either flag alone would also match it. An empty
// selection sets neither flag and falls through to the Trash wording.
std::string DeletionConfirmSheet::title() const {
    const bool anyPermanent = !permanentCandidates().empty();
    const bool anyTrash = !trashCandidates().empty();
    if (anyPermanent && anyTrash) {
        return Bundle::localizedString("Clean selected items?");
    }
    if (anyPermanent) {
        return Bundle::localizedString("Delete selected items permanently?");
    }
    return Bundle::localizedString("Move selected items to Trash?");
}

// Uses the same three-way split as the title, so the two always describe the same kind of clean.
// The mixed text refers to the permanent section by its heading, so the two wordings need to stay
// aligned.
std::string DeletionConfirmSheet::message() const {
    const bool anyPermanent = !permanentCandidates().empty();
    const bool anyTrash = !trashCandidates().empty();
    if (anyPermanent && anyTrash) {
        return Bundle::localizedString(
            "Glimbrook moves most of these to Trash, where you can put them back. The ones under "
            "Deleted Permanently can't be put back.");
    }
    if (anyPermanent) {
        return Bundle::localizedString(
            "None of these go to the Trash. Once they're deleted, you can't put them back.");
    }
    return Bundle::localizedString(
        "Glimbrook moves these to Trash. You can put anything back if you change your mind.");
}

// The number covers both sides: three items for the Trash and one permanent give "Clean 4 Items".
// With only the three, it reads "Move 3 to Trash".
std::string DeletionConfirmSheet::primaryButtonTitle() const {
    const bool anyPermanent = !permanentCandidates().empty();
    const bool anyTrash = !trashCandidates().empty();
    const std::string count = std::to_string(candidates_.size());
    if (anyPermanent && anyTrash) {
        return Bundle::localizedFormat("Clean %lld Items", {count});
    }
    if (anyPermanent) {
        return Bundle::localizedFormat("Delete %lld Permanently", {count});
    }
    return Bundle::localizedFormat("Move %lld to Trash", {count});
}

// The elevated layout asks for one more confirmation, so its button names no action or count yet.
std::string DeletionConfirmSheet::confirmTitle() const {
    return showsElevatedRiskLayout() ? Bundle::localizedString("Continue") : primaryButtonTitle();
}

// The two totals are passed separately, Trash first, and a side without items is passed as no
// value.
std::string DeletionConfirmSheet::sizeLine() const {
    return RemovalSizeLine::text(sumOrNothing(trashCandidates()),
                                 sumOrNothing(permanentCandidates()));
}

std::string DeletionConfirmSheet::elevatedTitle() {
    return Bundle::localizedString("Some of these aren't identified");
}

std::string DeletionConfirmSheet::elevatedMessage() {
    return Bundle::localizedString(
        "Glimbrook couldn't identify every folder you picked. Only continue if you know it's safe "
        "to remove. You'll confirm once more before anything moves.");
}

// Only a count of exactly 1 gets the singular text.
std::string DeletionConfirmSheet::checkFirstNote(std::size_t count) {
    if (count == 1) {
        return Bundle::localizedString(
            "This one may hold something you'd miss. If you're not sure about it, cancel and "
            "untick it.");
    }
    return Bundle::localizedString(
        "These may hold something you'd miss. If you're not sure about one, cancel and untick "
        "it.");
}

// For a subtitle "Cache" the label is "Cache · " followed by the displayed path; a missing or
// empty subtitle leaves the path alone, without a stray separator.
std::string DeletionConfirmSheet::locationLabel(const Candidate& candidate) {
    // The path always shows: two cards of one title (and subtitle) must tell
    // the user which folder each of them moves.
    const std::string where = displayDirectoryPath(candidate.path);
    if (candidate.subtitle && !candidate.subtitle->empty()) {
        return *candidate.subtitle + " · " + where;
    }
    return where;
}

// Adds nothing, not even the heading, when no item is permanent, so both layouts can call it
// unconditionally.
void DeletionConfirmSheet::appendPermanentSection(std::vector<Row>& rows) const {
    const auto permanent = permanentCandidates();
    if (permanent.empty()) {
        return;
    }
    rows.push_back(header(Bundle::localizedString("Deleted permanently")));
    rows.push_back(note(Bundle::localizedString(
        "Xcode deletes these itself. They skip the Trash, so you can't put them back.")));
    for (const auto& candidate : permanent) {
        rows.push_back(card(candidate, false));
    }
}

// The ordinary layout lists permanent items, then the medium and safe groups. The elevated one
// puts unidentified items first, then permanent ones, then the rest. Take one unknown and one safe
// item for the Trash plus one permanent item: the rows are the unknown heading, its text and card,
// the permanent heading, its note and card, then "Also in this cleanup" and the safe card.
std::vector<Row> DeletionConfirmSheet::rows() const {
    std::vector<Row> rows;
    if (!showsElevatedRiskLayout()) {
        appendPermanentSection(rows);
        for (const auto& [level, group] : groupedBenign()) {
            rows.push_back(header(displayName(level)));
            if (level == SafetyLevel::medium) {
                rows.push_back(note(checkFirstNote(group.size())));
            }
            for (const auto& candidate : group) {
                rows.push_back(card(candidate, false));
            }
        }
        return rows;
    }
    const auto unknown = unknownCandidates();
    // Can be empty even in this layout, when the only unidentified items are permanent; the
    // heading and its text are then left out.
    if (!unknown.empty()) {
        rows.push_back(header(displayName(SafetyLevel::unknown)));
        rows.push_back(plain(Bundle::localizedString(
            "Glimbrook couldn't work out what these folders are. Only continue if you know what "
            "they hold.")));
        for (const auto& candidate : unknown) {
            rows.push_back(card(candidate, !candidate.explanation.empty()));
        }
    }
    appendPermanentSection(rows);
    // One flat list by size, so medium and safe items mix here and the check-first note is not
    // shown; each card still carries its own level.
    const auto benign = benignCandidates();
    if (!benign.empty()) {
        rows.push_back(header(Bundle::localizedString("Also in this cleanup")));
        for (const auto& candidate : benign) {
            rows.push_back(card(candidate, false));
        }
    }
    return rows;
}

}  // namespace vorlo
