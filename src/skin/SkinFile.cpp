#include "skin/SkinFile.h"

#include <QImage>
#include <QString>
#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>

#include "platform/DriveMap.h"
#include "platform/PixelScale.h"
#include "platform/Program.h"
#include "platform/RegularFile.h"
#include "settings/SettingsTable.h"
#include "skin/BitmapFile.h"

namespace skin {

namespace {

// Splits bytes into significant lines as they arrive. Only the text part of
// a line is kept (a remark of any length costs nothing), and a line longer
// than the original 1024-byte buffer is read whole rather than cut.
class SkinLexer {
public:
    // Feeds bytes; calls onLine(text) for each significant line and stops,
    // returning false, as soon as onLine returns false.
    template <typename OnLine>
    bool Feed(const char* data, size_t size, OnLine&& onLine) {
        for (size_t i = 0; i < size; ++i) {
            const char c = data[i];
            if (c == '\n') {
                if (!EndLine(onLine))
                    return false;
            } else if (c == '\r' || c == '\'') {
                inText_ = false;
            } else if (inText_ && c != ' ' && c != '\t') {
                text_.push_back(c == '_' ? ' ' : c);
            }
        }
        return true;
    }
    // The last line of a file need not end in a line feed.
    template <typename OnLine>
    bool Finish(OnLine&& onLine) {
        return EndLine(onLine);
    }

private:
    template <typename OnLine>
    bool EndLine(OnLine& onLine) {
        std::string text;
        text.swap(text_);
        inText_ = true;
        if (text.empty())
            return true;
        return onLine(text);
    }

