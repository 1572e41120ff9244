#pragma once
// Dialog templates as data, and the one builder that turns a template into
// Qt widgets.
//
// A template gives its controls in dialog units, as the program's dialogs
// have always been laid out. One dialog unit is 6/4 pixel across and 13/8
// pixel down: the base units of the 8-point dialog font at 96 dpi. Each edge
// of a rectangle is converted on its own and rounded to the nearest pixel,
// halves away from zero, so controls that meet in dialog units still meet in
// pixels. A control at 175,5 of 45 x 15 units spans pixels 263..330 across
// and 8..33 down: 263,8 with 67 x 25 pixels.
//
// This header is plain data plus declarations; the resource tables include
// it without needing Qt Widgets.

#include <QFont>
#include <QImage>
#include <QRect>
#include <functional>
#include <map>
#include <string>
#include <vector>

class QDialog;
class QWidget;

namespace platform {

// Results of a dialog's modal run and of a message box, numbered as the
// program's callers have always compared them.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// The id of controls that are never addressed (labels, frames, pictures).
inline constexpr int IDC_STATIC = -1;

enum class ControlKind {
    PushButton,
    CheckBox,
    ListBox,
    ComboBox,
    Picture,
    EditBox,
    GroupBox,
    StaticText,
};

// Style flags of a control; only the ones a kind understands have an effect.
enum ControlStyle : unsigned {
    NoStyle = 0,
    DefaultButton = 1u << 0,          // push button: pressed by Enter
    MultipleSelect = 1u << 1,         // list box: each click toggles an item
    Notify = 1u << 2,                 // list box, picture: reports clicks
    NoIntegralHeight = 1u << 3,       // list box: keeps its height exactly
    VerticalScroll = 1u << 4,         // list box, combo box
    Bordered = 1u << 5,               // list box, edit box
    Sorted = 1u << 6,                 // list box, combo box
    DropDownList = 1u << 7,           // combo box: a list to choose from, no typing
    CentreImage = 1u << 8,            // picture: the bitmap centred, the control keeps its size
    SunkenEdge = 1u << 9,             // picture, group box, text
    Centred = 1u << 10,               // text, group box caption
    MultiLine = 1u << 11,             // check box: the text wraps
    AutoHorizontalScroll = 1u << 12,  // edit box: the text scrolls sideways
};

// Styles of the dialog window itself.
enum DialogStyle : unsigned {
    PopupWindow = 1u << 0,     // no caption
    ModalFrame = 1u << 1,      // the thick dialog frame
    ClientEdge = 1u << 2,      // a sunken edge round the client area
    CentreOnScreen = 1u << 3,  // opens in the middle of the screen
    AcceptFiles = 1u << 4,     // takes files dropped from the desktop
};

struct ControlTemplate {
    int id = IDC_STATIC;
    ControlKind kind = ControlKind::StaticText;
    std::string text;
    int x = 0, y = 0, width = 0, height = 0;  // dialog units
    unsigned style = NoStyle;                 // ControlStyle flags
    int bitmapId = 0;                         // Picture: the resource shown
    // What assistive technology calls a control that shows no text of its
    // own; without it, a control without text is named by the group box it
    // lies in or else by the text before it in the template.
    std::string name{};
};

struct DialogTemplate {
    int id = 0;
    int width = 0, height = 0;  // client size in dialog units
    std::string fontName = "MS Sans Serif";
    int pointSize = 8;
    unsigned style = NoStyle;  // DialogStyle flags
    std::vector<ControlTemplate> controls;

    // The control with this id, or nullptr.
    const ControlTemplate* Find(int controlId) const;
};

// Dialog units to pixels, each edge rounded on its own (see above).
int DialogUnitsToPixelsX(int du);
int DialogUnitsToPixelsY(int du);
QRect DialogUnitsToPixels(int x, int y, int width, int height);

// Frame sizes in pixels outside the client area for a dialog style.
int FrameThickness(unsigned dialogStyle);

// The font the program's dialogs use for a template's face and size:
// "MS Sans Serif" (the classic dialog face) is shown in Liberation Sans,
// the size is converted from points at 96 dpi to whole pixels.
QFont DialogFont(const DialogTemplate& dialog);

// The pictures that Picture controls show, by resource id.
using BitmapSource = std::function<QImage(int resourceId)>;

// Creates the template's controls as children of client, in template order
// (which is also their tab order), at their converted pixel rectangles, and
// returns them by id. Every control with an id gets that id as its
// objectName ("1016"). Group boxes are put below the other controls and let
// mouse clicks through, because the controls they frame are their siblings.
// Every control gets an accessible name: its own text, the template's name,
// or that of its group box or of the text before it (which also becomes its
// buddy).
std::map<int, QWidget*> BuildControls(const DialogTemplate& dialog, QWidget& client,
                                      const BitmapSource& bitmaps);

}  // namespace platform
