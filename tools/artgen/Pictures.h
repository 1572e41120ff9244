#pragma once
// The pieces every skin is assembled from. Each control is drawn over a crop
// of the face it will sit on, so that its corners are the face's own pixels
// and the control looks like part of the cabinet wherever it is copied.

#include <QColor>
#include <QImage>
#include <QString>

#include "artgen/SkinDesign.h"

namespace art {

// Colours of one look. The classic look is warm chrome and ruby glass; the
// neon look is dark steel with coloured light.
struct Theme {
    QColor capTop, capBottom;        // glass cap of the round buttons
    QColor symbol;                   // symbols on the caps
    QColor symbolGlow;               // halo behind the symbols (alpha 0: none)
    bool darkChrome = false;         // steel instead of bright chrome on bezels
    QColor cardTop, cardBottom;      // card body
    QColor cardEdge;                 // frame of a card
    QColor cardPanel;                // the panel the cards lie on (their corners)
    QColor liquidTop, liquidBottom;  // the tube's liquid
    QColor bubble;
    QColor accent;  // lamps' rims, arrow glow
};

Theme ClassicTheme();
Theme NeonTheme();

enum class Symbol {
    Help,
    Minimise,
    Next,
    Options,
    Pause,
    Play,
    Previous,
    Close,
    Stop,
    Up,
    Restore
};

// A 24 x 24 round button in two states (48 x 24) over the given background.
QImage RoundButton(const QImage& background, Symbol symbol, const Theme& theme);
// A page arrow in two states over an 85 x 25 background.
QImage ArrowButton(const QImage& background, bool pointsLeft, const Theme& theme);
// The slider scale over its background, and its knob.
QImage VolumeTrack(const QImage& background, const Theme& theme);
QImage VolumeKnob(int width, int height, const Theme& theme);
// Nine lamps side by side: black (unlit), red, green, blue, orange, sea green,
// pale cyan, yellow, purple.
QImage FormatLamps(const QImage& background, const Theme& theme);
QColor LampColour(int index);

// A card face in two states; word (may be empty) sits small in the top-left
// corner band, where captions rarely reach.
QImage CardFace(int width, int height, const QString& word, QColor wordColour, const Theme& theme);

// Bubble tube frames over a frame-sized background of the cabinet side.
QImage BubbleTubes(const QImage& background, int frames, const Theme& theme);
// Record changer frames: record on the turntable, lifted, turned upright and
// carried away; the last frame shows the empty turntable.
QImage RecordChanger(int frameWidth, int frameHeight, int frames, const Theme& theme);

// Face backgrounds without their controls.
QImage ClassicFaceBase(const SkinDesign& design);
QImage NeonFaceBase(const SkinDesign& design);

// The MiniBar: face 277 x 31 with its buttons drawn in, and the seven
// two-state buttons (close, restore, next, pause, play, previous, stop).
struct MiniBarSet {
    QImage face;
    QImage close, restore, next, pause, play, previous, stop;
};
MiniBarSet DrawMiniBar();

QImage DrawLogo();                 // 144 x 65
QImage DrawUpdatesPicture();       // 168 x 84
QImage DrawProgramIcon(int size);  // with alpha
// The desktop's icon, laid out for this size (16 to 512), with alpha.
QImage DrawDesktopIcon(int size);

}  // namespace art
