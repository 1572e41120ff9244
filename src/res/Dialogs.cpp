/*
 * Describes the five dialogs as plain data and finds them by id. Each builder function returns one
 * template by value: its id, size, font and style, then its controls with their positions.
 * FindDialogTemplate collects the results in a static table on its first call and hands out
 * pointers into it. Control ids are unique to a dialog at best: 1018 is a button in the playlist
 * editor but a check box in Options, so a control number means nothing without its dialog.
 */
#include "res/Dialogs.h"

namespace res {
namespace {

using platform::ControlKind;
using platform::ControlTemplate;
using platform::DialogTemplate;
using platform::IDC_STATIC;
using namespace platform;  // the style flags

// Shared by the playlist editor, Options, Notify and About; the MiniBar goes without it.
constexpr unsigned kFramedPopup = PopupWindow | ModalFrame | ClientEdge;

// The list box ends at x = 1 + 170 = 171, which leaves 4 units before the button column at 175.
DialogTemplate PlaylistEditor() {
    // None of the buttons is the default button and none is control 1 or 2:
    // Enter and Escape give the dialog's own OK and Cancel, which leave the
    // play list alone; only button 1017 applies the edits.
    return {IDD_PLAYLIST,
            223,
            147,
            "MS Sans Serif",
            8,
            kFramedPopup,
            {
                {1016, ControlKind::ListBox, "", 1, 2, 170, 144,
                 MultipleSelect | Notify | NoIntegralHeight | VerticalScroll | Bordered, 0,
                 "Play list"},
                {1022, ControlKind::PushButton, "Move Up", 175, 5, 45, 15},
                {1021, ControlKind::PushButton, "Move Down", 175, 25, 45, 15},
                {1020, ControlKind::PushButton, "Delete", 175, 45, 45, 15},
                {1019, ControlKind::PushButton, "Save", 175, 65, 45, 15},
                {1018, ControlKind::PushButton, "Cancel", 175, 110, 45, 15},
                {1017, ControlKind::PushButton, "OK", 175, 130, 45, 15},
            }};
}

// The left column of check boxes steps by 10 from y = 65 to 105, and the two-line one stands at
// 120. A switch added there has to fit between 115 and 120 or move to the right column, where 75
// to 110 is still free above the buttons.
DialogTemplate Options() {
    return {IDD_OPTIONS,
            223,
            147,
            "MS Sans Serif",
            8,
            kFramedPopup,
            {
                {1, ControlKind::PushButton, "OK", 180, 130, 35, 15, DefaultButton},
                {2, ControlKind::PushButton, "Cancel", 180, 110, 35, 15},
                {1006, ControlKind::ComboBox, "", 15, 30, 70, 100,
                 DropDownList | Sorted | VerticalScroll},
                {IDC_STATIC, ControlKind::GroupBox, "Skin Selector", 5, 15, 90, 45,
                 Centred | SunkenEdge},
                {IDC_STATIC, ControlKind::StaticText, "Takes effect next startup", 10, 47, 80, 9,
                 Centred},
                {1008, ControlKind::Picture, "", 100, 5, 117, 54, CentreImage | Notify | SunkenEdge,
                 IDB_UPDATES, "Updates web page"},
                {1013, ControlKind::CheckBox, "Animations", 5, 65, 50, 10},
                {1014, ControlKind::CheckBox, "Autoplay", 5, 75, 43, 10},
                {1015, ControlKind::CheckBox, "Replace _", 5, 85, 49, 10},
                {1018, ControlKind::CheckBox, "Path in list", 5, 95, 48, 10},
                {1021, ControlKind::CheckBox, "Repeat play", 5, 105, 54, 10},
                {1032, ControlKind::CheckBox, "Minibar always on top", 5, 120, 60, 15, MultiLine},
                // Beside the switches, below the updates picture, clear of
                // the buttons.
                {1034, ControlKind::CheckBox, "Resume the play list at start", 100, 65, 117, 10},
            }};
}

// From here on the name Notify means this function and hides the style flag of the same name, so
// the templates that use the flag have to stay above it.
DialogTemplate Notify() {
    return {
        IDD_NOTIFY,
        219,
        110,
        "MS Sans Serif",
        8,
        kFramedPopup | CentreOnScreen,
        {
            {1, ControlKind::PushButton, "Notify me", 10, 90, 55, 14, DefaultButton},
            {2, ControlKind::PushButton, "Dont ask again", 150, 90, 55, 14},
            {1019, ControlKind::PushButton, "Ask me later", 80, 90, 55, 14},
            {IDC_STATIC, ControlKind::Picture, "", 60, 0, 96, 40, NoStyle, IDB_LOGO, "Quaverly!"},
            {IDC_STATIC, ControlKind::StaticText,
             "If you would like to be notified by email when a new version is issued, enter "
             "your email address in the box below and press the 'Notify me' button.",
             9, 43, 195, 25, Centred},
            {1020, ControlKind::EditBox, "", 10, 70, 195, 10, Bordered | AutoHorizontalScroll, 0,
             "Email address"},
        }};
}

// Controls 1 and 1022 both end by y = 60, so the lower part of the 147 units is left empty. There
// is no control 2 here.
DialogTemplate About() {
    return {IDD_ABOUT,
            223,
            147,
            "MS Sans Serif",
            8,
            kFramedPopup,
            {
                {1, ControlKind::PushButton, "OK", 140, 15, 55, 15, DefaultButton},
                {1022, ControlKind::Picture, "", 5, 20, 96, 40, NoStyle, IDB_LOGO, "Quaverly!"},
            }};
}

// The empty control list is valid, so code that walks a template's controls must cope with none.
// AcceptFiles is set on this template alone.
DialogTemplate MiniBar() {
    // The MiniBar paints everything itself; its template only sizes it.
    return {IDD_MINIBAR, 191, 21, "MS Sans Serif", 8, PopupWindow | AcceptFiles, {}};
}

}  // namespace

const DialogTemplate* FindDialogTemplate(int id) {
    // Built once, on the first call, and kept until the program ends, so the returned pointers
    // stay valid. A new dialog can be found only after its builder is added here.
    static const DialogTemplate templates[] = {PlaylistEditor(), Options(), Notify(), About(),
                                               MiniBar()};
    for (const DialogTemplate& t : templates)
        if (t.id == id)
            return &t;
    return nullptr;
}

}  // namespace res
