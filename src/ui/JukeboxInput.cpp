/*
 * Finds which skin element lies under a point and which letter a key stands for. HitTest goes
 * through the controls in a fixed order and then the cards, with InsideElement deciding each case,
 * and ElementFor leads from a target back to its element in the layout. No state is kept between
 * calls.
 */
#include "ui/JukeboxInput.h"

#include <Qt>

#include "skin/SkinLayout.h"

namespace ui {
namespace {

bool Inside(const skin::SkinElement& e, int px, int py) {
    return InsideElement(e.x, e.y, e.width, e.height, px, py);
}

// The time box is no element of its own; it is tested by its rectangle.
bool InsideTimeBox(const skin::SkinLayout& l, int px, int py) {
    return InsideElement(l.timeBoxX, l.timeBoxY, l.timeBoxW, l.timeBoxH, px, py);
}

}  // namespace

bool InsideElement(int x, int y, int width, int height, int px, int py) {
    if (width <= 0)
        return false;  // a hidden element is never hit
    // Widened to 64 bits: a skin may put huge values here.
    long long right = static_cast<long long>(x) + width;
    // The height needs no test of its own: at 1 or less, no whole number fits between the two
    // strict comparisons.
    long long bottom = static_cast<long long>(y) + height;
    // With x 10 and width 24, right is 34, so px from 11 to 33 is inside while 10 and 34 are not.
    return x < px && px < right && y < py && py < bottom;
}

Hit HitTest(const skin::SkinLayout& l, int px, int py) {
    struct Entry {
        const skin::SkinElement* element;
        HitTarget target;
    };
    // The order settles overlaps, as the first match wins. The null element marks the time box,
    // which has only a rectangle in the layout.
    const Entry order[] = {
        {&l.leftArrow, HitTarget::LeftArrow},
        {&l.rightArrow, HitTarget::RightArrow},
        {&l.volumeTrack, HitTarget::VolumeTrack},
        {nullptr, HitTarget::TimeBox},
        {&l.closeButton, HitTarget::CloseButton},
        {&l.minimiseButton, HitTarget::MinimiseButton},
        {&l.previousButton, HitTarget::PreviousButton},
        {&l.playButton, HitTarget::PlayButton},
        {&l.pauseButton, HitTarget::PauseButton},
        {&l.stopButton, HitTarget::StopButton},
        {&l.nextButton, HitTarget::NextButton},
        {&l.helpButton, HitTarget::HelpButton},
        {&l.optionsButton, HitTarget::OptionsButton},
        {&l.upButton, HitTarget::UpButton},
    };
    for (const Entry& e : order) {
        bool in = e.element ? Inside(*e.element, px, py) : InsideTimeBox(l, px, py);
        if (in)
            return {e.target, -1};
    }
    // Cards are tested last, so a control that overlaps a card takes the press.
    int cards = skin::CardCount(l);
    for (int k = 0; k < cards; ++k)
        if (Inside(l.cards[k], px, py))
            return {HitTarget::Card, k};
    return {};
}

// The pointer leads into the layout passed in and is valid only as long as that layout is.
const skin::SkinElement* ElementFor(const skin::SkinLayout& l, HitTarget target) {
    switch (target) {
        case HitTarget::LeftArrow:
            return &l.leftArrow;
        case HitTarget::RightArrow:
            return &l.rightArrow;
        case HitTarget::VolumeTrack:
            return &l.volumeTrack;
        case HitTarget::CloseButton:
            return &l.closeButton;
        case HitTarget::MinimiseButton:
            return &l.minimiseButton;
        case HitTarget::PreviousButton:
            return &l.previousButton;
        case HitTarget::PlayButton:
            return &l.playButton;
        case HitTarget::PauseButton:
            return &l.pauseButton;
        case HitTarget::StopButton:
            return &l.stopButton;
        case HitTarget::NextButton:
            return &l.nextButton;
        case HitTarget::HelpButton:
            return &l.helpButton;
        case HitTarget::OptionsButton:
            return &l.optionsButton;
        case HitTarget::UpButton:
            return &l.upButton;
        default:
            return nullptr;
    }
}

std::optional<char> LetterForKey(int qtKey, bool keypad) {
    if (keypad)
        return std::nullopt;
    // Qt's codes for A to Z are consecutive, so the distance from Key_A picks the letter: Key_C is
    // 2 further on and gives 'c'.
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return static_cast<char>('a' + (qtKey - Qt::Key_A));
    return std::nullopt;
}

}  // namespace ui
