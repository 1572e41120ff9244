/*
 * Turns a drawn skin design into files: its bitmaps as 24-bit BMP and a text file that lists its
 * layout values in a fixed order. The bitmaps are encoded in memory and written one by one, under
 * names looked up by slot. The text is gathered as pairs of value and remark, then joined below a
 * block of instructions for the user. Both folder writers create the folder first and stop at the
 * first failure, leaving the files already written in place. The design has to be drawn before it
 * is passed in, as nothing here paints.
 */
#include "artgen/SkinWriter.h"

#include <QDir>
#include <QFile>
#include <QTextStream>
#include <vector>

namespace art {

namespace {

// Indexed by Slot, so the order must follow that enum. Each name also needs its dot, because
// WriteSkinTwins puts the scale in front of it.
const char* const kFileNames[kSlotCount] = {
    "face.bmp",         "bubbles.bmp",    "changer.bmp",  "leftarrow.bmp", "rightarrow.bmp",
    "help.bmp",         "options.bmp",    "previous.bmp", "play.bmp",      "pause.bmp",
    "stop.bmp",         "next.bmp",       "minimise.bmp", "close.bmp",     "up.bmp",
    "volumetrack.bmp",  "volumeknob.bmp", "card.bmp",     "newcard.bmp",   "albumcard.bmp",
    "playlistcard.bmp", "lamps.bmp"};

// Writes the low byte first whatever the machine's own byte order, as BMP requires: 0x1234 becomes
// 34 12. Bits above the lowest 16 are dropped.
void Put16(std::vector<char>& out, uint32_t v) {
    out.push_back(static_cast<char>(v & 0xff));
    out.push_back(static_cast<char>((v >> 8) & 0xff));
}
// The low half goes first, so 0x00010203 becomes 03 02 01 00.
void Put32(std::vector<char>& out, uint32_t v) {
    Put16(out, v & 0xffff);
    Put16(out, v >> 16);
}

// The lines of a definition file, each a value and the remark that explains it.
class Lines {
public:
    void Add(const QString& value, const QString& remark) { lines_.push_back({value, remark}); }
    void Add(int value, const QString& remark) { Add(QString::number(value), remark); }
    // Adds four lines, always in the order x, y, width, height. Inside this class the method's
    // name hides the type, which is why the parameter is spelt art::Box.
    void Box(const art::Box& b, const QString& what) {
        Add(b.x, what + ": x");
        Add(b.y, what + ": y");
        Add(b.w, what + ": width (0 removes it)");
        Add(b.h, what + ": height");
    }
    void Figure(const art::Figure& f, const QString& what) {
        Add(f.left, what + ": left");
        Add(f.top, what + ": top");
        Add(f.right, what + ": right (not included)");
        Add(f.bottom, what + ": bottom (not included)");
    }
    // Adds five lines. The file format ignores spaces, so they are replaced in a copy of the face
    // name: "Arial Bold" is written as Arial_Bold.
    void Font(const FontSpec& f, const QString& what) {
        Add(QString(f.face).replace(' ', '_'), what + ": face name (_ stands for a space)");
        Add(f.size, what + ": size in tenths of a point");
        Add(f.red, what + ": red");
        Add(f.green, what + ": green");
        Add(f.blue, what + ": blue");
    }
    // Counts the values added, not the lines of the finished file, which also has its opening
    // remarks.
    int Count() const { return static_cast<int>(lines_.size()); }
    QString Text() const {
        QString text;
        for (const auto& [value, remark] : lines_)
            text += value.leftJustified(22) + "' " + remark + "\n";
        return text;
    }

private:
    std::vector<std::pair<QString, QString>> lines_;
};

// The order of these calls is the file format, since a line's meaning comes from its place alone.
// WriteSkinFolder compares the total with 154, which catches an added or lost line but not two
// that were swapped.
Lines DefinitionLines(const SkinDesign& d) {
    Lines l;
    l.Add("V1.00", "format version; this line and the 153 after it hold the values");
    l.Add(kFileNames[kMainFace], "face of the jukebox");
    l.Add(d.faceOffsetX, "face: x in the window");
    l.Add(d.faceOffsetY, "face: y in the window");
    l.Figure(d.ellipse1, "outline, first ellipse");
    l.Figure(d.rect1, "outline, first rectangle");
    l.Figure(d.ellipse2, "outline, second ellipse");
    l.Figure(d.rect2, "outline, second rectangle");
    l.Add(kFileNames[kBubbleTubes], "bubble tube frames, side by side");
    l.Add(d.bubbleFrameW, "bubbles: frame width (0 stops the bubbles)");
    l.Add(d.bubbleFrameH, "bubbles: frame height");
    l.Add(d.bubbleX, "bubbles: x of the left tube");
    l.Add(d.bubbleY, "bubbles: y of both tubes");
    l.Add(d.bubbleFrames, "bubbles: number of frames");
    l.Add(d.bubbleMirror, "bubbles: right edge of the mirrored tube, from the left tube's x");
    l.Add(d.bubbleTime, "bubbles: milliseconds per frame");
    l.Add(kFileNames[kRecordChanger], "record changer frames, side by side");
    l.Add(d.changerFrameW, "record changer: frame width (0 switches it off)");
    l.Add(d.changerFrameH, "record changer: frame height");
    l.Add(d.changerX, "record changer: x");
    l.Add(d.changerY, "record changer: y");
    l.Add(d.changerFrames, "record changer: number of frames");
    l.Add(d.changerTime, "record changer: milliseconds per frame");
    l.Add(d.changerHold, "record changer: milliseconds the last frame is held");
    // The order of this table is the order in the file. Each of the 14 controls gives a bitmap
    // name and four box values, so the table accounts for 14 * 5 = 70 of the 154 lines.
    const std::pair<Slot, std::pair<const art::Box*, const char*>> controls[] = {
        {kLeftArrow, {&d.leftArrow, "previous page arrow"}},
        {kRightArrow, {&d.rightArrow, "next page arrow"}},
        {kHelpButton, {&d.help, "help button"}},
        {kOptionsButton, {&d.options, "options button"}},
        {kPreviousButton, {&d.previous, "previous song button"}},
        {kPlayButton, {&d.play, "play button"}},
        {kPauseButton, {&d.pause, "pause button"}},
        {kStopButton, {&d.stop, "stop button"}},
        {kNextButton, {&d.next, "next song button"}},
        {kMinimiseButton, {&d.minimise, "minimise button"}},
        {kCloseButton, {&d.close, "close button"}},
        {kUpButton, {&d.up, "parent folder button"}},
        {kVolumeTrack, {&d.volumeTrack, "volume scale"}},
        {kVolumeKnob, {&d.volumeKnob, "volume knob (its x follows the volume)"}},
    };
    for (const auto& [slot, control] : controls) {
        const QString what = control.second;
        // This changes only the wording of the remark; the scale and the knob have the same five
        // lines as the buttons.
        const bool oneState = slot == kVolumeTrack || slot == kVolumeKnob;
        l.Add(kFileNames[slot],
              what + (oneState ? ", one picture" : ": normal look left, pressed look right"));
        l.Box(*control.first, what);
    }
    // The four card bitmaps have no boxes of their own, because they share the grid and the card
    // size that follow.
    l.Add(kFileNames[kCardFace], "card for songs and drives: normal left, pressed right");
    l.Add(kFileNames[kNewCardFace], "card marked New (kept for skins, not shown)");
    l.Add(kFileNames[kAlbumCardFace], "card for folders");
    l.Add(kFileNames[kPlaylistCardFace], "card for m3u playlists");
    l.Add(d.gridX, "cards: x of the first column");
    l.Add(d.gridPitchX, "cards: distance from one column to the next");
    l.Add(d.gridY, "cards: y of the first row");
    l.Add(d.gridPitchY, "cards: distance from one row to the next");
    l.Add(d.gridRows, "cards: rows");
    l.Add(d.gridColumns, "cards: columns (at most 64 cards in all)");
    l.Add(d.cardW, "cards: width");
    l.Add(d.cardH, "cards: height");
    l.Font(d.cardFont, "card captions");
    l.Font(d.displayFont, "counter and clock");
    l.Font(d.titleFont, "scrolling title");
    l.Box(d.timeBox, "clock");
    l.Box(d.trackBox, "songs left counter");
    l.Add(d.titleX, "title strip: x");
    l.Add(d.titleY, "title strip: y");
    l.Add(d.titleW, "title strip: width (0: no title strip)");
    l.Add(d.titleBgRed, "background of title, clock and counter: red");
    l.Add(d.titleBgGreen, "background: green");
    l.Add(d.titleBgBlue, "background: blue");
    l.Add(kFileNames[kFormatLamp],
          "lamps: black, red, green, blue, orange, sea green, pale cyan, "
          "yellow, purple");
    // The box describes a single lamp, although its bitmap holds nine in a row.
    l.Box(d.formatLamp, "lamp");
    l.Add(d.dialogOffsetX, "dialogs open this far right of their usual place");
    l.Add(d.dialogOffsetY, "dialogs open this far below their usual place");
    return l;
}

}  // namespace

// Builds the whole file in memory and then writes it in one go, replacing any file already there.
// A null image has no rows, so it gives just the 54 byte header and still counts as written.
bool WriteBmp24(const QImage& source, const QString& path) {
    // The pixel loop reads each row as 32-bit QRgb values, which holds only after this conversion.
    // Alpha is not carried into the file.
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    const uint32_t w = image.width(), h = image.height();
    // BMP rows must fill a multiple of four bytes. A width of 37 needs 111 bytes and is rounded up
    // to 112, so one padding byte ends each row.
    const uint32_t stride = (w * 3 + 3) & ~3u;
    std::vector<char> out;
    out.reserve(54 + stride * h);
    out.push_back('B');
    out.push_back('M');
    // The header fields follow in the order BMP lays down: 14 bytes of file header, then 40 of
    // image header. Together they make the 54 at which the pixels start.
    Put32(out, 54 + stride * h);
    Put32(out, 0);
    Put32(out, 54);
    Put32(out, 40);
    Put32(out, w);
    Put32(out, h);  // positive: rows stored bottom-up
    Put16(out, 1);
    Put16(out, 24);
    Put32(out, 0);  // no compression
    Put32(out, stride * h);
    Put32(out, 2835);  // 72 dpi
    Put32(out, 2835);
    // No palette: a 24-bit picture holds its colours in the pixels themselves.
    Put32(out, 0);
    Put32(out, 0);
    // The last row goes first, to match the positive height. The counter is signed so that it can
    // fall below zero and end the loop.
    for (int y = static_cast<int>(h) - 1; y >= 0; --y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (uint32_t x = 0; x < w; ++x) {
            // BMP stores blue, green, red, the reverse of the usual order.
            out.push_back(static_cast<char>(qBlue(row[x])));
            out.push_back(static_cast<char>(qGreen(row[x])));
            out.push_back(static_cast<char>(qRed(row[x])));
        }
        for (uint32_t pad = w * 3; pad < stride; ++pad) out.push_back(0);
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // A short write counts as a failure, not just an error.
    return file.write(out.data(), static_cast<qint64>(out.size())) ==
           static_cast<qint64>(out.size());
}

// The scale goes only into the file names and nothing is resized here, so the caller must pass a
// design already drawn that many times larger. No definition file is written.
bool WriteSkinTwins(const SkinDesign& design, const QString& folder, int scale) {
    if (!QDir().mkpath(folder))
        return false;
    const QString suffix = QStringLiteral("@%1x").arg(scale);
    for (int slot = 0; slot < kSlotCount; ++slot) {
        QString name = QString::fromLatin1(kFileNames[slot]);
        name.insert(name.lastIndexOf('.'), suffix);
        if (!WriteBmp24(design.bitmaps[slot], folder + "/" + name))
            return false;
    }
    return true;
}

// The bitmaps are written before the definition file. The name serves twice, in the opening remark
// and as the stem of the .qsk file.
bool WriteSkinFolder(const SkinDesign& design, const QString& folder, const QString& name,
                     const QString& description) {
    if (!QDir().mkpath(folder))
        return false;
    for (int slot = 0; slot < kSlotCount; ++slot)
        if (!WriteBmp24(design.bitmaps[slot], folder + "/" + kFileNames[slot]))
            return false;

    const Lines lines = DefinitionLines(design);
    QString text;
    // These opening lines start with an apostrophe, so they are remarks to whoever reads the file
    // and are not part of the 154 values. Keep the apostrophe on any line added here, or it would
    // shift the place of every value after it.
    text += "' " + name + " skin for Quaverly!\n";
    text += "' " + description + "\n";
    text += "'\n";
    text += "' How this file is read:\n";
    text += "' - Everything after an apostrophe is a remark; blank lines are skipped.\n";
    text += "' - Spaces and tabs are ignored wherever they stand.\n";
    text += "' - An underscore stands for a space (Arial_Bold is the font Arial Bold).\n";
    text += "' - Every value has a line of its own, in this order; the meaning of a line\n";
    text += "'   comes from its place alone, so keep every line and change only values.\n";
    text += "' - Positions are pixels from the top-left corner of the window's inside.\n";
    text += "' - Bitmaps are BMP files in this folder. Buttons and cards hold two pictures\n";
    text += "'   side by side: the normal look on the left, the pressed look on the right.\n";
    text += "' - On a screen of twice the usual density a bitmap's twin named with @2x\n";
    text += "'   (face@2x.bmp beside face.bmp), exactly twice as wide and high, is shown\n";
    text += "'   instead of the bitmap enlarged; the twins are optional.\n";
    text += "' To make your own skin, copy this folder, rename the folder and this file\n";
    text += "' alike (Skins\\Mine\\Mine.qsk), and choose it in the Options dialog.\n";
    text += "\n";
    text += lines.Text();
    QFile file(folder + "/" + name + ".qsk");
    // The Text flag writes line ends in the platform's own form.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return false;
    const QByteArray bytes = text.toUtf8();
    // The count is checked first. If it is not 154, no text is written, the file just opened stays
    // empty and the caller gets false. The size is compared in UTF-8 bytes, since a name or
    // description with accents has more bytes than characters.
    return lines.Count() == 154 && file.write(bytes) == bytes.size();
}

}  // namespace art
