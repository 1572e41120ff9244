// Fuzzes skin definition files. The bytes are read by the parser alone,
// which must agree with the lexical reading of the same bytes line by line
// and give the verdict their line count and version call for. The same
// bytes then become <name>.qsk in a skin folder holding two small bitmaps
// and go through the loader as the program calls it, then through the
// geometry and the window outline built from them: the loader must either
// apply every value or leave the layout as it was.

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
#include "skin/SkinDefinition.h"
#include "skin/SkinFile.h"
#include "skin/SkinLayout.h"
#include "skin/WindowShape.h"

namespace {

using skin::SkinLayout;

std::string skinFolder;
const std::vector<std::string> kBitmapNames = {"a.bmp", "b.bmp"};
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

// The parser's reading of the bytes against their significant lines: every
// line up to where reading stops lands in its own place, nothing past it.
void CheckParsed(const skin::ParsedSkin& parsed, const std::vector<std::string>& lines) {
    const skin::SkinDefinition& d = parsed.definition;
    const bool versionOk = !lines.empty() && lines[0] == "V1.00";
    const size_t total = lines.size();
    const size_t count = static_cast<size_t>(skin::kSkinLineCount);
    FUZZ_CHECK(d.versionOk == versionOk);
    const size_t read = versionOk && total > count ? count + 1 : total;
    FUZZ_CHECK(static_cast<size_t>(d.lineCount) == read, "reading stops at the line too many");
    if (versionOk && total > count)
        FUZZ_CHECK(parsed.error && parsed.error->message == "Wrong number of parameters");
    else if (!versionOk || total != count)
        FUZZ_CHECK(parsed.error && parsed.error->message.empty(), "refused without a message");
    else
        FUZZ_CHECK(!parsed.error, "a whole file of the right version is accepted");

    const auto line = [&](int n) {
        return static_cast<size_t>(n) < read ? lines[static_cast<size_t>(n)] : std::string();
    };
    for (const skin::BitmapLine& b : skin::kBitmapLines)
        FUZZ_CHECK(d.BitmapFile(b.bitmap) == line(b.line), "bitmap line");
    FUZZ_CHECK(d.cardFace == line(skin::kCardFaceLine));
    FUZZ_CHECK(d.displayFace == line(skin::kDisplayFaceLine));
    FUZZ_CHECK(d.titleFace == line(skin::kTitleFaceLine));
    for (int n = 1; n < skin::kSkinLineCount; ++n) {
        bool text =
            n == skin::kCardFaceLine || n == skin::kDisplayFaceLine || n == skin::kTitleFaceLine;
        for (const skin::BitmapLine& b : skin::kBitmapLines) text = text || b.line == n;
        const int want = text ? 0 : skin::ReadSkinNumber(line(n));
        FUZZ_CHECK(d.numbers[static_cast<size_t>(n)] == want, "number line");
    }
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

    const skin::ParsedSkin parsed = skin::ParseSkinDefinition(bytes);
    CheckParsed(parsed, lines);

    // The loader keeps no settings: a failed skin is the caller's to reset.
    settings::WriteSetting("Skin", "Fuzz");
    SkinLayout layout;
    std::vector<std::string> messages;
    const bool applied = skin::ApplySkinFileIn(
        layout, skinFolder, "Fuzz", [&](const std::string& m) { messages.push_back(m); });
    FUZZ_CHECK(messages.size() <= 1, "one message at most");
    FUZZ_CHECK(settings::ReadSetting("Skin", "") == "Fuzz", "the setting is left alone");

    if (applied) {
        FUZZ_CHECK(!parsed.error, "only a whole file of the right version applies");
        FUZZ_CHECK(messages.empty());
        CheckNumbers(layout, lines);
        FUZZ_CHECK(layout.mainFace && !layout.mainFace->IsEmpty(), "the main face is the skin's");
    } else {
        CheckUnchanged(layout);
        bool knownBitmaps = true;
        for (const skin::BitmapLine& b : skin::kBitmapLines)
            if (static_cast<size_t>(b.line) < lines.size() && !IsKnownBitmap(lines[b.line]))
                knownBitmaps = false;
        FUZZ_CHECK(!(!parsed.error && knownBitmaps), "a whole file naming good bitmaps applies");
        // A bad bitmap is named before the parser's verdict is shown; when
        // every bitmap is good, the verdict is all the user sees.
        const std::string kCannot = "Cannot open file - ";
        const std::string verdict = parsed.error ? parsed.error->message : std::string();
        if (!messages.empty() && messages[0].rfind(kCannot, 0) == 0 && messages[0] != verdict) {
            const std::string name = messages[0].substr(kCannot.size());
            FUZZ_CHECK(!IsKnownBitmap(name), "a good bitmap is not refused");
            bool named = false;
            for (const skin::BitmapLine& b : skin::kBitmapLines)
                named = named || parsed.definition.BitmapFile(b.bitmap) == name;
            FUZZ_CHECK(named, "the refused bitmap is one the file names");
        } else {
            FUZZ_CHECK(parsed.error, "a refusal without a bad bitmap is the parser's");
            FUZZ_CHECK(messages == (verdict.empty() ? std::vector<std::string>{}
                                                    : std::vector<std::string>{verdict}));
        }
        if (knownBitmaps)
            FUZZ_CHECK(messages == (verdict.empty() ? std::vector<std::string>{}
                                                    : std::vector<std::string>{verdict}));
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
