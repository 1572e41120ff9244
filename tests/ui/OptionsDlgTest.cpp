// The Options dialog: the skin list, the six switches and the resumption of
// the queue with OK and Cancel, and the updates picture with its cursor and
// click.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QMouseEvent>
#include <QPushButton>
#include <filesystem>
#include <optional>

#include "DialogTestHost.h"
#include "platform/DialogTemplate.h"
#include "platform/Program.h"
#include "services/Hyperlink.h"
#include "settings/OptionFlags.h"
#include "settings/Settings.h"
#include "support/TestSupport.h"
#include "ui/OptionsDlg.h"

using ui::COptionsDlg;

namespace {

std::vector<std::string> Items(const COptionsDlg& dlg) {
    std::vector<std::string> out;
    for (int i = 0; i < dlg.SkinList()->count(); ++i)
        out.push_back(dlg.SkinList()->itemText(i).toStdString());
    return out;
}

// A snapshot of the six option flags. Now() and the tests fill it by position, so the order of the
// fields has to match the initializers, as in the alternating values of the Cancel test.
struct Flags {
    bool animations, autoplay, under, pathInList, repeat, onTop;
    static Flags Now() {
        return {settings::options::Animations(),         settings::options::Autoplay(),
                settings::options::ReplaceUnderscores(), settings::options::PathInList(),
                settings::options::RepeatPlay(),         settings::options::MinibarOnTop()};
    }
    void Set() const {
        settings::options::SetAnimations(animations);
        settings::options::SetAutoplay(autoplay);
        settings::options::SetReplaceUnderscores(under);
        settings::options::SetPathInList(pathInList);
        settings::options::SetRepeatPlay(repeat);
        settings::options::SetMinibarOnTop(onTop);
    }
    bool operator==(const Flags&) const = default;
};

class OptionsDialog : public ::testing::Test {
protected:
    // The flags are global and outlive the scoped settings folder, so they are saved here and put
    // back in TearDown.
    void SetUp() override { oldFlags = Flags::Now(); }
    void TearDown() override { oldFlags.Set(); }
    void MakeSkins(std::initializer_list<const char*> names) {
        for (const char* n : names) testsupport::MakeDirs(programDir.Path() + "/Skins/" + n);
    }

