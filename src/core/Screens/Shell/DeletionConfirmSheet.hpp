#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/Safety/SafetyInfo.hpp"
#include "core/Store/DeletionCandidate.hpp"

namespace vorlo {

// The sheet between a selection and a manual clean: every candidate, which go
// to the Trash and which are deleted outright, grouped by safety and size,
// with a size line and the confirm texts. Everything derives from the inputs.
// When any candidate is "Not Sure" it switches to its elevated-risk layout.
class DeletionConfirmSheet {
  public:
    // What the sheet reads of a deletion candidate; its id is `path`.
    struct Candidate {
        std::string title;
        std::string path;
        std::int64_t sizeBytes = 0;
        SafetyLevel level = SafetyLevel::unknown;
        std::string explanation;
        std::optional<std::string> reinstallCommand;
        std::optional<std::string> subtitle;

        static Candidate from(const DeletionCandidate& candidate);
        friend bool operator==(const Candidate&, const Candidate&) = default;
    };

    // One row of the sheet's list, top to bottom.
    struct Row {
        enum class Kind { sectionHeader, warningNote, text, card };
        Kind kind = Kind::text;
        // Header (shown in upper case), note or text; for a card its title.
        std::string text;
        // Cards only.
        std::string id;
        std::string locationLabel;
        std::string reinstallCommand;  // empty: no third line
        std::string formattedSize;
        SafetyLevel level = SafetyLevel::unknown;
        std::string explanation;  // empty: no explanation shown
    };

    DeletionConfirmSheet(std::vector<Candidate> candidates, std::set<std::string> permanentIDs);

    const std::vector<Candidate>& candidates() const { return candidates_; }
    // Input order.
    std::vector<Candidate> trashCandidates() const;
    // The rest are by size, largest first, stable.
    std::vector<Candidate> permanentCandidates() const;
    std::vector<Candidate> unknownCandidates() const;
    std::vector<Candidate> benignCandidates() const;
    // "Check First" before "Safe to Clean"; only levels that have candidates.
    std::vector<std::pair<SafetyLevel, std::vector<Candidate>>> groupedBenign() const;
    // Any candidate, permanent ones included, is "Not Sure".
    bool showsElevatedRiskLayout() const;

    std::string title() const;
    std::string message() const;
    std::string primaryButtonTitle() const;
    // The confirm button's text: "Continue" in the elevated-risk layout.
    std::string confirmTitle() const;
    std::string sizeLine() const;
    int itemCount() const { return static_cast<int>(candidates_.size()); }
    double minimumHeight() const { return showsElevatedRiskLayout() ? 520 : 500; }

    // The elevated-risk layout's header.
    static std::string elevatedTitle();
    static std::string elevatedMessage();
    static std::string checkFirstNote(std::size_t count);
    // The card's second line: the item's path as rows show it ("~/Library/…"),
    // after the subtitle when there is one.
    static std::string locationLabel(const Candidate& candidate);

    std::vector<Row> rows() const;

  private:
    bool isPermanent(const Candidate& candidate) const;
    void appendPermanentSection(std::vector<Row>& rows) const;

    std::vector<Candidate> candidates_;
    std::set<std::string> permanentIDs_;
};

}  // namespace vorlo
