/*
 * Builds confirmation sheets from made-up candidates and a list of paths that will be deleted
 * permanently, then checks the texts, sizes and row order they produce. A candidate's safety level
 * and whether its path is in that second list decide its section. One unknown level switches the
 * whole sheet to the elevated layout. The tests compare rows through outline(), which turns a
 * sheet into short strings, so a failure shows the order of sections at a glance.
 */
#include <gtest/gtest.h>

#include "core/Screens/Shell/DeletionConfirmSheet.hpp"
#include "platform/StandardFolders/StandardFolders.hpp"

using namespace vorlo;
using Candidate = DeletionConfirmSheet::Candidate;
using RowKind = DeletionConfirmSheet::Row::Kind;

namespace {

// The path is derived from the name, so a test can mark a candidate as permanent by passing its
// path to the sheet. The explanation is filled in here for every candidate, which lets outline()
// show whether a layout passes it on to the card.
Candidate candidate(const std::string& name, std::int64_t size, SafetyLevel level,
                    std::optional<std::string> subtitle = std::nullopt) {
    return {name,
            "/Users/ann/Library/Caches/" + name,
            size,
            level,
            name + " explained",
            "",
            std::move(subtitle)};
}

// The rows as short texts: "H:<header>", "N:<note>", "T:<text>", "C:<title>".
std::vector<std::string> outline(const DeletionConfirmSheet& sheet) {
    std::vector<std::string> lines;
    for (const auto& row : sheet.rows()) {
        switch (row.kind) {
            case RowKind::sectionHeader:
                lines.push_back("H:" + row.text);
                break;
            case RowKind::warningNote:
                // Eight characters are enough to tell the notes apart, such as "This one" for a
                // single item and "These ma" for several, without tying the order tests to the
                // full wording.
                lines.push_back("N:" + row.text.substr(0, 8));
                break;
            case RowKind::text:
                lines.push_back("T:" + row.text.substr(0, 8));
                break;
            case RowKind::card:
                // A trailing "+" means the card carries an explanation. The standard layout leaves
                // it off even though the candidates have one.
                lines.push_back("C:" + row.text + (row.explanation.empty() ? "" : "+"));
                break;
        }
    }
    return lines;
}

}  // namespace

TEST(DeletionConfirmSheet, NoCandidatesReadsAsAnEmptyMoveToTrash) {
    // The permanent path matches no candidate, so it must not switch the texts to the ones for
    // permanent deletion.
    DeletionConfirmSheet sheet({}, {"/nowhere"});
    EXPECT_FALSE(sheet.showsElevatedRiskLayout());
    EXPECT_EQ(sheet.title(), "Move selected items to Trash?");
    EXPECT_EQ(sheet.primaryButtonTitle(), "Move 0 to Trash");
    EXPECT_EQ(sheet.itemCount(), 0);
    EXPECT_EQ(sheet.sizeLine(), "Moving 0 bytes to Trash");
    EXPECT_TRUE(sheet.rows().empty());
    EXPECT_EQ(sheet.minimumHeight(), 500);
}

TEST(DeletionConfirmSheet, StandardLayoutGroupsCheckFirstBeforeSafeBySizeKeepingTies) {
    // Within a section the larger size comes first and equal sizes keep their input order: c with
    // 30 leads, then a and d with 10 each, as they were given. The medium item b comes before them
    // all, although c is just as large.
    DeletionConfirmSheet sheet(
        {candidate("a", 10, SafetyLevel::safe), candidate("b", 30, SafetyLevel::medium),
         candidate("c", 30, SafetyLevel::safe), candidate("d", 10, SafetyLevel::safe)},
        {"/Users/ann/Library/Caches/unrelated"});
    EXPECT_EQ(outline(sheet), (std::vector<std::string>{"H:Check First", "N:This one", "C:b",
                                                        "H:Safe to Clean", "C:c", "C:a", "C:d"}));
    EXPECT_EQ(sheet.title(), "Move selected items to Trash?");
    EXPECT_EQ(sheet.message(),
              "Glimbrook moves these to Trash. You can put anything back if you change your mind.");
    EXPECT_EQ(sheet.confirmTitle(), "Move 4 to Trash");
    EXPECT_EQ(sheet.sizeLine(), "Moving 80 bytes to Trash");

    // Two medium items change the note from singular to plural, and y with 2 bytes goes before x
    // with 1.
    DeletionConfirmSheet twoMedium(
        {candidate("x", 1, SafetyLevel::medium), candidate("y", 2, SafetyLevel::medium)}, {});
    EXPECT_EQ(outline(twoMedium),
              (std::vector<std::string>{"H:Check First", "N:These ma", "C:y", "C:x"}));
    DeletionConfirmSheet onlySafe({candidate("x", 1, SafetyLevel::safe)}, {});
    EXPECT_EQ(outline(onlySafe), (std::vector<std::string>{"H:Safe to Clean", "C:x"}));
}

