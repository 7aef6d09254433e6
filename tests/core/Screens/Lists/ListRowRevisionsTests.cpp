#include <gtest/gtest.h>

#include <string>

#include "core/Screens/Lists/ListRowRevisions.hpp"

namespace vorlo {
namespace {

TEST(ListRowRevisions, ARevisionMovesOnlyWithWhatTheRowShowsAndIsNeverReused) {
    ListRowRevisions<std::string> revisions;
    const ListRow a = revisions.row("a", "shown");
    const ListRow b = revisions.row("b", "shown");
    EXPECT_NE(a.revision, b.revision);
    EXPECT_EQ(revisions.row("a", "shown"), a);

    const ListRow changed = revisions.row("a", "other");
    EXPECT_NE(changed.revision, a.revision);

    // A row that leaves and comes back showing its first value again does
    // not get a revision a list model already saw for it.
    revisions.retain([](const std::string& id) { return id != "a"; });
    EXPECT_EQ(revisions.size(), 1u);
    const ListRow back = revisions.row("a", "shown");
    EXPECT_NE(back.revision, a.revision);
    EXPECT_NE(back.revision, changed.revision);
    EXPECT_EQ(revisions.row("b", "shown"), b);
}

}  // namespace
}  // namespace vorlo
