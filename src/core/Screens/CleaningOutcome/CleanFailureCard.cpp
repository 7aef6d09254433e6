/*
 * Turns a list of cleaning failures into a card of display rows, with header text, retry controls
 * and a tone and explanation for each row. `make` builds a card from nothing by handing `update`
 * an empty previous card, so both share one path. `update` walks the failures in order, moves over
 * each earlier row that would look the same and builds the rest from a row cached per reason and
 * cause. The ids of the rows it had to build go to the caller through `rebuilt`.
 */
#include "core/Screens/CleaningOutcome/CleanFailureCard.hpp"

#include <algorithm>
#include <map>
#include <utility>

#include "platform/Bundle/Bundle.hpp"

namespace vorlo::CleanFailureCard {

AppBadge::Tone tileTone(CleanFailureReason reason) {
    switch (reason) {
        case CleanFailureReason::inUse:
        case CleanFailureReason::xcodeLicenseNotAccepted:
        case CleanFailureReason::simulatorServiceNeedsRestart:
        case CleanFailureReason::simulatorToolsMissing:
        case CleanFailureReason::unknown:
            return AppBadge::Tone::danger;
        case CleanFailureReason::safetySkipped:
        case CleanFailureReason::keptForOtherApp:
            return AppBadge::Tone::warning;
        case CleanFailureReason::needsFullDiskAccess:
        case CleanFailureReason::needsAdministrator:
        case CleanFailureReason::needsAdministratorAccount:
        case CleanFailureReason::systemProtected:
        // These reasons leave the switch for the neutral tone below. With no `default`, a compiler
        // that checks enum switches can point out a reason added later but not placed here.
        case CleanFailureReason::moveInFinder:
            break;
    }
    return AppBadge::Tone::neutral;
}

std::optional<std::string> statusBadgeTitle(CleanFailureReason reason) {
    switch (reason) {
        case CleanFailureReason::systemProtected:
            return Bundle::localizedString("Protected");
        case CleanFailureReason::safetySkipped:
            return Bundle::localizedString("Skipped");
        case CleanFailureReason::keptForOtherApp:
            return Bundle::localizedString("Kept");
        default:
            return std::nullopt;
    }
}

// Zero takes the plural form, as does every count but 1.
std::string headerText(std::size_t count) {
    if (count == 1) {
        return Bundle::localizedString("1 item couldn't be cleaned");
    }
    return Bundle::localizedFormat("%lld items couldn't be cleaned", {std::to_string(count)});
}

// The failure's own cause is used only for an unknown reason that has one; other rows get the
// fixed text of their reason.
std::string rowExplanation(const CleanFailureItem& failure) {
    if (failure.reason != CleanFailureReason::unknown || failure.cause.empty()) {
        return explanation(failure.reason);
    }
    std::string cause = failure.cause;
    // The sentence below adds its own full stop, so trailing dots and spaces are cut first: "Disk
    // is busy. " becomes "Disk is busy".
    while (!cause.empty() && (cause.back() == '.' || cause.back() == ' ')) {
        cause.pop_back();
    }
    return Bundle::localizedFormat("This one couldn't be removed: %@.", {cause});
}

namespace {

// What a row shows for its reason and cause alone.
Row reasonRow(const CleanFailureItem& failure) {
    Row row{failure, rowExplanation(failure), std::string(systemImage(failure.reason))};
    row.tone = tileTone(failure.reason);
    row.showsOpenSettings = showsOpenSettings(failure.reason);
    row.showsRetry = showsRetry(failure.reason);
    // A row has either a retry title or a status badge, never both; a reason that offers a retry
    // is not asked for its badge.
    if (row.showsRetry) {
        row.retryTitle = retryTitle(failure.reason);
    } else {
        row.badgeTitle = statusBadgeTitle(failure.reason);
    }
    return row;
}

}  // namespace

Card make(const std::vector<CleanFailureItem>& failures, bool showsHeader,
          const std::set<UUID>& retryingIDs, const std::set<UUID>& retryFailedIDs) {
    std::vector<UUID> rebuilt;
    return update({}, failures, showsHeader, retryingIDs, retryFailedIDs, rebuilt);
}

namespace {

// The previous card's rows by id, looked up in the card's order: rows keep
// their order while retries end, so the next row is nearly always the one
// asked for; an index is made only once one is not.
class PreviousRows {
  public:
    // Keeps a reference, so the vector must outlive this object and must not be resized while it
    // is in use.
    explicit PreviousRows(std::vector<Row>& rows) : rows_(rows) {}