    testsupport::ScopedConfigHome config;
    testsupport::TempDir programDir;
    // Uses the path of programDir and must therefore be declared after it. On destruction the
    // program folder is given up first and the directory goes afterwards.
    dialogtest::ScopedProgramFolder programFolder{programDir.Path()};
    dialogtest::DialogTestHost host;
    Flags oldFlags{};
};

TEST(SkinListOrder, FolderNamesInReverseSortedOrderThenNone) {
    struct Case {
        // The rule is an ascending sort without regard to case, then reversed, with "(none)" put
        // last. "Blue 2", "Blue" and "Blue2" sort to Blue, Blue 2, Blue2, as a space comes before
        // a digit, and so are listed as Blue2, Blue 2, Blue.
        std::vector<std::string> folders, items;
    } cases[] = {
        {{"Blue", "Gold", "Red"}, {"Red", "Gold", "Blue", "(none)"}},
        {{"Red", "Blue", "Gold"}, {"Red", "Gold", "Blue", "(none)"}},
        // The sort does not care about case.
        {{"banana", "Apple", "cherry"}, {"cherry", "banana", "Apple", "(none)"}},
        // A name sorts before the longer names it begins.
        {{"Blue 2", "Blue", "Blue2"}, {"Blue2", "Blue 2", "Blue", "(none)"}},
        {{}, {"(none)"}},
    };
    for (const Case& c : cases) EXPECT_EQ(COptionsDlg::SkinListItems(c.folders), c.items);
}

TEST_F(OptionsDialog, ListsTheSkinFoldersWithoutChangingTheCurrentDirectory) {
    // The hidden folder and the plain file added below must both be missing from the list.
    MakeSkins({"Blue", "Gold", "Red", ".hidden"});
    testsupport::WriteFile(programDir.Path() + "/Skins/notes.txt", "not a skin");
    const auto cwd = std::filesystem::current_path();
    COptionsDlg dlg(host);
    EXPECT_EQ(Items(dlg), (std::vector<std::string>{"Red", "Gold", "Blue", "(none)"}));
    EXPECT_FALSE(dlg.SkinList()->isEditable());
    EXPECT_EQ(std::filesystem::current_path(), cwd);
}

TEST_F(OptionsDialog, TheUsersOwnSkinsAreListedWithTheShippedOnes) {
    MakeSkins({"Classic", "Neon"});
    testsupport::TempDir data;
    const QByteArray oldData = qgetenv("XDG_DATA_HOME");
    // Points the user's data folder at an empty directory. This comes before the dialogs are
    // built, since their constructor collects the skin folders; the old value is put back at the
    // end.
    qputenv("XDG_DATA_HOME", data.Path().c_str());
    {
        // Without a folder of the user's own, only the shipped skins, and
        // no folder is made for the user.
        COptionsDlg dlg(host);
        EXPECT_EQ(Items(dlg), (std::vector<std::string>{"Neon", "Classic", "(none)"}));
        EXPECT_FALSE(std::filesystem::exists(data.File("quaverly")));
    }
    testsupport::MakeDirs(data.File("quaverly/Skins/Retro"));
    testsupport::MakeDirs(data.File("quaverly/Skins/Neon"));  // the user's own Neon: listed once
    // Retro exists only in the user's folder, so selecting it and keeping it through OK shows that
    // such a skin counts as present and is not reset to "(none)".
    settings::WriteSetting("Skin", "Retro");
    {
        COptionsDlg dlg(host);
        // Both sources are merged before sorting: the user's Retro comes ahead of the shipped
        // Classic in one reversed list.
        EXPECT_EQ(Items(dlg), (std::vector<std::string>{"Retro", "Neon", "Classic", "(none)"}));
        EXPECT_EQ(dlg.SkinList()->currentText().toStdString(), "Retro");
        dlg.ControlAs<QPushButton>(platform::IDOK)->click();
    }
    EXPECT_EQ(settings::ReadSetting("Skin", "(none)"), "Retro");
    qputenv("XDG_DATA_HOME", oldData);
}

TEST_F(OptionsDialog, AMissingSkinFolderIsCreatedAndOffersOnlyNone) {
    COptionsDlg dlg(host);
    // Building the dialog is enough to create the folder; neither showing it nor pressing OK is
    // needed.
    EXPECT_TRUE(std::filesystem::is_directory(programDir.Path() + "/Skins"));
    EXPECT_EQ(Items(dlg), std::vector<std::string>{"(none)"});

    // A skin folder that cannot exist (a file is in its way) also leaves
    // only "(none)".
    std::filesystem::remove_all(programDir.Path() + "/Skins");
    testsupport::WriteFile(programDir.Path() + "/Skins", "");
    COptionsDlg blocked(host);
    EXPECT_EQ(Items(blocked), std::vector<std::string>{"(none)"});
}

TEST_F(OptionsDialog, TheStoredSkinSelectsByPrefixAndOkWritesTheNameKept) {
    MakeSkins({"Blue", "Gold", "Red"});
    struct Case {
        const char* stored;
        const char* shown;
        const char* written;
    } cases[] = {
        {"Gold", "Gold", "Gold"},
        {"Go", "Gold", "Go"},            // prefix match; the stored name is kept
        {"gold", "Gold", "gold"},        // case-insensitive
        {"Purple", "(none)", "(none)"},  // a folder that was deleted
        {"(none)", "(none)", "(none)"},
    };
    for (const Case& c : cases) {
        // Written before the dialog is built, because the constructor chooses the list entry from
        // it.
        settings::WriteSetting("Skin", c.stored);
        COptionsDlg dlg(host);
        EXPECT_EQ(dlg.SkinList()->currentText().toStdString(), c.shown) << c.stored;
        dlg.ControlAs<QPushButton>(platform::IDOK)->click();
        EXPECT_EQ(dlg.result(), platform::IDOK);
        // OK writes the name the dialog holds, not the text of the selected entry: "Go" shows Gold
        // and is written back as "Go". A name that matches nothing has become "(none)" by then.
        EXPECT_EQ(settings::ReadSetting("Skin", "?"), c.written) << c.stored;
    }
}

TEST_F(OptionsDialog, ChoosingASkinFromTheListIsWhatOkStores) {
    MakeSkins({"Blue", "Gold", "Red"});
    settings::WriteSetting("Skin", "Go");
    COptionsDlg dlg(host);
    QComboBox* combo = dlg.SkinList();
    // The list reads Red, Gold, Blue, (none), so index 2 is Blue. Setting the index from code does
    // not emit activated(), which Qt reserves for a choice by the user, so the next line emits it.
    combo->setCurrentIndex(2);
    emit combo->activated(2);  // the user's choice, as the drop-down reports it
    EXPECT_EQ(dlg.SkinName(), "Blue");
    dlg.ControlAs<QPushButton>(platform::IDOK)->click();
    EXPECT_EQ(settings::ReadSetting("Skin", "?"), "Blue");
}

TEST_F(OptionsDialog, CheckBoxesStartFromTheFlagsAndCancelStoresNothing) {
    // Neighbouring flags differ, so a box wired to the flag next to its own would start in the
    // wrong state.
    const Flags start{true, false, true, false, true, false};
    start.Set();
    settings::WriteSetting("AnimationState", "true");
    settings::WriteSetting("Skin", "(none)");
    COptionsDlg dlg(host);
    const std::pair<int, bool> expected[] = {{1013, true},  {1014, false}, {1015, true},
                                             {1018, false}, {1021, true},  {1032, false}};
    for (const auto& [id, on] : expected) {
        EXPECT_EQ(dlg.CheckBox(id)->isChecked(), on) << id;
        // Every box is turned over before Cancel, so any value that leaked through would differ
        // from `start`.
        dlg.CheckBox(id)->setChecked(!on);
    }
    dlg.ControlAs<QPushButton>(platform::IDCANCEL)->click();
    EXPECT_EQ(dlg.result(), platform::IDCANCEL);
    EXPECT_EQ(Flags::Now(), start);
    EXPECT_EQ(settings::ReadSetting("AnimationState", "?"), "true");
    // The fallback "unset" comes back only if nothing was stored under this name.
    EXPECT_EQ(settings::ReadSetting("Repeat Play", "unset"), "unset");
    EXPECT_TRUE(host.switchesSet.empty());
}

// The dialog hands the six boxes to the core, which sets, stores and
// applies them (tests/core): the dialog itself changes none of them.
TEST_F(OptionsDialog, OkHandsEachSwitchToTheCore) {
    using settings::options::Switch;
    struct Case {
        int id;
        const char* setting;
        Switch which;
    } cases[] = {
        {1013, "AnimationState", Switch::Animations},
        {1014, "AutoplayState", Switch::Autoplay},
        {1015, "UnderState", Switch::ReplaceUnderscores},
        {1018, "Path in list", Switch::PathInList},
        {1021, "Repeat Play", Switch::RepeatPlay},
        {1032, "Minibar on top", Switch::MinibarOnTop},
    };
    const Flags allOn{true, true, true, true, true, true};
    for (const Case& c : cases) {
        // The boxes take their start from the flags, so all six are switched on before each dialog
        // is built and just the one under test is cleared.
        allOn.Set();
        host.switchesSet.clear();
        COptionsDlg dlg(host);
        dlg.CheckBox(c.id)->setChecked(false);
        dlg.ControlAs<QPushButton>(platform::IDOK)->click();
        // One hand-over carries all six switches. This must stop the test on failure, as the
        // checks below read element 0.
        ASSERT_EQ(host.switchesSet.size(), 1u) << c.setting;
        for (const Case& other : cases) {
            // In the round for 1014, for example, Autoplay must be false and the other five true.
            EXPECT_EQ(host.switchesSet[0][other.which], other.id != c.id)
                << c.setting << " cleared, " << other.setting;
            // The test host records the switches without storing them, so a value found here would
            // have been written by the dialog itself.
            EXPECT_EQ(settings::ReadSetting(other.setting, "?"), "?")
                << c.setting << " cleared, " << other.setting;
        }
        EXPECT_EQ(Flags::Now(), allOn) << c.setting;
    }
}

TEST_F(OptionsDialog, TheResumeBoxShowsTheSettingAndOnlyOkStoresIt) {
    // The case with nothing stored has to stay first: all cases share one settings folder, and
    // each round ends with a stored value. It shows that the box is ticked by default, and "TRUE"
    // shows that case does not matter.
    struct Case {
        std::optional<const char*> stored;
        bool shown;
    } cases[] = {{std::nullopt, true}, {"true", true}, {"false", false}, {"TRUE", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.value_or("(none)"));
        if (c.stored)
            settings::WriteSetting("Resume Queue", *c.stored);
        {
            COptionsDlg dlg(host);
            QCheckBox* box = dlg.CheckBox(1034);
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->text().toStdString(), "Resume the play list at start");
            EXPECT_EQ(box->isChecked(), c.shown);
            box->setChecked(!c.shown);
            dlg.ControlAs<QPushButton>(platform::IDCANCEL)->click();
        }
        // Cancel leaves the stored text exactly as it was, so "TRUE" is not rewritten as "true".
        // With nothing stored the result is "true", because building the dialog stores the default
        // it reads.
        EXPECT_EQ(settings::ReadSetting("Resume Queue", "?"), c.stored.value_or("true"));
        COptionsDlg dlg(host);
        dlg.CheckBox(1034)->setChecked(!c.shown);
        dlg.ControlAs<QPushButton>(platform::IDOK)->click();
        // The box was turned over before OK, so the stored value is the opposite of what was
        // shown: a stored "false" becomes "true".
        EXPECT_EQ(settings::ReadSetting("Resume Queue", "?"), c.shown ? "false" : "true");
    }
}

