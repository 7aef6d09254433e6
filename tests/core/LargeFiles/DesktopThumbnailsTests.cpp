#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "core/LargeFiles/DesktopThumbnailer.hpp"
#include "core/LargeFiles/SharedThumbnailCache.hpp"
#include "core/LargeFiles/ThumbnailGenerator.hpp"
#include "core/Utilities/FileURL.hpp"
#include "platform/Md5/Md5.hpp"
#include "support/TempDir.hpp"

namespace fs = std::filesystem;

namespace vorlo {
namespace {

using testing::ScopedEnv;
using testing::TempDir;

std::string chunk(const std::string& type, const std::string& data) {
    const auto size = static_cast<std::uint32_t>(data.size());
    std::string out{static_cast<char>(size >> 24), static_cast<char>(size >> 16),
                    static_cast<char>(size >> 8), static_cast<char>(size)};
    return out + type + data + std::string(4, '\0');  // the check sum is not read
}

// A PNG as the desktop caches it: text chunks naming the file it shows.
std::string cachedPng(const std::string& uri, const std::string& mtime,
                      const std::string& marker = "") {
    return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", std::string(13, '\1')) +
           chunk("tEXt", std::string("Thumb::URI") + '\0' + uri) +
           chunk("tEXt", std::string("Thumb::MTime") + '\0' + mtime) +
           chunk("tEXt", std::string("Comment") + '\0' + marker) + chunk("IEND", "");
}

std::int64_t modified(const std::string& path) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    return static_cast<std::int64_t>(info.st_mtime);
}

std::string contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A home whose cache, data folders and temporary folder are the fixture's,
// with a document to picture.
class DesktopThumbnailsTest : public ::testing::Test {
  protected:
    TempDir dir;
    ScopedEnv cache{"XDG_CACHE_HOME", dir.makeDir("cache")};
    ScopedEnv dataHome{"XDG_DATA_HOME", dir.makeDir("data")};
    ScopedEnv dataDirs{"XDG_DATA_DIRS", dir.makeDir("share") + ":" + dir.makeDir("share2")};
    ScopedEnv temporary{"TMPDIR", dir.makeDir("tmp")};
    std::string document = dir.writeFile("docs/Q3 \"final\" $(report).pdf", "%PDF-1.4\n");
    std::string uri = FileURL::string(document);

