/*
 * Plays one cue at a time through a player made by the installed factory. The single instance
 * lives in a function-local static, and the process-cache hook resets that same object instead of
 * destroying it, so references from shared() stay valid.
 */
#include "core/Scheduling/ScanSound.hpp"

#include "core/Utilities/ProcessCaches.hpp"
#include "core/Utilities/TestHost.hpp"
#include "platform/Bundle/Bundle.hpp"

namespace vorlo {
namespace {

ScanSound& sharedScanSound() {
    static ScanSound sound;
    return sound;
}

const ProcessCaches::Registration forgetPlayer("the scan sounds' player",
                                               [] { sharedScanSound().reset(); });

}  // namespace

std::string ScanSound::resourceName(Cue cue) {
    switch (cue) {
        case Cue::scanDone:
            return "after scanning done";
        case Cue::scanClear:
            return "after scanning clear";
        case Cue::virusCleared:
            return "after virus cleared";
    }
    return {};
}

ScanSound& ScanSound::shared() {
    return sharedScanSound();
}

void ScanSound::reset() {
    if (player_) {
        player_->stop();
    }
    player_.reset();
    // With no factory, play() returns early until a new one is set.
    factory_ = nullptr;
}

void ScanSound::play(Cue cue) {
    if (TestHost::isActive() || !factory_) {
        return;
    }
    const auto path = Bundle::resourcePath(resourceName(cue), resourceExtension);
    if (!path) {
        return;
    }
    auto player = factory_(*path);
    if (!player) {
        return;
    }
    // The old sound is stopped only now, once its successor is open, so a failed lookup or open
    // leaves it playing.
    if (player_) {
        player_->stop();
    }
    player_ = std::move(player);
    player_->play();
}

}  // namespace vorlo
