#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/Deletion/TrashStore.hpp"
#include "platform/UUID/UUID.hpp"

namespace vorlo {

class DiskSummaryStore;

// The sentence of the sidebar's Trash card.
struct TrashSentence {
    enum class Kind { measuring, empty, bytes, unavailable };
    Kind kind = Kind::measuring;
    // For `bytes`: the size, drawn emphasised, then the rest of the sentence.
    std::string sizeText;
    std::string text;
    std::string accessibilityLabel;

    static TrashSentence make(TrashAccess access, std::int64_t trashBytes);
};

// Decides when the disk figures and the Trash are read again: when the
// window is first shown, when the app leaves and comes back, when the Trash
// grows or shrinks, when a scan finishes and when a clean reports.
class DiskSummaryRefresher {
  public:
    // What the refresher watches of the store.
    struct Flags {
        bool isScanningGeneral = false;
        bool isScanningDeveloper = false;
        bool isScanningLargeFiles = false;
        std::optional<UUID> lastDeletionReportID;
        friend bool operator==(const Flags&, const Flags&) = default;
    };
    // Measures the Trash; `done` runs on the main actor afterwards.
    using RefreshTrash =
        std::function<void(const std::string& trigger, std::function<void()> done)>;

    DiskSummaryRefresher(DiskSummaryStore& disk, RefreshTrash refreshTrash);

    void appear(const Flags& flags, std::int64_t trashBytes);
    void applicationWillResignActive();
    // The Trash is measured first, then the disk figures wait for the
    // background read and are read once more.
    void applicationDidBecomeActive();
    void storeDidChange(const Flags& flags);
    void trashDidChange(std::int64_t trashBytes);

  private:
    DiskSummaryStore& disk_;
    RefreshTrash refreshTrash_;
    Flags flags_;
    std::int64_t trashBytes_ = 0;
};

}  // namespace vorlo