TEST_F(OptionsDialog, TheResumeBoxFitsItsTextAndCoversNoOtherControl) {
    COptionsDlg dlg(host);
    dlg.show();
    QCheckBox* box = dlg.CheckBox(1034);
    const QRect r = box->geometry();
    EXPECT_TRUE(dlg.Client()->rect().contains(r));
    // The width the check box asks for must fit in the width it was given, or its text would be
    // cut off.
    EXPECT_LE(box->sizeHint().width(), r.width());
    // These are the ids of the dialog's other controls; a control added to the dialog has to be
    // added here to be covered.
    for (int id : {1, 2, 1006, 1008, 1013, 1014, 1015, 1018, 1021, 1032})
        EXPECT_FALSE(dlg.Control(id)->geometry().intersects(r)) << id;
}

TEST_F(OptionsDialog, EnterGivesOkAndEscapeGivesCancel) {
    struct Case {
        Qt::Key key;
        int result;
        bool handedOver;
    } cases[] = {{Qt::Key_Return, platform::IDOK, true},
                 {Qt::Key_Escape, platform::IDCANCEL, false}};
    for (const Case& c : cases) {
        // A fresh settings folder and an emptied record keep the Return round from affecting the
        // Escape round.
        testsupport::ScopedConfigHome fresh;
        host.switchesSet.clear();
        settings::options::SetRepeatPlay(1);
        COptionsDlg dlg(host);
        dlg.show();
        dlg.CheckBox(1021)->setChecked(false);
        QKeyEvent key(QEvent::KeyPress, c.key, Qt::NoModifier);
        // Sent to the check box rather than the dialog, so the key has to find its way up from a
        // control, as it does when that control has the focus.
        QApplication::sendEvent(dlg.CheckBox(1021), &key);
        EXPECT_EQ(dlg.result(), c.result);
        ASSERT_EQ(host.switchesSet.size(), c.handedOver ? 1u : 0u);
        if (c.handedOver) {
            EXPECT_FALSE(host.switchesSet[0][settings::options::Switch::RepeatPlay]);
        }
    }
}