    std::string cacheFile(const std::string& size) const {
        return dir / ("cache/thumbnails/" + size + "/" + Md5::hex(uri) + ".png");
    }
    // A thumbnailer for `mimeTypes` whose program runs `body` ("$@" are its
    // arguments; each run logs them one a line).
    void thumbnailer(const std::string& folder, const std::string& name,
                     const std::string& mimeTypes, const std::string& body,
                     const std::string& extra = "") const {
        const auto program = dir.writeScript(
            "bin/" + name, "printf '%s\\n' \"$@\" > '" + (dir / ("bin/" + name + ".log")) +
                               "'\necho $$ > '" + (dir / ("bin/" + name + ".pid")) + "'\n" + body +
                               "\n");
        dir.writeFile(folder + "/thumbnailers/" + name + ".thumbnailer",
                      "[Thumbnailer Entry]\n" + extra + "Exec=" + program +
                          " -s %s --input %i %o\nMimeType=" + mimeTypes + "\n");
    }
    std::vector<std::string> loggedArguments(const std::string& name) const {
        std::vector<std::string> lines;
        std::ifstream in(dir / ("bin/" + name + ".log"));
        for (std::string line; std::getline(in, line);) {
            lines.push_back(line);
        }
        return lines;
    }
    bool temporaryIsEmpty() const { return fs::is_empty(dir / "tmp"); }
};

TEST_F(DesktopThumbnailsTest, TheSharedCacheIsTriedFromTheSizeThatCoversTheSquare) {
    struct Case {
        int side;
        std::vector<std::string> sizes;
    };
    for (const auto& c : std::vector<Case>{
             {56, {"normal", "large", "x-large", "xx-large"}},
             {300, {"x-large", "xx-large", "large", "normal"}},
             {4000, {"xx-large", "x-large", "large", "normal"}},
         }) {
        std::vector<std::string> expected;
        for (const auto& size : c.sizes) {
            expected.push_back(cacheFile(size));
        }
        EXPECT_EQ(SharedThumbnailCache::files(uri, c.side), expected) << c.side;
    }
    EXPECT_EQ(SharedThumbnailCache::sizeFor(56), 128);
    EXPECT_EQ(SharedThumbnailCache::sizeFor(129), 256);
    EXPECT_EQ(SharedThumbnailCache::sizeFor(5000), 1024);
}

TEST_F(DesktopThumbnailsTest, ACachedPictureCountsOnlyForTheFileAsItIsNow) {
    const auto now = std::to_string(modified(document));
    const auto earlier = std::to_string(modified(document) - 60);
    EXPECT_TRUE(SharedThumbnailCache::isValid(cachedPng(uri, now), uri, modified(document)));
    // Another modification time (the file changed since), another file, no
    // time, text that is no PNG, a PNG cut short.
    for (const auto& png :
         {cachedPng(uri, earlier), cachedPng(uri + "x", now), cachedPng(uri, now + ".5"),
          cachedPng(uri, ""), std::string("Thumb::URI"), cachedPng(uri, now).substr(0, 60)}) {
        EXPECT_FALSE(SharedThumbnailCache::isValid(png, uri, modified(document))) << png;
    }

    // The stale normal-size picture is passed over for the valid large one.
    dir.writeFile("cache/thumbnails/normal/" + Md5::hex(uri) + ".png",
                  cachedPng(uri, earlier, "stale"));
    EXPECT_FALSE(SharedThumbnailCache::lookup(document, 56));
    dir.writeFile("cache/thumbnails/large/" + Md5::hex(uri) + ".png",
                  cachedPng(uri, now, "current"));
    EXPECT_EQ(SharedThumbnailCache::lookup(document, 56), cachedPng(uri, now, "current"));
}

TEST_F(DesktopThumbnailsTest, TheThumbnailerIsChosenByMimeTypeFromTheFirstFolderThatHasOne) {
    // Passed over: its TryExec is not installed, and an entry whose quote is
    // left open.
    thumbnailer("data", "missing", "application/pdf", "", "TryExec=no-such-program-here\n");
    dir.writeFile("share/thumbnailers/broken.thumbnailer",
                  "[Thumbnailer Entry]\nExec=\"/bin/true %o\nMimeType=application/pdf;\n");
    thumbnailer("share", "b-pdf", "text/plain;Application/PDF;", "");
    thumbnailer("share", "c-pdf", "application/pdf", "");
    thumbnailer("share2", "early", "application/pdf", "");
    thumbnailer("share2", "images", "image/png", "");

    const auto folders = DesktopThumbnailer::folders();
    ASSERT_EQ(folders,
              (std::vector<std::string>{dir / "data/thumbnailers", dir / "share/thumbnailers",
                                        dir / "share2/thumbnailers"}));
    const auto pdf = DesktopThumbnailer::forMimeType("application/pdf", folders);
    ASSERT_TRUE(pdf);
    EXPECT_EQ(pdf->program, dir / "bin/b-pdf");
    EXPECT_EQ(DesktopThumbnailer::forMimeType("IMAGE/PNG", folders)->program, dir / "bin/images");
    EXPECT_FALSE(DesktopThumbnailer::forMimeType("video/mp4", folders));
}

TEST_F(DesktopThumbnailsTest, TheExecLineIsSplitAsQuotedAndThePathStaysOneArgument) {
    const auto parsed = DesktopThumbnailer::parse(
        "[Thumbnailer Entry]\nExec=/bin/sh -c \"echo \\\\\"\\\\$1\\\\\"\" x --size=%s %i \"%u\" "
        "%o %f 100%%\nMimeType=application/pdf\n");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->program, "/bin/sh");
    EXPECT_EQ(parsed->expandedArguments(document, "/tmp/out.png", 128),
              (std::vector<std::string>{"-c", "echo \"$1\"", "x", "--size=128", document, uri,
                                        "/tmp/out.png", "100%"}));
}

