#pragma once
// Skin definition files read from their bytes, with no file system involved.
//
// A line ends at a line feed; its text ends at the first carriage return,
// line feed or apostrophe (the rest is a remark); spaces and tabs are
// removed wherever they stand; '_' stands for a space; lines left empty are
// skipped and not counted. The remaining lines are numbered from 0 and mean
// what their number says: 0 the version "V1.00", then bitmaps, numbers and
// face names in a fixed order, 154 lines in all.
//
// ParseSkinDefinition gives what the lines say as a value. Loading the
// bitmaps it names (SkinBitmaps.h) and putting the values into the layout
// (SkinFile.h) are the steps after it.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "skin/SkinLayout.h"

namespace skin {

inline constexpr int kSkinLineCount = 154;

// Which bitmap each bitmap line names, in line order.
struct BitmapLine {
    int line;
    Bitmap bitmap;
};
inline constexpr std::array<BitmapLine, kBitmapCount> kBitmapLines = {{
    {1, Bitmap::MainFace},        {20, Bitmap::BubbleTubes},    {28, Bitmap::RecordChanger},
    {36, Bitmap::LeftArrow},      {41, Bitmap::RightArrow},     {46, Bitmap::HelpButton},
    {51, Bitmap::OptionsButton},  {56, Bitmap::PreviousButton}, {61, Bitmap::PlayButton},
    {66, Bitmap::PauseButton},    {71, Bitmap::StopButton},     {76, Bitmap::NextButton},
    {81, Bitmap::MinimiseButton}, {86, Bitmap::CloseButton},    {91, Bitmap::UpButton},
    {96, Bitmap::VolumeTrack},    {101, Bitmap::VolumeKnob},    {106, Bitmap::CardFace},
    {107, Bitmap::NewCardFace},   {108, Bitmap::AlbumCardFace}, {109, Bitmap::PlaylistCardFace},
    {147, Bitmap::FormatLamp},
}};

// The lines of the three face names.
inline constexpr int kCardFaceLine = 118, kDisplayFaceLine = 123, kTitleFaceLine = 128;

// What the significant lines of a definition file say, up to the line where
// reading stopped.
struct SkinDefinition {
    bool versionOk = false;  // line 0 is exactly "V1.00"
    int lineCount = 0;       // significant lines read
    // The file each bitmap line names, by slot, as read (underscores already
    // turned into spaces); empty for a line the file does not reach, as a
    // significant line is never empty.
    std::array<std::string, kBitmapCount> bitmapFiles;
    // Every line that is neither a bitmap nor a face name, read as a number,
    // by line number; 0 for the others and for lines the file does not reach.
    std::array<int, kSkinLineCount> numbers{};
    std::string cardFace, displayFace, titleFace;

    const std::string& BitmapFile(Bitmap b) const { return bitmapFiles[static_cast<size_t>(b)]; }
};

// Why a skin is refused. The message is what the user is shown, exactly;
// it is empty for the refusal that has no message of its own (a file of
// another line count than its version asks for, or without the version),
// after which the user sees only the caller's "Skin load failed".
struct SkinError {
    std::string message;
    bool operator==(const SkinError&) const = default;
};

// The definition read from a file's bytes, and the verdict on it. The
// definition is kept even when the file is refused: the loader opens the
// bitmaps of the lines read before it shows the verdict, because reading
// goes in line order and every bitmap line comes before the line at which
// a file can be found too long, so a bad bitmap is the message the user
// meets first.
struct ParsedSkin {
    SkinDefinition definition;
    std::optional<SkinError> error;  // nullopt: the file is complete and may be applied
};

// Reads a whole definition file's bytes. A file without the version line
// "V1.00" is refused, with no message: it cannot say how many lines it
// should have, and applying it would leave bitmaps empty and possibly the
// window without any visible area.
ParsedSkin ParseSkinDefinition(std::string_view bytes);

// The significant lines of a definition file's bytes, after the lexical
// rules above.
std::vector<std::string> SignificantLines(std::string_view bytes);

// A number line as the loader reads it: an optional sign and the digits
// that follow; 0 without digits. Values beyond an int stop at its limits.
int ReadSkinNumber(std::string_view text);

}  // namespace skin
