// Fuzzes skin definition files: the bytes become <name>.qsk in a skin folder
// holding two small bitmaps, and go through the loader as the program calls
// it, then through the geometry and the window outline built from them. The
// loader must agree with the lexical reading of the same bytes, and must
// either apply every value or leave the layout as it was.

#include <QGuiApplication>
#include <QImage>
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "settings/Settings.h"
#include "skin/SkinFile.h"
#include "skin/SkinLayout.h"
#include "skin/WindowShape.h"

namespace {

using skin::SkinLayout;

std::string skinFolder;
const std::vector<std::string> kBitmapNames = {"a.bmp", "b.bmp"};
// The bitmap lines, as the loader numbers them.
const std::vector<int> kBitmapLines = {1,  20, 28, 36, 41, 46,  51,  56,  61,  66,  71,
                                       76, 81, 86, 91, 96, 101, 106, 107, 108, 109, 147};
bool IsKnownBitmap(const std::string& name) {
    for (const std::string& b : kBitmapNames)
        if (b == name)
            return true;
    return false;
}

// A few fields from each part of the layout, as a default layout has them
// or as the number lines give them.
void CheckNumbers(const SkinLayout& l, const std::vector<std::string>& lines) {
    const auto n = [&](int i) { return skin::ReadSkinNumber(lines[i]); };
    FUZZ_CHECK(l.mainFaceOffsetX == n(2) && l.mainFaceOffsetY == n(3));
    FUZZ_CHECK(int64_t{l.ellipse1.left} ==
               std::clamp<int64_t>(int64_t{n(4)} + 3, INT_MIN, INT_MAX));
    FUZZ_CHECK(int64_t{l.rect2.bottom} ==
               std::clamp<int64_t>(int64_t{n(19)} + 26, INT_MIN, INT_MAX));
    FUZZ_CHECK(l.bubbles.frameWidth == n(21) && l.bubbles.frameTime == n(27));
    FUZZ_CHECK(l.recordChanger.frameWidth == n(29) && l.recordChanger.holdTime == n(35));
    FUZZ_CHECK(l.leftArrow.x == n(37) && l.volumeKnob.height == n(105));
    FUZZ_CHECK(l.gridOriginX == n(110) && l.cardHeight == n(117));
    FUZZ_CHECK(l.cardFont.face == lines[118] && l.cardFont.size == n(119));
    FUZZ_CHECK(l.displayFont.face == lines[123] && l.titleFont.face == lines[128]);
    FUZZ_CHECK(l.titleFont.blue == n(132) && l.titleBgBlue == n(146));
    FUZZ_CHECK(l.formatLamp.x == n(148) && l.formatLamp.height == n(151));
    FUZZ_CHECK(l.dialogOffsetX == n(152) && l.dialogOffsetY == n(153));
}

void CheckUnchanged(const SkinLayout& l) {
    const SkinLayout fresh;
    FUZZ_CHECK(l.mainFace == nullptr && l.cardFace == nullptr);
    FUZZ_CHECK(l.mainFaceOffsetX == fresh.mainFaceOffsetX &&
               l.ellipse1.left == fresh.ellipse1.left);
    FUZZ_CHECK(l.bubbles.frameWidth == fresh.bubbles.frameWidth);
    FUZZ_CHECK(l.gridOriginX == fresh.gridOriginX && l.cardHeight == fresh.cardHeight);
    FUZZ_CHECK(l.cardFont.face == fresh.cardFont.face && l.dialogOffsetY == fresh.dialogOffsetY);
    for (const skin::BitmapSlot& slot : l.skinSet) FUZZ_CHECK(slot.IsEmpty(), "no bitmap kept");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // Images and regions need no window system; the offscreen platform
    // keeps the target free of any display.
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QGuiApplication app(*argc, *argv);
    skinFolder = fuzzsupport::Home().Root() + "/Skins/Fuzz";
    std::filesystem::create_directories(skinFolder);
    for (size_t i = 0; i < kBitmapNames.size(); ++i) {
        QImage image(4 + static_cast<int>(i), 3, QImage::Format_RGB32);
        image.fill(0xff336699u + static_cast<unsigned>(i));
        if (!image.save(QString::fromStdString(skinFolder + "/" + kBitmapNames[i]), "BMP"))
            fuzzsupport::Fail("cannot write a bitmap");
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    fuzzsupport::WriteFile(skinFolder + "/Fuzz.qsk", bytes);
    const std::vector<std::string> lines = skin::SignificantLines(bytes);
    for (const std::string& line : lines) {
        FUZZ_CHECK(!line.empty());
        // Spaces in a line come only from underscores.
        FUZZ_CHECK(line.find_first_of("\t\r\n'_") == std::string::npos, line);
    }

    settings::WriteSetting("Skin", "Fuzz");
    SkinLayout layout;
    std::vector<std::string> messages;
    const bool applied = skin::ApplySkinFileIn(
        layout, skinFolder, "Fuzz", [&](const std::string& m) { messages.push_back(m); });
    FUZZ_CHECK(messages.size() <= 1, "one message at most");

    const bool shapeOk =
        lines.size() == static_cast<size_t>(skin::kSkinLineCount) && lines[0] == "V1.00";
    if (applied) {
        FUZZ_CHECK(shapeOk, "only a whole file of the right version applies");
        FUZZ_CHECK(messages.empty());
        CheckNumbers(layout, lines);
        FUZZ_CHECK(layout.mainFace && !layout.mainFace->IsEmpty(), "the main face is the skin's");
        FUZZ_CHECK(settings::ReadSetting("Skin", "") == "Fuzz");
    } else {
        CheckUnchanged(layout);
        FUZZ_CHECK(settings::ReadSetting("Skin", "") == "(none)");
        bool knownBitmaps = true;
        for (int b : kBitmapLines)
            if (static_cast<size_t>(b) < lines.size() && !IsKnownBitmap(lines[b]))
                knownBitmaps = false;
        FUZZ_CHECK(!(shapeOk && knownBitmaps), "a whole file naming good bitmaps applies");
    }

    // The program goes on with whatever layout it has.
    skin::FinishGeometry(layout);
    FUZZ_CHECK(skin::CardCount(layout) >= 0 && skin::CardCount(layout) <= skin::kMaxCards);
    const QRegion shape = skin::BuildWindowShape(layout);
    const QRect bounds = shape.boundingRect();
    FUZZ_CHECK(shape.isEmpty() || (bounds.left() >= -16384 && bounds.right() < 16384 &&
                                   bounds.top() >= -16384 && bounds.bottom() < 16384),
               "the outline stays near the window");
    return 0;
}
