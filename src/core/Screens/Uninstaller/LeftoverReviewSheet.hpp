#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/Apps/Leftovers/OrphanCleanupPlan.hpp"
#include "core/Apps/Leftovers/RemovedAppLeftoverPlan.hpp"
#include "core/Apps/Leftovers/UninstallItem.hpp"

namespace vorlo {

// The review of leftovers about to move to the Trash: the sheet's own copy of
// the items, ticked one by one, and the footer that follows the ticks. Nothing
// moves here; confirming hands the whole copy back, unticked items included,
// and the store acts on the ticked ones only.
//
// One class serves every leftover review: what differs between them (texts,
// sizes, the app icon in the header, the notes under the rows) is its
// `Presentation`.
class LeftoverReviewSheet {
  public:
    struct Presentation {
        std::string title;
        // Wraps onto as many lines as it needs.
        std::string explanation;
        std::string cancelTitle;
        // Each row shows why the item is taken to be a leftover.
        bool showsEvidenceNotes = false;
        // An app icon leads the header: the bundle at `iconBundlePath`, or
        // the generic application icon when that is empty.
        bool showsAppIcon = false;
        std::string iconBundlePath;
        int minimumHeight = 520;
        int listMinimumHeight = 260;

        friend bool operator==(const Presentation&, const Presentation&) = default;
    };

    // The leftovers of deleted apps ticked in the leftovers segment.
    static Presentation orphans();
    // What an app removed outside the app left behind.
    static Presentation removedApp(const RemovedAppLeftoverPlan& plan);

    LeftoverReviewSheet(Presentation presentation, std::vector<UninstallItem> items)
        : presentation_(std::move(presentation)), items_(std::move(items)) {}

    const Presentation& presentation() const { return presentation_; }
    const std::vector<UninstallItem>& items() const { return items_; }
    // Ticks or unticks the item with that id in the copy; nothing else changes.
    void setItemSelected(const std::string& id, bool selected);

    int selectedCount() const;
    std::int64_t selectedBytes() const;
    // "Moving <size> to Trash".
    std::string sizeLine() const;
    // "Move <n> to Trash".
    std::string confirmTitle() const;
    bool canConfirm() const { return selectedCount() > 0; }
    // The note under an item's row, when this review shows one.
    std::optional<std::string> evidenceNote(const UninstallItem& item) const;

    // The store's plan with the reviewed copy in place of its items.
    OrphanCleanupPlan reviewed(OrphanCleanupPlan plan) const;
    RemovedAppLeftoverPlan reviewed(RemovedAppLeftoverPlan plan) const;

  private:
    Presentation presentation_;
    std::vector<UninstallItem> items_;
};

}  // namespace vorlo
