// Dialog templates turned into widgets: the unit conversion, the controls
// the builder makes, the keyboard of a template dialog, and message boxes
// with their colours and test log.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "platform/DialogColours.h"
#include "platform/DialogTemplate.h"
#include "platform/MessageBox.h"
#include "platform/TemplateDialog.h"
#include "support/TestSupport.h"

using namespace platform;

namespace {

// Edges scale by 1.5 across and 1.625 down, and halves round up. The size is the difference of two
// rounded edges, never a rounded size. In the first row, top 5 gives 8.125, so 8, and bottom 20
// gives 32.5, so 33: height 25. In the second row, 25 gives 41 and 40 gives 65, so the same 15
// units come out as 24.
TEST(DialogUnits, EachEdgeIsConvertedAndRoundedOnItsOwn) {
    struct Case {
        int x, y, w, h;
        QRect pixels;
    } cases[] = {
        // 262.5 rounds up to 263, 330 stays; 8.125 down to 8, 32.5 up to 33.
        {175, 5, 45, 15, QRect(263, 8, 67, 25)},
        {175, 25, 45, 15, QRect(263, 41, 67, 24)},  // meets the one above
        {0, 0, 223, 147, QRect(0, 0, 335, 239)},
        {5, 20, 96, 40, QRect(8, 33, 144, 65)},  // the logo's exact size
        {1, 2, 170, 144, QRect(2, 3, 255, 234)},
        {0, 0, 0, 0, QRect(0, 0, 0, 0)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DialogUnitsToPixels(c.x, c.y, c.w, c.h), c.pixels) << c.x << "," << c.y;
}

// Template shared by the builder, dialog and colour tests. Pass 1 or 3 to put the default style on
// that button; another value, such as 0, leaves the template without a default button.
DialogTemplate Sample(unsigned defaultOn = 1) {
    DialogTemplate t{77, 200, 100, "MS Sans Serif", 8, PopupWindow | ModalFrame | ClientEdge, {}};
    // The tests depend on these ids and positions: the combo box starts inside the group box, and
    // two of the ten controls carry IDC_STATIC.
    t.controls = {
        {1, ControlKind::PushButton, "OK", 140, 80, 50, 14,
         defaultOn == 1 ? DefaultButton : NoStyle},
        {2, ControlKind::PushButton, "Cancel", 80, 80, 50, 14},
        {3, ControlKind::PushButton, "Other", 20, 80, 50, 14,
         defaultOn == 3 ? DefaultButton : NoStyle},
        {10, ControlKind::ListBox, "", 2, 2, 60, 60, MultipleSelect | VerticalScroll | Bordered},
        {11, ControlKind::ComboBox, "", 70, 20, 60, 80, DropDownList | Sorted},
        {IDC_STATIC, ControlKind::GroupBox, "Frame", 65, 5, 70, 40, Centred},
        {12, ControlKind::CheckBox, "A rather long caption", 140, 5, 40, 20, MultiLine},
        {13, ControlKind::EditBox, "", 70, 50, 100, 10, Bordered},
        {14, ControlKind::Picture, "", 140, 30, 40, 20, CentreImage, 555},
        {IDC_STATIC, ControlKind::StaticText, "Words", 70, 65, 60, 9, Centred},
    };
    return t;
}

// Picture source handed to the builder. It knows only id 555 and gives a null image for other ids.
QImage RedSquare(int id) {
    if (id != 555)
        return {};
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    return image;
}

TEST(DialogBuilder, MakesEachKindAtItsPixelsWithItsIdAsName) {
    QWidget client;
    const DialogTemplate t = Sample();
    const auto controls = BuildControls(t, client, RedSquare);
    // Ten controls less the two with IDC_STATIC, which could not be told apart by id.
    EXPECT_EQ(controls.size(), 8u) << "controls without an id are made but not listed";
    for (const auto& [id, widget] : controls) {
        EXPECT_EQ(widget->objectName(), QString::number(id));
        const ControlTemplate* c = t.Find(id);
        // The expected place comes from the same conversion, so this loop checks that it is
        // applied. The DialogUnits test pins the arithmetic itself.
        const QRect expected = DialogUnitsToPixels(c->x, c->y, c->width, c->height);
        // The template height of a combo box includes its dropped list, here 80 units or 130
        // pixels, so only the corner can be compared.
        if (c->kind == ControlKind::ComboBox)
            EXPECT_EQ(widget->geometry().topLeft(), expected.topLeft())
                << "a combo box is as high as its closed box";
        else
            EXPECT_EQ(widget->geometry(), expected) << id;
    }
    EXPECT_TRUE(qobject_cast<QPushButton*>(controls.at(1))->isDefault());
    EXPECT_FALSE(qobject_cast<QPushButton*>(controls.at(2))->isDefault());
    EXPECT_EQ(qobject_cast<QListWidget*>(controls.at(10))->selectionMode(),
              QAbstractItemView::MultiSelection);
    EXPECT_FALSE(qobject_cast<QComboBox*>(controls.at(11))->isEditable());
    // Nothing more is asked of these two controls, so the cast alone proves the widget class.
    ASSERT_NE(qobject_cast<QCheckBox*>(controls.at(12)), nullptr);
    ASSERT_NE(qobject_cast<QLineEdit*>(controls.at(13)), nullptr);
    const QImage shown = qobject_cast<QLabel*>(controls.at(14))->pixmap().toImage();
    // The control is 60 by 32 pixels, so a size of 8 by 8 shows that the picture is not stretched
    // to fill it.
    EXPECT_EQ(shown.size(), QSize(8, 8));
    EXPECT_EQ(shown.pixel(4, 4), qRgb(255, 0, 0));

    // The group box frames its sibling combo box without taking its clicks.
    auto* group = client.findChild<QGroupBox*>();
    ASSERT_NE(group, nullptr);
    // childAt gives the topmost child at a point. The centre of the combo box lies within the
    // frame, so a group box stacked higher would be returned instead.
    EXPECT_EQ(client.childAt(controls.at(11)->geometry().center()), controls.at(11));
    EXPECT_EQ(client.children().indexOf(group), 0) << "group boxes lie under everything";
}

// A control without text of its own is named for screen readers by the
// template's name, else by the group box it lies in, else by the text before
// it, which becomes its buddy; a control with text keeps its own.
TEST(DialogBuilder, ControlsWithoutTextAreNamedByWhatLabelsThem) {
    DialogTemplate t{78, 200, 100, "MS Sans Serif", 8, PopupWindow, {}};
    // Each control is named in a different way: 20 by the text before it, 21 by its group, 22 by
    // the template's name, 23 by its own text. Combo box 21 runs down to unit 130 while the group
    // ends at 65, so its full template height cannot decide whether it lies inside.
    t.controls = {
        {IDC_STATIC, ControlKind::StaticText, "&Address:", 5, 5, 40, 9},
        {20, ControlKind::EditBox, "", 50, 5, 100, 10, Bordered},
        {IDC_STATIC, ControlKind::GroupBox, "Skins", 5, 20, 90, 45},
        {21, ControlKind::ComboBox, "", 10, 30, 70, 100, DropDownList},  // taller than its box
        {22, ControlKind::ListBox, "", 100, 20, 60, 40, NoStyle, 0, "Songs"},
        {23, ControlKind::PushButton, "Save", 100, 70, 40, 14},
    };
    QWidget client;
    const auto controls = BuildControls(t, client, RedSquare);
    // The ampersand only marks the shortcut letter and is left out of the name; the colon stays.
    EXPECT_EQ(controls.at(20)->accessibleName(), "Address:");
    auto* label = client.findChild<QLabel*>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->buddy(), controls.at(20));
    EXPECT_EQ(controls.at(21)->accessibleName(), "Skins");
    EXPECT_EQ(controls.at(21)->accessibleDescription(), "Skins");
    EXPECT_EQ(controls.at(22)->accessibleName(), "Songs");
    EXPECT_EQ(controls.at(23)->accessibleName(), "") << "Qt reads the button's own text";
}

TEST(DialogBuilder, TheDialogFontIsEightPointLiberationSans) {
    const QFont font = DialogFont(Sample());
    EXPECT_EQ(font.family(), "Liberation Sans");
    // Eight points at 96 dots per inch are 10.67 pixels, rounded to 11.
    EXPECT_EQ(font.pixelSize(), 11);
    TemplateDialog dialog(Sample(), RedSquare);
    // 200 units by 1.5 are 300, and 100 by 1.625 are 162.5, rounded up to 163.
    EXPECT_EQ(dialog.Client()->size(), QSize(300, 163));
    EXPECT_EQ(dialog.size(), QSize(310, 173)) << "five pixels of frame and edge on every side";
    EXPECT_EQ(dialog.Control(13)->font().pixelSize(), 11);
}

TEST(TemplateDialogKeys, EnterAndEscapeGiveTheDefaultCommandAndCancel) {
    struct Case {
        const char* name;
        unsigned defaultOn;
        Qt::Key key;
        int focusId;
        int result;  // -1: still open
        bool otherPressed;
    } cases[] = {
        {"Enter in an edit box, default OK", 1, Qt::Key_Return, 13, IDOK, false},
        {"Enter in the list, no default button", 0, Qt::Key_Enter, 10, IDOK, false},
        {"Enter with another default button", 3, Qt::Key_Return, 13, -1, true},
        {"Enter on a focused button", 1, Qt::Key_Return, 3, -1, true},
        {"Escape", 1, Qt::Key_Escape, 13, IDCANCEL, false},
    };
    for (const Case& c : cases) {
        // Each case needs a new dialog, because the default button comes from the template and a
        // key may close the dialog.
        TemplateDialog dialog(Sample(c.defaultOn), RedSquare);
        bool otherPressed = false;
        QObject::connect(dialog.ControlAs<QPushButton>(3), &QPushButton::clicked,
                         [&] { otherPressed = true; });
        // No command has the value -1, so a result still at -1 means that the key did not end the
        // dialog.
        dialog.setResult(-1);
        dialog.show();
        QKeyEvent key(QEvent::KeyPress, c.key, Qt::NoModifier);
        // sendEvent delivers at once to the named control, without real keyboard focus or an event
        // loop, so the outcome can be read on the next line.
        QApplication::sendEvent(dialog.Control(c.focusId), &key);
        EXPECT_EQ(dialog.result(), c.result) << c.name;
        EXPECT_EQ(dialog.isVisible(), c.result == -1) << c.name;
        EXPECT_EQ(otherPressed, c.otherPressed) << c.name;
    }
}

TEST(TemplateDialogKeys, ControlsOneAndTwoAreOkAndCancel) {
    for (const auto& [id, result] : {std::pair{1, IDOK}, std::pair{2, IDCANCEL}}) {
        TemplateDialog dialog(Sample(), RedSquare);
        // Shown first, so that being invisible afterwards proves the click closed it.
        dialog.show();
        dialog.ControlAs<QPushButton>(id)->click();
        EXPECT_EQ(dialog.result(), result);
        EXPECT_FALSE(dialog.isVisible());
    }
}

TEST(DialogColours, DialogsAndTheirLabelsTakeTheProgramsColours) {
    TemplateDialog dialog(Sample(), RedSquare);
    // The colours are written out as numbers here, while the message box test compares with the
    // constants. A changed constant shows up in this test.
    EXPECT_EQ(dialog.palette().color(QPalette::Window).rgb(), qRgb(142, 156, 172));
    EXPECT_EQ(dialog.Control(12)->palette().color(QPalette::WindowText).rgb(), qRgb(0, 40, 250));
    // Typed text and lists stay as the style draws them.
    EXPECT_EQ(dialog.Control(13)->palette().color(QPalette::Base),
              QApplication::palette().color(QPalette::Base));
    // The client area shows the background colour between controls.
    const QImage picture = dialog.grab().toImage();
    // Row 160 is inside the 163 pixel client area but below the buttons, which end at row 153, so
    // no control covers this point.
    EXPECT_EQ(picture.pixel(dialog.Client()->geometry().topLeft() + QPoint(1, 160)),
              qRgb(142, 156, 172));
}

TEST(MessageBoxLog, OneLinePerBoxWithLineEndsWritten) {
    EXPECT_EQ(
        MessageLogLine("Quaverly!", "Unable to open hyperlink:\n\nA sharing violation occurred. "),
        "Quaverly!|Unable to open hyperlink:\\n\\nA sharing violation occurred. ");
    // Only line ends are rewritten. A backslash already in the text is not doubled, so the path
    // stays as it was.
    EXPECT_EQ(MessageLogLine("Q", "a\r\nb C:\\Music"), "Q|a\\r\\nb C:\\Music");
}

// Points the message log at a file in a temporary folder for each test. The environment belongs to
// the whole process, so TearDown clears both variables, including the one that only some tests
// set.
class MessageBoxes : public ::testing::Test {
protected:
    void SetUp() override { setenv("QUAVERLY_MESSAGE_LOG", log.c_str(), 1); }
    void TearDown() override {
        unsetenv("QUAVERLY_MESSAGE_LOG");
        unsetenv("QUAVERLY_MESSAGE_AUTOCLOSE");
    }
    // Must stay declared before log, whose initialiser asks it for a path.
    testsupport::TempDir dir;
    std::string log = dir.File("boxes.log");
};

TEST_F(MessageBoxes, AutoCloseLogsAndAnswersWithoutShowing) {
    setenv("QUAVERLY_MESSAGE_AUTOCLOSE", "1", 1);
    EXPECT_EQ(ShowMessageBox("Skin load failed", "Quaverly!", Icon::Warning, Buttons::Ok), IDOK);
    EXPECT_EQ(ShowMessageBox("Go on?", "Quaverly!", Icon::Question, Buttons::YesNo), IDYES);
    // The second box adds its line after the first instead of replacing it.
    EXPECT_EQ(testsupport::ReadFile(log), "Quaverly!|Skin load failed\nQuaverly!|Go on?\n");
}

TEST_F(MessageBoxes, AShownBoxHasNoOwnerTheCaptionTextIconAndColours) {
    struct Seen {
        bool found = false, parentless = false;
        QString title, text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QRgb background = 0, foreground = 0;
    } seen;
    // ShowMessageBox does not return until the box is answered, so the box has to be examined from
    // a timer that fires while it is open.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // Early ticks may find no box yet, and later ones must not record or click a second time.
        if (!box || seen.found)
            return;
        seen.found = true;
        seen.parentless = box->parentWidget() == nullptr;
        seen.title = box->windowTitle();
        seen.text = box->text();
        seen.icon = box->icon();
        seen.background = box->palette().color(QPalette::Window).rgb();
        seen.foreground = box->palette().color(QPalette::WindowText).rgb();
        // Comes last because it closes the box, after which its properties can no longer be relied
        // on. It also ends the wait in ShowMessageBox, and Cancel is what makes the result
        // IDCANCEL.
        box->button(QMessageBox::Cancel)->click();
    });
    // Has to run before the blocking call, or nothing would ever press the button.
    poll.start(20);
    const int result = ShowMessageBox("Media Player 2 Required (see help file)", "Quaverly! Error",
                                      Icon::Error, Buttons::OkCancel);
    ASSERT_TRUE(seen.found);
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_TRUE(seen.parentless);
    EXPECT_EQ(seen.title, "Quaverly! Error");
    EXPECT_EQ(seen.text, "Media Player 2 Required (see help file)");
    EXPECT_EQ(seen.icon, QMessageBox::Critical);
    EXPECT_EQ(seen.background, DialogBackgroundRgb);
    EXPECT_EQ(seen.foreground, DialogTextRgb);
    // A box that is really shown is logged as well, in the same form as one that closes by itself.
    EXPECT_EQ(testsupport::ReadFile(log),
              "Quaverly! Error|Media Player 2 Required (see help file)\n");
}

}  // namespace
