/*
 * Collects finished images under their names: the skin's pictures come from the bitmaps the design
 * already holds, while the MiniBar, logo, updates picture and icons are drawn on the spot.
 */
#include "artgen/Catalogue.h"

#include "artgen/Pictures.h"

namespace art {

std::vector<Picture> BuiltInPictures(const SkinDesign& d) {
    // The design's bitmaps must be drawn before this call; each goes into the list as it stands,
    // with no check for an empty image.
    const auto& b = d.bitmaps;
    std::vector<Picture> list = {
        {"130", b[kMainFace]},       {"175", b[kBubbleTubes]},    {"176", b[kRecordChanger]},
        {"177", b[kLeftArrow]},      {"178", b[kRightArrow]},     {"179", b[kCardFace]},
        {"180", b[kHelpButton]},     {"181", b[kMinimiseButton]}, {"182", b[kNextButton]},
        {"183", b[kOptionsButton]},  {"184", b[kPauseButton]},    {"185", b[kPlayButton]},
        {"186", b[kPreviousButton]}, {"187", b[kCloseButton]},    {"188", b[kStopButton]},
        {"191", b[kUpButton]},       {"192", b[kAlbumCardFace]},  {"193", b[kNewCardFace]},
        {"198", b[kVolumeTrack]},    {"199", b[kVolumeKnob]},     {"205", b[kPlaylistCardFace]},
        {"206", b[kFormatLamp]},
    };
    // One call draws the whole bar, and its parts are then listed singly.
    const MiniBarSet mini = DrawMiniBar();
    list.push_back({"222", mini.face});
    list.push_back({"223", mini.close});
    list.push_back({"224", mini.restore});
    list.push_back({"225", mini.next});
    list.push_back({"226", mini.pause});
    list.push_back({"227", mini.play});
    list.push_back({"228", mini.previous});
    list.push_back({"229", mini.stop});
    list.push_back({"217", DrawLogo()});
    list.push_back({"209", DrawUpdatesPicture()});
    list.push_back({"128", DrawProgramIcon(48)});
    // The suffix keeps this name apart from the 48 pixel icon's.
    list.push_back({"128-32", DrawProgramIcon(32)});
    return list;
}

}  // namespace art
