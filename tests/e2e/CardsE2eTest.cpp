// The cards of the real program over folders made for the purpose: a deep
// folder whose "SongPath" is longer than 200 bytes, folders whose names hold
// dots, and playlist cards whose files are a link to nothing or larger than
// memory. C: is a temporary folder, bound through drives.conf.
#include <gtest/gtest.h>
#include <unistd.h>

#include "e2e/E2eHarness.h"
#include "res/Bitmaps.h"
#include "support/SoundFiles.h"

using namespace std::chrono_literals;

namespace {

class CardsE2e : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(x.Ok());
        testsupport::MakeDirs(jukebox.ConfigHome() + "/Orvane/Quaverly!");
        testsupport::WriteFile(jukebox.ConfigHome() + "/Orvane/Quaverly!/drives.conf",
                               "C: fixed 1a2b3c4d " + root.Path() + "\n");
        jukebox.Preset("Quaverly Xpos", "0");
        jukebox.Preset("Quaverly Ypos", "0");
        jukebox.Preset("AnimationState", "false");  // a still picture
    }
    void Song(const std::string& hostPath, double seconds = 0.6) {
        ASSERT_TRUE(testsupport::MakeTone(hostPath, {.seconds = seconds, .hz = 300}));
    }
    void StartIdle() {
        ASSERT_TRUE(jukebox.Start());
        auto w = jukebox.WaitForWindow("^Quaverly! \\(idle\\)$");
        ASSERT_TRUE(w);
        win = *w;
    }
    bool WaitForTitle(const std::string& title, std::chrono::milliseconds timeout = 15s) {
        return testsupport::WaitFor([&] { return jukebox.WindowName(win) == title; }, timeout);
    }
    // Card k of the built-in grid, which runs column by column.
    QRect Card(int k) const {
        return QRect(e2e::kCardX + k / 5 * e2e::kPitchX, e2e::kCardY + k % 5 * e2e::kPitchY,
                     e2e::kCardW, e2e::kCardH);
    }
    void ClickCard(int k) { jukebox.Click(win, Card(k).center().x(), Card(k).center().y()); }
    // The screen's pixels of a rectangle given in the window's coordinates.
    QImage Grab(const QRect& r) {
        return x.Screenshot().copy(r.translated(jukebox.WindowGeometry(win).topLeft()));
    }
    void Quit() {
        jukebox.Key(win, "Escape");
        ASSERT_TRUE(jukebox.WaitForExit());
    }

    e2e::XSession x{false};
    e2e::Jukebox jukebox{x};
    testsupport::TempDir root;
    std::string win;
};

// A "SongPath" of more than 200 bytes (deep folders, names in UTF-8): the
// jukebox starts in that folder, not in the drive view, and keeps it.
TEST_F(CardsE2e, ALongSongPathStartsInItsFolderAndIsKept) {
    std::string program = "C:\\", host = root.Path();
    for (int i = 0; program.size() < 230; ++i) {
        const std::string name =
            "Gr\xC3\xBC\xC3\x9F"
            "e aus K\xC3\xB6ln " +
            std::to_string(i);
        program += name + "\\";
        host += "/" + name;
    }
    ASSERT_GE(program.size(), 230u);
    testsupport::MakeDirs(host);
    Song(host + "/first.wav");
    jukebox.Preset("SongPath", program);
    StartIdle();
    ClickCard(0);
    EXPECT_TRUE(WaitForTitle("Quaverly! - first.wav")) << jukebox.WindowName(win);
    Quit();
    EXPECT_EQ(jukebox.Setting("SongPath"), program);
}

