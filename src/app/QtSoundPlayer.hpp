#pragma once

#include <QSoundEffect>
#include <memory>
#include <string>

#include "core/Scheduling/ScanSound.hpp"

namespace vorlo {

// A scan sound played by Qt Multimedia: a WAV file through the default audio
// output; silent when there is none.
class QtSoundPlayer final : public ScanSound::Player {
  public:
    explicit QtSoundPlayer(const std::string& path);
    void play() override;
    void stop() override;

    // The scan sounds' player factory.
    static ScanSound::PlayerFactory factory();

  private:
    std::unique_ptr<QSoundEffect> effect_;
};

}  // namespace vorlo
