/*
 * Checks the rule for a program that must be root's alone: it and the folders above it belong to
 * root, are writable by no one else and are not links, and the entry that breaks this is the
 * answer. A map behind a reader function replaces the disk, so owners and modes can be chosen
 * without root rights.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <map>

#include "platform/HelperConnection/RootOwnedPath.hpp"

using namespace vorlo;

namespace {

// A tree as an ownership reader sees it: root's folders and program unless a
// case says otherwise; a path it does not hold cannot be read.
struct Tree {
    std::map<std::string, RootOwnedPath::Entry> entries{
        {"/", {0, S_IFDIR | 0755}},
        {"/opt", {0, S_IFDIR | 0755}},
        {"/opt/Glimbrook.app", {0, S_IFDIR | 0755}},
        {"/opt/Glimbrook.app/Contents", {0, S_IFDIR | 0755}},
        {"/opt/Glimbrook.app/Contents/MacOS", {0, S_IFDIR | 0755}},
        {"/opt/Glimbrook.app/Contents/MacOS/helper", {0, S_IFREG | 0755}}};
    // The lambda keeps a pointer to this tree, so the tree must outlive the reader; later changes
    // to the entries show through it.
    RootOwnedPath::Reader reader() const {
        return [this](const std::string& path) -> std::optional<RootOwnedPath::Entry> {
            const auto found = entries.find(path);
            return found == entries.end() ? std::nullopt : std::optional(found->second);
        };
    }
};

TEST(RootOwnedPath, EveryEntryUpToTheRootMustBeRootsAlone) {
    const std::string program = "/opt/Glimbrook.app/Contents/MacOS/helper";
    struct Case {
        const char* what;
        std::string changed;
        RootOwnedPath::Entry entry;
        std::optional<std::string> open;
    };
    // Modes fail on the write bits for group (020) or others (002): 0775 has the first, 0757 the
    // second. The sticky bit in 01777 does not excuse them, as others could still add entries.
    const Case cases[] = {
        {"all root's, writable by root only", "", {}, std::nullopt},
        {"a read-only program of root's", program, {0, S_IFREG | 0555}, std::nullopt},
        {"the program is a user's", program, {1000, S_IFREG | 0755}, program},
        {"others may write the program", program, {0, S_IFREG | 0757}, program},
        {"a folder its group may write",
         "/opt/Glimbrook.app",
         {0, S_IFDIR | 0775},
         "/opt/Glimbrook.app"},
        {"a sticky folder open to all", "/opt", {0, S_IFDIR | 01777}, "/opt"},
        {"a user's folder high up", "/opt", {1000, S_IFDIR | 0755}, "/opt"},
        {"a link on the way",
         "/opt/Glimbrook.app/Contents",
         {0, S_IFLNK | 0777},
         "/opt/Glimbrook.app/Contents"},
    };
    for (const Case& c : cases) {
        // Built anew, so one case's change does not reach the next.
        Tree tree;
        if (!c.changed.empty()) {
            tree.entries[c.changed] = c.entry;
        }
        EXPECT_EQ(RootOwnedPath::firstOpenEntry(program, tree.reader()), c.open) << c.what;
    }
    Tree tree;
    // What cannot be read is not vouched for; a relative path, or one that
    // steps back up, names no one place.
    EXPECT_EQ(
        RootOwnedPath::firstOpenEntry("/opt/Glimbrook.app/Contents/MacOS/gone", tree.reader()),
        "/opt/Glimbrook.app/Contents/MacOS/gone");
    EXPECT_EQ(RootOwnedPath::firstOpenEntry("Contents/MacOS/helper", tree.reader()),
              "Contents/MacOS/helper");
    // The answer is the whole path as given, not one of its entries, although it would lead to the
    // helper.
    const std::string around = "/opt/x/../Glimbrook.app/Contents/MacOS/helper";
    EXPECT_EQ(RootOwnedPath::firstOpenEntry(around, tree.reader()), around);
}

}  // namespace
