/*
 * Checks how a skin definition file and its bitmaps are read into a skin::SkinLayout. The fixture
 * writes real bitmaps and sets up a built-in layout; a test then changes single lines of the list
 * from BuiltInSkinLines, WriteSkin stores the text, and Apply runs the loader and gathers its
 * messages. Success is judged by the layout's fields, failure by the messages plus
 * ExpectUnchanged, which compares with the dump taken in SetUp. Indexes such as lines[114] are
 * zero-based positions in that list, so a change to its order or length moves them.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>

#include "SkinTestSupport.h"
#include "platform/DriveMap.h"
#include "platform/Program.h"
#include "settings/Settings.h"
#include "skin/BitmapFile.h"
#include "skin/Drawing.h"
#include "skin/SkinFile.h"

namespace {

using skintest::BuiltInSkinLines;
using skintest::Describe;
using skintest::JoinLines;

// A skin folder "Test" in a temporary folder with the built-in bitmaps'
// sizes, a fresh registry, and the messages the loader shows.
class SkinFileTest : public ::testing::Test {
protected:
    // The order matters: the folder must exist before bitmaps are saved into it, and before_ is
    // taken while layout_ still holds the built-in values. The setting is written so that
    // ExpectUnchanged can tell whether the loader left it alone.
    void SetUp() override {
        folder_ = dir_.File("Test");
        testsupport::MakeDirs(folder_);
        skintest::WriteBitmaps(folder_);
        skin::InitBuiltInSkin(layout_);
        before_ = Describe(layout_);
        settings::WriteSetting("Skin", "Test");
    }

    void WriteSkin(const std::string& text) { testsupport::WriteFile(folder_ + "/Test.qsk", text); }
    bool Apply() {
        return skin::ApplySkinFileIn(layout_, folder_, "Test",
                                     [this](const std::string& m) { messages_.push_back(m); });
    }
    // Nothing of a failed skin reaches the layout, and the loader leaves the
    // setting to its caller (the jukebox window sets it to "(none)").
    void ExpectUnchanged() {
        // Describe shows bitmaps by size alone, and the fixture's files have the built-in sizes,
        // so it takes the pointer and empty-slot checks below to reveal a half-applied skin.
        EXPECT_EQ(Describe(layout_), before_);
        EXPECT_EQ(layout_.mainFace, &layout_.BuiltIn(skin::Bitmap::MainFace));
        for (const skin::BitmapSlot& slot : layout_.skinSet) EXPECT_TRUE(slot.IsEmpty());
        EXPECT_EQ(settings::ReadSetting("Skin", "x"), "Test");
    }

    testsupport::ScopedConfigHome config_;
    testsupport::TempDir dir_;
    std::string folder_;
    skin::SkinLayout layout_;
    std::string before_;
    std::vector<std::string> messages_;
};

TEST_F(SkinFileTest, BuiltInValuesAsAFileGiveTheBuiltInLayout) {
    const auto lines = BuiltInSkinLines();
    ASSERT_EQ(lines.size(), 154u);
    WriteSkin(JoinLines(lines));
    ASSERT_TRUE(Apply());
    EXPECT_TRUE(messages_.empty());
    // Sizes of the fixture's bitmaps equal the built-in ones, so the dump
    // matches exactly when every number landed in its field.
    EXPECT_EQ(Describe(layout_), before_);
    EXPECT_EQ(settings::ReadSetting("Skin", "x"), "Test");

    // Elements now show the skin's bitmaps, and the built-in ones are gone.
    EXPECT_EQ(layout_.mainFace, &layout_.SkinSlot(skin::Bitmap::MainFace));
    EXPECT_EQ(layout_.playButton.bitmap, &layout_.SkinSlot(skin::Bitmap::PlayButton));
    EXPECT_EQ(layout_.newCardFace, &layout_.SkinSlot(skin::Bitmap::NewCardFace));
    EXPECT_EQ(layout_.formatLamp.bitmap, &layout_.SkinSlot(skin::Bitmap::FormatLamp));
    EXPECT_TRUE(layout_.BuiltIn(skin::Bitmap::MainFace).IsEmpty());
    EXPECT_EQ(layout_.SkinSlot(skin::Bitmap::VolumeKnob).image.format(), QImage::Format_RGB32);
    // The salt comes from the file name, so this pixel shows that play.bmp, and not another
    // button's 48x24 picture, was read into the slot.
    EXPECT_EQ(layout_.SkinSlot(skin::Bitmap::PlayButton).image.pixel(3, 2),
              skintest::PatternImage({48, 24}, skintest::SaltOf("play.bmp")).pixel(3, 2));
}

TEST_F(SkinFileTest, EachValueLandsInItsOwnField) {
    // Give every number line a distinct value and check a sample of fields
    // that are easy to confuse with their neighbours.
    auto lines = BuiltInSkinLines();
    for (int n = 2; n < 154; ++n)
        if (lines[n].find_first_not_of("0123456789") == std::string::npos)
            lines[n] = std::to_string(1000 + n);
    lines[118] = "Times_New_Roman";
    lines[123] = "Courier_New";
    lines[128] = "Verdana_Italic";
    WriteSkin(JoinLines(lines));
    ASSERT_TRUE(Apply());
    const auto& l = layout_;
    EXPECT_EQ(l.mainFaceOffsetX, 1002);
    EXPECT_EQ(l.mainFaceOffsetY, 1003);
    EXPECT_EQ(l.ellipse1.left, 1004 + 3);
    EXPECT_EQ(l.ellipse1.top, 1005 + 26);
    EXPECT_EQ(l.ellipse1.right, 1006 + 3);
    EXPECT_EQ(l.ellipse1.bottom, 1007 + 26);
    EXPECT_EQ(l.rect2.bottom, 1019 + 26);
    EXPECT_EQ(l.bubbles.frameTime, 1027);
    EXPECT_EQ(l.recordChanger.holdTime, 1035);
    EXPECT_EQ(l.leftArrow.x, 1037);
    EXPECT_EQ(l.rightArrow.height, 1045);
    EXPECT_EQ(l.upButton.x, 1092);
    EXPECT_EQ(l.volumeKnob.height, 1105);
    EXPECT_EQ(l.gridOriginX, 1110);
    EXPECT_EQ(l.cardHeight, 1117);
    EXPECT_EQ(l.cardFont.face, "Times New Roman");
    EXPECT_EQ(l.cardFont.blue, 1122);
    EXPECT_EQ(l.displayFont.face, "Courier New");
    EXPECT_EQ(l.displayFont.size, 1124);
    EXPECT_EQ(l.titleFont.face, "Verdana Italic");
    EXPECT_EQ(l.titleFont.red, 1130);
    EXPECT_EQ(l.timeBoxX, 1133);
    EXPECT_EQ(l.trackBoxH, 1140);
    EXPECT_EQ(l.titleStripW, 1143);
    EXPECT_EQ(l.titleBgBlue, 1146);
    EXPECT_EQ(l.formatLamp.x, 1148);
    EXPECT_EQ(l.formatLamp.height, 1151);
    EXPECT_EQ(l.dialogOffsetX, 1152);
    EXPECT_EQ(l.dialogOffsetY, 1153);
}

TEST_F(SkinFileTest, RemarksBlankLinesAndWindowsLineEndsReadLikeTheCleanFile) {
    const auto lines = BuiltInSkinLines();
    WriteSkin(JoinLines(lines));
    ASSERT_TRUE(Apply());
    const std::string clean = Describe(layout_);

    // A line that holds nothing but a remark or white space must not count as a value, or the file
    // would exceed its 154 lines.
    std::string noisy = "' a skin made by hand\r\n\r\n   \t \r\n";
    for (size_t n = 0; n < lines.size(); ++n) {
        // The remark holds a second apostrophe, in "it's", so cutting at the last one would leave
        // text behind the value.
        noisy += "\t" + lines[n] + "   ' line " + std::to_string(n) + " it's a remark\r\n";
        if (n % 10 == 0)
            noisy += "'''\r\n\r\n";
    }
    // The last index is 153, and 153 % 10 is 3, so no blank lines were added after it and the two
    // pops take exactly its own line end.
    noisy.pop_back();  // the last line may end without its line feed
    noisy.pop_back();
    skin::SkinLayout other;
    skin::InitBuiltInSkin(other);
    testsupport::WriteFile(folder_ + "/Test.qsk", noisy);
    ASSERT_TRUE(skin::ApplySkinFileIn(other, folder_, "Test", nullptr));
    EXPECT_EQ(Describe(other), clean);
}

TEST_F(SkinFileTest, SpacesInsideANumberAreRemovedFirst) {
    auto lines = BuiltInSkinLines();
    lines[2] = "1 2 3";
    WriteSkin(JoinLines(lines));
    ASSERT_TRUE(Apply());
    EXPECT_EQ(layout_.mainFaceOffsetX, 123);
}

TEST_F(SkinFileTest, LineCount) {
    struct Case {
        int extra;  // lines added (or removed) after the 154
        std::vector<std::string> wantMessages;
        bool applied;
    };
    // A missing last line fails without a message, while lines past the 154th are reported.
    const Case cases[] = {
        {0, {}, true},
        {-1, {}, false},
        {1, {"Wrong number of parameters"}, false},
        {5, {"Wrong number of parameters"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extra);
        auto lines = BuiltInSkinLines();
        if (c.extra < 0)
            lines.resize(lines.size() + c.extra);
        for (int i = 0; i < c.extra; ++i) lines.push_back("7");
        WriteSkin(JoinLines(lines));
        settings::WriteSetting("Skin", "Test");
        messages_.clear();
        // The first case succeeds and empties the built-in slots, so the layout must be set up
        // again before a later failure can be compared with before_.
        skin::InitBuiltInSkin(layout_);
        EXPECT_EQ(Apply(), c.applied);
        EXPECT_EQ(messages_, c.wantMessages);
        if (!c.applied)
            ExpectUnchanged();
    }
}

TEST_F(SkinFileTest, MissingBitmapNamesTheFileAndStopsReading) {
    auto lines = BuiltInSkinLines();
    lines[20] = "No_Such_Tubes.bmp";
    lines[28] = "also_missing.bmp";  // never reached
    WriteSkin(JoinLines(lines));
    EXPECT_FALSE(Apply());
    EXPECT_EQ(messages_, std::vector<std::string>{"Cannot open file - No Such Tubes.bmp"});
    ExpectUnchanged();
    EXPECT_TRUE(layout_.SkinSlot(skin::Bitmap::MainFace).IsEmpty());
}

TEST_F(SkinFileTest, ABadBitmapIsTheMessageBeforeTheLineCount) {
    // Reading goes in line order: a missing bitmap is met before the end of
    // the file shows a wrong count or the lines after the last are reached.
    struct Case {
        const char* version;
        int extra;
    };
    for (const Case& c : {Case{"V1.00", 3}, Case{"V1.00", -1}, Case{"V2.00", 0}}) {
        SCOPED_TRACE(std::string(c.version) + " " + std::to_string(c.extra));
        auto lines = BuiltInSkinLines();
        lines[0] = c.version;
        lines[147] = "gone.bmp";
        if (c.extra < 0)
            lines.pop_back();
        for (int i = 0; i < c.extra; ++i) lines.push_back("1");
        WriteSkin(JoinLines(lines));
        messages_.clear();
        EXPECT_FALSE(Apply());
        EXPECT_EQ(messages_, std::vector<std::string>{"Cannot open file - gone.bmp"});
        ExpectUnchanged();
    }
}

TEST_F(SkinFileTest, NotABitmapOrADamagedOneFails) {
    // Cut short: the whole header, but only half of the pixels it announces.
    const std::string whole = testsupport::ReadFile(folder_ + "/face.bmp");
    testsupport::WriteFile(folder_ + "/short.bmp", whole.substr(0, whole.size() / 2));
    // A header whose pixels would start past the end of the file.
    std::string lying = whole;
    // Bytes 10 to 13 of a BMP header hold the offset of the pixels, low byte first. Three bytes of
    // 0x7f make it at least 8355711, while 450x510 pixels take under a million bytes even at four
    // bytes a pixel.
    lying[10] = lying[11] = lying[12] = '\x7f';
    testsupport::WriteFile(folder_ + "/lying.bmp", lying);
    testsupport::WriteFile(folder_ + "/fake.bmp", "BM this is not a picture");
    testsupport::MakeDirs(folder_ + "/dir.bmp");
    ASSERT_EQ(::mkfifo((folder_ + "/fifo.bmp").c_str(), 0600), 0);
    for (const char* name : {"short.bmp", "lying.bmp", "fake.bmp", "dir.bmp", "fifo.bmp"}) {
        SCOPED_TRACE(name);
        auto lines = BuiltInSkinLines();
        lines[1] = name;
        WriteSkin(JoinLines(lines));
        messages_.clear();
        testing::internal::CaptureStderr();
        EXPECT_FALSE(Apply());
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(messages_, std::vector<std::string>{std::string("Cannot open file - ") + name});
        ExpectUnchanged();
        // What is not a file at all is named on standard error too.
        const bool special = std::string(name) == "dir.bmp" || std::string(name) == "fifo.bmp";
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), special ? 1 : 0) << said;
    }
    // The complete file is read.
    EXPECT_TRUE(skin::BitmapBytesComplete(whole));
}

TEST_F(SkinFileTest, DefinitionFileThatIsAFifoIsRefusedWithoutBlocking) {
    // The FIFO takes the definition file's place, so WriteSkin is not used. Nothing writes to the
    // other end, so a loader that waited for a writer would hang the test here.
    ASSERT_EQ(::mkfifo((folder_ + "/Test.qsk").c_str(), 0600), 0);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(Apply());
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(messages_, std::vector<std::string>{"Cannot open skin definition file"});
    EXPECT_NE(said.find("Test.qsk is a FIFO"), std::string::npos) << said;
    ExpectUnchanged();
}

TEST_F(SkinFileTest, BitmapPaths) {
    // A host path, a path below the skin folder with a backslash, and a
    // program path through the drive map.
    testsupport::MakeDirs(folder_ + "/sub");
    // Salts 90, 91 and 92 tell the three pictures apart, and the PNG shows that the loader is not
    // limited to BMP files.
    skintest::PatternImage({48, 24}, 90).save(QString::fromStdString(folder_ + "/sub/p.bmp"));
    const std::string hostFace = dir_.File("elsewhere.bmp");
    skintest::PatternImage({450, 510}, 91).save(QString::fromStdString(hostFace));
    skintest::PatternImage({48, 24}, 92).save(QString::fromStdString(dir_.File("q.png")), "PNG");
    config_.WriteDriveMap("Q: fixed auto " + dir_.Path() + "\n");
    // The drive map was just written, so it has to be read again before Q: leads to the temporary
    // folder.
    platform::drives::ReloadDriveMap();

    auto lines = BuiltInSkinLines();
    lines[1] = hostFace;
    lines[61] = "sub\\p.bmp";
    lines[66] = "Q:\\q.png";
    WriteSkin(JoinLines(lines));
    ASSERT_TRUE(Apply()) << (messages_.empty() ? "" : messages_[0]);
    EXPECT_EQ(layout_.mainFace->image.pixel(5, 5),
              skintest::PatternImage({450, 510}, 91).pixel(5, 5));
    EXPECT_EQ(layout_.playButton.bitmap->image.pixel(5, 5),
              skintest::PatternImage({48, 24}, 90).pixel(5, 5));
    EXPECT_EQ(layout_.pauseButton.bitmap->image.pixel(5, 5),
              skintest::PatternImage({48, 24}, 92).pixel(5, 5));
    platform::drives::ReloadDriveMap();
}

TEST_F(SkinFileTest, ShapeFiguresMoveToWindowCoordinates) {
    auto lines = BuiltInSkinLines();
    lines[4] = "11";
    lines[5] = "11";
    lines[8] = "0";
    lines[9] = "-26";
    WriteSkin(JoinLines(lines));
    ASSERT_TRUE(Apply());
    EXPECT_EQ(layout_.ellipse1.left, 14);
    EXPECT_EQ(layout_.ellipse1.top, 37);
    EXPECT_EQ(layout_.rect1.left, 3);
    EXPECT_EQ(layout_.rect1.top, 0);
}

TEST_F(SkinFileTest, TenByTenGridIsLimitedAfterwards) {
    auto lines = BuiltInSkinLines();
    lines[114] = "10";
    lines[115] = "10";
    WriteSkin(JoinLines(lines));
    ASSERT_TRUE(Apply());
    EXPECT_EQ(layout_.gridRows, 10);  // taken as it stands
    skin::FinishGeometry(layout_);
    EXPECT_EQ(layout_.gridRows, 8);
    EXPECT_EQ(layout_.gridColumns, 8);
    EXPECT_EQ(skin::CardCount(layout_), 64);
}

TEST_F(SkinFileTest, MissingFolderOrFile) {
    // Through the program folder, as the main window calls it.
    const std::string programFolder = platform::program::ProgramFolder();
    platform::program::SetProgramFolder(dir_.Path());
    EXPECT_FALSE(skin::ApplySkinFile(layout_, "Nowhere",
                                     [this](const std::string& m) { messages_.push_back(m); }));
    platform::program::SetProgramFolder(programFolder);
    EXPECT_EQ(messages_, std::vector<std::string>{"Cannot open skin definition file"});
    ExpectUnchanged();

    // A folder without its definition file.
    settings::WriteSetting("Skin", "Test");
    messages_.clear();
    EXPECT_FALSE(Apply());
    EXPECT_EQ(messages_, std::vector<std::string>{"Cannot open skin definition file"});
    ExpectUnchanged();
}

TEST_F(SkinFileTest, WithoutTheVersionLineTheFileIsRefused) {
    // An empty file, a file with just a remark, and one with another version are refused without a
    // message. face.bmp exists, so no bitmap message can come in between.
    for (const std::string& text :
         {std::string(), std::string("' only a remark\n\n"),
          JoinLines(std::vector<std::string>{"V1.01", "face.bmp", "1", "2"})}) {
        WriteSkin(text);
        settings::WriteSetting("Skin", "Test");
        messages_.clear();
        EXPECT_FALSE(Apply());
        EXPECT_TRUE(messages_.empty());
        ExpectUnchanged();
    }
}

TEST_F(SkinFileTest, HostileValuesAreTakenWithoutHarm) {
    // A 1x1 face for a 450x510 element, a 1 MB line, huge and negative
    // sizes and frame counts, fonts of size 0 and 100000, a negative grid.
    QImage tiny(1, 1, QImage::Format_RGB32);
    tiny.fill(Qt::red);
    tiny.save(QString::fromStdString(folder_ + "/tiny.bmp"));
    auto lines = BuiltInSkinLines();
    lines[1] = "tiny.bmp";
    lines[2] = std::string(1 << 20, '9');
    lines[21] = "-2147483648";
    lines[25] = "2147483647";
    lines[37] = "2147483647";
    lines[39] = "2147483647";
    lines[46] = "tiny.bmp";
    lines[49] = "-5";
    // Two negatives multiply to a positive: -100 x -100 = 10000 exceeds 64, so FinishGeometry
    // falls back to 8 x 8 and the card count below is 64.
    lines[114] = "-100";
    lines[115] = "-100";
    lines[119] = "0";
    lines[124] = "100000";
    lines[148] = "-2147483648";
    lines[150] = "100000000";
    lines[4] = "-2147483648";
    lines[6] = "2147483647";
    WriteSkin(JoinLines(lines));
    ASSERT_TRUE(Apply());
    EXPECT_EQ(layout_.mainFaceOffsetX, 2147483647);
    EXPECT_EQ(layout_.ellipse1.left, -2147483648 + 3);
    EXPECT_EQ(layout_.ellipse1.right, 2147483647);
    skin::FinishGeometry(layout_);
    EXPECT_EQ(skin::CardCount(layout_), 64);

    // Drawing every piece of it stays inside the bitmaps and the surface.
    Surface surface(QSize(735, 575));
    skin::DrawBitmapAt(surface, layout_.mainFace, layout_.mainFaceOffsetX, 0);
    skin::DrawBitmapAt(surface, layout_.mainFace, 10, 10);
    skin::DrawElement(surface, layout_.leftArrow, 1);
    skin::DrawElement(surface, layout_.helpButton, 1);
    // The lamp is 100000000 wide here and its bitmap 216, so even frame 8 times the width lies far
    // outside the picture.
    for (int frame : {-1, 0, 8, 2147483647})
        skin::DrawElementFrame(surface, layout_.formatLamp, frame);
    EXPECT_EQ(surface.Snapshot().pixel(10, 10), qRgb(255, 0, 0));
}

}  // namespace
