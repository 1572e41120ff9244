#pragma once
// Decoding the mouse and the keyboard of the main window against the skin's
// elements: which element a press falls on (strict edges, fixed order), and
// the key of a letter jump (the page arithmetic is library/Paging.h). Pure
// functions; the main window runs the actions.

#include <optional>
#include <string>
#include <vector>

namespace skin {
struct SkinLayout;
struct SkinElement;
}  // namespace skin

namespace ui {

enum class HitTarget {
    LeftArrow,
    RightArrow,
    VolumeTrack,
    TimeBox,
    CloseButton,
    MinimiseButton,
    PreviousButton,
    PlayButton,
    PauseButton,
    StopButton,
    NextButton,
    HelpButton,
    OptionsButton,
    UpButton,
    Card,
    Nothing
};

struct Hit {
    HitTarget target = HitTarget::Nothing;
    int card = -1;  // index on the page when target is Card
};

// Inside when x < px < x + width and y < py < y + height: the left column and
// top row of an element are outside it, its right column and bottom row inside.
bool InsideElement(int x, int y, int width, int height, int px, int py);
// The first element, in the fixed order, that contains the point.
Hit HitTest(const skin::SkinLayout& layout, int px, int py);

// The element of a target; nullptr for the time box, the cards and nothing.
const skin::SkinElement* ElementFor(const skin::SkinLayout& layout, HitTarget target);

// The lower-case letter a key stands for: Qt key codes A to Z without the
// keypad modifier give 'a' to 'z'; everything else gives nothing.
std::optional<char> LetterForKey(int qtKey, bool keypad);

}  // namespace ui
