#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace vorlo {

// Short sounds after scans and malware removal: one cue at a time, from the
// app's resources; silent whenever something is missing (a hosted run, a
// file, a way to play it). Main actor.
class ScanSound {
  public:
    enum class Cue { scanDone, scanClear, virusCleared };

    // One sound, ready to play; `stop` cuts it off.
    class Player {
      public:
        virtual ~Player() = default;
        virtual void play() = 0;
        virtual void stop() = 0;
    };
    // Opens a sound file; nothing when it cannot be played.
    using PlayerFactory = std::function<std::unique_ptr<Player>(const std::string& path)>;

    // The resource of each cue ("after scanning done", ...), a WAV file.
    static std::string resourceName(Cue cue);
    static constexpr const char* resourceExtension = "wav";

    static ScanSound& shared();

    // How sounds are played here; none (the default) keeps the app silent.
    void setPlayerFactory(PlayerFactory factory) { factory_ = std::move(factory); }

    // Forgets the factory and the player of the last sound, which stops it
    // (an app shell that goes away, with its audio output).
    void reset();

    // Starts the cue and returns at once; the sound playing before is cut
    // off, unless the new one cannot be found or opened.
    void play(Cue cue);

  private:
    PlayerFactory factory_;
    std::unique_ptr<Player> player_;
};

}  // namespace vorlo
