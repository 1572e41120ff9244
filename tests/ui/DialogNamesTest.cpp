// What a screen reader reads of the program's dialogs: every control of the
// Options, the playlist editor, the About box and the notification question
// has a name (a combo box, which Qt names by its current text on Linux, says
// what it chooses in its description), and the dialogs say what they paint.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QComboBox>
#include <memory>

#include "DialogTestHost.h"
#include "platform/Program.h"
#include "ui/AboutDlg.h"
#include "ui/NotifyDlg.h"
#include "ui/OptionsDlg.h"
#include "ui/PlaylistDlg.h"

namespace {

// The controls of a template dialog (the children of its client area), with
// the names Qt's accessibility gives them.
std::vector<std::pair<QWidget*, QString>> Controls(QWidget& dialog) {
    std::vector<std::pair<QWidget*, QString>> out;
    for (QWidget* client : dialog.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        for (QWidget* w : client->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (w->isVisibleTo(&dialog))
                out.emplace_back(w,
                                 QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name));
    return out;
}

void ExpectEveryControlNamed(QWidget& dialog, const char* which) {
    const auto controls = Controls(dialog);
    EXPECT_FALSE(controls.empty()) << which;
    for (const auto& [widget, name] : controls) {
        const QString said =
            qobject_cast<QComboBox*>(widget) ? widget->accessibleDescription() : name;
        EXPECT_FALSE(said.trimmed().isEmpty())
            << which << ": control " << widget->objectName().toStdString() << " ("
            << widget->metaObject()->className() << ") has no name";
    }
}

QString NameOf(QWidget& dialog, int id) {
    QWidget* w = dialog.findChild<QWidget*>(QString::number(id));
    return w ? QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name) : QString();
}

TEST(DialogNames, EveryControlOfEveryDialogHasAName) {
    dialogtest::DialogTestHost host;
    {
        ui::COptionsDlg dlg(host);
        ExpectEveryControlNamed(dlg, "Options");
        auto* skins = dlg.findChild<QComboBox*>("1006");
        ASSERT_NE(skins, nullptr);
        EXPECT_EQ(skins->accessibleDescription(), "Skin Selector");
        EXPECT_EQ(NameOf(dlg, 1008), "Updates web page");
        EXPECT_EQ(NameOf(dlg, 1013), "Animations");
        EXPECT_EQ(dlg.accessibleDescription().toStdString(), platform::program::VersionString);
    }
    {
        ui::CPlaylistDlg dlg(host);
        ExpectEveryControlNamed(dlg, "Edit Playlist");
        EXPECT_EQ(NameOf(dlg, 1016), "Play list");
        EXPECT_EQ(NameOf(dlg, 1019), "Save");
    }
    {
        ui::CAboutDlg dlg(host);
        ExpectEveryControlNamed(dlg, "About");
        EXPECT_EQ(dlg.accessibleDescription().toStdString(), platform::program::VersionString);
    }
    {
        ui::CNotifyDlg dlg;
        ExpectEveryControlNamed(dlg, "Notify");
        EXPECT_EQ(NameOf(dlg, 1020), "Email address");
    }
}

}  // namespace
