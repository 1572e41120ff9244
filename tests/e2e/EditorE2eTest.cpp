// The playlist editor as a user meets it: opened from the right-click menu,
// an entry deleted, one moved, the list saved through the save dialog, and
// the saved file's bytes read back.
#include <gtest/gtest.h>

#include <QDir>

#include "e2e/E2eHarness.h"
#include "platform/DialogTemplate.h"
#include "support/SoundFiles.h"

using namespace std::chrono_literals;

namespace {

TEST(EditorE2e, DeleteMoveAndSaveThePlayList) {
    e2e::XSession x;
    ASSERT_TRUE(x.Ok());
    testsupport::TempDir music;
    for (const char* n : {"a.wav", "b.wav", "c.wav"})
        ASSERT_TRUE(testsupport::MakeTone(music.File(n), {.seconds = 20, .hz = 300}));
    std::string folder = e2e::ProgramFolder(music.Path());
    e2e::Jukebox jukebox(x);
    jukebox.Preset("SongPath", folder);
    ASSERT_TRUE(jukebox.Start());
    auto win = jukebox.WaitForWindow("^Quaverly! \\(idle\\)$");
    ASSERT_TRUE(win);
    for (int k = 0; k < 3; ++k)
        jukebox.Click(*win, e2e::kCardX + 85, e2e::kCardY + k * e2e::kPitchY + 24);
    ASSERT_TRUE(
        testsupport::WaitFor([&] { return jukebox.WindowName(*win) == "Quaverly! - a.wav"; }, 10s));

    ASSERT_TRUE(jukebox.PickContextMenuItem(*win, 226, 150, 3));
    auto editor = jukebox.WaitForWindow("^Edit Playlist$");
    ASSERT_TRUE(editor) << "no playlist editor";
    const QPoint firstItem(40, 12);                        // the top line of the list box
    jukebox.Click(*editor, firstItem.x(), firstItem.y());  // select a.wav
    QPoint del = e2e::DialogCentre(175, 45, 45, 15);
    jukebox.Click(*editor, del.x(), del.y());              // -> b.wav, c.wav
    jukebox.Click(*editor, firstItem.x(), firstItem.y());  // select b.wav
    QPoint down = e2e::DialogCentre(175, 25, 45, 15);
    jukebox.Click(*editor, down.x(), down.y());  // -> c.wav, b.wav

    QPoint save = e2e::DialogCentre(175, 65, 45, 15);
    jukebox.Click(*editor, save.x(), save.y());
    auto dialog = jukebox.WaitForWindow("^Save Playlist$");
    ASSERT_TRUE(dialog) << "no save dialog";
    const std::string target = music.File("party.m3u");
    x.Run("xdotool windowactivate --sync " + *dialog +
          " >/dev/null 2>&1; xdotool key ctrl+a; xdotool type '" + target +
          "'; xdotool key Return");
    ASSERT_TRUE(testsupport::WaitFor([&] { return !testsupport::ReadFile(target).empty(); }, 10s));
    EXPECT_EQ(testsupport::ReadFile(target), folder + "c.wav\r\n" + folder + "b.wav\r\n");

    QPoint ok = e2e::DialogCentre(175, 130, 45, 15);
    jukebox.Click(*editor, ok.x(), ok.y());
    ASSERT_TRUE(testsupport::WaitFor(
        [&] {
            return x.Capture("xdotool search --onlyvisible --name '^Edit Playlist$' 2>/dev/null")
                .empty();
        },
        5s));
    // The song that plays goes on; the edited list is what follows it.
    EXPECT_EQ(jukebox.WindowName(*win), "Quaverly! - a.wav");
    jukebox.Key(*win, "Escape");
    ASSERT_TRUE(jukebox.WaitForExit());
}

// The name typed in the save dialog decides with the type shown: a name
// ending in ".m3u8" is exported as m3u8 while the type is left at m3u, and
// a name whose last dot begins no ending gets the type's, also when the
// type is picked after the name.
TEST(EditorE2e, TheTypedEndingDecidesWhatIsWritten) {
    e2e::XSession x;
    ASSERT_TRUE(x.Ok());
    testsupport::TempDir music;
    for (const char* n : {"a.wav", "b.wav"})
        ASSERT_TRUE(testsupport::MakeTone(music.File(n), {.seconds = 20, .hz = 300}));
    const std::string folder = e2e::ProgramFolder(music.Path());
    e2e::Jukebox jukebox(x);
    jukebox.Preset("SongPath", folder);
    jukebox.Preset("Path in list", "true");
    ASSERT_TRUE(jukebox.Start());
    auto win = jukebox.WaitForWindow("^Quaverly! \\(idle\\)$");
    ASSERT_TRUE(win);
    for (int k = 0; k < 2; ++k)
        jukebox.Click(*win, e2e::kCardX + 85, e2e::kCardY + k * e2e::kPitchY + 24);
    ASSERT_TRUE(
        testsupport::WaitFor([&] { return jukebox.WindowName(*win) == "Quaverly! - a.wav"; }, 10s));
    ASSERT_TRUE(jukebox.PickContextMenuItem(*win, 226, 150, 3));
    auto editor = jukebox.WaitForWindow("^Edit Playlist$");
    ASSERT_TRUE(editor) << "no playlist editor";

    // Types the name into the save dialog, picks the second file type
    // after it when asked (Tab from the name box to the type box, Down
    // there), and saves with Return.
    const auto saveAs = [&](const std::string& typed, bool pickSecondType = false) {
        const QPoint save = e2e::DialogCentre(175, 65, 45, 15);
        jukebox.Click(*editor, save.x(), save.y());
        auto dialog = jukebox.WaitForWindow("^Save Playlist$");
        if (!dialog)
            return false;
        const int withoutCompletions = x.VisibleWindowCount();
        x.Run("xdotool windowactivate --sync " + *dialog +
              " >/dev/null 2>&1; xdotool key ctrl+a; xdotool type " + e2e::ShellQuote(typed));
        // The completions of the folders on the way, offered in a popup of
        // the dialog's own while the name is typed, would take the keys;
        // nothing completes the whole name, so the popup goes once the
        // dialog has caught up.
        if (!testsupport::WaitFor([&] { return x.VisibleWindowCount() <= withoutCompletions; },
                                  e2e::Scaled(10s)))
            return false;
        x.Run(pickSecondType ? "xdotool key Tab Down; xdotool key Return" : "xdotool key Return");
        return testsupport::WaitFor(
            [&] {
                return x
                    .Capture(
                        "xdotool search --onlyvisible --name '^Save Playlist$' "
                        "2>/dev/null")
                    .empty();
            },
            10s);
    };

    ASSERT_TRUE(saveAs(music.File("party.m3u8"))) << "the save dialog stayed open";
    ASSERT_TRUE(testsupport::WaitFor(
        [&] { return !testsupport::ReadFile(music.File("party.m3u8")).empty(); }, 10s));
    EXPECT_EQ(testsupport::ReadFile(music.File("party.m3u8")),
              "#EXTM3U\n#EXTINF:-1,a\na.wav\n#EXTINF:-1,b\nb.wav\n");

    ASSERT_TRUE(saveAs(music.File("Best of Vol. 2"))) << "the save dialog stayed open";
    const std::string vol2 = music.File("Best of Vol. 2.m3u");
    ASSERT_TRUE(testsupport::WaitFor([&] { return !testsupport::ReadFile(vol2).empty(); }, 10s));
    EXPECT_EQ(testsupport::ReadFile(vol2), folder + "a.wav\r\n" + folder + "b.wav\r\n");

    // Picking the m3u8 type after such a name keeps the name whole.
    ASSERT_TRUE(saveAs(music.File("Vol. 3"), true)) << "the save dialog stayed open";
    const std::string vol3 = music.File("Vol. 3.m3u8");
    ASSERT_TRUE(testsupport::WaitFor([&] { return !testsupport::ReadFile(vol3).empty(); }, 10s));
    EXPECT_EQ(testsupport::ReadFile(vol3), "#EXTM3U\n#EXTINF:-1,a\na.wav\n#EXTINF:-1,b\nb.wav\n");

    QDir dir(QString::fromStdString(music.Path()));
    EXPECT_EQ(dir.entryList(QDir::Files).join("|").toStdString(),
              "a.wav|b.wav|Best of Vol. 2.m3u|party.m3u8|Vol. 3.m3u8");

    const QPoint cancel = e2e::DialogCentre(175, 110, 45, 15);
    jukebox.Click(*editor, cancel.x(), cancel.y());
    jukebox.Key(*win, "Escape");
    ASSERT_TRUE(jukebox.WaitForExit());
}

}  // namespace
