/*
 * Checks which sound cues play, stop or stay silent by giving the shared ScanSound a factory of
 * fake players that append to one log. Cue files are written into a temporary resource folder, and
 * the factory can be told to refuse some of them. The order of log entries is the evidence, since
 * it shows whether the old sound was stopped and when. A last test leaves the fakes aside and
 * looks at the real sound files in the source tree.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "core/Scheduling/ScanSound.hpp"
#include "platform/Bundle/Bundle.hpp"
#include "support/TempDir.hpp"

namespace vorlo {
namespace {

// Players that write what happens to them into one log.
class ScanSoundTest : public ::testing::Test {
  protected:
    struct LoggedPlayer final : ScanSound::Player {
        std::string name;
        // Borrowed from the fixture, so a player must not be used after the fixture is gone.
        std::vector<std::string>* log;
        void play() override { log->push_back("play " + name); }
        void stop() override { log->push_back("stop " + name); }
    };

    void SetUp() override {
        Bundle::setResourcesDirectoryForTesting(resources.path());
        sound.setPlayerFactory(
            [this](const std::string& path) -> std::unique_ptr<ScanSound::Player> {
                // Matched by full path, so the entry must be the same string the sound passes to
                // the factory.
                if (unplayable.contains(path)) {
                    return nullptr;
                }
                auto player = std::make_unique<LoggedPlayer>();
                // The stem drops ".wav", which is why the log shows names such as "after scanning
                // done".
                player->name = std::filesystem::path(path).stem();
                player->log = &log;
                return player;
            });
    }
    void TearDown() override {
        Bundle::setResourcesDirectoryForTesting(std::nullopt);
        // The shared sound outlives the fixture, while its factory captures this fixture and its
        // players point at the log.
        sound.reset();
    }
    std::string resource(ScanSound::Cue cue) {
        // Four bytes are enough, because the fake players never read the audio.
        return resources.writeFile(ScanSound::resourceName(cue) + ".wav", "RIFF");
    }

    testing::TempDir resources;
    ScanSound& sound = ScanSound::shared();
    std::vector<std::string> log;
    std::set<std::string> unplayable;
};

TEST_F(ScanSoundTest, ACueCutsOffThePreviousOneAndTheSameCueRestarts) {
    resource(ScanSound::Cue::scanDone);
    resource(ScanSound::Cue::virusCleared);
    sound.play(ScanSound::Cue::scanDone);
    sound.play(ScanSound::Cue::virusCleared);
    sound.play(ScanSound::Cue::virusCleared);
    EXPECT_EQ(log, (std::vector<std::string>{"play after scanning done", "stop after scanning done",
                                             "play after virus cleared", "stop after virus cleared",
                                             "play after virus cleared"}));
}

TEST_F(ScanSoundTest, AMissingOrUnplayableFileLeavesThePreviousSoundPlaying) {
    resource(ScanSound::Cue::scanDone);
    unplayable.insert(resource(ScanSound::Cue::virusCleared));
    sound.play(ScanSound::Cue::scanDone);
    sound.play(ScanSound::Cue::scanClear);     // no file
    sound.play(ScanSound::Cue::virusCleared);  // cannot be opened
    // No "stop" entry: the old sound is stopped only once a new player has been obtained.
    EXPECT_EQ(log, (std::vector<std::string>{"play after scanning done"}));
}

TEST_F(ScanSoundTest, AHostedRunOrAnAppWithoutAPlayerStaysSilent) {
    resource(ScanSound::Cue::scanDone);
    setenv("XCTestSessionIdentifier", "x", 1);
    sound.play(ScanSound::Cue::scanDone);
    unsetenv("XCTestSessionIdentifier");
    // The second way to be silent, tried with the environment variable already removed so that it
    // is tested by itself.
    sound.setPlayerFactory(nullptr);
    sound.play(ScanSound::Cue::scanDone);
    EXPECT_TRUE(log.empty());
}

TEST(ScanSoundResources, TheAppBundleCarriesEveryCue) {
    for (auto cue :
         {ScanSound::Cue::scanDone, ScanSound::Cue::scanClear, ScanSound::Cue::virusCleared}) {
        const std::string path = std::string(GLIMBROOK_SOURCE_DIR) + "/resources/" +
                                 ScanSound::resourceName(cue) + ".wav";
        std::error_code ec;
        // The error_code form does not throw; a missing file is reported through ec together with
        // its path.
        const auto size = std::filesystem::file_size(path, ec);
        EXPECT_FALSE(ec) << path;
        // Short cues: a few seconds of audio at most.
        EXPECT_GT(size, 1000u);
        EXPECT_LT(size, 400000u);
    }
}

}  // namespace
}  // namespace vorlo
