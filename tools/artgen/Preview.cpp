// The preview sheet: the jukebox faces as the program composes them (cards
// with captions, the counter and the clock, the title, the outline), and
// every frame and state of the other pictures laid out for inspection.

#include <QFontMetrics>
#include <QRegion>

#include "artgen/ArtKit.h"
#include "artgen/Catalogue.h"

namespace art {

namespace {

// Only a trailing " Bold" is understood as a style: its five characters are cut off and the weight
// set instead, so "Arial Bold" becomes the family Arial in bold.
QFont SkinFont(const FontSpec& f) {
    QFont font(f.face);
    if (f.face.endsWith(" Bold")) {
        font.setFamily(f.face.chopped(5));
        font.setBold(true);
    }
    // Whole-number division rounds down: size 90 gives 12 pixels and size 85 gives 11. A size
    // under 8 would come out as 0.
    font.setPixelSize(f.size * 96 / 720);  // tenths of a point at 96 dpi
    return font;
}

// Card k is placed down the first column before the second begins. With the default grid of 5
// rows, k = 7 is column 1, row 2, which puts it at x = 55 + 171 = 226 and y = 243 + 100 = 343.
void DrawSampleCard(QPainter& p, const SkinDesign& d, int k, const QString& entry,
                    const QImage& face, bool pressed) {
    const int rows = d.gridRows;
    const int x = d.gridX + (k / rows) * d.gridPitchX;
    const int y = d.gridY + (k % rows) * d.gridPitchY;
    // Source mode copies the card's pixels over the face without blending. The normal mode comes
    // back before the early return, so a blank card leaves the painter as the next drawing expects
    // it.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(x, y, face, pressed ? d.cardW : 0, 0, d.cardW, d.cardH);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (entry.isEmpty())
        return;
    QRect r(x + 5, y + 3, d.cardW - 10, d.cardH - 6);
    // The caption moves one pixel with the pressed look.
    if (pressed)
        r.translate(1, 0);
    p.setFont(SkinFont(d.cardFont));
    const QRect used = p.boundingRect(r, Qt::AlignHCenter | Qt::TextWordWrap, entry);
    // The wrapped caption is measured first, then centred by lowering only the top edge. In a 48
    // pixel card a caption 28 high gives (48 - 28 - 6) / 2 = 7. One too tall gives zero or less,
    // so it starts at the top and the clip below cuts off its end.
    const int dy = (d.cardH - used.height() - 6) / 2;
    if (dy > 0)
        r.setTop(r.top() + dy);
    p.setPen(QColor(d.cardFont.red, d.cardFont.green, d.cardFont.blue));
    // The caption's clip replaces the cabinet outline set by Jukebox. Without the save and restore
    // it would stay in force and cut away the cards drawn next.
    p.save();
    p.setClipRect(r);
    p.drawText(r, Qt::AlignHCenter | Qt::TextWordWrap, entry);
    p.restore();
}

// The fill wipes out whatever the face shows in the box, so the text stands on a plain ground,
// resting on the bottom edge of the box.
void DrawBox(QPainter& p, const Box& b, const FontSpec& f, QColor background, const QString& text,
             Qt::Alignment across = Qt::AlignHCenter) {
    p.fillRect(b.x, b.y, b.w, b.h, background);
    p.setFont(SkinFont(f));
    p.setPen(QColor(f.red, f.green, f.blue));
    p.drawText(QRect(b.x, b.y, b.w, b.h), across | Qt::AlignBottom, text);
}

// Composes one face in layers: the face bitmap first, then the cards, the text boxes and one lamp
// over it. The inner block ends the painter before the image is returned.
QImage Jukebox(const SkinDesign& d) {
    QImage image = NewCanvas(450, 510, QColor(90, 96, 110));
    {
        QPainter p(&image);
        // The outline is the union of two ellipses and two rectangles. The right and bottom of a
        // Figure are exclusive, so the plain difference is the width or height, with no 1 added.
        QRegion shape =
            QRegion(d.ellipse1.left, d.ellipse1.top, d.ellipse1.right - d.ellipse1.left,
                    d.ellipse1.bottom - d.ellipse1.top, QRegion::Ellipse)
                .united(QRect(d.rect1.left, d.rect1.top, d.rect1.right - d.rect1.left,
                              d.rect1.bottom - d.rect1.top))
                .united(QRegion(d.ellipse2.left, d.ellipse2.top, d.ellipse2.right - d.ellipse2.left,
                                d.ellipse2.bottom - d.ellipse2.top, QRegion::Ellipse))
                .united(QRect(d.rect2.left, d.rect2.top, d.rect2.right - d.rect2.left,
                              d.rect2.bottom - d.rect2.top));
        // Everything outside the outline keeps the grey of the canvas, which makes the shape of
        // the window visible on the sheet.
        p.setClipRegion(shape);
        p.drawImage(d.faceOffsetX, d.faceOffsetY, d.bitmaps[kMainFace]);
        p.setRenderHint(QPainter::TextAntialiasing);
        static const char* const entries[] = {"Abbey_Road",
                                              "Blue Train",
                                              "Kind of Blue",
                                              "mix",
                                              "Moanin' (alternate take)",
                                              "Night Train",
                                              "Round Midnight",
                                              "So What",
                                              "Take Five",
                                              "Waltz for Debby",
                                              "Giant Steps",
                                              "Naima",
                                              "Footprints"};
        const int count = d.gridRows * d.gridColumns;
        for (int k = 0; k < count; ++k) {
            // Cards from the eleventh on stay blank, so a larger grid also shows empty cards.
            const QString entry = k < 10 ? entries[k % 13] : QString();
            // The first card takes the folder face, the fourth the playlist face and the rest the
            // plain one, while the seventh is drawn pressed, so one picture shows these variants
            // together.
            const QImage& face = k == 0   ? d.bitmaps[kAlbumCardFace]
                                 : k == 3 ? d.bitmaps[kPlaylistCardFace]
                                          : d.bitmaps[kCardFace];
            DrawSampleCard(p, d, k, entry, face, k == 6);
        }
        const QColor bg(d.titleBgRed, d.titleBgGreen, d.titleBgBlue);
        DrawBox(p, d.timeBox, d.displayFont, bg, "03:25");
        DrawBox(p, d.trackBox, d.displayFont, bg, "12");
        // The program fills the strip one line of its font high, and two more.
        if (d.titleW > 0)
            DrawBox(
                p,
                Box{d.titleX, d.titleY, d.titleW, QFontMetrics(SkinFont(d.titleFont)).height() + 2},
                d.titleFont, bg, "Take Five - The Dave Brubeck Quartet", Qt::AlignLeft);
        const Box& lamp = d.formatLamp;
        // The lamps lie side by side, so an offset of two lamp widths picks the third one, green.
        p.drawImage(lamp.x, lamp.y, d.bitmaps[kFormatLamp], lamp.w * 2, 0, lamp.w, lamp.h);
    }
    return image;
}

}  // namespace

// Places everything at fixed positions on a fixed canvas, so a picture that grows may run into its
// neighbour. The designs must already be drawn, since their bitmaps are read here.
QImage PreviewSheet(const SkinDesign& classic, const SkinDesign& neon,
                    const std::vector<Picture>& pictures) {
    QImage sheet = NewCanvas(1660, 1180, QColor(120, 126, 140));
    QPainter p(&sheet);
    p.drawImage(10, 10, Jukebox(classic));
    p.drawImage(470, 10, Jukebox(neon));
    // Looks a picture up by name and takes the first match. An unknown name gives a null image,
    // which draws nothing and has no width, so it leaves only a gap in a row.
    auto find = [&](const QString& name) {
        for (const Picture& pic : pictures)
            if (pic.name == name)
                return pic.image;
        return QImage();
    };
    // Animation frames, enlarged 2x for the record changer.
    int x = 930, y = 10;
    p.drawImage(x, y, find("175"));
    // The offset of 285 leaves ten pixels below an upper strip of 275, the default height of a
    // tube frame.
    p.drawImage(x, y + 285, neon.bitmaps[kBubbleTubes]);
    const QImage changer = find("176");
    p.drawImage(QRect(10, 530, changer.width(), changer.height()), changer);
    p.drawImage(
        QRect(10, 690, neon.bitmaps[kRecordChanger].width(), neon.bitmaps[kRecordChanger].height()),
        neon.bitmaps[kRecordChanger]);
    // Controls, both states, three times their size for a close look.
    x = 10;
    y = 810;
    for (const char* name : {"180", "181", "182", "183", "184", "185", "186", "187", "188", "191",
                             "223", "224", "225", "226", "227", "228", "229"}) {
        const QImage img = find(name);
        p.drawImage(QRect(x, y, img.width() * 3, img.height() * 3), img);
        x += img.width() * 3 + 8;
        // The row is broken after x has advanced. Pictures 48 wide take 48 * 3 + 8 = 152 each, so
        // the ninth moves x from 1226 to 1378 and the next starts a new row. The step of 80 has
        // room for pictures up to 26 high.
        if (x > 1300) {
            x = 10;
            y += 80;
        }
    }
    y = 980;
    x = 10;
    for (const char* name : {"177", "178", "206"}) {
        const QImage img = find(name);
        p.drawImage(QRect(x, y, img.width() * 2, img.height() * 2), img);
        x += img.width() * 2 + 10;
    }
    // Here x still holds the end of the row just drawn, so these two follow its last picture.
    // Their target sizes are fixed, whatever the size of the source.
    p.drawImage(QRect(x, y, 160, 42), find("198"));
    p.drawImage(QRect(x + 170, y, 24, 45), find("199"));
    y = 1040;
    x = 10;
    for (const char* name : {"179", "192", "193", "205"}) {
        const QImage img = find(name);
        p.drawImage(x, y, img);
        x += img.width() + 10;
    }
    p.drawImage(10, 1100, find("222"));
    // The same picture again, stretched to 554 x 62, which is twice 277 x 31.
    p.drawImage(QRect(300, 1095, 554, 62), find("222"));
    p.drawImage(1470, 810, find("217"));
    p.drawImage(1470, 890, find("209"));
    p.drawImage(1470, 990, find("128"));
    p.drawImage(1530, 990, find("128-32"));
    p.drawImage(QRect(1470, 10, 144, 144), find("128"));
    return sheet;
}

}  // namespace art
