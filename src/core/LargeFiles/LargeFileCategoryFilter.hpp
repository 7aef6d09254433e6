#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/LargeFiles/DuplicateGroup.hpp"
#include "core/LargeFiles/LargeFile.hpp"

// Which found rows the Large Files list shows: the category filter value
// ("all", "duplicates", "icloud" or a category's raw value) combined with the
// search text and the duplicate index.
namespace vorlo::LargeFileCategoryFilter {

// One duplicate set as the list shows it.
struct Section {
    std::string groupID;
    DuplicateGroup group;
    // Positions of the set's present copies in the row list, in file-id order.
    std::vector<std::size_t> memberIndices;

    std::size_t displayedCopyCount() const { return memberIndices.size(); }
    std::size_t displayedReclaimableCount() const {
        return memberIndices.empty() ? 0 : memberIndices.size() - 1;
    }
    std::int64_t displayedReclaimableBytes() const {
        return static_cast<std::int64_t>(displayedReclaimableCount()) * group.sizeBytes;
    }

    friend bool operator==(const Section&, const Section&) = default;
};

bool isICloudActive(const std::string& rawValue, const std::vector<LargeFile>& files);
bool isDuplicatesActive(const std::string& rawValue, const DuplicateIndex& duplicates);
// The filter value in force: a value with nothing to show falls back to "all".
std::string activeRawValue(const std::string& rawValue, const std::vector<LargeFile>& files,
                           const DuplicateIndex& duplicates);
// The positions of the rows to show, in display order.
std::vector<std::size_t> visibleIndices(const std::vector<LargeFile>& files,
                                        const std::string& rawValue, const std::string& query,
                                        const DuplicateIndex& duplicates);
// The positions of the rows of a category filter (not the duplicates one) in
// the store's order, with the search worked out already: `matches` holds one
// flag a row.
std::vector<std::size_t> categoryIndices(const std::vector<LargeFile>& files,
                                         const std::string& rawValue,
                                         const std::vector<char>& matches,
                                         const DuplicateIndex& duplicates);
// Whether each row matches the search text, one flag a row.
std::vector<char> searchMatches(const std::vector<LargeFile>& files, const std::string& query);
// The duplicate sets with at least two rows present, in the index's order; a
// set stays whole when any of its rows matches the search.
std::vector<Section> duplicateSections(const std::vector<LargeFile>& files,
                                       const std::string& query, const DuplicateIndex& duplicates);

}  // namespace vorlo::LargeFileCategoryFilter
