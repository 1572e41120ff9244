// A settings database the user cannot write: the jukebox starts with what
// it holds (no notification question, the window at its stored place), says
// once on standard error that settings will not be saved, and leaves the
// file exactly as it was. Both journal modes: a rollback-journal database
// whose file has mode 0444, and a WAL database in a folder without write
// access.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <filesystem>

#include "e2e/E2eHarness.h"

namespace {

std::vector<std::string> FolderNames(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

long TimesSaid(const std::string& text, const std::string& part) {
    long n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

TEST(ReadOnlySettingsE2e, TheStoredSettingsAreUsedAndTheFileIsLeftAsItWas) {
    e2e::XSession x;
    ASSERT_TRUE(x.Ok());
    for (const bool wal : {false, true}) {
        SCOPED_TRACE(wal ? "a WAL database in a folder without write access"
                         : "a rollback-journal database of mode 0444");
        e2e::Jukebox jukebox(x);
        jukebox.Preset("Quaverly Xpos", "150");
        jukebox.Preset("Quaverly Ypos", "120");
        jukebox.Preset("ElapsedState", "false");
        jukebox.Preset("Version", "Quaverly! V1.0");
        jukebox.WritePresets();  // with "Inform" = "3": no question
        const std::string db = jukebox.DatabasePath();
        const std::string folder = std::filesystem::path(db).parent_path().string();
        if (wal) {
            ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
        } else {
            sqlite3* h = nullptr;
            ASSERT_EQ(sqlite3_open(db.c_str(), &h), SQLITE_OK);
            EXPECT_EQ(sqlite3_exec(h, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr),
                      SQLITE_OK);
            sqlite3_close(h);
            ASSERT_EQ(chmod(db.c_str(), 0444), 0);
        }
        const std::vector<std::string> filesBefore = FolderNames(folder);
        const std::string bytesBefore = testsupport::ReadFile(db);

        jukebox.WithoutRootOverride();
        ASSERT_TRUE(jukebox.Start());
        const auto win = jukebox.WaitForWindow("^Quaverly! \\(idle\\)$");
        ASSERT_TRUE(win) << "no jukebox window; the windows shown: " << x.VisibleWindowCount()
                         << "\n"
                         << jukebox.Stderr();
        EXPECT_TRUE(testsupport::WaitFor([&] {
            return jukebox.WindowGeometry(*win).topLeft() == QPoint(150, 120);
        })) << jukebox.WindowGeometry(*win).x()
            << "," << jukebox.WindowGeometry(*win).y();
        // A change the shutdown would save, and the end as a user ends it.
        jukebox.Click(*win, 352, 167);  // the time display: elapsed time
        jukebox.Key(*win, "Escape");
        ASSERT_TRUE(jukebox.WaitForExit());
        EXPECT_EQ(jukebox.ExitCode(), 0);
        x.Run("xdotool keyup Escape");

        const std::string said = jukebox.Stderr();
        EXPECT_EQ(TimesSaid(said, "will not be saved"), 1) << said;
        EXPECT_NE(said.find(db), std::string::npos) << said;
        EXPECT_EQ(FolderNames(folder), filesBefore);
        EXPECT_EQ(testsupport::ReadFile(db), bytesBefore);
        chmod(folder.c_str(), 0755);
        chmod(db.c_str(), 0644);
    }
}

}  // namespace
