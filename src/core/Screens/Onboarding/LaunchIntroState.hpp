#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/MainActor/MainActor.hpp"

namespace vorlo {

// The short title sequence the main window shows at launch: a landscape that
// comes into focus, the app icon, the title and a sound. Without Reduce Motion
// it runs 0.8 s + 1.35 s whatever the sound's length; with it everything shows
// at once and the intro lasts as long as the sound (at least 0.45 s). It ends
// by calling `onFinished` exactly once, on its own or when skipped; an intro
// taken away early calls nothing. Its timers run on the given main actor.
class LaunchIntroState {
  public:
    // The intro sound. `play` starts it and answers its length in seconds, or
    // nothing when there is no sound or it did not start; `stop` ends it.
    struct Sound {
        std::function<std::optional<double>()> play;
        std::function<void()> stop;
        // The resource "launch-intro.mp3" of the app bundle, when the platform
        // can play it.
        static Sound live();
    };

    // How the three layers look in the current phase.
    struct Look {
        double blurRadius = 12;
        double groupOpacity = 0;
        double iconScale = 1.0;
        double titleOpacity = 0;
        friend bool operator==(const Look&, const Look&) = default;
    };

    static constexpr std::chrono::milliseconds iconInDuration{660};
    static constexpr std::chrono::milliseconds titleInDelay{800};
    static constexpr std::chrono::milliseconds titleInDuration{850};
    static constexpr std::chrono::milliseconds holdAfterTitle{1350};
    static constexpr double minimumReducedMotionSeconds = 0.45;

    LaunchIntroState(MainActor& actor, bool reduceMotion, Sound sound,
                     std::function<void()> onFinished);
    // Taking the intro away early stops the sound and calls nothing.
    ~LaunchIntroState();
    LaunchIntroState(const LaunchIntroState&) = delete;
    LaunchIntroState& operator=(const LaunchIntroState&) = delete;

    // 0: waiting; 1: the icon is in; 2: the title is in and the landscape sharp.
    int phase() const { return phase_; }
    bool reduceMotion() const { return reduceMotion_; }
    bool isFinished() const { return finished_; }
    Look look() const;
    // The length of the animation into the current phase (0: none).
    double transitionSeconds() const;

    // The view came on screen: plays the sound and runs the sequence (once).
    void start();
    // "Skip Intro" or Escape: ends at once and stops the sound.
    void skip();
    // The view left the screen before the end: stops the sound and the
    // sequence without calling `onFinished`.
    void cancel();

    // Called after every change, on the main actor.
    void setOnChange(std::function<void()> onChange) { onChange_ = std::move(onChange); }

  private:
    void setPhase(int phase);
    void finish();
    void stopSound();
    void cancelTimers();

    MainActor& actor_;
    bool reduceMotion_;
    Sound sound_;
    std::function<void()> onFinished_;
    std::function<void()> onChange_;
    int phase_ = 0;
    bool started_ = false;
    bool finished_ = false;
    bool soundPlaying_ = false;
    std::vector<ScheduledWork> timers_;
};

// The painted background of the launch intro, for a canvas of w × h: the same
// picture at every launch and for every size, only scaled.
struct LaunchIntroLandscape {
    struct Point {
        double x = 0;
        double y = 0;
    };
    // An sRGB colour, opaque unless `alpha` says otherwise.
    struct Color {
        double red = 0;
        double green = 0;
        double blue = 0;
        double alpha = 1;
    };
    struct Gradient {
        Point from;
        Point to;
        Color first;
        Color last;
    };
    // A closed outline filled with a vertical gradient: the bottom-left
    // corner, 49 points along the crest, the bottom-right corner.
    struct Hill {
        std::vector<Point> outline;
        Gradient fill;
    };
    // An ellipse inscribed in the rectangle (x, y, width, height), in mint.
    struct Speck {
        double x = 0;
        double y = 0;
        double width = 0;
        double height = 0;
        double opacity = 0;
    };

    // The system's mint, the colour of the specks.
    static constexpr Color mint{0.0, 0.78, 0.745, 1};
    static constexpr int crestSegments = 48;
    static constexpr int speckCount = 180;

    static Gradient sky(double width, double height);
    // Back to front: each later hill is drawn over the earlier ones.
    static std::vector<Hill> hills(double width, double height);
    static std::vector<Speck> specks(double width, double height);
};

}  // namespace vorlo
