/*
 * Turns a skin's definition file into changes to a SkinLayout. The bytes are read and parsed, the
 * bitmaps are loaded into a local set, and the layout is first written after both error checks
 * have passed, so a refused skin leaves the old one usable. The numbers are then copied by fixed
 * line number into the layout's fields, and its bitmap pointers are turned to the skin set. Card
 * rectangles, grid bounds and knob range are not worked out here: FinishGeometry must run
 * afterwards to derive them from the new numbers.
 */
#include "skin/SkinFile.h"

#include <QImage>
#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>

#include "platform/Program.h"
#include "platform/RegularFile.h"

namespace skin {

namespace {

// Adds in 64 bits and stops at the limits of an int, since a skin number may already be the
// largest int: 2147483647 shifted by 26 stays 2147483647 instead of overflowing.
int Shifted(int v, int by) {
    return static_cast<int>(std::clamp<int64_t>(int64_t{v} + by, std::numeric_limits<int>::min(),
                                                std::numeric_limits<int>::max()));
}

void Apply(SkinLayout& l, const SkinDefinition& c) {
    const auto& n = c.numbers;
    // Each bitmap now comes from the skin set; its built-in twin is released.
    const auto take = [&l](Bitmap b) {
        l.BuiltIn(b).image = QImage();
        return &l.SkinSlot(b);
    };
    const auto element = [&](SkinElement& e, Bitmap b, int first) {
        e.bitmap = take(b);
        e.x = n[first];
        e.y = n[first + 1];
        e.width = n[first + 2];
        e.height = n[first + 3];
    };
    const auto figure = [&](Figure& f, int first) {
        f = {Shifted(n[first], 3), Shifted(n[first + 1], 26), Shifted(n[first + 2], 3),
             Shifted(n[first + 3], 26)};
    };

    l.mainFace = take(Bitmap::MainFace);
    l.mainFaceOffsetX = n[2];
    l.mainFaceOffsetY = n[3];

    figure(l.ellipse1, 4);
    figure(l.rect1, 8);
    figure(l.ellipse2, 12);
    figure(l.rect2, 16);

    // Filled by position, so the numbers must follow the member order of BubbleParams and
    // RecordChangerParams; reordering those structs would silently change what each line means.
    l.bubbles = {take(Bitmap::BubbleTubes), n[21], n[22], n[23], n[24], n[25], n[26], n[27]};
    l.recordChanger = {
        take(Bitmap::RecordChanger), n[29], n[30], n[31], n[32], n[33], n[34], n[35]};

    element(l.leftArrow, Bitmap::LeftArrow, 37);
    element(l.rightArrow, Bitmap::RightArrow, 42);
    element(l.helpButton, Bitmap::HelpButton, 47);
    element(l.optionsButton, Bitmap::OptionsButton, 52);
    element(l.previousButton, Bitmap::PreviousButton, 57);
    element(l.playButton, Bitmap::PlayButton, 62);
    element(l.pauseButton, Bitmap::PauseButton, 67);
    element(l.stopButton, Bitmap::StopButton, 72);
    element(l.nextButton, Bitmap::NextButton, 77);
    element(l.minimiseButton, Bitmap::MinimiseButton, 82);
    element(l.closeButton, Bitmap::CloseButton, 87);
    element(l.upButton, Bitmap::UpButton, 92);
    element(l.volumeTrack, Bitmap::VolumeTrack, 97);
    element(l.volumeKnob, Bitmap::VolumeKnob, 102);

    l.cardFace = take(Bitmap::CardFace);
    l.newCardFace = take(Bitmap::NewCardFace);
    l.albumCardFace = take(Bitmap::AlbumCardFace);
    l.playlistCardFace = take(Bitmap::PlaylistCardFace);
    // Cards have no lines of their own; they share one face.
    for (SkinElement& card : l.cards) card.bitmap = l.cardFace;
    // Both x values come before both y values, as origin then pitch.
    l.gridOriginX = n[110];
    l.gridPitchX = n[111];
    l.gridOriginY = n[112];
    l.gridPitchY = n[113];
    l.gridRows = n[114];
    l.gridColumns = n[115];
    l.cardWidth = n[116];
    l.cardHeight = n[117];

    l.cardFont = {c.cardFace, n[119], n[120], n[121], n[122]};
    l.displayFont = {c.displayFace, n[124], n[125], n[126], n[127]};
    l.titleFont = {c.titleFace, n[129], n[130], n[131], n[132]};

    l.timeBoxX = n[133], l.timeBoxY = n[134], l.timeBoxW = n[135], l.timeBoxH = n[136];
    l.trackBoxX = n[137], l.trackBoxY = n[138], l.trackBoxW = n[139], l.trackBoxH = n[140];
    l.titleStripX = n[141], l.titleStripY = n[142], l.titleStripW = n[143];
    l.titleBgRed = n[144], l.titleBgGreen = n[145], l.titleBgBlue = n[146];

    element(l.formatLamp, Bitmap::FormatLamp, 148);
    l.dialogOffsetX = n[152];
    l.dialogOffsetY = n[153];
}

}  // namespace

void ApplySkinDefinition(SkinLayout& layout, const SkinDefinition& definition,
                         SkinBitmaps&& bitmaps) {
    // Indexed by Bitmap value, which differs from the order of the lines in the file.
    for (int i = 0; i < kBitmapCount; ++i)
        layout.SkinSlot(static_cast<Bitmap>(i)).image = std::move(bitmaps[static_cast<size_t>(i)]);
    Apply(layout, definition);
}

bool ApplySkinFileIn(SkinLayout& layout, const std::string& skinFolder, const std::string& name,
                     const MessageSink& messages) {
    const auto refuse = [&messages](const SkinError& error) {
        // The sink may be empty, and an error without text is refused silently.
        if (messages && !error.message.empty())
            messages(error.message);
        return false;
    };

    const auto file =
        platform::ReadRegularFile(skinFolder + "/" + name + ".qsk", "the skin cannot be opened");
    if (!file)
        return refuse(SkinError{"Cannot open skin definition file"});

    const ParsedSkin parsed = ParseSkinDefinition(*file);
    // The bitmaps of the lines read come first: a bad one is met before the
    // end of the file, where a wrong line count shows.
    SkinBitmaps bitmaps;
    // Images are loaded for layout.scale, so it must be set beforehand.
    if (const auto error = LoadSkinBitmaps(parsed.definition, skinFolder, layout.scale, bitmaps))
        return refuse(*error);
    if (parsed.error)
        return refuse(*parsed.error);

    ApplySkinDefinition(layout, parsed.definition, std::move(bitmaps));
    return true;
}

bool ApplySkinFile(SkinLayout& layout, const std::string& name, const MessageSink& messages) {
    return ApplySkinFileIn(layout, platform::program::SkinFolder(name), name, messages);
}

}  // namespace skin
