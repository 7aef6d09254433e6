#pragma once

namespace vorlo {

struct RemovalItem;
struct RemovalRun;

// One way of removing an item other than the deleter's own move to the Trash
// (the simulator tool, the privileged helper). The composition lists the
// routes in the order they are asked; the first that claims an item removes
// it. A cleaning batch asks the routes of every stage, a run of picked items
// only those after the Trash. Routes hold no state of their own: what they
// keep for the end of a run lives in the run.
class RemovalRoute {
  public:
    enum class Stage {
        // Asked before the deletion gate: the route judges the item itself.
        beforeGate,
        // Asked once the gate let the item through and its size is known.
        afterGate,
        // Asked once the move to the Trash failed and its failure was
        // recorded; picked items too.
        afterTrash,
    };

    virtual ~RemovalRoute() = default;

    virtual Stage stage() const = 0;
    // Whether this route removes the item.
    virtual bool claims(const RemovalItem& item, const RemovalRun& run) const = 0;
    // Removes the item (or keeps it for `finish`), recording the outcome in
    // the run.
    virtual void remove(const RemovalItem& item, RemovalRun& run) const = 0;
    // Runs after the run's last item unless the run was asked to stop.
    virtual void finish(RemovalRun&) const {}
};

}  // namespace vorlo
