#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/Caches/CacheItem.hpp"
#include "core/Store/CacheRowList.hpp"
#include "core/Store/ScanCoalesceBuffers.hpp"
#include "core/Utilities/GradualRehashTable.hpp"

namespace vorlo {

class DeletionGate;

// What a cache scan has found so far: its rows grouped by definition, each
// folder in one row only, trimmed to what the gate offers and to what no
// other tab claims, in the order of the grouping's sort by size.
//
// A flush regroups, de-duplicates and filters only the rows it touches (the
// new rows, rows with a folder that got a size, rows sharing a key or a
// folder with a new row, rows whose size changed after the last sort) and
// merges them into the untouched rows, which are already in order; the rows
// to show are kept beside them the same way. The result is the one a regroup
// of every row gives; a change made elsewhere (`replace`, or shown rows
// changed since the last flush) makes the next flush regroup every row.
// Rows are held as shared handles, so putting them in order moves handles:
// a flush copies only the rows it redoes, and a shown row that is its staged
// row as it stands is that same row.
class StagedCacheRows {
  public:
    const CacheRowList& rows() const { return rows_; }
    // Replaces every row; the next flush regroups them all.
    void replace(CacheRowList rows);

    struct Flushed {
        // The positions in `shown` of the rows made anew; the others are the
        // rows shown before, moved.
        std::vector<std::size_t> made;
        // The ids of the shown rows that came, changed or left; nothing when
        // every row was redone.
        std::optional<std::vector<std::string>> changedIDs;
    };
    // One flush: `found` goes after the rows, `sizes` apply, then the rows are
    // grouped, de-duplicated by path, filtered through `gate` and trimmed to
    // the locations outside `claimed`. `shown` (the rows shown now; unchanged
    // since the last flush when `shownUnchanged`) becomes the rows to show.
    Flushed flush(std::vector<CacheItem> found, const CacheSizeUpdates& sizes,
                  const DeletionGate& gate, const std::unordered_set<std::string>& claimed,
                  CacheRowList& shown, bool shownUnchanged);

    // Takes the memory a flush adding up to `coming` rows (and as many
    // folders and shown rows) would otherwise take in the middle of its work:
    // the first list or table that would outgrow its room grows now, one a
    // call, so that a long list's growth is a step of its own. Tells whether
    // one grew; the flush fits once none does.
    bool makeRoomFor(std::size_t coming, CacheRowList& shown);

    // The gate's offers for folders, asked off the main actor as they were
    // found: a folder with one is not asked about again this scan.
    void adoptVerdicts(std::unordered_map<std::string, bool> offered);

    // Every row, staged and in `shown`, trimmed to the locations outside
    // `claimed`; rows left without locations go.
    void withdrawClaimed(const std::unordered_set<std::string>& claimed, CacheRowList& shown,
                         bool shownUnchanged);

    // The row to show for a staged row: its sized locations only, keeping the
    // verdict of the row shown under its id when the levels differ; nothing
    // when no location has a size or its level does not surface.
    static std::optional<CacheItem> shownRow(const CacheItem& staged, const CacheItem* previous);

    // The size of a flush's filter of touched rows, in bits.
    static constexpr std::size_t kTouchBits = 64 * 1024;

  private:
    struct Meta {
        // The row's place in the sort when it was last put in order.
        std::int64_t sizeBytes = 0;
        // Its id's bit in the filter of touched rows.
        std::uint32_t touchBit = 0;
        bool keyed = false;
        // The size changed after the sort: the next flush puts it in place.
        bool displaced = false;
        // Its row is in the shown list, which follows the staged order.
        bool shown = false;
    };
    struct Redone;
    struct Merge;
    using Handle = CacheRowList::Handle;
    using Handles = CacheRowList::Handles;

    // `shownRow` for a handle: the staged row itself when it shows as it is.
    static Handle shownHandle(const Handle& staged, const CacheItem* previous);
    // Groups, sorts, de-duplicates and filters `input` (sized already), each
    // row with its place in arrival order in `order`.
    std::vector<Redone> redo(std::vector<CacheItem> input, const std::vector<std::size_t>& order,
                             const DeletionGate& gate,
                             const std::unordered_set<std::string>& claimed);
    // The answer kept for the folder, asking the gate the first time.
    bool isOffered(const std::string& path, const DeletionGate& gate);
    void forget(const CacheItem& row);
    void remember(const CacheItem& row);

    CacheRowList rows_;
    std::vector<Meta> meta_;
    // Every staged folder and the id of the row holding it.
    GradualRehashTable<std::unordered_map<std::string, std::string>> ownerByPath_;
    GradualRehashTable<std::unordered_set<std::string>> ids_;
    std::unordered_set<std::string> claimed_;
    // The gate's answer for each folder met since `replace`: a row re-sized or
    // regrouped keeps the answer its folder got, so each folder is judged once
    // a scan. Only what is listed rides on it; a removal asks the gate again.
    GradualRehashTable<std::unordered_map<std::string, bool>> offeredByPath_;
    bool indexed_ = false;
    std::array<std::uint64_t, kTouchBits / 64> touchedBits_{};
    // Rows whose size changed after they were put in order.
    std::size_t displacedCount_ = 0;
};

}  // namespace vorlo
