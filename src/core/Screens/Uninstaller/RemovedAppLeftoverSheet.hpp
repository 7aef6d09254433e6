#pragma once

#include <string>

#include "core/Apps/Leftovers/RemovedAppLeftoverPlan.hpp"

namespace vorlo {

// The review of what an app removed outside the app left behind: the sheet's
// own copy of the plan, ticked item by item, with its texts. Confirming hands
// the copy back, unticked items included; the store acts on the ticked ones.
class RemovedAppLeftoverSheet {
  public:
    explicit RemovedAppLeftoverSheet(RemovedAppLeftoverPlan plan) : plan_(std::move(plan)) {}

    const RemovedAppLeftoverPlan& plan() const { return plan_; }
    void setItemSelected(const std::string& itemID, bool selected);

    // "<name> left files behind"
    std::string title() const;
    std::string explanation() const;
    // "Moving <size> to Trash", over the ticked items.
    std::string sizeLine() const;
    // "Move <count> to Trash"
    std::string confirmTitle() const;
    static std::string cancelTitle();
    bool canConfirm() const { return plan_.totalSelectedItems() > 0; }

  private:
    RemovedAppLeftoverPlan plan_;
};

}  // namespace vorlo
