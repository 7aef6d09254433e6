/*
 * Loads, prunes and rewrites the ledger file, with one lock held over the whole cycle. read()
 * sorts what it finds into a state, and that state decides what current() and record() may do:
 * whether to write at all, and whether the original is kept aside. Ledger folders are relative to
 * home, so both callers pass home in to have them tested on disk. read() and write() do not lock,
 * and the mutex is not recursive, so they are to be called with the lock already held.
 */
#include "core/Records/LeftoverOwnerLedgerStore.hpp"

#include <nlohmann/json.hpp>

#include "core/Utilities/AppSupportFolder.hpp"
#include "platform/FileSystem/AtomicFile.hpp"
#include "platform/FileSystem/BoundedJSON.hpp"
#include "platform/FileSystem/FileExistence.hpp"
#include "platform/Log/Log.hpp"

namespace vorlo {

namespace {

constexpr int currentVersion = 1;

}  // namespace

LeftoverOwnerLedgerStore& LeftoverOwnerLedgerStore::shared() {
    static LeftoverOwnerLedgerStore store(defaultFileURL());
    return store;
}

std::string LeftoverOwnerLedgerStore::defaultFileURL() {
    return AppSupportFolder::url() + "/leftover-owners.json";
}

LeftoverOwnerLedgerStore::LeftoverOwnerLedgerStore(std::string fileURL)
    : fileURL_(std::move(fileURL)) {}

LeftoverOwnerLedger LeftoverOwnerLedgerStore::current(const std::string& home) {
    std::lock_guard guard(lock_);
    Contents contents = read();
    // Copied before pruning, so that the file is rewritten only when the entries differ from what
    // was read.
    const std::vector<LeftoverOwnerLedger::Entry> before = contents.ledger.entries;
    contents.ledger.prune([&](const std::string& folder) { return folderExists(folder, home); });
    // Reading does not repair a damaged file: the caller gets the entries that decoded, and the
    // file stays as it is until record() rewrites it. A newer file yields an empty ledger here and
    // is not written either.
    if (contents.state == Contents::State::sound && contents.ledger.entries != before) {
        write(contents.ledger, false);
    }
    return contents.ledger;
}

void LeftoverOwnerLedgerStore::record(const std::string& bundleID, const std::string& displayName,
                                      const std::vector<std::string>& folders,
                                      const std::string& home,
                                      std::chrono::system_clock::time_point seenAt) {
    std::vector<std::string> relative;
    for (const std::string& folder : folders) {
        if (auto text = LeftoverOwnerLedger::relativePath(folder, home)) {
            relative.push_back(std::move(*text));
        }
    }
    if (relative.empty()) {
        return;
    }
    std::lock_guard guard(lock_);
    Contents contents = read();
    if (contents.state == Contents::State::newer) {
        Log::system("Glimbrook: " + fileURL_ + " was written by a newer version; the owners of " +
                    bundleID + "'s folders are not recorded");
        return;
    }
    contents.ledger.record(bundleID, displayName, relative, seenAt);
    // Pruning comes after the merge, so a folder just recorded that is not on disk is dropped
    // again before the write.
    contents.ledger.prune([&](const std::string& folder) { return folderExists(folder, home); });
    write(contents.ledger, contents.state == Contents::State::damaged);
}

LeftoverOwnerLedgerStore::Contents LeftoverOwnerLedgerStore::read() const {
    Contents contents;
    const AtomicFile::StateFile file = AtomicFile::readState(fileURL_);
    if (file.status == AtomicFile::StateFile::Status::missing) {
        return contents;
    }
    // From here on the file exists, so every early return reports damage unless a later step
    // proves it sound or newer.
    contents.state = Contents::State::damaged;
    if (file.status != AtomicFile::StateFile::Status::read) {
        return contents;
    }
    const nlohmann::json root = BoundedJSON::parse(file.contents).value_or(nlohmann::json());
    const auto version = root.is_object() ? root.find("version") : root.end();
    if (!root.is_object() || version == root.end() || !version->is_number_integer()) {
        return contents;
    }
    // Compared as long long because narrowing to int could hide a large version: 4294967297 would
    // typically become 1 and pass as current. The entries are not looked at, as a newer format may
    // lay them out differently.
    if (version->get<long long>() > currentVersion) {
        contents.state = Contents::State::newer;
        return contents;
    }
    const auto entries = root.find("entries");
    if (version->get<long long>() != currentVersion || entries == root.end() ||
        !entries->is_array()) {
        return contents;
    }
    // One bad entry does not end the loop. Of three entries with a broken second one, the first
    // and third are kept and the state stays damaged, which makes the next record() put the
    // original aside.
    bool everyEntryDecoded = true;
    for (const nlohmann::json& item : *entries) {
        if (auto entry = LeftoverOwnerLedger::decodeEntry(item)) {
            contents.ledger.entries.push_back(std::move(*entry));
        } else {
            everyEntryDecoded = false;
        }
    }
    if (everyEntryDecoded) {
        contents.state = Contents::State::sound;
    }
    return contents;
}

void LeftoverOwnerLedgerStore::write(const LeftoverOwnerLedger& ledger,
                                     bool keepOriginalAside) const {
    // A failed write leaves the file as it was; nobody waits on the answer.
    (void)AtomicFile::write(
        fileURL_, ledger.encode(),
        keepOriginalAside ? AtomicFile::Original::keepAside : AtomicFile::Original::replace);
}

// A text that url() does not accept counts as a folder that is gone, so pruning removes it.
bool LeftoverOwnerLedgerStore::folderExists(const std::string& relativePath,
                                            const std::string& home) {
    const auto path = LeftoverOwnerLedger::url(relativePath, home);
    return path && itemExists(*path);
}

}  // namespace vorlo
