#pragma once

#include <optional>
#include <string>

namespace vorlo {

// What the file system says about an item's cloud storage (iCloud Drive).
struct CloudItemValues {
    // Each value is absent when the system gave none.
    std::optional<bool> isUbiquitous;
    std::optional<bool> isUploaded;
    std::optional<bool> hasUnresolvedConflicts;
    // The downloading status is "current": the local copy is the latest.
    std::optional<bool> isDownloadedAndCurrent;
};

// The system's cloud-file service: the state of an item and the eviction of
// its local copy (the item stays in the cloud).
class CloudItems {
  public:
    virtual ~CloudItems() = default;

    // Nothing when the values cannot be read at all.
    virtual std::optional<CloudItemValues> values(const std::string& path) const = 0;
    // The file system's purgeable flag: the system may drop the local copy.
    virtual bool hasPurgeableFlag(const std::string& path) const = 0;
    // Asks the system to give up the local copy. False, with a description,
    // when it refused or failed.
    virtual bool evict(const std::string& path, std::string& error) const = 0;

    // The live service (or the one a test put in place).
    static const CloudItems& shared();
    // Replaces `shared()`; nothing: back to the live one.
    static void setSharedForTesting(const CloudItems* items);
};

// Linux has no iCloud: every item reads as not a cloud item, nothing is
// purgeable, and an eviction fails.
class LinuxCloudItems final : public CloudItems {
  public:
    std::optional<CloudItemValues> values(const std::string& path) const override;
    bool hasPurgeableFlag(const std::string& path) const override;
    bool evict(const std::string& path, std::string& error) const override;
};

}  // namespace vorlo
