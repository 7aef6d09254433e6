/*
 * Runs the launch intro as phases moved on by timers, and computes the landscape drawn with it.
 * start plays the sound and posts the timers; each phase change calls onChange_, after which look
 * and transitionSeconds describe the new phase. The intro ends through finish, by timer or skip,
 * or quietly through cancel.
 */
#include "core/Screens/Onboarding/LaunchIntroState.hpp"

#include <algorithm>
#include <cmath>

namespace vorlo {

LaunchIntroState::Sound LaunchIntroState::Sound::live() {
    // This build carries no audio output: the intro always takes its silent
    // road, with the same timings.
    return Sound{[] { return std::optional<double>(); }, [] {}};
}

LaunchIntroState::LaunchIntroState(MainActor& actor, bool reduceMotion, Sound sound,
                                   std::function<void()> onFinished)
    : actor_(actor),
      reduceMotion_(reduceMotion),
      sound_(std::move(sound)),
      onFinished_(std::move(onFinished)) {}

// The timer callbacks capture this, so they are cancelled before the object goes away.
LaunchIntroState::~LaunchIntroState() {
    cancelTimers();
    stopSound();
}

LaunchIntroState::Look LaunchIntroState::look() const {
    // With reduced motion the look is the same in every phase and transitionSeconds is 0, so
    // nothing moves.
    if (reduceMotion_) {
        return {0, 1, 1.0, 1};
    }
    switch (phase_) {
        case 0:
            return {12, 0, 1.0, 0};
        case 1:
            return {12, 1, 1.0, 0};
        default:
            return {0, 1, 0.74, 1};
    }
}

double LaunchIntroState::transitionSeconds() const {
    if (reduceMotion_) {
        return 0;
    }
    switch (phase_) {
        case 1:
            return std::chrono::duration<double>(iconInDuration).count();
        case 2:
            return std::chrono::duration<double>(titleInDuration).count();
        default:
            return 0;
    }
}

void LaunchIntroState::start() {
    // Runs once: a second call does nothing, nor does a call after an early skip.
    if (started_ || finished_) {
        return;
    }
    started_ = true;
    std::optional<double> length = sound_.play ? sound_.play() : std::nullopt;
    soundPlaying_ = length.has_value();
    if (reduceMotion_) {
        setPhase(2);
        // Lasts as long as the sound, but not less than the minimum; without sound the minimum
        // alone applies.
        const double seconds = std::max(soundPlaying_ ? *length : 0.0, minimumReducedMotionSeconds);
        timers_.push_back(actor_.postAfter(
            std::chrono::duration_cast<MainActor::Duration>(std::chrono::duration<double>(seconds)),
            [this] { finish(); }));
        return;
    }
    setPhase(1);
    timers_.push_back(actor_.postAfter(titleInDelay, [this] {
        setPhase(2);
        // Posted from inside the first timer, so the end comes titleInDelay plus holdAfterTitle
        // after the start. Its handle is stored too, so cancelTimers can reach it.
        timers_.push_back(actor_.postAfter(holdAfterTitle, [this] { finish(); }));
    }));
}

void LaunchIntroState::skip() {
    finish();
}

// Unlike skip, this leaves finished_ unset and calls neither callback.
void LaunchIntroState::cancel() {
    cancelTimers();
    stopSound();
}

void LaunchIntroState::setPhase(int phase) {
    // Phases only move forward, so a repeated or older phase causes no redraw.
    if (phase <= phase_) {
        return;
    }
    phase_ = phase;
    if (onChange_) {
        onChange_();
    }
}

void LaunchIntroState::finish() {
    if (finished_) {
        return;
    }
    // Set before the callbacks, so a skip called from one of them returns at once and onFinished_
    // runs a single time.
    finished_ = true;
    cancelTimers();
    stopSound();
    if (onChange_) {
        onChange_();
    }
    if (onFinished_) {
        onFinished_();
    }
}

void LaunchIntroState::stopSound() {
    if (soundPlaying_) {
        // Cleared first, so a later cancel or the destructor does not stop the sound again.
        soundPlaying_ = false;
        if (sound_.stop) {
            sound_.stop();
        }
    }
}

void LaunchIntroState::cancelTimers() {
    for (const auto& timer : timers_) {
        timer.cancel();
    }
    timers_.clear();
}

// ---- Landscape ----

LaunchIntroLandscape::Gradient LaunchIntroLandscape::sky(double width, double height) {
    return {{0, 0}, {width, height}, {0.79, 0.94, 0.79}, {0.28, 0.54, 0.44}};
}

std::vector<LaunchIntroLandscape::Hill> LaunchIntroLandscape::hills(double width, double height) {
    std::vector<Hill> result;
    for (int b = 0; b < 4; ++b) {
        // Baselines step down the picture: 0.43 of the height for the first hill, 0.82 for the
        // fourth.
        const double y0 = (0.43 + 0.13 * b) * height;
        Hill hill;
        // The crest has crestSegments + 1 points; the two bottom corners that close the shape make
        // it + 3.
        hill.outline.reserve(crestSegments + 3);
        hill.outline.push_back({0, height});
        for (int i = 0; i <= crestSegments; ++i) {
            const double t = static_cast<double>(i) / crestSegments;
            const double y = y0 + height * (0.065 * std::sin(8 * t + 1.8 * b) -
                                            0.055 * std::fabs(std::sin(14 * t + b)));
            hill.outline.push_back({t * width, y});
        }
        hill.outline.push_back({width, height});
        hill.fill = {
            {0, y0}, {0, height}, {0.12 + 0.025 * b, 0.31 + 0.035 * b, 0.22}, {0.04, 0.16, 0.11}};
        result.push_back(std::move(hill));
    }
    return result;
}

std::vector<LaunchIntroLandscape::Speck> LaunchIntroLandscape::specks(double width, double height) {
    std::vector<Speck> result;
    result.reserve(speckCount);
    for (int i = 0; i < speckCount; ++i) {
        // Position and size come from the index alone, so specks stay put between redraws. For i =
        // 10, x is 373/997 of the width, y is 0.881 of the height, and k = 0 gives a 2 by 1 speck.
        const int k = i % 5;
        Speck speck;
        speck.x = static_cast<double>((137 * i) % 997) / 997.0 * width;
        speck.y = (static_cast<double>((67 * i) % 389) / 1000.0 + 0.6) * height;
        speck.width = 2.0 * (k + 1);
        speck.height = k + 1;
        speck.opacity = 0.16 + 0.05 * k;
        result.push_back(speck);
    }
    return result;
}

}  // namespace vorlo
