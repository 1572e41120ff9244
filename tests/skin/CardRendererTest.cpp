#include <gtest/gtest.h>

#include <unistd.h>
#include <QFontMetrics>
#include <QPainter>
#include <atomic>
#include <map>
#include <thread>

#include "SkinTestSupport.h"
#include "library/Browse.h"
#include "platform/DriveMap.h"
#include "skin/CardRenderer.h"
#include "skin/Drawing.h"
#include "skin/Fonts.h"
#include "skin/WindowShape.h"
#include "support/TestSupport.h"

namespace {

using skin::CardKind;

// The built-in geometry with faces of known, different colours so that the
// face a card got can be read off its pixels.
struct CardFixture {
    skin::SkinLayout layout;
    library::BrowseState state;
    Surface surface{skin::kMainClientSize};

    static QImage TwoHalves(QRgb normal, QRgb pressed) {
        QImage image(340, 48, QImage::Format_RGB32);
        image.fill(normal);
        QPainter(&image).fillRect(170, 0, 170, 48, QColor(pressed));
        return image;
    }

    CardFixture() {
        skin::InitBuiltInSkin(layout);
        layout.SkinSlot(skin::Bitmap::CardFace).image = TwoHalves(qRgb(0, 0, 200), qRgb(0, 0, 100));
        layout.SkinSlot(skin::Bitmap::AlbumCardFace).image =
            TwoHalves(qRgb(0, 200, 0), qRgb(0, 100, 0));
        layout.SkinSlot(skin::Bitmap::PlaylistCardFace).image =
            TwoHalves(qRgb(200, 0, 0), qRgb(100, 0, 0));
        layout.SkinSlot(skin::Bitmap::NewCardFace).image = TwoHalves(qRgb(9, 9, 9), qRgb(9, 9, 9));
        layout.cardFace = &layout.SkinSlot(skin::Bitmap::CardFace);
        layout.albumCardFace = &layout.SkinSlot(skin::Bitmap::AlbumCardFace);
        layout.playlistCardFace = &layout.SkinSlot(skin::Bitmap::PlaylistCardFace);
        layout.newCardFace = &layout.SkinSlot(skin::Bitmap::NewCardFace);
        skin::FinishGeometry(layout);
    }
    void Show(std::string folder, std::vector<std::string> entries) {
        state.browseFolder = std::move(folder);
        state.entryCount = static_cast<int>(entries.size());
        state.browseList = std::move(entries);
        state.browseList.resize(100, "stale.m3u");
    }
    QImage DrawOne(int k, int cardState, bool underscores = false) {
        skin::DrawCard(surface, layout, state, k, cardState, underscores);
        return surface.Snapshot();
    }
};

// Pixels of the caption colour (white) inside r.
int CaptionPixels(const QImage& image, const QRect& r) {
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (qRed(image.pixel(x, y)) > 128 && qGreen(image.pixel(x, y)) > 128)
                ++n;
    return n;
}

// Bounding box of the caption's pixels inside r.
QRect CaptionBox(const QImage& image, const QRect& r) {
    QRect box;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (qRed(image.pixel(x, y)) > 128 && qGreen(image.pixel(x, y)) > 128)
                box |= QRect(x, y, 1, 1);
    return box;
}

TEST(CardRenderer, KindsAndCaptions) {
    struct Case {
        const char* name;
        bool driveView, underscores;
        CardKind kind;
        const char* caption;
    };
    const Case cases[] = {
        {"Song.MP3", false, false, CardKind::File, "Song"},
        {"mix.m3u", false, false, CardKind::Playlist, "mix"},
        {"MIX.M3U", false, false, CardKind::File, "MIX"},
        {"a.b.c.m3u", false, false, CardKind::Playlist, "a.b.c"},
        {"Abbey_Road", false, false, CardKind::Folder, "Abbey_Road"},
        {"Abbey_Road", false, true, CardKind::Folder, "Abbey Road"},
        {"My_Song.mp3", false, true, CardKind::File, "My Song"},
        {".hidden", false, false, CardKind::Folder, ".hidden"},
        {".hidden", true, false, CardKind::Drive, ".hidden"},
        {"C: (Fixed drive)", true, false, CardKind::Drive, "C: (Fixed drive)"},
        {"x.", false, false, CardKind::File, "x"},
        // The playlists of other players in any case; their songs are files.
        {"mix.m3u8", false, false, CardKind::Playlist, "mix"},
        {"Mix.PLS", false, false, CardKind::Playlist, "Mix"},
        {"Road Trip.xspf", false, false, CardKind::Playlist, "Road Trip"},
        {"Song.flac", false, false, CardKind::File, "Song"},
        {"Song.opus", false, false, CardKind::File, "Song"},
    };
    for (const Case& c : cases) {
        CardFixture f;
        f.Show(c.driveView ? "" : "C:\\Music\\", {c.name});
        const skin::CardContent content = skin::CardContentFor(f.state, 0, c.underscores);
        EXPECT_EQ(content.kind, c.kind) << c.name;
        EXPECT_EQ(content.caption, c.caption) << c.name;
    }
}

TEST(CardRenderer, FacesFollowTheKind) {
    CardFixture f;
    f.Show("C:\\Music\\", {"Song.MP3", "mix.m3u", "MIX.M3U", "Abbey_Road", ".hidden"});
    const QRgb want[] = {qRgb(0, 0, 200), qRgb(200, 0, 0), qRgb(0, 0, 200), qRgb(0, 200, 0),
                         qRgb(0, 200, 0)};
    for (int k = 0; k < 5; ++k) {
        const QImage shot = f.DrawOne(k, 0);
        const QRect card = skin::CardRect(f.layout, k);
        EXPECT_EQ(shot.pixel(card.topLeft()), want[k]) << k;
        EXPECT_EQ(shot.pixel(card.bottomRight()), want[k]) << k;
    }
    CardFixture drives;
    drives.Show("", {"C: (Fixed drive)", "Music"});
    EXPECT_EQ(drives.DrawOne(1, 0).pixel(skin::CardRect(drives.layout, 1).topLeft()),
              qRgb(0, 0, 200));
}

// Cards decide from what the listing found on disk: a folder whose name holds
// a dot gets the album face and its whole name; files keep the faces and
// captions their names give.
TEST(CardRenderer, ListedFoldersWithDotsAreAlbums) {
    testsupport::ScopedConfigHome home;
    testsupport::TempDir root;
    home.WriteDriveMap("C: fixed 1a2b3c4d " + root.Path() + "\n");
    platform::drives::ReloadDriveMap();
    for (const char* folder : {"R.E.M.", "Vol. 2", "backup.2024", "Abbey_Road", "Live.mp3"})
        testsupport::MakeDirs(root.File(folder));
    for (const char* file : {"Song.mp3", "mix.m3u", "xmidi"})
        testsupport::WriteFile(root.File(file), "");
    // A link to a folder is a folder; a link to nothing is listed as a file.
    ASSERT_EQ(::symlink(root.File("R.E.M.").c_str(), root.File("Best.Of").c_str()), 0);
    ASSERT_EQ(::symlink(root.File("nowhere").c_str(), root.File("gone.m3u").c_str()), 0);

    CardFixture f;
    f.state.browseFolder = "C:\\";
    f.state.entryCount = library::ListFolder(f.state, f.state.browseFolder);
    struct Want {
        CardKind kind;
        const char* caption;
    };
    const std::map<std::string, Want> want = {
        {"Abbey_Road", {CardKind::Folder, "Abbey Road"}},
        {"backup.2024", {CardKind::Folder, "backup.2024"}},
        {"Best.Of", {CardKind::Folder, "Best.Of"}},
        {"gone.m3u", {CardKind::Playlist, "gone"}},
        {"Live.mp3", {CardKind::Folder, "Live.mp3"}},
        {"mix.m3u", {CardKind::Playlist, "mix"}},
        {"R.E.M.", {CardKind::Folder, "R.E.M."}},
        {"Song.mp3", {CardKind::File, "Song"}},
        {"Vol. 2", {CardKind::Folder, "Vol. 2"}},
        {"xmidi", {CardKind::File, "xmidi"}},  // a file, though its name has no ending
    };
    ASSERT_EQ(f.state.entryCount, static_cast<int>(want.size()));
    // Faces by kind: blank, playlist, file, folder.
    const QRgb faceOf[] = {qRgb(0, 0, 200), qRgb(200, 0, 0), qRgb(0, 0, 200), qRgb(0, 200, 0)};
    for (int k = 0; k < f.state.entryCount; ++k) {
        const std::string& name = f.state.browseList[static_cast<size_t>(k)];
        ASSERT_TRUE(want.count(name)) << name;
        const skin::CardContent content = skin::CardContentFor(f.state, k, true);
        EXPECT_EQ(content.kind, want.at(name).kind) << name;
        EXPECT_EQ(content.caption, want.at(name).caption) << name;
        if (k < skin::CardCount(f.layout)) {
            const QImage shot = f.DrawOne(k, 0, true);
            EXPECT_EQ(shot.pixel(skin::CardRect(f.layout, k).topLeft()),
                      faceOf[static_cast<int>(want.at(name).kind)])
                << name;
        }
    }
    platform::drives::ReloadDriveMap();
}

TEST(CardRenderer, CardsPastTheEntryCountAreBlankWithoutReadingTheList) {
    CardFixture f;
    f.Show("C:\\Music\\", {"a.mp3", "b.mp3", "c.mp3", "d.mp3", "e.mp3", "f.mp3", "g.mp3"});
    // The list's stale entries past the count would show a Playlist face
    // and a caption if they were read.
    skin::ComposeBackBuffer(f.surface, f.layout, f.state, false);
    const QImage shot = f.surface.Snapshot();
    for (int k = 0; k < 10; ++k) {
        const QRect card = skin::CardRect(f.layout, k);
        EXPECT_EQ(shot.pixel(card.topLeft()), qRgb(0, 0, 200)) << k;
        const int ink = CaptionPixels(shot, card);
        if (k < 7)
            EXPECT_GT(ink, 0) << k;
        else
            EXPECT_EQ(ink, 0) << k;
    }
    // Entry count 0 with an offset, and a negative offset, stay blank too.
    f.state.pageOffset = -3;
    EXPECT_EQ(skin::CardContentFor(f.state, 1, false).kind, CardKind::Blank);
    EXPECT_EQ(skin::CardContentFor(f.state, 3, false).kind, CardKind::File);
    f.state.pageOffset = 2;
    f.state.browseList.resize(5);  // a list shorter than the count is never read past its end
    EXPECT_EQ(skin::CardContentFor(f.state, 3, false).kind, CardKind::Blank);
}

TEST(CardRenderer, PressedCardShowsTheRightHalfAndShiftsTheCaption) {
    CardFixture normal, pressed;
    normal.Show("C:\\Music\\", {"Song.mp3"});
    pressed.Show("C:\\Music\\", {"Song.mp3"});
    const QRect card = skin::CardRect(normal.layout, 0);
    const QImage a = normal.DrawOne(0, 0);
    const QImage b = pressed.DrawOne(0, 1);
    EXPECT_EQ(b.pixel(card.topLeft()), qRgb(0, 0, 100));
    const QRect inkA = CaptionBox(a, card), inkB = CaptionBox(b, card);
    ASSERT_FALSE(inkA.isEmpty());
    EXPECT_EQ(inkB, inkA.translated(1, 0));
    // Released: the normal picture again.
    EXPECT_EQ(pressed.DrawOne(0, 0), a);
}

TEST(CardRenderer, OneLineCaptionIsPlacedByTheVerticalRule) {
    // Find a pixel size whose line height is 14, so that d = (48 - 14 - 6) / 2 = 14.
    int tenths = 0;
    for (int t = 50; t < 200 && tenths == 0; ++t)
        if (QFontMetrics(skin::MakeSkinFont("Arial", t)).height() == 14)
            tenths = t;
    ASSERT_NE(tenths, 0);
    CardFixture f;
    f.layout.cardFont.size = tenths;
    f.Show("C:\\Music\\", {"Hello.mp3"});
    const QRect card = skin::CardRect(f.layout, 0);

    const QFont font = skin::MakeSkinFont(f.layout.cardFont);
    const skin::CaptionLayout caption =
        skin::LayOutCaption(card, 0, QStringLiteral("Hello"), QFontMetrics(font));
    EXPECT_EQ(caption.lines, std::vector<QString>{QStringLiteral("Hello")});
    EXPECT_EQ(caption.firstTop, card.y() + 17);
    EXPECT_EQ(caption.clip, QRect(QPoint(card.x() + 5, card.y() + 17),
                                  QPoint(card.right() - 5, card.bottom() - 3)));

    // The drawn card's first row of ink is where the same text drawn with
    // its line top at y + 17 has it.
    QImage reference(card.size(), QImage::Format_RGB32);
    reference.fill(Qt::black);
    {
        QPainter p(&reference);
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(QPoint(0, 17 + QFontMetrics(font).ascent()), QStringLiteral("Hello"));
    }
    const QImage shot = f.DrawOne(0, 0);
    EXPECT_EQ(CaptionBox(shot, card).top() - card.y(),
              CaptionBox(reference, reference.rect()).top());
}

TEST(CardRenderer, LongCaptionsWrapAtSpacesAndEndWithAnEllipsisOnTheirLastWholeLine) {
    const QFont font = skin::MakeSkinFont("Arial", 90);
    const QFontMetrics m(font);
    const QRect card(0, 0, 170, 48);
    // Two short words that fit together, then a word that fits alone but
    // not after them.
    QString third = QStringLiteral("x");
    while (m.horizontalAdvance("one two " + third) <= 160) third += QLatin1Char('x');
    ASSERT_LE(m.horizontalAdvance(third), 160);
    const skin::CaptionLayout two = skin::LayOutCaption(card, 0, "one two " + third, m);
    ASSERT_EQ(two.lines.size(), 2u);
    EXPECT_EQ(two.lines[0], "one two");
    EXPECT_EQ(two.lines[1], third);
    EXPECT_EQ(two.firstTop, 3 + (48 - 2 * m.height() - 6) / 2);
    // Centred lines.
    EXPECT_EQ(two.lineLeft[0], 5 + (160 - m.horizontalAdvance("one two")) / 2);

    // More lines than the card holds: only the whole lines that fit in its
    // 42 pixels are kept, the last of them ends with an ellipsis, and a word
    // wider than the card is shortened with one instead of being cut at
    // both sides.
    const QString wide(60, QLatin1Char('W'));
    const skin::CaptionLayout cut = skin::LayOutCaption(
        card, 0,
        "a b " + wide + " c d e f g h i j k l m n o p q r s t u v w x y z and then some more words",
        m);
    const size_t fit = static_cast<size_t>(42 / m.height());
    ASSERT_EQ(cut.lines.size(), fit);
    EXPECT_TRUE(cut.lines[1].startsWith("WWW") && cut.lines[1].endsWith(QChar(0x2026)))
        << cut.lines[1].toStdString();
    EXPECT_TRUE(cut.lines.back().endsWith(QChar(0x2026))) << cut.lines.back().toStdString();
    for (size_t i = 0; i < cut.lines.size(); ++i) {
        EXPECT_LE(m.horizontalAdvance(cut.lines[i]), 160) << i;
        EXPECT_GE(cut.lineLeft[i], 5) << i;
    }
    EXPECT_EQ(cut.firstTop, 3);
    EXPECT_LE(cut.firstTop + static_cast<int>(fit) * m.height(), 45);
    EXPECT_EQ(cut.clip, QRect(5, 3, 160, 42));

    CardFixture f;
    f.Show("C:\\Music\\",
           {"a b " + wide.toStdString() +
            " c d e f g h i j k l m n o p q r s t u v w x y z and then some more words.mp3"});
    const QImage shot = f.DrawOne(0, 0);
    const QRect r = skin::CardRect(f.layout, 0);
    // Ink stays inside the text rectangle: nothing in the 5-pixel margins
    // or the 3-pixel bands, though the text overflows the card.
    const QRect inner(r.x() + 5, r.y() + 3, r.width() - 10, r.height() - 6);
    EXPECT_EQ(CaptionBox(shot, r) | inner, inner);
}

// The built-in faces drawn at a scale: a long folder or playlist caption
// keeps below the tab with the kind's word and ends with an ellipsis.
class CardBadge : public ::testing::TestWithParam<std::pair<int, const char*>> {};

TEST_P(CardBadge, ALongCaptionKeepsClearOfTheBadgeAndEndsWithAnEllipsis) {
    const auto [scale, name] = GetParam();
    skin::SkinLayout layout;
    layout.scale = scale;
    skin::InitBuiltInSkin(layout);
    skin::FinishGeometry(layout);
    library::BrowseState state;
    state.browseFolder = "C:\\Music\\";
    state.browseList = {name};
    state.entryCount = 1;
    state.onDisk = {std::string(name).ends_with(".m3u") ? library::OnDisk::File
                                                        : library::OnDisk::Folder};
    const skin::CardContent content = skin::CardContentFor(state, 0, false);
    ASSERT_TRUE(content.kind == CardKind::Folder || content.kind == CardKind::Playlist);
    const QImage& face = skin::CardFaceFor(layout, content.kind)->image;
    const QImage& plain = layout.cardFace->image;
    const QRect card = skin::CardRect(layout, 0);

    Surface surface(skin::kMainClientSize, scale);
    skin::DrawCard(surface, layout, state, 0, 0, true);
    const QImage shot = surface.Snapshot();
    // The badge's rows: where the face differs from the plain one, and the
    // drawn card there is the face itself, untouched by the caption.
    int badge = 0, covered = 0;
    for (int y = 0; y < skin::kBadgeBottom * scale; ++y)
        for (int x = 0; x < card.width() * scale; ++x) {
            if (face.pixel(x, y) == plain.pixel(x, y))
                continue;
            ++badge;
            covered += shot.pixel(card.x() * scale + x, card.y() * scale + y) != face.pixel(x, y);
        }
    EXPECT_GT(badge, 50 * scale * scale);
    EXPECT_EQ(covered, 0) << "badge pixels under the caption, of " << badge;

    // The caption's ink is all below the badge and above the bottom band,
    // and its last whole line ends with the ellipsis.
    const QFont font = skin::MakeSkinFont(layout.cardFont);
    const QFontMetrics metrics(font, &shot);
    const skin::CaptionLayout caption = skin::LayOutCaption(
        card, 0, QString::fromStdString(content.caption), metrics, skin::kBadgeBottom);
    ASSERT_GE(caption.lines.size(), 1u);
    EXPECT_TRUE(caption.lines.back().endsWith(QChar(0x2026)));
    EXPECT_GE(caption.firstTop, card.y() + skin::kBadgeBottom);
    EXPECT_LE(caption.firstTop + static_cast<int>(caption.lines.size()) * caption.lineHeight,
              card.bottom() + 1 - 3);
    QRect ink;
    for (int y = 0; y < card.height() * scale; ++y)
        for (int x = 0; x < card.width() * scale; ++x)
            if (shot.pixel(card.x() * scale + x, card.y() * scale + y) != face.pixel(x, y))
                ink |= QRect(card.x() * scale + x, card.y() * scale + y, 1, 1);
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_GE(ink.top(), (card.y() + skin::kBadgeBottom) * scale);
    EXPECT_LE(ink.bottom(), (card.bottom() + 1 - 3) * scale);
}

INSTANTIATE_TEST_SUITE_P(
    Scales, CardBadge,
    ::testing::Values(
        std::pair{1, "A Very Long Name of an Album That Overflows Its Card Completely"},
        std::pair{2, "A Very Long Name of an Album That Overflows Its Card Completely"},
        std::pair{2, "Absolutely the Longest Playlist Title Ever Made for a Party at Night.m3u"}));

TEST(CardRenderer, UnderscoreSwitchChangesTheDrawnCaption) {
    CardFixture on, off;
    on.Show("C:\\Music\\", {"Abbey_Road"});
    off.Show("C:\\Music\\", {"Abbey_Road"});
    EXPECT_NE(on.DrawOne(0, 0, true), off.DrawOne(0, 0, false));
}

TEST(CardRenderer, DrawsOnlyInsideItsCardAndRequestsItsUpdate) {
    CardFixture f;
    f.Show("C:\\Music\\", {"a.mp3", "b.mp3", "c.mp3", "d.mp3", "e.mp3", "f.mp3"});
    std::vector<QRect> updates;
    f.surface.SetUpdateCallback([&](const QRect& r) { updates.push_back(r); });
    const QImage shot = f.DrawOne(5, 0);
    const QRect card = skin::CardRect(f.layout, 5);
    EXPECT_EQ(card, QRect(226, 243, 170, 48));
    EXPECT_EQ(updates, std::vector<QRect>{card});
    QImage outside = shot;
    QPainter(&outside).fillRect(card, Qt::black);
    QImage black(outside.size(), outside.format());
    black.fill(Qt::black);
    EXPECT_EQ(outside, black);
    // Out-of-range cards draw nothing.
    skin::DrawCard(f.surface, f.layout, f.state, 10, 0, false);
    skin::DrawCard(f.surface, f.layout, f.state, -1, 0, false);
    EXPECT_EQ(updates.size(), 1u);
}

}  // namespace

