// The playlist editor: its working copy, the moves, deletion, what OK
// hands to the jukebox, Enter and Escape, and saving through the file
// dialog.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <QComboBox>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <csignal>
#include <map>

#include "DialogTestHost.h"
#include "platform/DialogTemplate.h"
#include "platform/DriveMap.h"
#include "settings/OptionFlags.h"
#include "support/TestSupport.h"
#include "ui/PlaylistDlg.h"

using dialogtest::DialogTestHost;
using ui::CPlaylistDlg;

namespace {

// Five songs in one folder whose names differ in a single letter, so a new order or a gap can be
// read straight from the result. Tests compare these full paths with the working copy, and the
// short names with the rows shown.
const std::vector<std::string> kFive = {"C:\\Music\\a.mp3", "C:\\Music\\b.mp3", "C:\\Music\\c.mp3",
                                        "C:\\Music\\d.mp3", "C:\\Music\\e.mp3"};

// Reads the rows from the list widget itself, top to bottom. Checking this next to WorkingCopy()
// shows that the widget and the paths behind it were changed in step.
std::vector<std::string> Shown(const CPlaylistDlg& dlg) {
    std::vector<std::string> out;
    for (int i = 0; i < dlg.List()->count(); ++i)
        out.push_back(dlg.List()->item(i)->text().toStdString());
    return out;
}

// The rows come out in ascending order, so an expected selection has to be written in ascending
// order too.
std::vector<int> SelectedRows(const CPlaylistDlg& dlg) {
    std::vector<int> rows;
    for (int i = 0; i < dlg.List()->count(); ++i)
        if (dlg.List()->item(i)->isSelected())
            rows.push_back(i);
    return rows;
}

// Adds to the selection and leaves rows already selected as they are. Each row must exist, because
// item() gives null past the end and the result is used at once.
void Select(CPlaylistDlg& dlg, std::initializer_list<int> rows) {
    for (int r : rows) dlg.List()->item(r)->setSelected(true);
}

// click() runs the connected slots before it returns, so the effects can be checked on the next
// line. It does nothing on a disabled button.
void Click(CPlaylistDlg& dlg, int id) {
    dlg.ControlAs<QPushButton>(id)->click();
}

class PlaylistEditor : public ::testing::Test {
protected:
    // Declared before host, so it is set up first and torn down last; the host lives entirely
    // within it.
    testsupport::ScopedConfigHome config;
    DialogTestHost host;
};

TEST_F(PlaylistEditor, ShowsTheNamesAfterTheLastBackslashOfTheWorkingCopy) {
    host.Fill({"C:\\Music\\Rock\\a.mp3", "\\b.mp3", "c.mp3", "D:\\x\\"}, 0, 4);
    // The dialog is built after Fill, because its working copy must match the host's paths as soon
    // as it is constructed.
    CPlaylistDlg dlg(host);
    EXPECT_EQ(dlg.WorkingCopy(), host.Paths());
    // A backslash at the very start does not count; a trailing one leaves
    // an empty name.
    EXPECT_EQ(Shown(dlg), (std::vector<std::string>{"a.mp3", "\\b.mp3", "c.mp3", ""}));
    // The tests that select several rows depend on this mode: with single selection, setSelected
    // on one row would drop the row before it.
    EXPECT_EQ(dlg.List()->selectionMode(), QAbstractItemView::MultiSelection);
}

TEST_F(PlaylistEditor, DeleteRemovesEverySelectedEntryAndKeepsTheOthersInOrder) {
    host.Fill(kFive, 0, 5);
    CPlaylistDlg dlg(host);
    // Two rows that are not neighbours show whether row numbers go stale during the deletion. Once
    // b is gone, row 3 is e rather than d, so a plain upward pass over the old numbers would
    // remove the wrong song.
    Select(dlg, {1, 3});
    Click(dlg, 1020);
    EXPECT_EQ(dlg.WorkingCopy(), (std::vector<std::string>{kFive[0], kFive[2], kFive[4]}));
    EXPECT_EQ(Shown(dlg), (std::vector<std::string>{"a.mp3", "c.mp3", "e.mp3"}));
    EXPECT_TRUE(SelectedRows(dlg).empty());
    EXPECT_EQ(host.Paths(), kFive) << "the play list changes only on OK";
}

TEST_F(PlaylistEditor, MovesTakeTheSingleSelectedEntryAlongAndKeepItSelected) {
    host.Fill(kFive, 0, 5);
    CPlaylistDlg dlg(host);
    Select(dlg, {2});
    Click(dlg, 1022);  // Move Up
    EXPECT_EQ(Shown(dlg), (std::vector<std::string>{"a.mp3", "c.mp3", "b.mp3", "d.mp3", "e.mp3"}));
    EXPECT_EQ(SelectedRows(dlg), std::vector<int>{1});
    // c went from row 2 to row 1 and now goes down to 2 and then 3. The second click can move it
    // only if the selection followed it after the first.
    Click(dlg, 1021);  // Move Down
    Click(dlg, 1021);
    EXPECT_EQ(Shown(dlg), (std::vector<std::string>{"a.mp3", "b.mp3", "d.mp3", "c.mp3", "e.mp3"}));
    EXPECT_EQ(dlg.WorkingCopy(),
              (std::vector<std::string>{kFive[0], kFive[1], kFive[3], kFive[2], kFive[4]}));
    EXPECT_EQ(SelectedRows(dlg), std::vector<int>{3});
}

TEST_F(PlaylistEditor, MovesThatCannotApplyChangeNothing) {
    // The cases cover both ends of the list, an empty selection and a selection of two. Rows 1 and
    // 3 each have room to move, so there it is the number of selected rows that stops the move.
    struct Case {
        const char* name;
        std::vector<int> selected;
        int button;
    } cases[] = {
        {"first up", {0}, 1022}, {"last down", {4}, 1021}, {"none up", {}, 1022},
        {"none down", {}, 1021}, {"two up", {1, 3}, 1022}, {"two down", {1, 3}, 1021},
    };
    for (const Case& c : cases) {
        host.Fill(kFive, 0, 5);
        CPlaylistDlg dlg(host);
        for (int r : c.selected) dlg.List()->item(r)->setSelected(true);
        Click(dlg, c.button);
        EXPECT_EQ(dlg.WorkingCopy(), kFive) << c.name;
        EXPECT_EQ(Shown(dlg),
                  (std::vector<std::string>{"a.mp3", "b.mp3", "c.mp3", "d.mp3", "e.mp3"}))
            << c.name;
        // The selection has to survive a refused move as well, so the user can go on with the same
        // rows.
        EXPECT_EQ(SelectedRows(dlg), c.selected) << c.name;
    }
}

// The counter and the cursor after OK are the sequencing's to set
// (CPlayback::ReplaceQueue, tested with it); the editor hands over the
// edited list, once, and closes.
TEST_F(PlaylistEditor, OkHandsTheEditedListToTheJukeboxAndCloses) {
    struct Case {
        const char* name;
        // Runs on the open dialog before OK is clicked, and works through the same buttons a user
        // would press.
        std::function<void(CPlaylistDlg&)> edit;
        std::vector<std::string> handed;
    } cases[] = {
        {"nothing changed", [](CPlaylistDlg&) {}, kFive},
        {"the first moved down",
         [](CPlaylistDlg& d) {
             Select(d, {0});
             Click(d, 1021);
         },
         {kFive[1], kFive[0], kFive[2], kFive[3], kFive[4]}},
        {"two deleted",
         [](CPlaylistDlg& d) {
             Select(d, {0, 1});
             Click(d, 1020);
         },
         {kFive[2], kFive[3], kFive[4]}},
        {"all deleted",
         [](CPlaylistDlg& d) {
             Select(d, {0, 1, 2, 3, 4});
             Click(d, 1020);
         },
         {}},
    };
    for (const Case& c : cases) {
        // The host is shared by all cases, so its list is set again for each one and the record of
        // earlier handovers is emptied below. Otherwise the second case would find two lists
        // recorded.
        host.Fill(kFive, 5, 1);
        host.replacedWith.clear();
        CPlaylistDlg dlg(host);
        // Shown first, since a dialog that was never visible would pass the check for being closed
        // without doing anything.
        dlg.show();
        c.edit(dlg);
        Click(dlg, 1017);
        EXPECT_FALSE(dlg.isVisible()) << c.name;
        EXPECT_EQ(dlg.result(), platform::IDOK) << c.name;
        // An outer list with one element means exactly one handover. With everything deleted that
        // is one empty list, which differs from no handover at all.
        EXPECT_EQ(host.replacedWith, std::vector<std::vector<std::string>>{c.handed}) << c.name;
    }
}

TEST_F(PlaylistEditor, EnterEscapeAndCancelCloseWithoutApplying) {
    struct Case {
        const char* name;
        std::function<void(CPlaylistDlg&)> close;
        // The code the dialog closes with. Enter gives IDOK although nothing is handed over, so
        // the result alone does not tell whether the edited list was applied.
        int result;
    } cases[] = {
        {"Enter in the list",
         [](CPlaylistDlg& d) {
             // The key goes to the list, where the focus would be while editing, and not to the
             // dialog, so the test covers the way from the list to closing. sendEvent delivers it
             // at once and does not take ownership, so a local event is enough.
             QKeyEvent key(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
             QApplication::sendEvent(d.List(), &key);
         },
         platform::IDOK},
        {"Escape",
         [](CPlaylistDlg& d) {
             QKeyEvent key(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             QApplication::sendEvent(d.List(), &key);
         },
         platform::IDCANCEL},
        {"Cancel button", [](CPlaylistDlg& d) { Click(d, 1018); }, platform::IDCANCEL},
        {"close command", [](CPlaylistDlg& d) { d.close(); }, platform::IDCANCEL},
    };
    for (const Case& c : cases) {
        // The second argument becomes the cursor and the third the song count; the checks below
        // expect both unchanged at 2 and 4.
        host.Fill(kFive, 2, 4);
        CPlaylistDlg dlg(host);
        dlg.show();
        // Two entries are deleted first so that there is an edit to throw away. With an untouched
        // list, a wrong handover would leave the same paths and be harder to notice.
        Select(dlg, {0, 1});
        Click(dlg, 1020);
        c.close(dlg);
        EXPECT_FALSE(dlg.isVisible()) << c.name;
        EXPECT_EQ(dlg.result(), c.result) << c.name;
        EXPECT_EQ(host.Paths(), kFive) << c.name;
        EXPECT_EQ(host.playList.Cursor(), 2) << c.name;
        EXPECT_EQ(host.songs, 4) << c.name;
        EXPECT_TRUE(host.replacedWith.empty()) << c.name;
    }
}

TEST(PlaylistEditorSaveName, ProposesTheLastOpenedPlaylistWithoutItsEnding) {
    // The ending is matched in either case, and the rest of the path keeps its own spelling. A
    // name that is nothing but the ending, or has no dot before it, proposes nothing.
    struct Case {
        const char* last;
        const char* proposed;
    } cases[] = {
        {"C:\\Music\\party.M3U", "C:\\Music\\party"},
        {"C:\\Music\\party.m3u", "C:\\Music\\party"},
        {"C:\\Music\\song.mp3", ""},  // the last card clicked was a song
        {".m3u", ""},
        {"m3u", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CPlaylistDlg::DefaultSaveName(c.last), c.proposed) << c.last;
}

// Answers the save dialog with a file and the overwrite question with Yes;
// records what the save dialog offered.
struct SaveAnswers {
    // The full path on the real file system. It is split below into the folder to open and the
    // name to type.
    std::string file;
    QString title, directory, proposedName, filter;
    bool overwriteAsked = false;
    // When the second type is picked in the file type box (stepped down
    // once with the keyboard, as a user picks it): not at all, before the
    // name is typed, or after it.
    enum class Pick { None, BeforeTyping, AfterTyping } pick = Pick::None;
    // The name box once the type is picked.
    QString nameAfterPick;

    // Called with the modal window that is open. True means it was answered; false means the
    // window is of another kind or lacks the expected controls.
    bool operator()(QWidget* modal) {
        if (auto* fd = qobject_cast<QFileDialog*>(modal)) {
            title = fd->windowTitle();
            directory = fd->directory().absolutePath();
            // These are the object names inside Qt's own file dialog. A native system dialog has
            // no such children, and the lookup would give null.
            auto* nameBox = fd->findChild<QLineEdit*>("fileNameEdit");
            auto* types = fd->findChild<QComboBox*>("fileTypeCombo");
            if (!nameBox || !types)
                return false;
            // Read before anything is picked or typed, as both can change the name box.
            proposedName = nameBox->text();
            filter = fd->nameFilters().join(";");
            const auto pickSecondType = [&] {
                // A key press makes the box report the choice as made by the user, through
                // activated; setCurrentIndex would change the entry without that signal.
                QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
                QCoreApplication::sendEvent(types, &down);
                nameAfterPick = nameBox->text();
            };
            if (pick == Pick::BeforeTyping)
                pickSecondType();
            // Typed into the name box, as a user would: selectFile leaves
            // the box alone while it has the focus.
            const QFileInfo target(QString::fromStdString(file));
            fd->setDirectory(target.absolutePath());
            nameBox->setText(target.fileName());
            if (pick == Pick::AfterTyping)
                pickSecondType();
            // Queued, so accepting starts after this call has returned and a following overwrite
            // question reaches the responder as a window of its own. The call goes by name because
            // accept is protected in QFileDialog.
            QMetaObject::invokeMethod(fd, "accept", Qt::QueuedConnection);
            return true;
        }
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            overwriteAsked = true;
            box->button(QMessageBox::Yes)->click();
            return true;
        }
        return false;
    }
};

TEST_F(PlaylistEditor, SaveWritesTheEditedOrderAndCancelAfterwardsLeavesThePlayListAlone) {
    testsupport::TempDir dir;
    testsupport::MakeDirs(dir.Path() + "/Music");
    // Maps C: to the temporary folder, so C:\\Music\\party.M3U and the real Music folder are the
    // same place. The reload has to come after the write to pick up the new mapping.
    config.WriteDriveMap("C: fixed auto " + dir.Path() + "\n");
    platform::drives::ReloadDriveMap();
    settings::options::SetPathInList(1);
    host.Fill(kFive, 1, 5);
    host.lastOpened = "C:\\Music\\party.M3U";
    // Deliberately a different folder from that of the last opened playlist. The dialog is
    // expected to open in Music, so the last opened playlist takes precedence here.
    host.browseFolder = "C:\\";

    CPlaylistDlg dlg(host);
    dlg.show();
    Select(dlg, {4});
    Click(dlg, 1022);
    Select(dlg, {1});
    // The entry moved up, e, is still selected at row 3 and Select does not clear it. Without this
    // line the deletion would take e along with b.
    dlg.List()->item(3)->setSelected(false);
    Click(dlg, 1020);  // a, c, e, d

    SaveAnswers answers;
    answers.file = dir.Path() + "/Music/party.m3u";
    {
        // Passed by reference, so what the dialog offered is recorded in answers and can be
        // checked afterwards. The responder has to exist before Save, which blocks while the file
        // dialog is open.
        dialogtest::ModalResponder responder(std::ref(answers));
        dlg.Save();
    }
    EXPECT_EQ(answers.title, "Save Playlist");
    EXPECT_EQ(answers.directory.toStdString(), dir.Path() + "/Music");
    EXPECT_EQ(answers.proposedName, "party");
    EXPECT_EQ(answers.filter, "m3u Playlist (*.m3u);m3u8 Playlist for other players (*.m3u8)");
    EXPECT_FALSE(answers.overwriteAsked);
    // The m3u is written from the working copy, not from the play list: full paths in the edited
    // order, each line ended by CR LF, the last one included.
    EXPECT_EQ(testsupport::ReadFile(answers.file),
              "C:\\Music\\a.mp3\r\nC:\\Music\\c.mp3\r\nC:\\Music\\e.mp3\r\nC:\\Music\\d.mp3\r\n");
    EXPECT_TRUE(dlg.isVisible()) << "saving does not close the editor";

    // The edits are in the file by now, but cancelling must still keep them out of the play list.
    Click(dlg, 1018);
    EXPECT_EQ(host.Paths(), kFive);
    EXPECT_EQ(host.playList.Cursor(), 1);
    platform::drives::ReloadDriveMap();
}

TEST_F(PlaylistEditor, ASongWhoseNameHoldsALineBreakIsLeftOutOfTheSaveAndNamed) {
    testsupport::TempDir dir;
    const std::string log = dir.File("messages.log");
    // With these two variables set, message boxes are written to the log and close by themselves,
    // so the test does not wait for a click. They belong to the whole process and are unset before
    // the checks.
    setenv("QUAVERLY_MESSAGE_LOG", log.c_str(), 1);
    setenv("QUAVERLY_MESSAGE_AUTOCLOSE", "1", 1);
    settings::options::SetPathInList(1);
    host.Fill({"C:\\Music\\a.mp3", "C:\\Music\\x\ny.mp3", "C:\\Music\\c.mp3"}, 0, 3);
    CPlaylistDlg dlg(host);
    const std::string file = dir.File("list.m3u");
    // False although a file is written: the result tells that something was left out, while the
    // other songs are still saved.
    EXPECT_FALSE(dlg.SaveTo(file));
    unsetenv("QUAVERLY_MESSAGE_LOG");
    unsetenv("QUAVERLY_MESSAGE_AUTOCLOSE");
    EXPECT_EQ(testsupport::ReadFile(file), "C:\\Music\\a.mp3\r\nC:\\Music\\c.mp3\r\n");
    // One message takes one line in the log: title, bar, text, with line breaks in the text
    // written as a backslash and n. The break inside the song's name appears as <LF> instead, so
    // the two can be told apart.
    EXPECT_EQ(testsupport::ReadFile(log),
              "Quaverly!|Cannot save in a playlist, as the name holds a line break:\\n\\n"
              "C:\\Music\\x<LF>y.mp3\n");
}

TEST_F(PlaylistEditor, ASaveThatCannotBeWrittenIsReportedAndKeepsTheExistingFile) {
    testsupport::TempDir dir;
    const std::string log = dir.File("messages.log");
    setenv("QUAVERLY_MESSAGE_LOG", log.c_str(), 1);
    setenv("QUAVERLY_MESSAGE_AUTOCLOSE", "1", 1);
    settings::options::SetPathInList(1);
    // Long entries, so that the playlist is far bigger than the file size
    // limit below while the message log stays under it.
    std::vector<std::string> longEntries;
    // Each path has 313 characters, 315 bytes with its line end, so five make 1575 bytes against a
    // limit of 1024. The two short messages in the log stay well below it.
    for (char c = 'a'; c <= 'e'; ++c)
        longEntries.push_back("C:\\Music\\" + std::string(300, c) + ".mp3");
    host.Fill(longEntries, 0, 5);
    CPlaylistDlg dlg(host);

    // A folder that does not exist: nothing can be created there.
    const std::string missing = dir.Path() + "/gone/list.m3u";
    EXPECT_FALSE(dlg.SaveTo(missing));

    // An existing playlist, replaced after the overwrite question, while
    // the file size limit makes the new content impossible to write (as a
    // full disk would): the old file must survive whole.
    const std::string existing = dir.File("old.m3u");
    testsupport::WriteFile(existing, "C:\\old.mp3\r\n");
    SaveAnswers answers;
    answers.file = existing;
    rlimit oldLimit{};
    getrlimit(RLIMIT_FSIZE, &oldLimit);
    // By default this signal ends the process when a write passes the limit. Ignored, the write
    // fails with an error instead, which the second message reports as "File too large".
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = oldLimit;
    // Only the soft limit is lowered. The hard limit stays, so the old value can be set again
    // without special rights.
    small.rlim_cur = 1024;
    setrlimit(RLIMIT_FSIZE, &small);
    {
        dialogtest::ModalResponder responder(std::ref(answers));
        dlg.Save();
    }
    // The limit goes back before the signal handler does, so no write can meet the small limit
    // with the default action in force. Both apply to the whole process and would disturb later
    // tests.
    setrlimit(RLIMIT_FSIZE, &oldLimit);
    std::signal(SIGXFSZ, oldHandler);
    unsetenv("QUAVERLY_MESSAGE_LOG");
    unsetenv("QUAVERLY_MESSAGE_AUTOCLOSE");

    EXPECT_TRUE(answers.overwriteAsked);
    EXPECT_EQ(testsupport::ReadFile(existing), "C:\\old.mp3\r\n");
    // Both failures must be in the log, in the order they happened, each with the path and the
    // system's reason.
    EXPECT_EQ(testsupport::ReadFile(log), "Quaverly!|Cannot save playlist\\n\\n" + missing +
                                              "\\nNo such file or directory\n"
                                              "Quaverly!|Cannot save playlist\\n\\n" +
                                              existing + "\\nFile too large\n");
    QDir folder(QString::fromStdString(dir.Path()));
    // The two files are old.m3u and messages.log.
    EXPECT_EQ(folder.entryList(QDir::Files).size(), 2) << "no temporary file is left behind";
}

TEST_F(PlaylistEditor, SaveAsTheSecondTypeExportsForOtherPlayers) {
    testsupport::TempDir dir;
    testsupport::MakeDirs(dir.Path() + "/Music");
    config.WriteDriveMap("C: fixed auto " + dir.Path() + "\n");
    platform::drives::ReloadDriveMap();
    // The export never cuts paths, whatever the switch says.
    settings::options::SetPathInList(0);
    // One song lies in the playlist's folder and one outside it, to get both forms of path in the
    // export. Neither file exists on disk; the export works from the names alone.
    host.Fill({"C:\\Music\\Ärger.mp3", "C:\\Other\\b.mp3"}, 0, 2);
    host.browseFolder = "C:\\Music\\";

    CPlaylistDlg dlg(host);
    dlg.show();
    SaveAnswers answers;
    answers.file = dir.Path() + "/Music/party";  // typed without an ending
    answers.pick = SaveAnswers::Pick::AfterTyping;
    {
        dialogtest::ModalResponder responder(std::ref(answers));
        dlg.Save();
    }
    // The song beside the playlist is written by its bare name, the other by its real path, with
    // C: replaced by the mapped folder. Titles are the file names without ending, and lines end in
    // LF alone, unlike in the m3u.
    EXPECT_EQ(
        testsupport::ReadFile(dir.Path() + "/Music/party.m3u8"),
        "#EXTM3U\n#EXTINF:-1,Ärger\nÄrger.mp3\n#EXTINF:-1,b\n" + dir.Path() + "/Other/b.mp3\n");
    // The ending comes from the type picked, and no second file may appear under the first type's
    // ending.
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(dir.Path() + "/Music/party.m3u")));

    // A failed export is reported like a failed save.
    const std::string log = dir.File("messages.log");
    setenv("QUAVERLY_MESSAGE_LOG", log.c_str(), 1);
    setenv("QUAVERLY_MESSAGE_AUTOCLOSE", "1", 1);
    const std::string missing = dir.Path() + "/gone/list.m3u8";
    // Called directly with the format, so no file dialog opens and no responder is needed.
    EXPECT_FALSE(dlg.SaveTo(missing, CPlaylistDlg::SaveFormat::M3u8));
    unsetenv("QUAVERLY_MESSAGE_LOG");
    unsetenv("QUAVERLY_MESSAGE_AUTOCLOSE");
    EXPECT_EQ(testsupport::ReadFile(log),
              "Quaverly!|Cannot save playlist\\n\\n" + missing + "\\nNo such file or directory\n");
    platform::drives::ReloadDriveMap();
}

// The name typed and the type chosen give the file written and its format
// together: an ending that names one of the jukebox's playlist kinds
// decides, a name without an ending gets the type's, and any other ending is
// kept with the type's format.
TEST_F(PlaylistEditor, TheTypedEndingAndTheChosenTypeGiveTheFileAndItsFormat) {
    using Pick = SaveAnswers::Pick;
    enum Format { M3u, M3u8 };
    struct Case {
        // What is typed goes through unchanged. "party.txt" keeps its ending, while "Take.2" and
        // "party.pls" count as names without one and become "Take.2.m3u" and "party.pls.m3u"; the
        // lone dot of "party." is dropped.
        const char* typed;
        Pick pick;
        const char* written;
        Format format;
        // Null means the name box is not checked, as in the cases where the type is left alone or
        // picked before typing.
        const char* shownAfterPick = nullptr;  // the name box once m3u8 is picked
    } cases[] = {
        // The type left at m3u.
        {"party", Pick::None, "party.m3u", M3u},
        {"party.", Pick::None, "party.m3u", M3u},
        {"party.m3u8", Pick::None, "party.m3u8", M3u8},
        {"Party.M3U8", Pick::None, "Party.M3U8", M3u8},
        {"party.M3U", Pick::None, "party.M3U", M3u},
        {"party.txt", Pick::None, "party.txt", M3u},
        {"Best of Vol. 2", Pick::None, "Best of Vol. 2.m3u", M3u},
        {"Take.2", Pick::None, "Take.2.m3u", M3u},
        {"party.pls", Pick::None, "party.pls.m3u", M3u},
        // m3u8 chosen before the name is typed.
        {"party", Pick::BeforeTyping, "party.m3u8", M3u8},
        {"party.m3u", Pick::BeforeTyping, "party.m3u", M3u},
        {"party.txt", Pick::BeforeTyping, "party.txt", M3u8},
        {"party.pls", Pick::BeforeTyping, "party.pls.m3u8", M3u8},
        // m3u8 picked after the name: a real ending becomes the type's, a
        // name without one stays as typed.
        {"party.m3u", Pick::AfterTyping, "party.m3u8", M3u8, "party.m3u8"},
        {"party.txt", Pick::AfterTyping, "party.m3u8", M3u8, "party.m3u8"},
        {"Best of Vol. 2", Pick::AfterTyping, "Best of Vol. 2.m3u8", M3u8, "Best of Vol. 2"},
    };

    testsupport::TempDir dir;
    const std::string music = dir.Path() + "/Music";
    testsupport::MakeDirs(music);
    config.WriteDriveMap("C: fixed auto " + dir.Path() + "\n");
    platform::drives::ReloadDriveMap();
    settings::options::SetPathInList(1);
    host.Fill({"C:\\Music\\a.mp3", "C:\\Music\\b.mp3"}, 0, 2);
    // One dialog serves every case, which works because saving neither closes it nor alters its
    // working copy.
    CPlaylistDlg dlg(host);
    dlg.show();
    // The full content expected for each format. Both songs lie in the folder saved to, so the
    // m3u8 lists them by bare name.
    const std::map<Format, std::string> bytes = {
        {M3u, "C:\\Music\\a.mp3\r\nC:\\Music\\b.mp3\r\n"},
        {M3u8, "#EXTM3U\n#EXTINF:-1,a\na.mp3\n#EXTINF:-1,b\nb.mp3\n"},
    };
    QDir folder(QString::fromStdString(music));
    for (const Case& c : cases) {
        const std::string label =
            std::string(c.typed) + (c.pick == Pick::None           ? " (type left)"
                                    : c.pick == Pick::BeforeTyping ? " (m3u8 first)"
                                                                   : " (m3u8 after)");
        // Made anew for each case, so no overwrite flag or recorded name carries over from the one
        // before.
        SaveAnswers answers;
        answers.file = music + "/" + c.typed;
        answers.pick = c.pick;
        {
            dialogtest::ModalResponder responder(std::ref(answers));
            dlg.Save();
        }
        // Hidden files are listed too, so a leftover whose name starts with a dot would show. The
        // joined names equal the expected one only if exactly one file was written.
        const QStringList files = folder.entryList(QDir::Files | QDir::Hidden);
        EXPECT_EQ(files.join("|").toStdString(), c.written) << label;
        const std::string written = music + "/" + c.written;
        EXPECT_EQ(testsupport::ReadFile(written), bytes.at(c.format)) << label;
        EXPECT_FALSE(answers.overwriteAsked) << label;
        if (c.shownAfterPick) {
            EXPECT_EQ(answers.nameAfterPick.toStdString(), c.shownAfterPick) << label;
        }
        // The folder is emptied because several cases write the same name: "party" and "party."
        // both give party.m3u. A file left over would bring up the overwrite question and spoil
        // the next listing.
        for (const QString& f : files) folder.remove(f);
    }
    platform::drives::ReloadDriveMap();
}

// The question before a file is replaced is about the file that the name
// typed gives, ending and all: No keeps the file and goes back to the save
// dialog, Yes replaces the file.
TEST_F(PlaylistEditor, TheOverwriteQuestionIsAboutTheFileTheTypedNameGives) {
    testsupport::TempDir dir;
    const std::string existing = dir.File("old.m3u");
    settings::options::SetPathInList(1);
    host.Fill({"C:\\Music\\a.mp3"}, 0, 1);
    CPlaylistDlg dlg(host);
    dlg.show();
    for (const auto answer : {QMessageBox::No, QMessageBox::Yes}) {
        // Written again in each round, so both answers start from the same old content.
        testsupport::WriteFile(existing, "C:\\old.mp3\r\n");
        QString question;
        int dialogsShown = 0;
        {
            dialogtest::ModalResponder responder([&](QWidget* modal) {
                if (auto* fd = qobject_cast<QFileDialog*>(modal)) {
                    // After No the file dialog comes back. It is rejected here to let Save return;
                    // typing the same name again would bring the same question without end.
                    if (++dialogsShown > 1) {  // back after the question
                        QMetaObject::invokeMethod(fd, "reject", Qt::QueuedConnection);
                        return true;
                    }
                    auto* nameBox = fd->findChild<QLineEdit*>("fileNameEdit");
                    if (!nameBox)
                        return false;
                    fd->setDirectory(QString::fromStdString(dir.Path()));
                    // Typed without an ending, while the file on disk is old.m3u. The question can
                    // come up only if the ending is added before the check for an existing file.
                    nameBox->setText("old");
                    QMetaObject::invokeMethod(fd, "accept", Qt::QueuedConnection);
                    return true;
                }
                if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                    // Copied before the click, which closes the box.
                    question = box->text();
                    box->button(answer)->click();
                    return true;
                }
                return false;
            });
            dlg.Save();
        }
        EXPECT_EQ(question.toStdString(), "old.m3u already exists.\nDo you want to replace it?");
        // No shows the file dialog twice and keeps the old content; Yes shows it once and leaves
        // the new list in the file.
        if (answer == QMessageBox::No) {
            EXPECT_EQ(dialogsShown, 2);
            EXPECT_EQ(testsupport::ReadFile(existing), "C:\\old.mp3\r\n");
        } else {
            EXPECT_EQ(dialogsShown, 1);
            EXPECT_EQ(testsupport::ReadFile(existing), "C:\\Music\\a.mp3\r\n");
        }
    }
    // Checked after both rounds: everything went to old.m3u, and no file named plain "old" was
    // made.
    EXPECT_EQ(QDir(QString::fromStdString(dir.Path())).entryList(QDir::Files),
              QStringList{"old.m3u"});
}

}  // namespace