    // Tries the expected place first and falls back to the index. With earlier rows A, B, C, D and
    // ids A, C, D asked for, A matches directly, C misses at B and builds the index, and D matches
    // directly again. An unknown id returns null and leaves the place unchanged, so a new row in
    // the middle doesn't upset the ones after it.
    Row* find(const UUID& id) {
        if (next_ < rows_.size() && rows_[next_].failure.id == id) {
            return &rows_[next_++];
        }
        if (!indexed_) {
            for (std::size_t i = 0; i < rows_.size(); ++i) {
                index_.emplace(rows_[i].failure.id, i);
            }
            indexed_ = true;
        }
        const auto found = index_.find(id);
        if (found == index_.end()) {
            return nullptr;
        }
        // Resumes after the row found, so the following ids can match without the index.
        next_ = found->second + 1;
        return &rows_[found->second];
    }

  private:
    std::vector<Row>& rows_;
    std::size_t next_ = 0;
    bool indexed_ = false;
    std::map<UUID, std::size_t> index_;
};

}  // namespace

// `previous` is taken by value because its unchanged rows are moved into the new card. `rebuilt`
// is appended to, not cleared, and rows that merely disappeared are not named in it.
Card update(Card previous, const std::vector<CleanFailureItem>& failures, bool showsHeader,
            const std::set<UUID>& retryingIDs, const std::set<UUID>& retryFailedIDs,
            std::vector<UUID>& rebuilt) {
    Card card;
    card.showsHeader = showsHeader;
    card.headerText = headerText(failures.size());
    card.retryableCount = static_cast<std::size_t>(
        std::count_if(failures.begin(), failures.end(),
                      [](const CleanFailureItem& f) { return showsRetry(f.reason); }));
    // Retrying all is offered from two retryable failures up, and only on a card with a header.
    // One retry in progress is enough to disable it.
    card.showsRetryAll = showsHeader && card.retryableCount >= 2;
    card.retryAllEnabled = retryingIDs.empty();
    card.scrolls = failures.size() >= scrollingRowCount;
    PreviousRows previousRows(previous.rows);
    // A card lists hundreds of rows but a dozen reasons and a few causes at
    // most: the texts of each are looked up once.
    std::map<std::pair<CleanFailureReason, std::string>, Row> byReason;
    card.rows.reserve(failures.size());
    for (const auto& failure : failures) {
        const bool isRetrying = retryingIDs.count(failure.id) != 0;
        const bool retryChangedNothing = retryFailedIDs.count(failure.id) != 0;
        Row* kept = previousRows.find(failure.id);
        // A row is reused only if its whole failure and both retry flags match. When one retry
        // among 300 rows ends, the other rows are moved over untouched.
        if (kept != nullptr && kept->isRetrying == isRetrying &&
            kept->retryChangedNothing == retryChangedNothing && kept->failure == failure) {
            card.rows.push_back(std::move(*kept));
            continue;
        }
        // The cause belongs in the key because an unknown reason puts it into the explanation; two
        // such failures with different causes need different texts.
        const std::pair<CleanFailureReason, std::string> key{failure.reason, failure.cause};
        auto known = byReason.find(key);
        if (known == byReason.end()) {
            known = byReason.emplace(key, reasonRow(failure)).first;
        }
        // The cached row carries the failure it was first made from, so this copy must get its own
        // failure and the fields that vary between items sharing a reason and cause.
        Row row = known->second;
        row.failure = failure;
        row.showsFinder = failure.offersFinderRemoval();
        row.isRetrying = isRetrying;
        row.retryChangedNothing = retryChangedNothing;
        rebuilt.push_back(failure.id);
        card.rows.push_back(std::move(row));
    }
    return card;
}

}  // namespace vorlo::CleanFailureCard
