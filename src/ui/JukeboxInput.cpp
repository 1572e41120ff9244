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

signed char ToLowerSigned(char c) {
    unsigned char u = static_cast<unsigned char>(c);
    if (u >= 'A' && u <= 'Z')
        u = static_cast<unsigned char>(u - 'A' + 'a');
    return static_cast<signed char>(u);
}

}  // namespace

bool InsideElement(int x, int y, int width, int height, int px, int py) {
    if (width <= 0)
        return false;  // a hidden element is never hit
    // Widened to 64 bits: a skin may put huge values here.
    long long right = static_cast<long long>(x) + width;
    long long bottom = static_cast<long long>(y) + height;
    return x < px && px < right && y < py && py < bottom;
}

Hit HitTest(const skin::SkinLayout& l, int px, int py) {
    struct Entry {
        const skin::SkinElement* element;
        HitTarget target;
    };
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
    int cards = skin::CardCount(l);
    for (int k = 0; k < cards; ++k)
        if (Inside(l.cards[k], px, py))
            return {HitTarget::Card, k};
    return {};
}

int PageBack(int pageOffset, bool ctrl, int pageSize) {
    int step = ctrl ? 1 : pageSize;
    int offset = pageOffset - step;
    return offset < 0 ? 0 : offset;
}

int PageForward(int pageOffset, bool ctrl, int pageSize, int entryCount) {
    int step = ctrl ? 1 : pageSize;
    int offset = pageOffset + step;
    if (offset + pageSize > entryCount)
        offset = entryCount - pageSize;
    return offset < 0 ? 0 : offset;
}

std::optional<char> LetterForKey(int qtKey, bool keypad) {
    if (keypad)
        return std::nullopt;
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return static_cast<char>('a' + (qtKey - Qt::Key_A));
    return std::nullopt;
}

int LetterJumpOffset(const std::vector<std::string>& list, int entryCount, char c, int pageSize) {
    signed char target = ToLowerSigned(c);
    int i = 0;
    for (; i < entryCount && i < static_cast<int>(list.size()); ++i) {
        const std::string& name = list[i];
        signed char first = name.empty() ? 0 : ToLowerSigned(name[0]);
        if (first >= target)
            break;
    }
    if (i >= static_cast<int>(list.size()))
        i = entryCount;
    int offset = i;
    if (offset + pageSize > entryCount)
        offset = entryCount - pageSize;
    return offset < 0 ? 0 : offset;
}

}  // namespace ui
