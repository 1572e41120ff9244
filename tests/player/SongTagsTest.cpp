// The player reports what a song's own tags say, and forgets them when the
// next song is handed over.

#include "platform/DriveMap.h"
#include "player/GstPlayer.h"
#include "support/SoundFiles.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using testsupport::WaitFor;

namespace {

class SongTagsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Drive C: stands for the root of the host's file system, so files in the temporary folder
        // have a program path. The map is written before the reload that reads it.
        config_.WriteDriveMap("C: fixed auto /\n");
        platform::drives::ReloadDriveMap();
    }
    void TearDown() override { platform::drives::ReloadDriveMap(); }

    std::string Program(const std::string& name) {
        // A path the drive map cannot express becomes an empty name.
        return platform::drives::ToProgramPath(dir_.File(name)).value_or("");
    }

    testsupport::ScopedConfigHome config_;
    testsupport::TempDir dir_;
};

TEST_F(SongTagsTest, TitleArtistAndAlbumComeFromTheTagsOfTheCurrentSongOnly) {
    // taginject puts the three tags into the stream and id3v2mux writes them into the MP3 file, so
    // the test needs no stored sound file.
    ASSERT_EQ(testsupport::Run("gst-launch-1.0 -q audiotestsrc num-buffers=40 ! taginject "
                               "tags=title=Aurora,artist=Testers,album=Fixtures ! audioconvert ! "
                               "lamemp3enc ! id3v2mux ! filesink location='" +
                               dir_.File("tagged.mp3") + "'"),
              0);
    ASSERT_TRUE(testsupport::MakeTone(dir_.File("plain.wav"), {.seconds = 0.5, .hz = 300}));
    player::GstPlayer player;
    int changes = 0;
    QObject::connect(&player, &player::GstPlayer::TagsChanged, [&] { ++changes; });
    player.SetFileName(Program("tagged.mp3"));
    // Tags arrive some time after the song is handed over, so the test polls for up to five
    // seconds.
    ASSERT_TRUE(WaitFor([&] { return !player.Tags().album.empty(); }, 5s));
    EXPECT_EQ(player.Tags().title, "Aurora");
    EXPECT_EQ(player.Tags().artist, "Testers");
    EXPECT_EQ(player.Tags().album, "Fixtures");
    EXPECT_GE(changes, 1);

    // A song without tags shows none of the previous song's.
    player.SetFileName(Program("plain.wav"));
    // Checked without waiting: the old tags must be gone by the time SetFileName returns.
    EXPECT_TRUE(player.Tags().Empty());
    // This wait is meant to run out; it would catch tags of the previous song that arrive late.
    EXPECT_FALSE(WaitFor([&] { return !player.Tags().Empty(); }, 500ms));
}

}  // namespace
