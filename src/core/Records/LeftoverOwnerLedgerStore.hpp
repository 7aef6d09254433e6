#pragma once

#include <chrono>
#include <mutex>
#include <string>
#include <vector>

#include "core/Records/LeftoverOwnerLedger.hpp"

namespace vorlo {

// The one reader and writer of "leftover-owners.json". Every read-modify-write
// holds the store's lock. A damaged file never costs the owners that still
// decode: they are kept, and the first rewrite moves the original aside. A
// file written by a newer version is never overwritten.
class LeftoverOwnerLedgerStore {
  public:
    // The file named by `defaultFileURL()`, created on first use.
    static LeftoverOwnerLedgerStore& shared();
    // "leftover-owners.json" in the app's data folder.
    static std::string defaultFileURL();

    explicit LeftoverOwnerLedgerStore(std::string fileURL);
    LeftoverOwnerLedgerStore(const LeftoverOwnerLedgerStore&) = delete;
    LeftoverOwnerLedgerStore& operator=(const LeftoverOwnerLedgerStore&) = delete;

    const std::string& fileURL() const { return fileURL_; }

    // The ledger with the folders that no longer exist pruned; a sound file
    // that lost some is rewritten.
    LeftoverOwnerLedger current(const std::string& home);
    // Remembers that the app owned these folders (paths inside home; others
    // are dropped, and nothing happens when none is left).
    void record(const std::string& bundleID, const std::string& displayName,
                const std::vector<std::string>& folders, const std::string& home,
                std::chrono::system_clock::time_point seenAt);

  private:
    // What the file held.
    struct Contents {
        enum class State {
            missing,
            sound,
            // Unreadable, not JSON, or with entries that did not decode: what
            // decoded is in `ledger`; the original goes aside on rewrite.
            damaged,
            // Written by a newer version: read as empty, never rewritten.
            newer,
        };
        State state = State::missing;
        LeftoverOwnerLedger ledger;
    };

    Contents read() const;
    void write(const LeftoverOwnerLedger& ledger, bool keepOriginalAside) const;
    static bool folderExists(const std::string& relativePath, const std::string& home);

    std::string fileURL_;
    std::mutex lock_;
};

}  // namespace vorlo
