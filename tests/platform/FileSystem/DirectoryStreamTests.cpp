#include "platform/FileSystem/DirectoryStream.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "support/TempDir.hpp"

namespace fs = std::filesystem;

namespace vorlo {
namespace {

using Type = DirectoryStream::Type;

std::map<std::string, Type> readAll(DirectoryStream& stream) {
    std::map<std::string, Type> entries;
    while (const auto entry = stream.next()) {
        EXPECT_TRUE(entries.emplace(std::string(entry->name), entry->type).second)
            << "given twice: " << entry->name;
    }
    return entries;
}

TEST(DirectoryStream, GivesEveryEntryOnceWithItsTypeAcrossManyReads) {
    const testing::TempDir dir;
    dir.makeDir("folder/sub");
    dir.writeFile("folder/file", "x");
    fs::create_symlink("file", dir / "folder/link");
    // Long names fill several of the stream's reads.
    std::map<std::string, Type> expected = {
        {"sub", Type::directory}, {"file", Type::regular}, {"link", Type::symlink}};
    for (int i = 0; i < 1500; ++i) {
        const std::string name = std::string(60, 'n') + std::to_string(i);
        dir.writeFile("folder/" + name, "");
        expected.emplace(name, Type::regular);
    }

    DirectoryStream byPath(dir / "folder");
    EXPECT_EQ(readAll(byPath), expected);
    EXPECT_FALSE(byPath.failed());
    EXPECT_FALSE(byPath.next()) << "stays at the end";

    const int parent = ::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(parent, 0);
    DirectoryStream byName(parent, "folder");
    EXPECT_EQ(readAll(byName), expected);
    DirectoryStream emptyFolder(dir / "folder/sub");
    EXPECT_TRUE(readAll(emptyFolder).empty());
    EXPECT_FALSE(emptyFolder.failed());
    ::close(parent);
}

TEST(DirectoryStream, FailsWithTheReasonWhereNoFolderCanBeRead) {
    const testing::TempDir dir;
    dir.writeFile("file", "x");
    dir.makeDir("folder");
    fs::create_symlink(dir / "folder", dir / "link");
    const int parent = ::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(parent, 0);

    struct Case {
        const char* what;
        std::function<std::unique_ptr<DirectoryStream>()> open;
        int error;
    };
    const Case cases[] = {
        {"missing", [&] { return std::make_unique<DirectoryStream>(dir / "missing"); }, ENOENT},
        {"a file", [&] { return std::make_unique<DirectoryStream>(dir / "file"); }, ENOTDIR},
        {"a link opened by name", [&] { return std::make_unique<DirectoryStream>(parent, "link"); },
         ENOTDIR},
        {"no descriptor", [] { return std::make_unique<DirectoryStream>(-1); }, EBADF},
        {"a file's descriptor",
         [&] { return std::make_unique<DirectoryStream>(::openat(parent, "file", O_RDONLY)); },
         ENOTDIR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto stream = c.open();
        errno = 0;
        EXPECT_FALSE(stream->next());
        EXPECT_TRUE(stream->failed());
        EXPECT_EQ(errno, c.error);
    }
    // A link given as a path is followed, as opendir does.
    DirectoryStream followed(dir / "link");
    EXPECT_FALSE(followed.next());
    EXPECT_FALSE(followed.failed());
    ::close(parent);
}

}  // namespace
}  // namespace vorlo
