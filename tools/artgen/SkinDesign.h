#pragma once
// A skin as the generator designs it: every value a skin definition file
// holds (element rectangles, grid, fonts, outline, animation timings) and,
// once drawn, its 22 bitmaps. The built-in look and the shipped skins are
// both described this way, so the pictures are drawn around exactly the
// positions the program will use and the skin files repeat them faithfully.

#include <QImage>
#include <QString>
#include <array>

namespace art {

struct Box {
    int x = 0, y = 0, w = 0, h = 0;
};
struct Figure {  // client coordinates; right and bottom exclusive
    int left = 0, top = 0, right = 0, bottom = 0;
};
struct FontSpec {
    QString face;  // as the program reads it ("Arial Bold")
    int size = 0;  // tenths of a point
    int red = 0, green = 0, blue = 0;
};

// The bitmaps of a skin, in the order of the definition file's bitmap lines.
enum Slot {
    kMainFace,
    kBubbleTubes,
    kRecordChanger,
    kLeftArrow,
    kRightArrow,
    kHelpButton,
    kOptionsButton,
    kPreviousButton,
    kPlayButton,
    kPauseButton,
    kStopButton,
    kNextButton,
    kMinimiseButton,
    kCloseButton,
    kUpButton,
    kVolumeTrack,
    kVolumeKnob,
    kCardFace,
    kNewCardFace,
    kAlbumCardFace,
    kPlaylistCardFace,
    kFormatLamp,
    kSlotCount
};

struct SkinDesign {
    int faceOffsetX = 0, faceOffsetY = 0;
    Figure ellipse1, rect1, ellipse2, rect2;

    int bubbleFrameW = 37, bubbleFrameH = 275, bubbleX = 12, bubbleY = 211, bubbleFrames = 6,
        bubbleMirror = 426, bubbleTime = 50;
    int changerFrameW = 123, changerFrameH = 156, changerX = 169, changerY = 54, changerFrames = 10,
        changerTime = 60, changerHold = 600;

    Box leftArrow, rightArrow, help, options, previous, play, pause, stop, next, minimise, close,
        up, volumeTrack, volumeKnob;

    int gridX = 55, gridPitchX = 171, gridY = 243, gridPitchY = 50, gridRows = 5, gridColumns = 2,
        cardW = 170, cardH = 48;

    FontSpec cardFont, displayFont, titleFont;
    Box timeBox, trackBox;
    int titleX = 0, titleY = 0, titleW = 0;
    int titleBgRed = 0, titleBgGreen = 0, titleBgBlue = 0;
    Box formatLamp;
    int dialogOffsetX = 53, dialogOffsetY = 242;

    // Drawn pictures, indexed by Slot.
    std::array<QImage, kSlotCount> bitmaps;
};

// The built-in look: the layout of the program's built-in skin.
SkinDesign ClassicLayout();
// The night-time neon skin shipped beside the program.
SkinDesign NeonLayout();

// Draws every bitmap of a design.
void DrawClassic(SkinDesign& design);
void DrawNeon(SkinDesign& design);

}  // namespace art
