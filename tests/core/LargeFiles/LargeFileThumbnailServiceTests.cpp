/*
 * Runs a thumbnail service on pictures that are only sizes and names, so no real image is decoded.
 * The fixture hands the service its functions to read, measure and fit a picture and to supply a
 * pressure descriptor. A request with no cached picture goes through the reader, and the result is
 * measured, fitted if too large, and kept under the request's key. The tests set what the next
 * read returns and compare the count of reads, which shows whether an answer came from memory.
 */
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "core/LargeFiles/LargeFileThumbnailService.hpp"
#include "support/TempDir.hpp"

using namespace vorlo;

namespace {

// A stand-in picture: its size, and what it was made from.
struct Picture {
    int width = 0;
    int height = 0;
    std::string origin;
};

// The lambdas hold `this`, so a fixture must stay where it was built. `service` comes last because
// members are built in order and destroyed in reverse: the fields its lambdas use outlive it.
struct Fixture {
    // The service gets a `dup` of the descriptor, so the test still owns the one passed in and
    // closes it itself.
    explicit Fixture(int pressure = -1) : pressure(pressure) {}
    // The descriptor the memory-pressure watch waits on; -1: none.
    int pressure;
    // Counts failed reads as well as those that gave a picture.
    int reads = 0;
    // Empty stands for a file that no picture can be made from.
    std::optional<Picture> next;
    LargeFileThumbnailService<Picture> service{
        [this](const ThumbnailRequest& request, std::stop_token) -> std::optional<Picture> {
            ++reads;
            if (next) {
                next->origin = request.path;
            }
            return next;
        },
        [](const Picture& p) -> std::optional<std::pair<int, int>> {
            if (p.width == 0) {
                return std::nullopt;
            }
            return std::pair{p.width, p.height};
        },
        [](const Picture& p, const ThumbnailFit& fit) -> std::optional<Picture> {
            return Picture{fit.side, fit.side, p.origin + " fitted"};
        },
        [this] { return pressure >= 0 ? ::dup(pressure) : -1; }};
};

}  // namespace

TEST(LargeFileThumbnails, KeysSidesAndFits) {
    using std::chrono::system_clock;
    const auto reference = system_clock::time_point(std::chrono::seconds(978'307'200));
    // Keys carry the seconds since `reference`, with a decimal even when whole: 0 gives "0.0" and
    // 1500 ms gives "1.5".
    EXPECT_EQ(LargeFileThumbnails::cacheKey("/a/b.mov", reference), "/a/b.mov|0.0");
    EXPECT_EQ(LargeFileThumbnails::cacheKey("/a", reference + std::chrono::milliseconds(1500)),
              "/a|1.5");
    EXPECT_NE(LargeFileThumbnails::cacheKey("/a", reference + std::chrono::seconds(1)),
              LargeFileThumbnails::cacheKey("/a", reference + std::chrono::seconds(2)));

    // Side times scale, 32 * 2 = 64. A scale below 1 counts as 1, a fraction goes up to the next
    // pixel, and the result is at least 1.
    EXPECT_EQ((ThumbnailRequest{"", "", 32, 2}.pixelSide()), 64);
    EXPECT_EQ((ThumbnailRequest{"", "", 32, 0.5}.pixelSide()), 32);
    EXPECT_EQ((ThumbnailRequest{"", "", 16.5, 1}.pixelSide()), 17);
    EXPECT_EQ((ThumbnailRequest{"", "", 0, 1}.pixelSide()), 1);

    // The shorter side fills the square and the longer one is cut evenly: 1024 * 64 / 768 is about
    // 85.3 wide, so originX is about -10.7.
    const auto crop = ThumbnailFit::fitting(1024, 768, 64);
    EXPECT_FALSE(crop.unchanged);
    EXPECT_DOUBLE_EQ(crop.scale, 64.0 / 768);
    EXPECT_DOUBLE_EQ(crop.originY, 0);
    EXPECT_DOUBLE_EQ(crop.originX, (64 - 1024 * (64.0 / 768)) / 2);
    EXPECT_TRUE(ThumbnailFit::fitting(40, 40, 64).unchanged);
    // Four for each pixel, 64 * 64 * 4, and never less than 1, so an empty picture still has a
    // cost.
    EXPECT_EQ(LargeFileThumbnails::pixelCost(64, 64), 16'384);
    EXPECT_EQ(LargeFileThumbnails::pixelCost(0, 10), 1);
}

TEST(LargeFileThumbnails, CachedUntilClearedAndNothingCachedOnFailure) {
    Fixture f;
    const ThumbnailRequest request{"/a.png", "/a.png|1.0", 32, 2};
    f.next.reset();
    EXPECT_FALSE(f.service.thumbnail(request));
    EXPECT_FALSE(f.service.cachedThumbnail(request.key));

    f.next = Picture{1024, 768, ""};
    const auto first = f.service.thumbnail(request);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->width, 64);
    EXPECT_EQ(first->origin, "/a.png fitted");
    f.next = Picture{10, 10, ""};  // the file changed; the key did not
    EXPECT_EQ(f.service.thumbnail(request)->width, 64);
    // The failed read and the first good one; the third call was answered from the cache.
    EXPECT_EQ(f.reads, 2);

    f.service.clearMemoryCache();
    EXPECT_EQ(f.service.thumbnail(request)->width, 10);  // small pictures stay as they are
    EXPECT_EQ(f.reads, 3);

    std::stop_source stop;
    stop.request_stop();
    // `next` still holds a picture, so the empty result comes from the stop alone.
    EXPECT_FALSE(f.service.thumbnail({"/b.png", "b", 32, 2}, stop.get_token()));
    EXPECT_FALSE(f.service.cachedThumbnail("b"));
}

