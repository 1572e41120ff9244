#pragma once
// Decoding the mouse and the keyboard of the main window against the skin's
// elements: which element a press falls on (strict edges, fixed order), and
// the page arithmetic of the arrows and the letter jump. Pure functions; the
// main window runs the actions.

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

// Page back and forward: one card with Ctrl, else a whole page.
int PageBack(int pageOffset, bool ctrl, int pageSize);
int PageForward(int pageOffset, bool ctrl, int pageSize, int entryCount);

// The lower-case letter a key stands for: Qt key codes A to Z without the
// keypad modifier give 'a' to 'z'; everything else gives nothing.
std::optional<char> LetterForKey(int qtKey, bool keypad);
// The page offset after a jump to letter c: the first entry whose first
// character, lower-cased, is >= c (signed 8-bit comparison), then clamped so
// the last page is full, and to 0.
int LetterJumpOffset(const std::vector<std::string>& list, int entryCount, char c, int pageSize);

}  // namespace ui
