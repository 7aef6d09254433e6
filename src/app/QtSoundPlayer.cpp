/*
 * Wraps one sound effect per player; the factory hands out a player only for a file it can read.
 */
#include "app/QtSoundPlayer.hpp"

#include <QFileInfo>
#include <QUrl>

namespace vorlo {

QtSoundPlayer::QtSoundPlayer(const std::string& path) : effect_(std::make_unique<QSoundEffect>()) {
    effect_->setSource(QUrl::fromLocalFile(QString::fromStdString(path)));
}

void QtSoundPlayer::play() {
    // A sound still loading starts once it has loaded.
    effect_->play();
}

void QtSoundPlayer::stop() {
    effect_->stop();
}

ScanSound::PlayerFactory QtSoundPlayer::factory() {
    return [](const std::string& path) -> std::unique_ptr<ScanSound::Player> {
        // Null tells the caller there is no sound to play, rather than giving it a player that
        // stays silent.
        if (!QFileInfo(QString::fromStdString(path)).isReadable()) {
            return nullptr;
        }
        return std::make_unique<QtSoundPlayer>(path);
    };
}

}  // namespace vorlo
