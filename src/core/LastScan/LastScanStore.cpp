#include "core/LastScan/LastScanStore.hpp"

#include <filesystem>

#include "core/Utilities/AppSupportFolder.hpp"
#include "platform/FileSystem/AtomicFile.hpp"
#include "platform/SerialQueue/SerialQueue.hpp"

namespace vorlo {

LastScanStore::LastScanStore(std::string fileURL, std::string appBuild, std::string home)
    : fileURL_(std::move(fileURL)),
      appBuild_(std::move(appBuild)),
      home_(std::move(home)),
      queue_(std::make_unique<SerialQueue>()) {}

LastScanStore::~LastScanStore() = default;

std::string LastScanStore::defaultFileURL() {
    return AppSupportFolder::url() + "/last-scan.json";
}

LastScanStore::Document LastScanStore::read() const {
    AtomicFile::StateFile file = AtomicFile::readState(fileURL_);
    if (file.status != AtomicFile::StateFile::Status::read) {
        // A link or folder in the file's place is never read through; the
        // write refuses it too.
        return {};
    }
    std::optional<LastScanSnapshot> snapshot = LastScanSnapshot::decoded(file.contents);
    if (!snapshot) {
        return {Document::State::damaged, std::nullopt};
    }
    return {Document::State::decoded, std::move(snapshot)};
}

bool LastScanStore::isAccepted(const LastScanSnapshot& snapshot) const {
    return snapshot.version == LastScanSnapshot::currentVersion && snapshot.appBuild == appBuild_;
}

void LastScanStore::moveAside() const {
    std::error_code ignored;
    std::filesystem::rename(fileURL_, AtomicFile::asideName(fileURL_), ignored);
}

void LastScanStore::write(const LastScanSnapshot& snapshot, bool keepDamagedAside) const {
    std::optional<std::string> text = snapshot.encoded();
    if (!text) {
        return;
    }
    // A failed write leaves the previous document in place.
    (void)AtomicFile::write(
        fileURL_, *text,
        keepDamagedAside ? AtomicFile::Original::keepAside : AtomicFile::Original::replace);
}

std::optional<LastScanSnapshot> LastScanStore::load() {
    std::optional<LastScanSnapshot> result;
    queue_->async([this, &result] {
        Document document = read();
        if (document.state == Document::State::damaged) {
            moveAside();
        } else if (document.state == Document::State::decoded) {
            if (isAccepted(*document.snapshot)) {
                result = std::move(document.snapshot);
            } else {
                std::error_code ignored;
                std::filesystem::remove(fileURL_, ignored);
            }
        }
    });
    queue_->waitUntilIdle();
    return result;
}

void LastScanStore::save(const std::set<LastScanSection>& sections,
                         const LastScanSnapshot& snapshot) {
    if (sections.empty()) {
        return;
    }
    queue_->async([this, sections, copy = snapshot]() mutable {
        copy.removeRows(
            [this](const std::string& path) { return !LastScanSnapshot::isWritable(path, home_); });
        Document document = read();
        LastScanSnapshot base =
            document.state == Document::State::decoded && isAccepted(*document.snapshot)
                ? std::move(*document.snapshot)
                : LastScanSnapshot(appBuild_);
        for (LastScanSection section : sections) {
            base.copy(section, copy);
        }
        write(base, document.state == Document::State::damaged);
    });
}

void LastScanStore::forget(const std::set<std::string>& paths) {
    if (paths.empty()) {
        return;
    }
    queue_->async([this, paths] {
        Document document = read();
        if (document.state != Document::State::decoded ||
            document.snapshot->appBuild != appBuild_) {
            return;
        }
        LastScanSnapshot pruned = *document.snapshot;
        pruned.removeRows([&paths](const std::string& path) { return paths.count(path) != 0; });
        if (!(pruned == *document.snapshot)) {
            write(pruned, false);
        }
    });
}

void LastScanStore::flush() {
    queue_->waitUntilIdle();
}

}  // namespace vorlo
