/*
 * Exercises the way from a document to its thumbnail. The shared desktop cache is asked first,
 * under the MD5 of the document's URI, and its picture counts only if the text chunks match the
 * file; otherwise an installed thumbnailer is chosen by MIME type, run, and its output read. The
 * fixture points the cache, data and temporary folders into a TempDir, so the desktop's own are
 * not touched. The thumbnailers are small shell scripts that log their arguments and process id,
 * which shows whether and how they were run. Lookups that might block on a FIFO or an endless
 * device run in a child process with a time limit.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <zlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "core/LargeFiles/DesktopThumbnailer.hpp"
#include "core/LargeFiles/SharedThumbnailCache.hpp"
#include "core/LargeFiles/ThumbnailGenerator.hpp"
#include "core/Utilities/FileURL.hpp"
#include "platform/DesktopEntry/DesktopEntry.hpp"
#include "platform/Md5/Md5.hpp"
#include "support/ChildProcesses.hpp"
#include "support/TempDir.hpp"

namespace fs = std::filesystem;

namespace vorlo {
namespace {

using testing::ScopedEnv;
using testing::TempDir;

std::string chunk(const std::string& type, const std::string& data) {
    const auto size = static_cast<std::uint32_t>(data.size());
    // The length is written high byte first and covers the data alone, not the type or the check
    // sum: 13 bytes of IHDR data give 0, 0, 0, 13.
    std::string out{static_cast<char>(size >> 24), static_cast<char>(size >> 16),
                    static_cast<char>(size >> 8), static_cast<char>(size)};
    return out + type + data + std::string(4, '\0');  // the check sum is not read
}

// A PNG as the desktop caches it: text chunks naming the file it shows.
std::string cachedPng(const std::string& uri, const std::string& mtime,
                      const std::string& marker = "") {
    // In a text chunk a zero byte parts the keyword from its text. It is added as a single char,
    // because inside a string literal it would end the string there. The marker plays no part in
    // validity and merely lets a test see which of two pictures it was given.
    return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", std::string(13, '\1')) +
           chunk("tEXt", std::string("Thumb::URI") + '\0' + uri) +
           chunk("tEXt", std::string("Thumb::MTime") + '\0' + mtime) +
           chunk("tEXt", std::string("Comment") + '\0' + marker) + chunk("IEND", "");
}

std::string compressed(const std::string& text) {
    // compressBound gives the worst case, so the buffer is large enough for any text; compress2
    // then puts the real length into size, and the string is cut to it.
    uLongf size = compressBound(static_cast<uLong>(text.size()));
    std::string out(size, '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &size,
              reinterpret_cast<const Bytef*>(text.data()), static_cast<uLong>(text.size()), 9);
    out.resize(size);
    return out;
}

// A cached PNG whose URI is stored compressed: in a "zTXt" chunk, as Qt's
// writer stores a long text, or in a compressed "iTXt" chunk.
std::string compressedPng(const std::string& type, const std::string& uri,
                          const std::string& mtime) {
    // What follows the keyword differs by type. "zTXt" has one byte for the compression method;
    // "iTXt" has a flag that is 1 for compressed, the method, and two zero bytes that end an empty
    // language tag and an empty translated keyword. The explicit length 4 is needed, as the
    // literal would otherwise stop at its first zero.
    const std::string header = type == "zTXt" ? std::string(1, '\0') : std::string("\1\0\0\0", 4);
    return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", std::string(13, '\1')) +
           chunk(type, std::string("Thumb::URI") + '\0' + header + compressed(uri)) +
           chunk("tEXt", std::string("Thumb::MTime") + '\0' + mtime) + chunk("IEND", "");
}

std::int64_t modified(const std::string& path) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    // Whole seconds, which is the form a cached picture's Thumb::MTime is compared in.
    return static_cast<std::int64_t>(info.st_mtime);
}

std::string contents(const std::string& path) {
    // A file that cannot be opened gives an empty string, which `ended` below relies on.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A home whose cache, data folders and temporary folder are the fixture's,
// with a document to picture.
class DesktopThumbnailsTest : public ::testing::Test {
  protected:
    // Must stay the first member: the ones after it create their folders in it while they are
    // initialised, and since members are destroyed in reverse, the environment guards go before
    // the folder does.
    TempDir dir;
    ScopedEnv cache{"XDG_CACHE_HOME", dir.makeDir("cache")};
    ScopedEnv dataHome{"XDG_DATA_HOME", dir.makeDir("data")};
    // Two folders in one variable, so that a test can check that the earlier one wins.
    ScopedEnv dataDirs{"XDG_DATA_DIRS", dir.makeDir("share") + ":" + dir.makeDir("share2")};
    ScopedEnv temporary{"TMPDIR", dir.makeDir("tmp")};
    // The space, quotes and $( ) would be split or run by a shell, so the name reaches a program
    // whole only if it is passed as one argument.
    std::string document = dir.writeFile("docs/Q3 \"final\" $(report).pdf", "%PDF-1.4\n");
    // Declared after `document`, because it is worked out from it.
    std::string uri = FileURL::string(document);

    std::string cacheFile(const std::string& size) const {
        return dir / ("cache/thumbnails/" + size + "/" + Md5::hex(uri) + ".png");
    }
    // A thumbnailer for `mimeTypes` whose program runs `body` ("$@" are its
    // arguments; each run logs them one a line).
    void thumbnailer(const std::string& folder, const std::string& name,
                     const std::string& mimeTypes, const std::string& body,
                     const std::string& extra = "") const {
        // The log and the process id are written before the body, so they are there even if the
        // body fails or hangs. With the Exec line below the arguments are -s, the size, --input,
        // the document and the output, which is why bodies write to "$5". A second call with the
        // same folder and name replaces both script and entry.
        const auto program = dir.writeScript(
            "bin/" + name, "printf '%s\\n' \"$@\" > '" + (dir / ("bin/" + name + ".log")) +
                               "'\necho $$ > '" + (dir / ("bin/" + name + ".pid")) + "'\n" + body +
                               "\n");
        dir.writeFile(folder + "/thumbnailers/" + name + ".thumbnailer",
                      "[Thumbnailer Entry]\n" + extra + "Exec=" + program +
                          " -s %s --input %i %o\nMimeType=" + mimeTypes + "\n");
    }
    // One line is one argument, which holds because no path used here contains a line break. With
    // no log the list is empty.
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
    // The order starts at the smallest size that covers the square, goes up, and then falls back
    // to smaller ones, nearest first. For 300 that is x-large (512), xx-large (1024), then large
    // (256) and normal (128). Nothing covers 4000, so it begins at the largest and goes down.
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
    // One pixel over 128 moves to the next size, and a side beyond the largest is held at 1024.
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
        // The time must be the plain whole number, so ".5" at its end is refused. The picture cut
        // at 60 bytes breaks inside the URI: the signature and IHDR end at byte 33, the next
        // chunk's length, type, keyword and zero byte at 52.
        EXPECT_FALSE(SharedThumbnailCache::isValid(png, uri, modified(document))) << png;
    }

    // The stale normal-size picture is passed over for the valid large one.
    dir.writeFile("cache/thumbnails/normal/" + Md5::hex(uri) + ".png",
                  cachedPng(uri, earlier, "stale"));
    // With nothing but the stale picture present, the lookup gives none instead of an outdated
    // one.
    EXPECT_FALSE(SharedThumbnailCache::lookup(document, 56));
    dir.writeFile("cache/thumbnails/large/" + Md5::hex(uri) + ".png",
                  cachedPng(uri, now, "current"));
    // The marker shows that the large file was returned, although "normal" is tried first for 56.
    EXPECT_EQ(SharedThumbnailCache::lookup(document, 56), cachedPng(uri, now, "current"));
}

TEST_F(DesktopThumbnailsTest, TheThumbnailerIsChosenByMimeTypeFromTheFirstFolderThatHasOne) {
    // Passed over: its TryExec is not installed, an entry whose quote is left
    // open, and programs named relative to the working folder (which holds
    // them here).
    thumbnailer("data", "missing", "application/pdf", "", "TryExec=no-such-program-here\n");
    dir.writeFile("share/thumbnailers/broken.thumbnailer",
                  "[Thumbnailer Entry]\nExec=\"/bin/true %o\nMimeType=application/pdf;\n");
    dir.writeScript("bin/relative", "exit 0");
    dir.writeFile("share/thumbnailers/a-relative.thumbnailer",
                  "[Thumbnailer Entry]\nExec=bin/relative %i %o\nMimeType=application/pdf;\n");
    dir.writeFile("share/thumbnailers/a-relative-try.thumbnailer",
                  "[Thumbnailer Entry]\nTryExec=bin/relative\nExec=/bin/true %o\n"
                  "MimeType=application/pdf;\n");
    const fs::path before = fs::current_path();
    // With this as the working folder bin/relative does exist, so those entries are refused for
    // being relative and not for being absent.
    fs::current_path(dir.path());
    // The type stands second in a list and in other letter case, and must still match. The entry
    // sorts before c-pdf, so it also shows that a folder is read in name order.
    thumbnailer("share", "b-pdf", "text/plain;Application/PDF;", "");
    thumbnailer("share", "c-pdf", "application/pdf", "");
    thumbnailer("share2", "early", "application/pdf", "");
    thumbnailer("share2", "images", "image/png", "");

    const auto folders = DesktopThumbnailer::folders();
    // The user's data folder comes first, then those of XDG_DATA_DIRS in their given order.
    ASSERT_EQ(folders,
              (std::vector<std::string>{dir / "data/thumbnailers", dir / "share/thumbnailers",
                                        dir / "share2/thumbnailers"}));
    const auto pdf = DesktopThumbnailer::forMimeType("application/pdf", folders);
    ASSERT_TRUE(pdf);
    // "early" also handles PDF, but it is in share2, and a match in an earlier folder ends the
    // search.
    EXPECT_EQ(pdf->program, dir / "bin/b-pdf");
    EXPECT_EQ(DesktopThumbnailer::forMimeType("IMAGE/PNG", folders)->program, dir / "bin/images");
    EXPECT_FALSE(DesktopThumbnailer::forMimeType("video/mp4", folders));
    // The working folder belongs to the whole process, and the one set above goes away with the
    // fixture.
    fs::current_path(before);
}

TEST_F(DesktopThumbnailsTest, AnEntryThatIsNoSmallRegularFileIsPassedOverWithoutWaiting) {
    // In the order they are read: a FIFO no one writes, a link to a device
    // that never ends, an entry past the size a real one has, then the one
    // that counts.
    const std::string folder = dir.makeDir("share/thumbnailers");
    // Opening a FIFO for reading waits until someone opens it for writing, so the lookup has to
    // see what the file is without such a wait.
    ASSERT_EQ(::mkfifo((folder + "/a-fifo.thumbnailer").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", folder + "/b-endless.thumbnailer");
    thumbnailer("share", "c-large", "application/pdf", "");
    {
        // The padding is a comment line, so the entry is still well formed and its size is the one
        // thing against it. The temporary stream is closed at the end of the statement, before the
        // lookup starts.
        std::ofstream(folder + "/c-large.thumbnailer", std::ios::app)
            << "# " << std::string(DesktopEntry::maxFileBytes, 'x') << "\n";
    }
    thumbnailer("share", "d-pdf", "application/pdf", "");

    // The child process keeps a blocked read from hanging the whole test run. Its answer comes
    // back as a value, and no value means that it did not finish in time or crashed.
    const auto chose = testing::inChildProcessWithin(std::chrono::seconds(10), [&] {
        const auto pdf = DesktopThumbnailer::forMimeType("application/pdf", {folder});
        return pdf && pdf->program == dir / "bin/d-pdf";
    });
    ASSERT_TRUE(chose.has_value()) << "the lookup blocked or crashed";
    EXPECT_TRUE(*chose);
}

TEST_F(DesktopThumbnailsTest, TheExecLineIsSplitAsQuotedAndThePathStaysOneArgument) {
    // Escapes are undone in layers. After the C++ literal the entry holds "echo \\"\\$1\\""; the
    // entry file's own rule turns each double backslash into one, giving "echo \"\$1\""; the
    // quoting rule then leaves echo "$1" as a single argument.
    const auto parsed = DesktopThumbnailer::parse(
        "[Thumbnailer Entry]\nExec=/bin/sh -c \"echo \\\\\"\\\\$1\\\\\"\" x --size=%s %i \"%u\" "
        "%o %f 100%%\nMimeType=application/pdf\n");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->program, "/bin/sh");
    // The line is split before the fields are filled in, so the document's spaces and quotes do
    // not break it up. %f adds no argument, %% becomes a single percent sign, and the program
    // itself is not in the list.
    EXPECT_EQ(parsed->expandedArguments(document, "/tmp/out.png", 128),
              (std::vector<std::string>{"-c", "echo \"$1\"", "x", "--size=128", document, uri,
                                        "/tmp/out.png", "100%"}));
}

TEST_F(DesktopThumbnailsTest, AThumbnailerWritesIntoAPrivateFileThatIsRemovedOnceRead) {
    thumbnailer("share", "pdf", "application/pdf", "printf 'picture' > \"$5\"");
    const ThumbnailGenerator generator;
    // The bytes are handed over as written; the generator does not ask that they be a real PNG.
    EXPECT_EQ(generator.picture(document, "application/pdf", 56), "picture");
    const auto arguments = loggedArguments("pdf");
    ASSERT_EQ(arguments.size(), 5u);
    EXPECT_EQ(arguments[0], "-s");
    EXPECT_EQ(arguments[1], "128") << "asked at the shared cache's size";
    EXPECT_EQ(arguments[2], "--input");
    EXPECT_EQ(arguments[3], document);
    // rfind from position 0 is a test for "starts with", so the output was placed under TMPDIR.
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
    // The cached picture is one second off, and a difference in either direction makes it stale,
    // so the thumbnailer runs again.
    EXPECT_EQ(generator.picture(document, "application/pdf", 56), "picture");

    // A failed run and a run that writes nothing give no picture.
    thumbnailer("data", "failing", "application/pdf", "printf 'half' > \"$5\"; exit 1");
    // The "data" folder is read before "share", so the failing entry is the one chosen. The
    // half-written output is dropped, and the working entry in "share" is not tried in its place.
    EXPECT_FALSE(generator.picture(document, "application/pdf", 56));
    thumbnailer("data", "failing", "application/pdf", "exit 0");
    // Success with no output counts as no picture, so the exit status alone is not enough.
    EXPECT_FALSE(generator.picture(document, "application/pdf", 56));
    EXPECT_FALSE(generator.picture(document, "video/mp4", 56)) << "no thumbnailer";
    EXPECT_TRUE(temporaryIsEmpty());
}

TEST_F(DesktopThumbnailsTest, AThumbnailersPictureIsReadOnlyWhenItIsASmallRegularFile) {
    // What a thumbnailer may leave at its output: a picture larger than any
    // thumbnail, a FIFO, a link to a device that never ends.
    for (const std::string& writes :
         {std::string("truncate -s ") + std::to_string(SharedThumbnailCache::maxPictureBytes + 1) +
              " \"$5\"",
          std::string("mkfifo \"$5\""), std::string("ln -s /dev/zero \"$5\"")}) {
        // The entry is rewritten on each turn. truncate only sets a length, so the oversized file
        // takes next to no disk space.
        thumbnailer("share", "pdf", "application/pdf", writes);
        const auto refused = testing::inChildProcessWithin(std::chrono::seconds(10), [&] {
            return !ThumbnailGenerator().picture(document, "application/pdf", 56);
        });
        ASSERT_TRUE(refused.has_value()) << writes << ": blocked or crashed the reader";
        EXPECT_TRUE(*refused) << writes;
        // The FIFO and the link have to be removed too, even though they were not read.
        EXPECT_TRUE(temporaryIsEmpty()) << writes;
    }
    // The largest picture there may be is read.
    thumbnailer("share", "pdf", "application/pdf",
                "truncate -s " + std::to_string(SharedThumbnailCache::maxPictureBytes) + " \"$5\"");
    // The limit is inclusive: one byte more was refused above, and this size is returned in full.
    EXPECT_EQ(ThumbnailGenerator().picture(document, "application/pdf", 56)->size(),
              SharedThumbnailCache::maxPictureBytes);
}

TEST_F(DesktopThumbnailsTest, ACachedPictureIsFoundByTheURITheDesktopWritesForThePath) {
    // The desktop's tools keep these characters of a path as they are and
    // escape every other one (';' among them), upper-case hex.
    EXPECT_EQ(SharedThumbnailCache::uri("/a b/x #?%[]{}|^`\"<>\\;\t\x7f\xc3\xa9"
                                        "=@:$&+,!'()*~-._Z9/"),
              "file:///a%20b/x%20%23%3F%25%5B%5D%7B%7D%7C%5E%60%22%3C%3E%5C%3B%09%7F%C3%A9"
              "=@:$&+,!'()*~-._Z9/");

    const std::string file = dir.writeFile("docs/Q3;final.pdf", "%PDF-1.4\n");
    // The escaped part is put together by hand, so the expected cache name does not depend on how
    // FileURL itself spells ';'.
    const std::string escaped = FileURL::string(dir / "docs/Q3") + "%3Bfinal.pdf";
    const std::string png = cachedPng(escaped, std::to_string(modified(file)), "theirs");
    dir.writeFile("cache/thumbnails/normal/" + Md5::hex(escaped) + ".png", png);
    EXPECT_EQ(SharedThumbnailCache::lookup(file, 56), png);
}

TEST_F(DesktopThumbnailsTest, AURIStoredCompressedIsRead) {
    const auto now = std::to_string(modified(document));
    for (const std::string type : {"zTXt", "iTXt"}) {
        // The modification time is stored plain in both pictures, so the compressed URI is the one
        // thing that differs from the earlier tests.
        EXPECT_TRUE(
            SharedThumbnailCache::isValid(compressedPng(type, uri, now), uri, modified(document)))
            << type;
    }
    const auto png = compressedPng("zTXt", uri, now);
    dir.writeFile("cache/thumbnails/large/" + Md5::hex(uri) + ".png", png);
    EXPECT_EQ(SharedThumbnailCache::lookup(document, 56), png);

    // A small chunk that inflates past any URI is not inflated to the end
    // (nor is a damaged one), and the rest of the file is still read.
    const std::string bomb = std::string(SharedThumbnailCache::maxInflatedTextBytes + 1, '/');
    auto damaged = compressed(uri);
    // Flipping bits in the middle leaves the length alone but spoils the stream, so inflating it
    // has to fail.
    damaged[damaged.size() / 2] ^= 0x55;
    for (const auto& stored : {compressed(bomb), damaged}) {
        // The bad chunk stands before the URI, so the URI is found only if reading goes on past
        // it.
        const std::string withText = std::string("\x89PNG\r\n\x1a\n", 8) +
                                     chunk("zTXt", std::string("Comment") + '\0' + '\0' + stored) +
                                     chunk("tEXt", std::string("Thumb::URI") + '\0' + uri) +
                                     chunk("IEND", "");
        const auto chunks = SharedThumbnailCache::textChunks(withText);
        ASSERT_TRUE(chunks);
        // A text that cannot be inflated is left out entirely, not stored cut short.
        EXPECT_FALSE(chunks->contains("Comment"));
        EXPECT_EQ(chunks->at("Thumb::URI"), uri);
    }
}

bool ended(const std::string& pidFile) {
    // A missing or empty file gives 0, which must not reach kill, where 0 means the caller's own
    // process group. Signal 0 sends nothing and merely asks whether the process exists; one that
    // has exited but was not yet waited for still does, so true also means that it was reaped.
    const int pid = std::atoi(contents(pidFile).c_str());
    return pid > 0 && ::kill(pid, 0) != 0;
}

TEST_F(DesktopThumbnailsTest, AThumbnailerThatHangsIsStoppedAtItsLimitOrWhenTheRowGoesAway) {
    // exec puts sleep in the shell's place under the same process id, so the logged id is that of
    // the process that hangs. The touched output gives the clean-up something to remove.
    thumbnailer("share", "hang", "application/pdf", "touch \"$5\"; exec sleep 30");
    ThumbnailGenerator generator;
    generator.timeLimit = 0.3;
    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(generator.picture(document, "application/pdf", 56));
    // Five seconds is far above the limit of 0.3 and far below the 30 of the sleep, so it passes
    // only if the run was cut short, even on a slow machine.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
    EXPECT_TRUE(ended(dir / "bin/hang.pid"));
    EXPECT_TRUE(temporaryIsEmpty());

    // With a limit of 60 seconds, longer than the sleep, an early return can come only from the
    // stop request.
    generator.timeLimit = 60;
    // The id left by the first run would otherwise end the wait below before the second program
    // has started.
    fs::remove(dir / "bin/hang.pid");
    std::stop_source rowGone;
    // Waits at most 500 times 10 ms, or 5 seconds, for the script to start, so the stop arrives
    // while the program is running. The thread is declared after rowGone and is therefore joined
    // before rowGone is destroyed.
    std::jthread leave([&] {
        for (int i = 0; i < 500 && !fs::exists(dir / "bin/hang.pid"); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // The id file appears a moment before its content is written, and the script still has to
        // reach its sleep; this short wait lets both happen.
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