TEST(LargeFileThumbnails, AFileNothingCouldPictureIsNotReadAgainWhileItStaysAsItWas) {
    const vorlo::testing::TempDir dir;
    const std::string path = dir.writeFile("notes.bin", "abc");
    const ThumbnailRequest request{path, path + "|1.0", 32, 1};
    Fixture f;

    // A read that was stopped (the row went away) says nothing of the file.
    std::stop_source stop;
    stop.request_stop();
    EXPECT_FALSE(f.service.thumbnail(request, stop.get_token()));
    EXPECT_FALSE(f.service.thumbnail(request));
    // The stopped request ran the reader too, but its empty result was not remembered, so the
    // second request read again.
    EXPECT_EQ(f.reads, 2);
    EXPECT_FALSE(f.service.thumbnail(request));
    EXPECT_EQ(f.reads, 2) << "nothing could picture it as it is";

    // Another size (the modification time put back), then another
    // modification time: asked again, once each.
    const auto time = std::filesystem::last_write_time(path);
    dir.writeFile("notes.bin", "abcd");
    std::filesystem::last_write_time(path, time);
    // The request and its key never change here, so what prompts the new read is the file on disk.
    EXPECT_FALSE(f.service.thumbnail(request));
    EXPECT_FALSE(f.service.thumbnail(request));
    EXPECT_EQ(f.reads, 3);
    std::filesystem::last_write_time(path, time + std::chrono::seconds(5));
    EXPECT_FALSE(f.service.thumbnail(request));
    EXPECT_FALSE(f.service.thumbnail(request));
    EXPECT_EQ(f.reads, 4);

    // The memory tools forget it with the pictures.
    f.service.clearMemoryCache();
    f.next = Picture{16, 16, ""};
    EXPECT_TRUE(f.service.thumbnail(request));
    EXPECT_EQ(f.reads, 5);
}

TEST(LargeFileThumbnails, CacheLimitsDropTheLeastRecentlyUsed) {
    ThumbnailCache<int> cache(3, 100);
    cache.insert("a", 1, 10);
    cache.insert("b", 2, 10);
    cache.insert("c", 3, 10);
    // A find counts as a use: the order from oldest is now "b", "c", "a".
    EXPECT_TRUE(cache.find("a"));
    cache.insert("d", 4, 10);  // over the count: "b" was used least recently
    EXPECT_FALSE(cache.find("b"));
    EXPECT_TRUE(cache.find("a"));
    // 30 held plus 85 is 115; dropping "c" leaves 105, still over 100, and dropping "d" leaves 95.
    cache.insert("e", 5, 85);  // over the cost: "c", then "d" go
    EXPECT_EQ(cache.count(), 2u);
    EXPECT_TRUE(cache.find("a"));
    EXPECT_EQ(cache.find("e"), 5);
}

// The kernel's pressure file cannot be made to report pressure in a test: the
// watch waits on a socket instead, whose urgent byte wakes its poll as a
// pressure event does.
TEST(LargeFileThumbnails, APressureEventEmptiesTheCache) {
    using namespace std::chrono_literals;
    int ends[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
    Fixture f(ends[0]);
    f.next = Picture{64, 64, ""};
    const ThumbnailRequest request{"/a.mov", "/a.mov|1.0", 32, 2};
    ASSERT_TRUE(f.service.thumbnail(request));
    std::this_thread::sleep_for(50ms);
    EXPECT_TRUE(f.service.cachedThumbnail(request.key)) << "kept while there is no pressure";

    const char urgent = '!';
    if (::send(ends[1], &urgent, 1, MSG_OOB) != 1) {
        GTEST_SKIP() << "this kernel keeps no urgent data on local sockets";
    }
    bool emptied = false;
    // The watch empties the cache in its own time, so this waits up to about 5 s. It asks
    // `cachedThumbnail`, since `thumbnail` would make the picture again.
    for (int i = 0; i < 500 && !emptied; ++i) {
        emptied = !f.service.cachedThumbnail(request.key);
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_TRUE(emptied);
    char taken = 0;
    // The duplicate shares this socket, so an urgent byte left unread could wake the watch again
    // and empty the cache after the next request.
    EXPECT_EQ(::recv(ends[0], &taken, 1, MSG_OOB), 1);
    EXPECT_TRUE(f.service.thumbnail(request));
    EXPECT_EQ(f.reads, 2) << "made again on next use";
    ::close(ends[0]);
    ::close(ends[1]);
}
