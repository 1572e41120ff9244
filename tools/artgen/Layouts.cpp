// The positions of the two designs. The classic layout is the program's
// built-in one and must stay identical to it: the face is drawn around these
// places, and the Classic skin file repeats them.

#include "artgen/SkinDesign.h"

namespace art {

SkinDesign ClassicLayout() {
    SkinDesign d;
    d.ellipse1 = {11, 11, 441, 434};
    d.rect1 = {11, 201, 441, 497};
    d.ellipse2 = d.ellipse1;
    d.rect2 = d.rect1;
    d.leftArrow = {140, 216, 85, 25};
    d.rightArrow = {226, 216, 85, 25};
    d.help = {19, 176, 24, 24};
    d.options = {28, 142, 24, 24};
    d.previous = {141, 30, 24, 24};
    d.play = {176, 20, 24, 24};
    d.pause = {213, 16, 24, 24};
    d.stop = {250, 20, 24, 24};
    d.next = {286, 29, 24, 24};
    d.minimise = {399, 142, 24, 24};
    d.close = {408, 176, 24, 24};
    d.up = {100, 213, 24, 24};
    d.volumeTrack = {319, 216, 80, 21};
    d.volumeKnob = {320, 220, 8, 15};
    d.cardFont = {"Arial", 90, 255, 255, 255};
    d.displayFont = {"Arial Bold", 140, 255, 86, 56};
    d.titleFont = {"Arial", 100, 255, 86, 56};
    d.timeBox = {328, 157, 49, 20};
    d.trackBox = {83, 157, 30, 20};
    // The title strip, in its window below the counter (Face.cpp).
    d.titleX = 57;
    d.titleY = 187;
    d.titleW = 100;
    d.formatLamp = {62, 213, 24, 24};
    return d;
}

// A night-time look: a narrower cabinet with a round marquee on top, the
// transport in a row under the marquee, a title strip that scrolls, and a
// grid of four rows by three columns.
SkinDesign NeonLayout() {
    SkinDesign d;
    d.ellipse1 = {35, 6, 415, 250};
    d.rect1 = {35, 128, 415, 498};
    d.ellipse2 = {20, 300, 430, 420};
    d.rect2 = {20, 360, 430, 500};

    d.bubbleFrameW = 37;
    d.bubbleFrameH = 240;
    d.bubbleX = 37;
    d.bubbleY = 250;
    d.bubbleFrames = 6;
    d.bubbleMirror = 376;  // the right tube ends at x 413
    d.bubbleTime = 60;

    d.changerFrameW = 123;
    d.changerFrameH = 104;
    d.changerX = 164;
    d.changerY = 34;
    d.changerFrames = 10;
    d.changerTime = 50;
    d.changerHold = 500;

    d.previous = {119, 150, 24, 24};
    d.play = {157, 150, 24, 24};
    d.pause = {195, 150, 24, 24};
    d.stop = {233, 150, 24, 24};
    d.next = {271, 150, 24, 24};
    d.help = {96, 90, 24, 24};
    d.options = {82, 122, 24, 24};
    d.minimise = {309, 90, 24, 24};
    d.close = {323, 122, 24, 24};
    d.up = {309, 150, 24, 24};
    d.formatLamp = {343, 150, 24, 24};
    d.leftArrow = {80, 218, 85, 25};
    d.rightArrow = {285, 218, 85, 25};
    d.volumeTrack = {176, 220, 98, 21};
    d.volumeKnob = {177, 224, 8, 15};

    d.gridX = 80;
    d.gridPitchX = 97;
    d.gridY = 254;
    d.gridPitchY = 58;
    d.gridRows = 4;
    d.gridColumns = 3;
    d.cardW = 95;
    d.cardH = 54;

    d.cardFont = {"DejaVu Sans", 80, 200, 255, 250};
    d.displayFont = {"Liberation Mono", 150, 90, 255, 230};
    d.titleFont = {"DejaVu Sans", 130, 255, 90, 220};
    d.trackBox = {82, 186, 36, 22};
    d.timeBox = {332, 186, 58, 22};
    d.titleX = 128;
    d.titleY = 186;
    d.titleW = 194;
    d.titleBgRed = 8;
    d.titleBgGreen = 6;
    d.titleBgBlue = 24;
    d.dialogOffsetX = 60;
    d.dialogOffsetY = 200;
    return d;
}

}  // namespace art