TEST(DeletionConfirmSheet, PermanentCandidatesChangeTextsAndSizeLine) {
    // Both candidates are safe, so the different treatment below comes from the list of permanent
    // paths and not from the level.
    auto runtime = candidate("runtime", 5'000'000'000, SafetyLevel::safe);
    auto cache = candidate("cache", 2'000'000, SafetyLevel::safe);

    DeletionConfirmSheet mixed({cache, runtime}, {runtime.path});
    EXPECT_EQ(mixed.title(), "Clean selected items?");
    EXPECT_EQ(mixed.primaryButtonTitle(), "Clean 2 Items");
    // Sizes use decimal units and are summed apart by route: 2'000'000 bytes read as 2 MB for the
    // Trash, 5'000'000'000 as 5 GB freed at once.
    EXPECT_EQ(mixed.sizeLine(), "Moving 2 MB to Trash, freeing 5 GB");
    EXPECT_EQ(outline(mixed),
              (std::vector<std::string>{"H:Deleted permanently", "N:Xcode de", "C:runtime",
                                        "H:Safe to Clean", "C:cache"}));

    // With nothing left for the Trash, the title, message, button and size line all drop their
    // mention of moving items there.
    DeletionConfirmSheet onlyPermanent({runtime}, {runtime.path});
    EXPECT_EQ(onlyPermanent.title(), "Delete selected items permanently?");
    EXPECT_EQ(onlyPermanent.message(),
              "None of these go to the Trash. Once they're deleted, you can't put them back.");
    EXPECT_EQ(onlyPermanent.primaryButtonTitle(), "Delete 1 Permanently");
    EXPECT_EQ(onlyPermanent.sizeLine(), "Freeing 5 GB");
}

TEST(DeletionConfirmSheet, AnyNotSureCandidateSwitchesToTheElevatedRiskLayout) {
    auto unsure = candidate("unsure", 10, SafetyLevel::unknown);
    auto bigUnsure = candidate("bigUnsure", 20, SafetyLevel::unknown);
    auto medium = candidate("medium", 5, SafetyLevel::medium);
    auto safe = candidate("safe", 50, SafetyLevel::safe);

    // The input order is mixed on purpose. The unknown items sort to 20, 10 and the others to 50,
    // 5, so safe stands before medium here because of its size; the level no longer groups them.
    DeletionConfirmSheet sheet({unsure, medium, safe, bigUnsure}, {});
    // ASSERT stops the test here, since the checks below make sense only in the elevated layout.
    ASSERT_TRUE(sheet.showsElevatedRiskLayout());
    EXPECT_EQ(sheet.minimumHeight(), 520);
    EXPECT_EQ(sheet.confirmTitle(), "Continue");
    EXPECT_EQ(DeletionConfirmSheet::elevatedTitle(), "Some of these aren't identified");
    // Not Sure first with explanations, then the rest flat by size, no note.
    EXPECT_EQ(outline(sheet),
              (std::vector<std::string>{"H:Not Sure", "T:Glimbroo", "C:bigUnsure+", "C:unsure+",
                                        "H:Also in this cleanup", "C:safe", "C:medium"}));

    // Unknown but permanent: elevated, listed only in the permanent section.
    DeletionConfirmSheet permanentUnsure({unsure, safe}, {unsure.path});
    // The level still picks the layout when the item is permanent, but the permanent section takes
    // the card, so no "Not Sure" header appears and the card has no explanation.
    EXPECT_TRUE(permanentUnsure.showsElevatedRiskLayout());
    EXPECT_EQ(outline(permanentUnsure),
              (std::vector<std::string>{"H:Deleted permanently", "N:Xcode de", "C:unsure",
                                        "H:Also in this cleanup", "C:safe"}));
}

TEST(DeletionConfirmSheet, CardsShowSubtitleAndPathAndOnlyAGivenReinstallCommand) {
    auto withSubtitle = candidate("a", 1, SafetyLevel::safe, "Slack");
    auto plain = candidate("b", 1, SafetyLevel::safe);
    plain.reinstallCommand = "";
    auto withCommand = candidate("c", 1, SafetyLevel::safe);
    withCommand.reinstallCommand = "npm install";
    DeletionConfirmSheet sheet({withSubtitle, plain, withCommand}, {});
    // Row 0 is the section header. The three cards follow in input order because their sizes are
    // equal, so candidate a is at index 1.
    const auto rows = sheet.rows();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[1].locationLabel, "Slack · /Users/ann/Library/Caches/a");
    EXPECT_EQ(rows[2].locationLabel, "/Users/ann/Library/Caches/b");
    EXPECT_EQ(rows[2].reinstallCommand, "");
    EXPECT_EQ(rows[3].reinstallCommand, "npm install");
    EXPECT_EQ(rows[1].formattedSize, "1 byte");

    // Two folders of one cache, one title and one subtitle: the cards differ
    // by where each folder is, the home written as "~".
    Candidate first = candidate("Mail", 1, SafetyLevel::safe, "Mail");
    Candidate second = first;
    first.path = StandardFolders::home() + "/Library/Caches/com.example.Mail";
    second.path = StandardFolders::home() + "/Library/Containers/com.example.Mail/Data/Caches";
    // The sheet is a temporary that ends with this statement; const auto makes twins a copy of the
    // rows that outlives it.
    const auto twins = DeletionConfirmSheet({first, second}, {}).rows();
    ASSERT_EQ(twins.size(), 3u);
    EXPECT_EQ(twins[1].locationLabel, "Mail · ~/Library/Caches/com.example.Mail");
    EXPECT_EQ(twins[2].locationLabel, "Mail · ~/Library/Containers/com.example.Mail/Data/Caches");
    // A subtitle that is the folder's own name is said once, by the path.
    first.subtitle = "com.example.Mail";
    // The subtitle now equals the last part of the path, so the label is the path alone, without
    // the "·" part.
    EXPECT_EQ(DeletionConfirmSheet::locationLabel(first), "~/Library/Caches/com.example.Mail");
}
