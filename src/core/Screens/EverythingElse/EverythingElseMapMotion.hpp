#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "core/Screens/EverythingElse/EverythingElseMapLayout.hpp"
#include "platform/MainActor/MainActor.hpp"

namespace vorlo {

enum class EverythingElsePhase;

// How the everything-else map moves: which layout it draws, where each tile
// starts and ends its glide (new tiles grow out of the remainder tile), when
// the measuring overlay lifts (1.5 s after the walk is ready), and that a
// finished map never rearranges itself under the user.
class EverythingElseMapMotion {
  public:
    using Rects = std::map<std::string, TreemapRect>;

    static constexpr std::chrono::milliseconds liftDelay{1500};
    // An edge that moves by more than this moves the tile.
    static constexpr double movedBy = 2;

    explicit EverythingElseMapMotion(MainActor& actor) : actor_(actor) {}
    ~EverythingElseMapMotion() { lift_.cancel(); }

    static Rects targets(const EverythingElseMapLayout& layout);
    static bool movesATile(const EverythingElseMapLayout& from, const EverythingElseMapLayout& to);
    static TreemapRect origin(const TreemapRect& target,
                              const std::optional<TreemapRect>& remainder);

    void appear(const EverythingElseMapLayout& current, EverythingElsePhase phase);
    void layoutDidChange(const EverythingElseMapLayout& next, EverythingElsePhase storePhase,
                         bool isMeasurementComplete);
    void phaseDidChange(EverythingElsePhase phase);
    void setReduceMotion(bool reduceMotion) { reduceMotion_ = reduceMotion; }

    // The layout drawn; none before the map appeared.
    const std::optional<EverythingElseMapLayout>& shown() const { return shown_; }
    // Where each tile starts its current glide, and where it ends.
    const Rects& from() const { return from_; }
    const Rects& to() const { return to_; }
    // Counts the glides started; a new value restarts the view's animation.
    std::int64_t glide() const { return glide_; }
    bool holdsGlass() const { return holdsGlass_; }
    // The overlay's last change wants the fade.
    bool fadesGlass() const { return !reduceMotion_; }
    bool isLiftPending() const { return static_cast<bool>(lift_); }

    // Runs after any of the above changed.
    std::function<void()> onChange;

  private:
    void settle(const EverythingElseMapLayout& layout);
    void scheduleLift();
    void cancelLift();
    void changed();

    MainActor& actor_;
    bool reduceMotion_ = false;
    std::optional<EverythingElseMapLayout> shown_;
    Rects from_;
    Rects to_;
    std::int64_t glide_ = 0;
    bool holdsGlass_ = false;
    ScheduledWork lift_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace vorlo
