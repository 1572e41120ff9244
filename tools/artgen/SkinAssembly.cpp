// Puts a skin together: the face background first, then every control drawn
// over its own crop of that background, and finally the face itself with the
// first animation frames and the controls' normal look copied in, so the face
// alone already shows the whole jukebox at rest.

#include "artgen/ArtKit.h"
#include "artgen/Pictures.h"
#include "artgen/SkinDesign.h"

namespace art {

namespace {

QImage CropBox(const QImage& base, const Box& b) {
    return Crop(base, b.x, b.y, b.w, b.h);
}

// Fills all the slots of the design from its layout, so positions, sizes and frame counts must be
// set beforehand. Backgrounds are cropped from base and not from the face being built, so no
// control picks up pixels of another.
void Assemble(SkinDesign& d, const QImage& base, const Theme& theme) {
    auto& bm = d.bitmaps;
    bm[kBubbleTubes] = BubbleTubes(Crop(base, d.bubbleX, d.bubbleY, d.bubbleFrameW, d.bubbleFrameH),
                                   d.bubbleFrames, theme);
    // The changer gets only sizes and no crop of the face, and the same goes for the knob and the
    // cards below.
    bm[kRecordChanger] = RecordChanger(d.changerFrameW, d.changerFrameH, d.changerFrames, theme);
    bm[kLeftArrow] = ArrowButton(CropBox(base, d.leftArrow), true, theme);
    bm[kRightArrow] = ArrowButton(CropBox(base, d.rightArrow), false, theme);
    bm[kHelpButton] = RoundButton(CropBox(base, d.help), Symbol::Help, theme);
    bm[kOptionsButton] = RoundButton(CropBox(base, d.options), Symbol::Options, theme);
    bm[kPreviousButton] = RoundButton(CropBox(base, d.previous), Symbol::Previous, theme);
    bm[kPlayButton] = RoundButton(CropBox(base, d.play), Symbol::Play, theme);
    bm[kPauseButton] = RoundButton(CropBox(base, d.pause), Symbol::Pause, theme);
    bm[kStopButton] = RoundButton(CropBox(base, d.stop), Symbol::Stop, theme);
    bm[kNextButton] = RoundButton(CropBox(base, d.next), Symbol::Next, theme);
    bm[kMinimiseButton] = RoundButton(CropBox(base, d.minimise), Symbol::Minimise, theme);
    bm[kCloseButton] = RoundButton(CropBox(base, d.close), Symbol::Close, theme);
    bm[kUpButton] = RoundButton(CropBox(base, d.up), Symbol::Up, theme);
    bm[kVolumeTrack] = VolumeTrack(CropBox(base, d.volumeTrack), theme);
    bm[kVolumeKnob] = VolumeKnob(d.volumeKnob.w, d.volumeKnob.h, theme);
    bm[kFormatLamp] = FormatLamps(CropBox(base, d.formatLamp), theme);
    bm[kCardFace] = CardFace(d.cardW, d.cardH, QString(), QColor(), theme);
    bm[kNewCardFace] = CardFace(d.cardW, d.cardH, "New", QColor(255, 110, 96), theme);
    bm[kAlbumCardFace] = CardFace(d.cardW, d.cardH, "Album", QColor(255, 200, 90), theme);
    bm[kPlaylistCardFace] = CardFace(d.cardW, d.cardH, "Playlist", QColor(110, 230, 210), theme);

    // The copy is what gets drawn on, while base keeps the bare background.
    QImage face = base;
    // Frames lie side by side, so a crop of one frame's size at the origin is the first frame.
    const QImage tube0 = Crop(bm[kBubbleTubes], 0, 0, d.bubbleFrameW, d.bubbleFrameH);
    Blit(face, tube0, d.bubbleX, d.bubbleY);
    // The mirror value is the right edge of the second tube, counted from the left tube's x. With
    // the defaults the copy starts at 12 + 426 - 37 = 401 and ends just before 438. Zero means
    // there is no second tube.
    if (d.bubbleMirror != 0)
        Blit(face, Mirrored(tube0), d.bubbleX + d.bubbleMirror - d.bubbleFrameW, d.bubbleY);
    Blit(face, Crop(bm[kRecordChanger], 0, 0, d.changerFrameW, d.changerFrameH), d.changerX,
         d.changerY);
    // A box is as wide as one state, so cropping it from the origin takes the normal look of a
    // button, the whole volume scale, or the first, unlit lamp. The slot must already be drawn
    // when this runs.
    auto normal = [&](Slot slot, const Box& b) {
        Blit(face, Crop(bm[slot], 0, 0, b.w, b.h), b.x, b.y);
    };
    normal(kLeftArrow, d.leftArrow);
    normal(kRightArrow, d.rightArrow);
    normal(kHelpButton, d.help);
    normal(kOptionsButton, d.options);
    normal(kPreviousButton, d.previous);
    normal(kPlayButton, d.play);
    normal(kPauseButton, d.pause);
    normal(kStopButton, d.stop);
    normal(kNextButton, d.next);
    normal(kMinimiseButton, d.minimise);
    normal(kCloseButton, d.close);
    normal(kUpButton, d.up);
    normal(kVolumeTrack, d.volumeTrack);
    normal(kFormatLamp, d.formatLamp);
    // The knob stands where the default volume (the loudest) puts it.
    Blit(face, bm[kVolumeKnob], d.volumeTrack.x + d.volumeTrack.w - d.volumeKnob.w - 1,
         d.volumeKnob.y);
    bm[kMainFace] = face;
}

}  // namespace

// The base is painted from the layout before Assemble changes the design, and the theme must
// belong to the same look, because the controls are coloured by it and laid over that base.
void DrawClassic(SkinDesign& design) {
    Assemble(design, ClassicFaceBase(design), ClassicTheme());
}

void DrawNeon(SkinDesign& design) {
    Assemble(design, NeonFaceBase(design), NeonTheme());
}

}  // namespace art