// Folders whose names hold a dot wear the album face like any folder, and a
// click enters them.
TEST_F(CardsE2e, FoldersWithDotsInTheirNamesShowAsAlbums) {
    for (const char* folder : {"Abbey", "R.E.M.", "Vol. 2"})
        testsupport::MakeDirs(root.File(folder));
    Song(root.File("zz.wav"));
    Song(root.File("Vol. 2/inside.wav"));
    jukebox.Preset("SongPath", "C:\\");
    StartIdle();

    // Points of the card's margin, which no caption reaches, where the album
    // face and the plain face differ.
    const QImage album = res::BuiltInBitmap(192), plain = res::BuiltInBitmap(179);
    ASSERT_FALSE(album.isNull());
    ASSERT_FALSE(plain.isNull());
    std::vector<QPoint> telling;
    for (int y = 0; y < e2e::kCardH; ++y)
        for (int xx = 0; xx < e2e::kCardW; ++xx)
            if ((y < 3 || y >= e2e::kCardH - 3 || xx < 5 || xx >= e2e::kCardW - 5) &&
                album.pixel(xx, y) != plain.pixel(xx, y))
                telling.emplace_back(xx, y);
    ASSERT_FALSE(telling.empty()) << "the two faces look alike at their margins";
    auto wears = [&](const QImage& card, const QImage& face) {
        for (QPoint p : telling)
            if (card.pixel(p) != face.pixel(p))
                return false;
        return true;
    };
    // Abbey, R.E.M., Vol. 2, zz.wav on the first four cards.
    QImage shot;
    EXPECT_TRUE(testsupport::WaitFor(
        [&] {
            shot = Grab(QRect(0, 0, 453, 505));
            return wears(shot.copy(Card(0)), album) && wears(shot.copy(Card(3)), plain);
        },
        10s))
        << "the page was not drawn";
    EXPECT_TRUE(wears(shot.copy(Card(1)), album)) << "R.E.M.";
    EXPECT_TRUE(wears(shot.copy(Card(2)), album)) << "Vol. 2";

    ClickCard(2);
    ClickCard(0);
    EXPECT_TRUE(WaitForTitle("Quaverly! - inside.wav")) << jukebox.WindowName(win);
    Quit();
    EXPECT_EQ(jukebox.Setting("SongPath"), "C:\\Vol. 2\\");
}

// Playlist cards that cannot be opened: a file larger than memory (sparse,
// 100 GB) and a link to nothing. Each gives the warning, and the queue and
// its counter stay as they were, so Play still has songs to play.
TEST_F(CardsE2e, APlaylistThatCannotBeOpenedLeavesTheQueueAlone) {
    Song(root.File("a.wav"), 30);
    Song(root.File("b.wav"));
    testsupport::WriteFile(root.File("big.m3u"), "b.wav\r\n");
    ASSERT_EQ(::truncate(root.File("big.m3u").c_str(), off_t{100} << 30), 0);
    ASSERT_EQ(::symlink(root.File("nowhere.m3u").c_str(), root.File("gone.m3u").c_str()), 0);
    jukebox.Preset("SongPath", "C:\\");
    StartIdle();

    ClickCard(0);
    ASSERT_TRUE(WaitForTitle("Quaverly! - a.wav")) << jukebox.WindowName(win);
    ClickCard(1);
    jukebox.Click(win, 262, 32);  // Stop: idle, with both songs queued
    ASSERT_TRUE(WaitForTitle("Quaverly! (idle)")) << jukebox.WindowName(win);
    const QRect counter(83, 157, 30, 20);
    QImage before;
    // The counter shows 2 once Stop has drawn it; wait for the box to settle.
    ASSERT_TRUE(testsupport::WaitFor(
        [&] {
            QImage now = Grab(counter);
            const bool same = now == before;
            before = now;
            return same;
        },
        5s));

    for (int card : {2, 3}) {  // big.m3u, gone.m3u
        SCOPED_TRACE(card);
        const size_t told = jukebox.Messages().size();
        ClickCard(card);
        ASSERT_TRUE(testsupport::WaitFor([&] { return jukebox.Messages().size() == told + 1; },
                                         e2e::Scaled(10s)));
        EXPECT_EQ(jukebox.Messages().back(), "Quaverly!|Cannot open m3u file");
        EXPECT_EQ(Grab(counter), before) << "the counter changed";
        EXPECT_EQ(jukebox.WindowName(win), "Quaverly! (idle)");
        EXPECT_TRUE(jukebox.Running());
    }

    jukebox.Click(win, 188, 32);  // Play: the queue is still there
    EXPECT_TRUE(WaitForTitle("Quaverly! - a.wav")) << jukebox.WindowName(win);
    Quit();
}

}  // namespace
