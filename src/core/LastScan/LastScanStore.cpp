#include "core/LastScan/LastScanStore.hpp"

#include <filesystem>

#include "core/LastScan/LastScanPathCheck.hpp"
#include "core/LastScan/LastScanPathSweep.hpp"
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

LastScanStore::Document LastScanStore::read(std::string* text) const {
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
    if (text != nullptr) {
        *text = std::move(file.contents);
    }
    return {Document::State::decoded, std::move(snapshot)};
}

LastScanStore::Document& LastScanStore::current(const std::set<LastScanSection>& replaced) {
    if (!known_ && loadedText_) {
        // The document the launch load handed over, decoded again from the
        // text it was read from; sections about to be replaced are left out.
        std::optional<LastScanSnapshot> snapshot =
            LastScanSnapshot::decoded(*loadedText_, replaced);
        if (snapshot) {
            known_ = Document{Document::State::decoded, std::move(snapshot)};
        }
        // Its memory, already mapped, takes the next write's text.
        if (loadedText_->capacity() > text_.capacity()) {
            text_ = std::move(*loadedText_);
        }
    }
    loadedText_.reset();
    if (!known_) {
        known_ = read();
    }
    return *known_;
}

bool LastScanStore::isAccepted(const LastScanSnapshot& snapshot) const {
    return snapshot.version == LastScanSnapshot::currentVersion && snapshot.appBuild == appBuild_;
}

void LastScanStore::moveAside() const {
    std::error_code ignored;
    std::filesystem::rename(fileURL_, AtomicFile::asideName(fileURL_), ignored);
}

void LastScanStore::write(LastScanSnapshot snapshot, bool keepDamagedAside) {
    if (!snapshot.encode(text_)) {
        return;
    }
    const bool written = !AtomicFile::write(fileURL_, text_,
                                            keepDamagedAside ? AtomicFile::Original::keepAside
                                                             : AtomicFile::Original::replace)
                              .has_value();
    // A failed write leaves the previous document in place; whether it is
    // still what is remembered is not known, so it is read again next time.
    if (written) {
        known_ = Document{Document::State::decoded, std::move(snapshot)};
    } else {
        known_.reset();
    }
}

std::optional<LastScanSnapshot> LastScanStore::load() {
    std::optional<LastScanSnapshot> result;
    queue_->async([this, &result] {
        std::string text;
        known_ = read(&text);
        loadedText_.reset();
        if (known_->state == Document::State::damaged) {
            moveAside();
            known_ = Document{};
        } else if (known_->state == Document::State::decoded) {
            if (isAccepted(*known_->snapshot)) {
                // Handed over rather than copied: the launch waits for it.
                // The text stays, so the first save need not read the file.
                result = std::move(known_->snapshot);
                known_.reset();
                loadedText_ = std::move(text);
            } else {
                std::error_code ignored;
                std::filesystem::remove(fileURL_, ignored);
                known_ = Document{};
            }
        }
    });
    queue_->waitUntilIdle();
    return result;
}

void LastScanStore::save(const std::set<LastScanSection>& sections, LastScanSnapshot snapshot) {
    if (sections.empty()) {
        return;
    }
    queue_->async([this, sections, copy = std::move(snapshot)]() mutable {
        LastScanPathSweep::removeRows(copy, home_, {},
                                      [](LastScanPathCheck& check, const std::string& path) {
                                          return !check.isWritable(path);
                                      });
        Document& document = current(sections);
        const bool damaged = document.state == Document::State::damaged;
        LastScanSnapshot base =
            document.state == Document::State::decoded && isAccepted(*document.snapshot)
                ? std::move(*document.snapshot)
                : LastScanSnapshot(appBuild_);
        // Taken apart here; `write` remembers what it wrote.
        known_.reset();
        for (LastScanSection section : sections) {
            base.copy(section, std::move(copy));
        }
        write(std::move(base), damaged);
    });
}

void LastScanStore::forget(const std::set<std::string>& paths) {
    if (paths.empty()) {
        return;
    }
    queue_->async([this, paths] {
        Document& document = current();
        if (document.state != Document::State::decoded ||
            document.snapshot->appBuild != appBuild_) {
            return;
        }
        bool changed = false;
        LastScanSnapshot pruned = std::move(*document.snapshot);
        pruned.removeRows([&paths, &changed](const std::string& path) {
            const bool matches = paths.count(path) != 0;
            changed = changed || matches;
            return matches;
        });
        if (changed) {
            known_.reset();
            write(std::move(pruned), false);
        } else {
            document.snapshot = std::move(pruned);
        }
    });
}

void LastScanStore::flush() {
    queue_->waitUntilIdle();
}

}  // namespace vorlo
