#include <gtest/gtest.h>

#include "core/StorageOverview/EverythingElseSection.hpp"

namespace vorlo {
namespace {

using Group = EverythingElseGroup;
using Item = EverythingElseItem;

EverythingElseFolder folder(const std::string& path, std::int64_t bytes,
                            Group group = Group::documents) {
    return {path, bytes, bytes, group};
}

Item folderRow(const std::string& path, std::int64_t bytes) {
    return {Group::documents, folder(path, bytes), bytes};
}

TEST(EverythingElseSectionTest, RowsOfEachKindOfGroup) {
    EverythingElseBreakdown breakdown;
    breakdown.everythingElseBytes = 1000;
    EverythingElseGroupBreakdown docs;
    docs.group = Group::documents;
    docs.bytes = 300;
    docs.folders = {folder("/h/Documents/a", 200)};
    docs.smallerFolderCount = 3;
    docs.smallerBytes = 0;
    breakdown.groups[Group::documents] = docs;
    EverythingElseGroupBreakdown mail;
    mail.group = Group::mailAndMessages;
    mail.isLocked = true;
    breakdown.groups[Group::mailAndMessages] = mail;

    const auto rows = EverythingElseSection::items(Group::documents, breakdown);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].id(), "/h/Documents/a");
    EXPECT_EQ(rows[0].bytes, 200);
    // No folders but a count: one smaller row of 0 bytes.
    ASSERT_TRUE(rows[1].smaller());
    EXPECT_EQ(rows[1].smaller()->count, 3);
    EXPECT_EQ(rows[1].id(), "smaller.documents");

    const auto locked = EverythingElseSection::items(Group::mailAndMessages, breakdown);
    ASSERT_EQ(locked.size(), 1u);
    EXPECT_EQ(locked[0].id(), "locked.mailAndMessages");
    EXPECT_TRUE(EverythingElseSection::items(Group::otherApps, breakdown).empty());

    // The Trash: unreadable is a locked row, empty is no row.
    ASSERT_EQ(EverythingElseSection::items(Group::trash, breakdown).size(), 1u);
    EXPECT_TRUE(EverythingElseSection::items(Group::trash, breakdown)[0].isLocked());
    breakdown.trashBytes = 0;
    EXPECT_TRUE(EverythingElseSection::items(Group::trash, breakdown).empty());
    breakdown.trashBytes = 50;
    EXPECT_EQ(EverythingElseSection::items(Group::trash, breakdown)[0].id(), "system.trash");
    EXPECT_TRUE(EverythingElseSection::items(Group::macOS, breakdown).empty());
    // System data: what no group, macOS or the Trash accounts for.
    const auto system = EverythingElseSection::items(Group::systemData, breakdown);
    ASSERT_EQ(system.size(), 1u);
    EXPECT_EQ(system[0].bytes, 1000 - 300 - 50);
}

TEST(EverythingElseSectionTest, RollingUpFoldsTinyRowsIntoOneLastRow) {
    // 100, 5 and 4 with a floor of 10, and an existing smaller row of 20
    // bytes for 6 folders: the 100 row and one smaller row of 29 for 8.
    std::vector<Item> rows = {folderRow("/a", 100), folderRow("/b", 5), folderRow("/c", 4),
                              Item{Group::documents, Item::Smaller{6, {}}, 20}};
    auto rolled = EverythingElseSection::rollingUpTinyRows(rows, Group::documents, 10);
    ASSERT_EQ(rolled.size(), 2u);
    EXPECT_EQ(rolled[0].id(), "/a");
    ASSERT_TRUE(rolled[1].smaller());
    EXPECT_EQ(rolled[1].bytes, 29);
    EXPECT_EQ(rolled[1].smaller()->count, 8);
    EXPECT_EQ(rolled[1].smaller()->biggest.size(), 2u);

    // One row stays as it is, even under the floor.
    EXPECT_EQ(
        EverythingElseSection::rollingUpTinyRows({folderRow("/a", 1)}, Group::documents, 10).size(),
        1u);
    // Rows of 0 bytes disappear when rolled up.
    rolled = EverythingElseSection::rollingUpTinyRows(
        {folderRow("/a", 5), folderRow("/b", 0), folderRow("/c", 0)}, Group::documents, 1);
    ASSERT_EQ(rolled.size(), 1u);
    EXPECT_EQ(rolled[0].id(), "/a");

    // Thirteen rows, all but the first under the floor: 12 folded, 8 kept.
    std::vector<Item> many = {folderRow("/big", 1000)};
    for (int i = 1; i <= 12; ++i) {
        many.push_back(folderRow("/f" + std::to_string(i), i));
    }
    rolled = EverythingElseSection::rollingUpTinyRows(many, Group::documents, 100);
    ASSERT_EQ(rolled.size(), 2u);
    EXPECT_EQ(rolled[1].smaller()->count, 12);
    ASSERT_EQ(rolled[1].smaller()->biggest.size(), 8u);
    EXPECT_EQ(rolled[1].smaller()->biggest.front().path, "/f12");
    EXPECT_EQ(rolled[1].smaller()->biggest.back().path, "/f5");

    // The largest row is never folded, and equal sizes keep their order.
    rolled = EverythingElseSection::rollingUpTinyRows(
        {folderRow("/x", 7), folderRow("/y", 7), folderRow("/z", 7)}, Group::documents, 1);
    EXPECT_EQ(rolled[0].id(), "/x");
    EXPECT_EQ(rolled[1].id(), "/y");
    EXPECT_EQ(rolled[2].id(), "/z");
}

}  // namespace
}  // namespace vorlo