namespace {

TEST(CardRenderer, PageDrawnOnAWorkerWhileTheScreenCopiesFromTheBackBuffer) {
    // The page drawer's pattern: one thread draws cards into the back buffer
    // under the browse lock while the user-interface thread copies parts of
    // it to the screen. Run under ThreadSanitizer this shows any missing lock.
    CardFixture f;
    f.Show("C:\\Music\\", {"a.mp3", "b_c.m3u", "Folder", "d.wav", "e.mp3", "f.mp3", "g.mp3"});
    Surface screen(skin::kMainClientSize);
    std::atomic<bool> done{false};
    std::thread drawer([&] {
        for (int pass = 0; pass < 20; ++pass) {
            std::lock_guard hold(f.state.lock);
            for (int k = 0; k < skin::CardCount(f.layout); ++k)
                skin::DrawCard(f.surface, f.layout, f.state, k, 0, pass % 2 == 0);
        }
        done = true;
    });
    const QRect grid(QPoint(f.layout.gridLeft, f.layout.gridTop),
                     QPoint(f.layout.gridRight - 1, f.layout.gridBottom - 1));
    while (!done) skin::CopyRect(f.surface, screen, grid);
    drawer.join();
    skin::CopyRect(f.surface, screen, grid);
    EXPECT_EQ(screen.Snapshot().copy(grid), f.surface.Snapshot().copy(grid));
    EXPECT_EQ(screen.Snapshot().pixel(grid.topLeft()), qRgb(0, 0, 200));
}

}  // namespace
