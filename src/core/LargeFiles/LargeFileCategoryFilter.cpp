/*
 * Decides which rows of the file list are shown for a chosen chip and search query. The stored
 * chip value is first resolved against the current files and duplicates, falling back to "all"
 * when it would have nothing to show. Duplicates then take their own path through sections, while
 * the other chips filter the list by category and search match. Results are positions in the given
 * list, so they hold only as long as that list keeps its order.
 */
#include "core/LargeFiles/LargeFileCategoryFilter.hpp"

#include <algorithm>
#include <unordered_map>

#include "core/Utilities/TextFolding.hpp"

namespace vorlo::LargeFileCategoryFilter {

bool isICloudActive(const std::string& rawValue, const std::vector<LargeFile>& files) {
    return rawValue == "icloud" &&
           std::any_of(files.begin(), files.end(),
                       [](const LargeFile& file) { return file.canRemoveDownload; });
}

bool isDuplicatesActive(const std::string& rawValue, const DuplicateIndex& duplicates) {
    return rawValue == "duplicates" && !duplicates.isEmpty();
}

// The three special values are handled before the categories, whose raw values differ from them. A
// category without files, or an unknown value, ends as "all". The search query plays no part, so a
// category whose files all fail the search stays active and shows an empty list.
std::string activeRawValue(const std::string& rawValue, const std::vector<LargeFile>& files,
                           const DuplicateIndex& duplicates) {
    if (rawValue == "all") {
        return "all";
    }
    if (rawValue == "duplicates") {
        return duplicates.isEmpty() ? "all" : "duplicates";
    }
    if (rawValue == "icloud") {
        return isICloudActive(rawValue, files) ? "icloud" : "all";
    }
    const bool present = std::any_of(files.begin(), files.end(), [&](const LargeFile& file) {
        return LargeFileCategories::rawValue(file.category) == rawValue;
    });
    return present ? rawValue : "all";
}

std::vector<Section> duplicateSections(const std::vector<LargeFile>& files,
                                       const std::string& query, const DuplicateIndex& duplicates) {
    std::vector<Section> sections;
    if (duplicates.isEmpty()) {
        return sections;
    }
    // Maps ids to positions in one pass, so that group members need no search through the whole
    // list. If an id occurred twice, the later position would win.
    std::unordered_map<std::string, std::size_t> positionByID;
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (duplicates.groupIDByFileID.count(files[i].id) > 0) {
            positionByID[files[i].id] = i;
        }
    }
    const auto terms = TextFolding::foldedSearchTerms(query);
    for (const auto& group : duplicates.groups) {
        std::vector<std::size_t> positions;
        for (const auto& fileID : group.fileIDs) {
            auto it = positionByID.find(fileID);
            if (it != positionByID.end()) {
                positions.push_back(it->second);
            }
        }
        // Ids no longer in the list were passed over above; a single file left is not a duplicate
        // of anything shown.
        if (positions.size() < 2) {
            continue;
        }
        // One matching member keeps the whole group, so its copies stay visible beside it even
        // when their own names or folders don't match.
        const bool matches =
            terms.empty() ||
            std::any_of(positions.begin(), positions.end(), [&](std::size_t position) {
                return files[position].matchesFoldedTerms(terms);
            });
        if (matches) {
            sections.push_back({group.id, group, std::move(positions)});
        }
    }
    return sections;
}

std::vector<std::size_t> visibleIndices(const std::vector<LargeFile>& files,
                                        const std::string& rawValue, const std::string& query,
                                        const DuplicateIndex& duplicates) {
    std::vector<std::size_t> visible;
    // Positions come out group by group here, not in list order as they do for the other chips.
    if (isDuplicatesActive(rawValue, duplicates)) {
        for (const auto& section : duplicateSections(files, query, duplicates)) {
            visible.insert(visible.end(), section.memberIndices.begin(),
                           section.memberIndices.end());
        }
        return visible;
    }
    return categoryIndices(files, rawValue, searchMatches(files, query), duplicates);
}

// `matches` must hold one entry per file, in the same order, as searchMatches() returns it; one
// such result can serve several chips. When "duplicates" is active, no category equals it and the
// result is empty, which is why visibleIndices() handles that chip before calling this.
std::vector<std::size_t> categoryIndices(const std::vector<LargeFile>& files,
                                         const std::string& rawValue,
                                         const std::vector<char>& matches,
                                         const DuplicateIndex& duplicates) {
    std::vector<std::size_t> visible;
    const std::string active = activeRawValue(rawValue, files, duplicates);
    for (std::size_t i = 0; i < files.size(); ++i) {
        const LargeFile& file = files[i];
        const bool inCategory =
            active == "all" ||
            (active == "icloud" ? file.canRemoveDownload
                                : LargeFileCategories::rawValue(file.category) == active);
        if (inCategory && matches[i] != 0) {
            visible.push_back(i);
        }
    }
    return visible;
}

std::vector<char> searchMatches(const std::vector<LargeFile>& files, const std::string& query) {
    const auto terms = TextFolding::foldedSearchTerms(query);
    // Starts with everything matching, so a query without terms needs no pass over the files.
    std::vector<char> matches(files.size(), 1);
    if (!terms.empty()) {
        for (std::size_t i = 0; i < files.size(); ++i) {
            matches[i] = files[i].matchesFoldedTerms(terms) ? 1 : 0;
        }
    }
    return matches;
}

}  // namespace vorlo::LargeFileCategoryFilter
