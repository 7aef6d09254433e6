/*
 * Decides which treemap layout is on screen and where its tiles start and end a glide while sizes
 * are still being measured. appear begins at rest; afterwards layoutDidChange brings new layouts
 * and phaseDidChange brings the state of the walk. The glass overlay ties the two together: while
 * it is held, new layouts glide in, and once it has lifted from a completed map of unchanged size,
 * a layout that would move tiles is refused.
 */
#include "core/Screens/EverythingElse/EverythingElseMapMotion.hpp"

#include <algorithm>
#include <cmath>
#include <set>

#include "core/Store/VorloStore.hpp"

namespace vorlo {

namespace {

// Compares the four edges rather than x and width, because small changes add up: x 10, width 100
// becoming x 12, width 102 shifts the right edge from 110 to 114, which exceeds a limit of 2.
bool edgesDiffer(const TreemapRect& a, const TreemapRect& b, double by) {
    return std::abs(a.x - b.x) > by || std::abs(a.y - b.y) > by ||
           std::abs((a.x + a.width) - (b.x + b.width)) > by ||
           std::abs((a.y + a.height) - (b.y + b.height)) > by;
}

// EverythingElseState::isBusy lists the same two phases. Keep them in step, or the overlay and the
// Stop button would disagree.
bool isBusy(EverythingElsePhase phase) {
    return phase == EverythingElsePhase::waiting || phase == EverythingElsePhase::measuring;
}

}  // namespace

EverythingElseMapMotion::Rects EverythingElseMapMotion::targets(
    const EverythingElseMapLayout& layout) {
    Rects rects;
    for (const auto& tile : layout.tiles) {
        rects.emplace(tile.id(), tile.rect);
    }
    return rects;
}

bool EverythingElseMapMotion::movesATile(const EverythingElseMapLayout& from,
                                         const EverythingElseMapLayout& to) {
    const Rects a = targets(from);
    const Rects b = targets(to);
    // With equal counts, finding each id of b in a proves that both layouts hold the same ids, so
    // a needs no second pass.
    if (a.size() != b.size()) {
        return true;
    }
    for (const auto& [id, rect] : b) {
        const auto found = a.find(id);
        if (found == a.end() || edgesDiffer(found->second, rect, movedBy)) {
            return true;
        }
    }
    return false;
}

TreemapRect EverythingElseMapMotion::origin(const TreemapRect& t,
                                            const std::optional<TreemapRect>& remainder) {
    if (!remainder) {
        return t;
    }
    const TreemapRect& r = *remainder;
    const double minX = std::max(t.x, r.x);
    const double minY = std::max(t.y, r.y);
    const double maxX = std::min(t.x + t.width, r.x + r.width);
    const double maxY = std::min(t.y + t.height, r.y + r.height);
    // A target of {60, 80, 80, 40} over a remainder of {0, 0, 100, 100} starts as their overlap,
    // {60, 80, 40, 20}. An overlap of one point or less on either axis is too thin to grow from.
    if (maxX - minX > 1 && maxY - minY > 1) {
        return {minX, minY, maxX - minX, maxY - minY};
    }
    // Without an overlap the tile unfolds from the edge that faces the remainder. For {100, 0, 50,
    // 100} beside {0, 0, 100, 100}, dx is -75 and dy is 0, so it starts as its own left edge with
    // zero width.
    const double dx = (r.x + r.width / 2) - (t.x + t.width / 2);
    const double dy = (r.y + r.height / 2) - (t.y + t.height / 2);
    if (std::abs(dx) >= std::abs(dy)) {
        return {dx < 0 ? t.x : t.x + t.width, t.y, 0, t.height};
    }
    return {t.x, dy < 0 ? t.y : t.y + t.height, t.width, 0};
}

void EverythingElseMapMotion::changed() {
    if (onChange) {
        onChange();
    }
}

void EverythingElseMapMotion::appear(const EverythingElseMapLayout& current,
                                     EverythingElsePhase phase) {
    shown_ = current;
    to_ = targets(current);
    from_ = to_;
    holdsGlass_ = isBusy(phase);
    changed();
}

void EverythingElseMapMotion::settle(const EverythingElseMapLayout& layout) {
    Rects next = targets(layout);
    if (reduceMotion_) {
        from_ = next;
        to_ = std::move(next);
        return;
    }
    std::optional<TreemapRect> remainder;
    if (auto found = to_.find(EverythingElseMapLayout::remainderID); found != to_.end()) {
        remainder = found->second;
    }
    Rects start;
    // Known tiles start where the previous glide ends, so to_ must still hold the old targets here
    // and is replaced after the loop.
    for (const auto& [id, rect] : next) {
        const auto found = to_.find(id);
        start[id] = found != to_.end() ? found->second : origin(rect, remainder);
    }
    from_ = std::move(start);
    to_ = std::move(next);
    ++glide_;
}

void EverythingElseMapMotion::layoutDidChange(const EverythingElseMapLayout& next,
                                              EverythingElsePhase storePhase,
                                              bool isMeasurementComplete) {
    if (shown_ && storePhase == EverythingElsePhase::ready && isMeasurementComplete &&
        !holdsGlass_ && shown_->size == next.size) {
        if (!movesATile(*shown_, next)) {
            // Small shifts and new figures are taken over without motion.
            shown_ = next;
            to_ = targets(next);
            from_ = to_;
            changed();
        }
        // A layout that would move a tile is dropped whole: shown_, its figures included, stays as
        // it was.
        return;
    }
    shown_ = next;
    settle(next);
    // A layout arriving under the glass restarts the wait, so the overlay stays for the full delay
    // after the last one.
    if (storePhase == EverythingElsePhase::ready && holdsGlass_) {
        scheduleLift();
    }
    changed();
}

void EverythingElseMapMotion::cancelLift() {
    lift_.cancel();
    lift_ = {};
}

void EverythingElseMapMotion::phaseDidChange(EverythingElsePhase phase) {
    switch (phase) {
        case EverythingElsePhase::waiting:
        case EverythingElsePhase::measuring:
            cancelLift();
            holdsGlass_ = true;
            break;
        case EverythingElsePhase::notMeasured:
            cancelLift();
            holdsGlass_ = false;
            break;
        case EverythingElsePhase::ready:
            scheduleLift();
            break;
    }
    changed();
}

void EverythingElseMapMotion::scheduleLift() {
    cancelLift();
    std::weak_ptr<int> alive = alive_;
    lift_ = actor_.postAfter(liftDelay, [this, alive] {
        // The weak pointer expires with this object, so a late callback returns before it touches
        // a member.
        if (alive.expired()) {
            return;
        }
        lift_ = {};
        holdsGlass_ = false;
        changed();
    });
}

}  // namespace vorlo