// Sends a move with no button held. Qt passes such a move on only to widgets with mouse tracking,
// so the cursor checks also depend on the client area having it switched on.
void MoveMouse(QWidget* client, QPoint p) {
    QMouseEvent move(QEvent::MouseMove, QPointF(p), client->mapToGlobal(QPointF(p)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(client, &move);
}

TEST_F(OptionsDialog, TheHandCursorShowsExactlyOverTheUpdatesPicture) {
    COptionsDlg dlg(host);
    const QRect r = dlg.UpdatesLinkRect();
    // Control 1008: 100,5 117 x 54 dialog units.
    EXPECT_EQ(r, QRect(QPoint(150, 8), QPoint(325, 95)));
    // Column 325 is the last one inside and 326 the first outside; rows 95 and 96 do the same at
    // the bottom.
    struct Case {
        QPoint p;
        bool hand;
    } cases[] = {
        {r.topLeft(), true},
        {QPoint(r.left() + r.width() - 1, r.top() + r.height() - 1), true},
        {QPoint(r.left() + r.width(), r.center().y()), false},  // one pixel to the right
        {QPoint(r.center().x(), r.top() + r.height()), false},  // one pixel below
        {QPoint(r.left() - 1, r.center().y()), false},
        {QPoint(r.center().x(), r.top() - 1), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dlg.OverUpdatesLink(c.p), c.hand) << c.p.x() << "," << c.p.y();
        // Checks the same point through a real mouse event. The outside cases follow the inside
        // ones, so the hand has to turn back into an arrow.
        MoveMouse(dlg.Client(), c.p);
        EXPECT_EQ(dlg.Client()->cursor().shape(), c.hand ? Qt::PointingHandCursor : Qt::ArrowCursor)
            << c.p.x() << "," << c.p.y();
    }
    // The picture itself does not take the mouse from the client area.
    EXPECT_EQ(dlg.Client()->childAt(r.center()), nullptr);
}

TEST_F(OptionsDialog, AClickOnThePictureOpensTheUpdatesPageAndReportsAFailure) {
    // 32 is the highest result that counts as a failure, and 31 stands for the ones below it.
    for (const int result : {services::kHyperlinkOpened, 31, 32}) {
        // Both lists are declared before the dialog because its handlers refer to them until it is
        // destroyed.
        std::vector<std::string> opened;
        std::vector<std::string> events;
        COptionsDlg dlg(host);
        // The first handler stands in for opening the browser and returns the result of this
        // round; the other two record the report and the beep in one list, which fixes their
        // order.
        dlg.SetLinkHandlers({[&](const std::string& url) {
                                 opened.push_back(url);
                                 return result;
                             },
                             [&](int code) { events.push_back("report " + std::to_string(code)); },
                             [&] { events.push_back("beep"); }});
        dlg.show();
        const QPoint p = dlg.UpdatesLinkRect().center();
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(p),
                          dlg.Client()->mapToGlobal(QPointF(p)), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        // The press alone opens the page, as no release is sent.
        QApplication::sendEvent(dlg.Client(), &press);
        EXPECT_EQ(opened, std::vector<std::string>{services::UpdatesPageURL()});
        if (result > 32)
            EXPECT_TRUE(events.empty());
        else
            EXPECT_EQ(events,
                      (std::vector<std::string>{"beep", "report " + std::to_string(result)}));
        EXPECT_TRUE(dlg.isVisible()) << "the dialog stays open";
    }
}

}  // namespace