TEST_F(DesktopThumbnailsTest, AThumbnailerWritesIntoAPrivateFileThatIsRemovedOnceRead) {
    thumbnailer("share", "pdf", "application/pdf", "printf 'picture' > \"$5\"");
    const ThumbnailGenerator generator;
    EXPECT_EQ(generator.picture(document, "application/pdf", 56), "picture");
    const auto arguments = loggedArguments("pdf");
    ASSERT_EQ(arguments.size(), 5u);
    EXPECT_EQ(arguments[0], "-s");
    EXPECT_EQ(arguments[1], "128") << "asked at the shared cache's size";
    EXPECT_EQ(arguments[2], "--input");
    EXPECT_EQ(arguments[3], document);
    EXPECT_EQ(arguments[4].rfind(dir / "tmp/", 0), 0u) << arguments[4];
    EXPECT_FALSE(fs::exists(fs::path(arguments[4]).parent_path())) << "gone with its folder";
    EXPECT_TRUE(temporaryIsEmpty()) << "its output is removed at once";

    // A valid shared picture is taken without running anything; a stale one is not.
    fs::remove(dir / "bin/pdf.log");
    dir.writeFile("cache/thumbnails/normal/" + Md5::hex(uri) + ".png",
                  cachedPng(uri, std::to_string(modified(document))));
    EXPECT_EQ(generator.picture(document, "application/pdf", 56),
              cachedPng(uri, std::to_string(modified(document))));
    EXPECT_FALSE(fs::exists(dir / "bin/pdf.log"));
    dir.writeFile("cache/thumbnails/normal/" + Md5::hex(uri) + ".png",
                  cachedPng(uri, std::to_string(modified(document) + 1)));
    EXPECT_EQ(generator.picture(document, "application/pdf", 56), "picture");

    // A failed run and a run that writes nothing give no picture.
    thumbnailer("data", "failing", "application/pdf", "printf 'half' > \"$5\"; exit 1");
    EXPECT_FALSE(generator.picture(document, "application/pdf", 56));
    thumbnailer("data", "failing", "application/pdf", "exit 0");
    EXPECT_FALSE(generator.picture(document, "application/pdf", 56));
    EXPECT_FALSE(generator.picture(document, "video/mp4", 56)) << "no thumbnailer";
    EXPECT_TRUE(temporaryIsEmpty());
}

bool ended(const std::string& pidFile) {
    const int pid = std::atoi(contents(pidFile).c_str());
    return pid > 0 && ::kill(pid, 0) != 0;
}

TEST_F(DesktopThumbnailsTest, AThumbnailerThatHangsIsStoppedAtItsLimitOrWhenTheRowGoesAway) {
    thumbnailer("share", "hang", "application/pdf", "touch \"$5\"; exec sleep 30");
    ThumbnailGenerator generator;
    generator.timeLimit = 0.3;
    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(generator.picture(document, "application/pdf", 56));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
    EXPECT_TRUE(ended(dir / "bin/hang.pid"));
    EXPECT_TRUE(temporaryIsEmpty());

    generator.timeLimit = 60;
    fs::remove(dir / "bin/hang.pid");
    std::stop_source rowGone;
    std::jthread leave([&] {
        for (int i = 0; i < 500 && !fs::exists(dir / "bin/hang.pid"); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        rowGone.request_stop();
    });
    const auto asked = std::chrono::steady_clock::now();
    EXPECT_FALSE(generator.picture(document, "application/pdf", 56, rowGone.get_token()));
    EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(5));
    EXPECT_TRUE(ended(dir / "bin/hang.pid"));
    EXPECT_TRUE(temporaryIsEmpty());
}

}  // namespace
}  // namespace vorlo
