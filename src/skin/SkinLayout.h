#pragma once
// The layout of the main window: every bitmap, element rectangle, font,
// colour and animation parameter of the face. Filled by InitBuiltInSkin,
// possibly overwritten by ApplySkinFile, finished by FinishGeometry, and
// fixed from then on (only the volume knob's x moves).

#include <QColor>
#include <QImage>
#include <QRect>
#include <array>
#include <cstdint>
#include <string>

namespace skin {

// The 22 bitmaps of a skin, in the order of the built-in resource table.
enum class Bitmap : int {
    MainFace,
    BubbleTubes,
    RecordChanger,
    LeftArrow,
    RightArrow,
    CardFace,
    AlbumCardFace,
    NewCardFace,
    PlaylistCardFace,
    HelpButton,
    MinimiseButton,
    NextButton,
    OptionsButton,
    PauseButton,
    PlayButton,
    PreviousButton,
    CloseButton,
    StopButton,
    UpButton,
    VolumeTrack,
    VolumeKnob,
    FormatLamp,
    Count
};
inline constexpr int kBitmapCount = static_cast<int>(Bitmap::Count);

// Resource id of each built-in bitmap (130 MainFace, 175 BubbleTubes, ...).
int BitmapResourceId(Bitmap b);

struct BitmapSlot {
    QImage image;  // null when empty; an empty slot draws nothing
    bool IsEmpty() const { return image.isNull(); }
};

struct SkinElement {
    int x = 0, y = 0, width = 0, height = 0;  // client pixels; width 0 hides the element
    const BitmapSlot* bitmap = nullptr;
};

struct Figure {  // left, top, right (exclusive), bottom (exclusive)
    int left = 0, top = 0, right = 0, bottom = 0;
};

struct SkinFont {
    std::string face;  // e.g. "Arial Bold"
    int size = 0;      // tenths of a point
    int red = 0, green = 0, blue = 0;
};

// red | green << 8 | blue << 16, each cut to its low 8 bits.
uint32_t AssembleColour(int red, int green, int blue);
QColor ToQColor(uint32_t colour);

struct BubbleParams {
    const BitmapSlot* bitmap = nullptr;
    int frameWidth = 37, frameHeight = 275, x = 12, y = 211, frameCount = 6, mirrorDistance = 426,
        frameTime = 50;
};
struct RecordChangerParams {
    const BitmapSlot* bitmap = nullptr;
    int frameWidth = 123, frameHeight = 156, x = 169, y = 54, frameCount = 10, frameTime = 60,
        holdTime = 600;
};

inline constexpr int kMaxCards = 64;

struct SkinLayout {
    // The picture scale every bitmap below is held at (1, 2 or 3 image
    // pixels per skin pixel, see platform/PixelScale.h); set before the
    // bitmaps are loaded. Every number of the layout is in skin pixels.
    int scale = 1;
    // The two sets of bitmap holders; elements point into one or the other.
    std::array<BitmapSlot, kBitmapCount> builtIn;
    std::array<BitmapSlot, kBitmapCount> skinSet;

    // 1
    const BitmapSlot* mainFace = nullptr;
    int mainFaceOffsetX = 0, mainFaceOffsetY = 0;
    // 2: window coordinates (client + 3, + 26)
    Figure ellipse1, rect1, ellipse2, rect2;
    // 3, 4
    BubbleParams bubbles;
    RecordChangerParams recordChanger;
    // 5
    SkinElement leftArrow, rightArrow;
    // 6: cards, then the 13 controls. FinishGeometry lays the cards out;
    // those past CardCount keep width 0 and so are neither drawn nor hit.
    std::array<SkinElement, kMaxCards> cards;
    SkinElement helpButton, optionsButton, previousButton, playButton, pauseButton, stopButton,
        nextButton, minimiseButton, closeButton, upButton, volumeTrack, volumeKnob, formatLamp;
    // 7
    int gridOriginX = 55, gridPitchX = 171, gridOriginY = 243, gridPitchY = 50, gridRows = 5,
        gridColumns = 2, cardWidth = 170, cardHeight = 48;
    const BitmapSlot* cardFace = nullptr;
    const BitmapSlot* newCardFace = nullptr;
    const BitmapSlot* albumCardFace = nullptr;
    const BitmapSlot* playlistCardFace = nullptr;
    // 8
    SkinFont cardFont, displayFont, titleFont;
    // 9
    int timeBoxX = 328, timeBoxY = 157, timeBoxW = 49, timeBoxH = 20;
    int trackBoxX = 83, trackBoxY = 157, trackBoxW = 30, trackBoxH = 20;
    // 10
    int titleStripX = 0, titleStripY = 0, titleStripW = 0;
    int titleBgRed = 0, titleBgGreen = 0, titleBgBlue = 0;
    // 11
    int dialogOffsetX = 53, dialogOffsetY = 242;

    // Derived by FinishGeometry.
    int gridLeft = 0, gridTop = 0, gridRight = 0, gridBottom = 0;
    int knobMin = 0, knobMax = 0;

    // Skin-set slot of a bitmap, and its built-in twin.
    BitmapSlot& BuiltIn(Bitmap b) { return builtIn[static_cast<int>(b)]; }
    BitmapSlot& SkinSlot(Bitmap b) { return skinSet[static_cast<int>(b)]; }

    SkinLayout() = default;
    SkinLayout(const SkinLayout&) = delete;  // elements point into the slots above
    SkinLayout& operator=(const SkinLayout&) = delete;
};

// Loads the built-in bitmaps at the layout's scale and sets every other
// field to its built-in value.
void InitBuiltInSkin(SkinLayout& layout);
// Grid limit (more than 64 cards -> 8 x 8), card rectangles, grid bounds, knob range.
void FinishGeometry(SkinLayout& layout);
// rows x columns after the limit; 0 when the product is not positive.
int CardCount(const SkinLayout& layout);
QRect CardRect(const SkinLayout& layout, int k);
struct KnobRangeValue {
    int smallest, largest;
};
KnobRangeValue KnobRange(const SkinLayout& layout);
// The four shape figures (first ellipse, first rectangle, second ellipse,
// second rectangle) in client coordinates: window coordinates minus 3 across
// and 26 down, for a frameless window whose client area is the whole window.
std::array<Figure, 4> ClientShapeFigures(const SkinLayout& layout);

}  // namespace skin
