// The built-in values of the layout and the finishing step that derives the
// card rectangles, the grid bounds and the knob range from it.

#include "skin/SkinLayout.h"

#include <algorithm>
#include <limits>

#include "res/Bitmaps.h"

namespace skin {

namespace {

constexpr std::array<int, kBitmapCount> kResourceIds = {
    130, 175, 176, 177, 178,       // MainFace .. RightArrow
    179, 192, 193, 205,            // the four card faces
    180, 181, 182, 183, 184, 185,  // HelpButton .. PlayButton
    186, 187, 188, 191,            // PreviousButton .. UpButton
    198, 199, 206,                 // VolumeTrack, VolumeKnob, FormatLamp
};

// Skin files may hold any 32-bit value. Derived coordinates are worked out
// in 64 bits and kept within this range, so that no later sum of a position
// and a size can overflow an int.
constexpr int64_t kCoordinateLimit = 1 << 28;

int ClampCoordinate(int64_t v) {
    return static_cast<int>(std::clamp<int64_t>(v, -kCoordinateLimit, kCoordinateLimit));
}

void SetElement(SkinElement& e, int x, int y, int w, int h, const BitmapSlot* bitmap) {
    e.x = x;
    e.y = y;
    e.width = w;
    e.height = h;
    e.bitmap = bitmap;
}

}  // namespace

int BitmapResourceId(Bitmap b) {
    const int i = static_cast<int>(b);
    return i >= 0 && i < kBitmapCount ? kResourceIds[i] : 0;
}

uint32_t AssembleColour(int red, int green, int blue) {
    const auto low = [](int v) { return static_cast<uint32_t>(v) & 0xffu; };
    return low(red) | low(green) << 8 | low(blue) << 16;
}

QColor ToQColor(uint32_t colour) {
    return QColor(static_cast<int>(colour & 0xff), static_cast<int>(colour >> 8 & 0xff),
                  static_cast<int>(colour >> 16 & 0xff));
}

void InitBuiltInSkin(SkinLayout& l) {
    for (int i = 0; i < kBitmapCount; ++i) {
        QImage image = res::BuiltInBitmapAt(kResourceIds[i], l.scale);
        if (!image.isNull() && image.format() != QImage::Format_RGB32)
            image = image.convertToFormat(QImage::Format_RGB32);
        l.builtIn[i].image = std::move(image);
        l.skinSet[i].image = QImage();
    }
    const auto slot = [&l](Bitmap b) { return &l.BuiltIn(b); };

    l.mainFace = slot(Bitmap::MainFace);
    l.mainFaceOffsetX = 0;
    l.mainFaceOffsetY = 0;

    l.ellipse1 = {14, 37, 444, 460};
    l.rect1 = {14, 227, 444, 523};
    l.ellipse2 = l.ellipse1;
    l.rect2 = l.rect1;

    l.bubbles = BubbleParams{};
    l.bubbles.bitmap = slot(Bitmap::BubbleTubes);
    l.recordChanger = RecordChangerParams{};
    l.recordChanger.bitmap = slot(Bitmap::RecordChanger);

    SetElement(l.leftArrow, 140, 216, 85, 25, slot(Bitmap::LeftArrow));
    SetElement(l.rightArrow, 226, 216, 85, 25, slot(Bitmap::RightArrow));

    // Card rectangles are laid out by FinishGeometry; until then each card
    // only knows its face.
    for (SkinElement& card : l.cards) SetElement(card, 0, 0, 0, 0, slot(Bitmap::CardFace));

    SetElement(l.helpButton, 19, 176, 24, 24, slot(Bitmap::HelpButton));
    SetElement(l.optionsButton, 28, 142, 24, 24, slot(Bitmap::OptionsButton));
    SetElement(l.previousButton, 141, 30, 24, 24, slot(Bitmap::PreviousButton));
    SetElement(l.playButton, 176, 20, 24, 24, slot(Bitmap::PlayButton));
    SetElement(l.pauseButton, 213, 16, 24, 24, slot(Bitmap::PauseButton));
    SetElement(l.stopButton, 250, 20, 24, 24, slot(Bitmap::StopButton));
    SetElement(l.nextButton, 286, 29, 24, 24, slot(Bitmap::NextButton));
    SetElement(l.minimiseButton, 399, 142, 24, 24, slot(Bitmap::MinimiseButton));
    SetElement(l.closeButton, 408, 176, 24, 24, slot(Bitmap::CloseButton));
    SetElement(l.upButton, 100, 213, 24, 24, slot(Bitmap::UpButton));
    SetElement(l.volumeTrack, 319, 216, 80, 21, slot(Bitmap::VolumeTrack));
    // The knob's x is replaced by the position of the stored volume at start-up.
    SetElement(l.volumeKnob, 320, 220, 8, 15, slot(Bitmap::VolumeKnob));
    SetElement(l.formatLamp, 62, 213, 24, 24, slot(Bitmap::FormatLamp));

    l.gridOriginX = 55;
    l.gridPitchX = 171;
    l.gridOriginY = 243;
    l.gridPitchY = 50;
    l.gridRows = 5;
    l.gridColumns = 2;
    l.cardWidth = 170;
    l.cardHeight = 48;
    l.cardFace = slot(Bitmap::CardFace);
    l.newCardFace = slot(Bitmap::NewCardFace);
    l.albumCardFace = slot(Bitmap::AlbumCardFace);
    l.playlistCardFace = slot(Bitmap::PlaylistCardFace);

    l.cardFont = {"Arial", 90, 255, 255, 255};
    l.displayFont = {"Arial Bold", 140, 255, 86, 56};
    l.titleFont = {"Arial", 100, 255, 86, 56};

    l.timeBoxX = 328, l.timeBoxY = 157, l.timeBoxW = 49, l.timeBoxH = 20;
    l.trackBoxX = 83, l.trackBoxY = 157, l.trackBoxW = 30, l.trackBoxH = 20;
    // The scrolling title has a window of its own in the face, below the
    // counter and left of the record changer, clear of every control.
    l.titleStripX = 57, l.titleStripY = 187, l.titleStripW = 100;
    l.titleBgRed = 0, l.titleBgGreen = 0, l.titleBgBlue = 0;
    l.dialogOffsetX = 53, l.dialogOffsetY = 242;

    l.gridLeft = l.gridTop = l.gridRight = l.gridBottom = 0;
    l.knobMin = l.knobMax = 0;
}

void FinishGeometry(SkinLayout& l) {
    // The product is formed in 64 bits: a 32-bit product of two large values
    // could wrap round to a small or negative count and slip past the limit.
    const int64_t product = int64_t{l.gridRows} * int64_t{l.gridColumns};
    if (product > kMaxCards) {
        l.gridRows = 8;
        l.gridColumns = 8;
    }

    const int count = CardCount(l);
    for (int k = 0; k < kMaxCards; ++k) {
        SkinElement& card = l.cards[k];
        card.bitmap = l.cardFace;
        if (k < count) {
            const QRect r = CardRect(l, k);
            card.x = r.x();
            card.y = r.y();
            card.width = r.width();
            card.height = r.height();
        } else {
            card.x = card.y = card.width = card.height = 0;
        }
    }

    if (count > 0) {
        const int64_t left = l.cards[0].x;
        const int64_t top = l.cards[0].y;
        l.gridLeft = ClampCoordinate(left);
        l.gridTop = ClampCoordinate(top);
        l.gridRight =
            ClampCoordinate(left + int64_t{l.gridColumns - 1} * l.gridPitchX + l.cardWidth);
        l.gridBottom = ClampCoordinate(top + int64_t{l.gridRows - 1} * l.gridPitchY + l.cardHeight);
    } else {
        l.gridLeft = l.gridTop = l.gridRight = l.gridBottom = 0;
    }

    const KnobRangeValue range = KnobRange(l);
    l.knobMin = range.smallest;
    l.knobMax = range.largest;
}

int CardCount(const SkinLayout& l) {
    // Negative rows and columns lay out no cards, even when their product
    // is positive: there is no sensible column-by-column order for them.
    if (l.gridRows <= 0 || l.gridColumns <= 0)
        return 0;
    const int64_t product = int64_t{l.gridRows} * int64_t{l.gridColumns};
    return static_cast<int>(std::min<int64_t>(product, kMaxCards));
}

QRect CardRect(const SkinLayout& l, int k) {
    if (k < 0 || k >= CardCount(l))
        return {};
    const int row = k % l.gridRows;
    const int column = k / l.gridRows;
    const int x = ClampCoordinate(int64_t{l.gridOriginX} + int64_t{column} * l.gridPitchX);
    const int y = ClampCoordinate(int64_t{l.gridOriginY} + int64_t{row} * l.gridPitchY);
    const int w = std::clamp(l.cardWidth, 0, static_cast<int>(kCoordinateLimit));
    const int h = std::clamp(l.cardHeight, 0, static_cast<int>(kCoordinateLimit));
    return QRect(x, y, w, h);
}

KnobRangeValue KnobRange(const SkinLayout& l) {
    const int64_t smallest = int64_t{l.volumeTrack.x} + 1;
    const int64_t largest = int64_t{l.volumeTrack.x} + l.volumeTrack.width - l.volumeKnob.width - 1;
    return {ClampCoordinate(smallest), ClampCoordinate(largest)};
}

std::array<Figure, 4> ClientShapeFigures(const SkinLayout& l) {
    const auto toClient = [](const Figure& f) {
        return Figure{ClampCoordinate(int64_t{f.left} - 3), ClampCoordinate(int64_t{f.top} - 26),
                      ClampCoordinate(int64_t{f.right} - 3),
                      ClampCoordinate(int64_t{f.bottom} - 26)};
    };
    return {toClient(l.ellipse1), toClient(l.rect1), toClient(l.ellipse2), toClient(l.rect2)};
}

}  // namespace skin
