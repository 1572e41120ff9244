/*
 * Ties its helpers together by file name: BuiltInSkinLines names the bitmaps, BitmapSizes gives a
 * size for the same names, and WriteBitmaps saves a pattern for each, salted by its name. A test
 * edits the list, joins it with JoinLines, loads it and compares Describe's text of the result. A
 * bitmap name added to the lines needs an entry in BitmapSizes too, or its file is absent and the
 * load fails.
 */
#pragma once
// Fixtures for the skin tests: a skin folder written from a list of lines,
// bitmaps of known colours, and a dump of a layout's values for comparing
// two layouts field by field.

#include <QImage>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "skin/SkinLayout.h"
#include "support/TestSupport.h"

namespace skintest {

// The built-in skin as a definition file: 154 lines, shape figures in client
// coordinates, bitmaps named <something>.bmp.
inline std::vector<std::string> BuiltInSkinLines() {
    std::vector<std::string> l = {"V1.00", "face.bmp", "0", "0"};
    for (int twice = 0; twice < 2; ++twice)
        for (const char* v : {"11", "11", "441", "434", "11", "201", "441", "497"}) l.push_back(v);
    const auto add = [&l](std::initializer_list<const char*> values) {
        for (const char* v : values) l.push_back(v);
    };
    // After the name come frame width and height, position, frame count, mirror distance and frame
    // time; 6 frames of 37 make the bitmap's 222 pixels.
    add({"bubbles.bmp", "37", "275", "12", "211", "6", "426", "50"});
    add({"changer.bmp", "123", "156", "169", "54", "10", "60", "600"});
    add({"left.bmp", "140", "216", "85", "25", "right.bmp", "226", "216", "85", "25"});
    add({"help.bmp", "19", "176", "24", "24", "options.bmp", "28", "142", "24", "24"});
    add({"previous.bmp", "141", "30", "24", "24", "play.bmp", "176", "20", "24", "24"});
    add({"pause.bmp", "213", "16", "24", "24", "stop.bmp", "250", "20", "24", "24"});
    add({"next.bmp", "286", "29", "24", "24", "minimise.bmp", "399", "142", "24", "24"});
    add({"close.bmp", "408", "176", "24", "24", "up.bmp", "100", "213", "24", "24"});
    add({"track.bmp", "319", "216", "80", "21", "knob.bmp", "320", "220", "8", "15"});
    add({"card.bmp", "new.bmp", "album.bmp", "playlist.bmp"});
    add({"55", "171", "243", "50", "5", "2", "170", "48"});
    add({"Arial", "90", "255", "255", "255", "Arial_Bold", "140", "255", "86", "56"});
    add({"Arial", "100", "255", "86", "56"});
    add({"328", "157", "49", "20", "83", "157", "30", "20", "57", "187", "100", "0", "0", "0"});
    add({"lamp.bmp", "62", "213", "24", "24", "53", "242"});
    return l;
}

// Sizes of the built-in bitmaps by the file names above.
inline const std::map<std::string, QSize>& BitmapSizes() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::map<std::string, QSize> sizes = {
        {"face.bmp", {450, 510}},   {"bubbles.bmp", {222, 275}}, {"changer.bmp", {1230, 156}},
        {"left.bmp", {170, 25}},    {"right.bmp", {170, 25}},    {"card.bmp", {340, 48}},
        {"album.bmp", {340, 48}},   {"new.bmp", {340, 48}},      {"playlist.bmp", {340, 48}},
        {"help.bmp", {48, 24}},     {"minimise.bmp", {48, 24}},  {"next.bmp", {48, 24}},
        {"options.bmp", {48, 24}},  {"pause.bmp", {48, 24}},     {"play.bmp", {48, 24}},
        {"previous.bmp", {48, 24}}, {"close.bmp", {48, 24}},     {"stop.bmp", {48, 24}},
        {"up.bmp", {48, 24}},       {"track.bmp", {80, 21}},     {"knob.bmp", {8, 15}},
        {"lamp.bmp", {216, 24}},
    };
    return sizes;
}

// A picture whose every pixel is different from its neighbours, so that a
// copy from the wrong place shows.
inline QImage PatternImage(QSize size, int salt) {
    QImage image(size, QImage::Format_RGB32);
    // Red steps by 7 along a row and green by 13 down a column, modulo 256. With salt 4, pixel 3,2
    // has red 21 + 124 = 145, green 26 + 4 = 30 and blue 6 + 20 = 26. The picture repeats after
    // 256 pixels either way, and salts 256 apart give the same one.
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y,
                           qRgb((x * 7 + salt * 31) & 0xff, (y * 13 + salt) & 0xff,
                                (x * y + salt * 5) & 0xff));
    return image;
}