    std::string text_;
    bool inText_ = true;
};

// Which bitmap each bitmap line names.
struct BitmapLine {
    int line;
    Bitmap bitmap;
};
constexpr std::array<BitmapLine, kBitmapCount> kBitmapLines = {{
    {1, Bitmap::MainFace},        {20, Bitmap::BubbleTubes},    {28, Bitmap::RecordChanger},
    {36, Bitmap::LeftArrow},      {41, Bitmap::RightArrow},     {46, Bitmap::HelpButton},
    {51, Bitmap::OptionsButton},  {56, Bitmap::PreviousButton}, {61, Bitmap::PlayButton},
    {66, Bitmap::PauseButton},    {71, Bitmap::StopButton},     {76, Bitmap::NextButton},
    {81, Bitmap::MinimiseButton}, {86, Bitmap::CloseButton},    {91, Bitmap::UpButton},
    {96, Bitmap::VolumeTrack},    {101, Bitmap::VolumeKnob},    {106, Bitmap::CardFace},
    {107, Bitmap::NewCardFace},   {108, Bitmap::AlbumCardFace}, {109, Bitmap::PlaylistCardFace},
    {147, Bitmap::FormatLamp},
}};

const BitmapLine* BitmapForLine(int n) {
    for (const BitmapLine& b : kBitmapLines)
        if (b.line == n)
            return &b;
    return nullptr;
}

constexpr int kCardFaceLine = 118, kDisplayFaceLine = 123, kTitleFaceLine = 128;

// The name of a bitmap's finer twin: "face.bmp" -> "face@2x.bmp", beside it.
std::string ScaledTwinPath(const std::string& path, int scale) {
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    const std::string suffix = "@" + std::to_string(scale) + "x";
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return path + suffix;
    return path.substr(0, dot) + suffix + path.substr(dot);
}

// A skin's bitmap at the layout's picture scale. The file itself is the
// picture at scale 1 and must exist; at a finer scale a twin named with
// "@2x" (or "@3x") beside it is used when it has exactly that many times the
// file's size, else the file is enlarged by whole pixels, so that the skin's
// pixel art keeps its hard edges and its own colours.
bool LoadBitmap(const std::string& path, int scale, QImage& out) {
    QImage base;
    if (!LoadSkinBitmap(path, base))
        return false;
    if (scale <= 1) {
        out = std::move(base);
        return true;
    }
    QImage twin;
    if (LoadSkinBitmap(ScaledTwinPath(path, scale), twin) && twin.size() == base.size() * scale) {
        twin.setDevicePixelRatio(scale);
        out = std::move(twin);
        return true;
    }
    out = platform::EnlargeNearest(base, scale);
    return !out.isNull();
}

// What the reading pass collects; nothing of it reaches the layout until the
// whole file has been read without a failure.
struct Collected {
    std::array<int, 200> numbers{};
    std::string cardFace, displayFace, titleFace;
    bool versionOk = false;
    int lines = 0;
    std::string error;  // the message of the line that failed, if any
};

int Shifted(int v, int by) {
    return static_cast<int>(std::clamp<int64_t>(int64_t{v} + by, std::numeric_limits<int>::min(),
                                                std::numeric_limits<int>::max()));
}

void Apply(SkinLayout& l, const Collected& c) {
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
    for (SkinElement& card : l.cards) card.bitmap = l.cardFace;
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

int ReadSkinNumber(const std::string& text) {
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    int64_t value = 0;
    constexpr int64_t cap = int64_t{std::numeric_limits<int>::max()} + 1;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = std::min(value * 10 + (text[i] - '0'), cap);
    value = negative ? -value : value;
    return static_cast<int>(std::clamp<int64_t>(value, std::numeric_limits<int>::min(),
                                                std::numeric_limits<int>::max()));
}

std::vector<std::string> SignificantLines(const std::string& bytes) {
    std::vector<std::string> lines;
    const auto keep = [&lines](std::string& text) {
        lines.push_back(std::move(text));
        return true;
    };
    SkinLexer lexer;
    lexer.Feed(bytes.data(), bytes.size(), keep);
    lexer.Finish(keep);
    return lines;
}

std::string ResolveSkinPath(const std::string& skinFolder, const std::string& name) {
    if (name.empty())
        return {};
    const bool hasDrive =
        name.size() >= 2 && name[1] == ':' &&
        ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'));
    if (hasDrive)
        return drives::ToHostPath(name).value_or(std::string());
    if (name[0] == '/')
        return name;
    if (name[0] == '\\') {
        // Rooted on the drive of the skin folder, as a Windows path would be.
        const auto folder = drives::ToProgramPath(skinFolder);
        if (!folder || folder->size() < 2)
            return {};
        return drives::ToHostPath(folder->substr(0, 2) + name).value_or(std::string());
    }
    std::string relative = name;
    std::replace(relative.begin(), relative.end(), '\\', '/');
    return skinFolder + "/" + relative;
}

bool ApplySkinFileIn(SkinLayout& layout, const std::string& skinFolder, const std::string& name,
                     const MessageSink& messages) {
    const auto say = [&messages](const std::string& text) {
        if (messages)
            messages(text);
    };
    const auto fail = [&layout]() {
        // Bitmaps already read for this skin are never used.
        for (BitmapSlot& slot : layout.skinSet) slot.image = QImage();
        settings::Write(settings::kSkin, settings::kNoSkin);
        return false;
    };

    const auto file =
        platform::ReadRegularFile(skinFolder + "/" + name + ".qsk", "the skin cannot be opened");
    if (!file) {
        say("Cannot open skin definition file");
        return fail();
    }

    Collected c;
    const auto onLine = [&](std::string& text) {
        const int n = c.lines++;
        if (n == 0) {
            c.versionOk = text == "V1.00";
        } else if (const BitmapLine* b = BitmapForLine(n)) {
            const std::string host = ResolveSkinPath(skinFolder, text);
            if (!LoadBitmap(host, layout.scale, layout.SkinSlot(b->bitmap).image)) {
                c.error = "Cannot open file - " + text;
                return false;
            }
        } else if (n == kCardFaceLine) {
            c.cardFace = text;
        } else if (n == kDisplayFaceLine) {
            c.displayFace = text;
        } else if (n == kTitleFaceLine) {
            c.titleFace = text;
        } else if (n < kSkinLineCount) {
            c.numbers[n] = ReadSkinNumber(text);
        } else if (c.versionOk) {
            c.error = "Wrong number of parameters";
            return false;
        }
        return true;
    };

    SkinLexer lexer;
    if (lexer.Feed(file->data(), file->size(), onLine))
        lexer.Finish(onLine);

    if (!c.error.empty()) {
        say(c.error);
        return fail();
    }
    // A file without the version line is refused: it cannot say how many
    // lines it should have, and applying it would leave bitmaps empty and
    // possibly the window without any visible area.
    if (!c.versionOk || c.lines != kSkinLineCount)
        return fail();

    Apply(layout, c);
    return true;
}

bool ApplySkinFile(SkinLayout& layout, const std::string& name, const MessageSink& messages) {
    return ApplySkinFileIn(layout, program::SkinFolder(name), name, messages);
}

}  // namespace skin