// The pattern salt of each fixture bitmap, from its name.
inline int SaltOf(const std::string& name) {
    int salt = 0;
    // The cast keeps bytes above 127 positive where char is signed. The codes of "up.bmp" add up
    // to 594.
    for (char c : name) salt += static_cast<unsigned char>(c);
    return salt;
}

// The folder must exist beforehand, since QImage::save creates the file but not the folder around
// it.
inline void WriteBitmaps(const std::string& folder) {
    for (const auto& [name, size] : BitmapSizes())
        PatternImage(size, SaltOf(name)).save(QString::fromStdString(folder + "/" + name), "BMP");
}

// The last line gets its ending too, and an empty list gives an empty text.
inline std::string JoinLines(const std::vector<std::string>& lines, const char* end = "\n") {
    std::string text;
    for (const std::string& line : lines) text += line + end;
    return text;
}

// Every value of a layout as text, bitmaps by size, so that two layouts can
// be compared field by field.
inline std::string Describe(const skin::SkinLayout& l) {
    std::ostringstream s;
    // A null pointer and an empty slot both read "[none]", and two bitmaps of one size read alike,
    // so a test that must know which slot is in use compares addresses.
    const auto bitmap = [&s](const skin::BitmapSlot* b) {
        if (!b || b->IsEmpty())
            s << "[none]";
        else
            s << "[" << b->image.width() << "x" << b->image.height() << "]";
    };
    const auto element = [&](const char* name, const skin::SkinElement& e) {
        s << name << " " << e.x << "," << e.y << "," << e.width << "," << e.height;
        bitmap(e.bitmap);
        s << "\n";
    };
    const auto figure = [&s](const skin::Figure& f) {
        s << f.left << "," << f.top << "," << f.right << "," << f.bottom << " ";
    };
    const auto font = [&s](const skin::SkinFont& f) {
        s << "'" << f.face << "' " << f.size << " " << f.red << "," << f.green << "," << f.blue
          << "\n";
    };
    bitmap(l.mainFace);
    s << " offset " << l.mainFaceOffsetX << "," << l.mainFaceOffsetY << "\nshape ";
    figure(l.ellipse1);
    figure(l.rect1);
    figure(l.ellipse2);
    figure(l.rect2);
    const auto& b = l.bubbles;
    s << "\nbubbles " << b.frameWidth << "," << b.frameHeight << "," << b.x << "," << b.y << ","
      << b.frameCount << "," << b.mirrorDistance << "," << b.frameTime;
    bitmap(b.bitmap);
    const auto& r = l.recordChanger;
    s << "\nchanger " << r.frameWidth << "," << r.frameHeight << "," << r.x << "," << r.y << ","
      << r.frameCount << "," << r.frameTime << "," << r.holdTime;
    bitmap(r.bitmap);
    s << "\n";
    element("left", l.leftArrow);
    element("right", l.rightArrow);
    element("help", l.helpButton);
    element("options", l.optionsButton);
    element("previous", l.previousButton);
    element("play", l.playButton);
    element("pause", l.pauseButton);
    element("stop", l.stopButton);
    element("next", l.nextButton);
    element("minimise", l.minimiseButton);
    element("close", l.closeButton);
    element("up", l.upButton);
    element("track", l.volumeTrack);
    element("knob", l.volumeKnob);
    element("lamp", l.formatLamp);
    // These are the grid's input numbers; the bounds, card positions and knob limits that
    // FinishGeometry derives are left out of the text.
    s << "grid " << l.gridOriginX << "," << l.gridPitchX << "," << l.gridOriginY << ","
      << l.gridPitchY << "," << l.gridRows << "," << l.gridColumns << "," << l.cardWidth << ","
      << l.cardHeight;
    for (const skin::BitmapSlot* face :
         {l.cardFace, l.newCardFace, l.albumCardFace, l.playlistCardFace})
        bitmap(face);
    s << "\n";
    font(l.cardFont);
    font(l.displayFont);
    font(l.titleFont);
    s << "time " << l.timeBoxX << "," << l.timeBoxY << "," << l.timeBoxW << "," << l.timeBoxH
      << " track " << l.trackBoxX << "," << l.trackBoxY << "," << l.trackBoxW << "," << l.trackBoxH
      << " strip " << l.titleStripX << "," << l.titleStripY << "," << l.titleStripW << " bg "
      << l.titleBgRed << "," << l.titleBgGreen << "," << l.titleBgBlue << " dialog "
      << l.dialogOffsetX << "," << l.dialogOffsetY << "\n";
    return s.str();
}

}  // namespace skintest
