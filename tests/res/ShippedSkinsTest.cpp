// The skin folders written beside the program: the Classic skin must repeat
// the built-in look exactly (values and pixels), and the Neon skin must be a
// complete, self-consistent skin whose controls all lie inside its outline.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QRegion>
#include <string>
#include <vector>

#include "res/Bitmaps.h"

namespace {

// The program folder is named by QV_PROGRAM_DIR; without it, it is the build
// folder above the tests' own folder, where the build writes the skins.
std::string SkinsFolder() {
    QString folder = qEnvironmentVariable("QV_PROGRAM_DIR");
    if (folder.isEmpty())
        folder = QCoreApplication::applicationDirPath() + "/..";
    return folder.toStdString() + "/Skins";
}

// The significant lines of a definition file, read by the file's own rules:
// a line's text ends at CR, LF or an apostrophe; spaces and tabs vanish; an
// underscore is a space; empty lines do not count.
std::vector<std::string> SignificantLines(const std::string& path) {
    QFile file(QString::fromStdString(path));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path;
    const QByteArray bytes = file.readAll();
    std::vector<std::string> lines;
    std::string text;
    bool inText = true;
    auto finish = [&] {
        if (!text.empty())
            lines.push_back(text);
        text.clear();
        inText = true;
    };
    for (char c : bytes) {
        if (c == '\n') {
            finish();
            continue;
        }
        if (c == '\r' || c == '\'')
            inText = false;
        if (!inText || c == ' ' || c == '\t')
            continue;
        text += c == '_' ? ' ' : c;
    }
    finish();
    return lines;
}

int Number(const std::string& s) {
    return std::atoi(s.c_str());
}

// Lines of the format that name bitmap files, with the built-in id each replaces.
const std::pair<int, int> kBitmapLines[] = {
    {1, 130},   {20, 175},  {28, 176},  {36, 177},  {41, 178},  {46, 180}, {51, 183}, {56, 186},
    {61, 185},  {66, 184},  {71, 188},  {76, 182},  {81, 181},  {86, 187}, {91, 191}, {96, 198},
    {101, 199}, {106, 179}, {107, 193}, {108, 192}, {109, 205}, {147, 206}};
const int kTextLines[] = {0, 118, 123, 128};

bool IsBitmapLine(int n) {
    for (const auto& [line, id] : kBitmapLines)
        if (line == n)
            return true;
    return false;
}
bool IsTextLine(int n) {
    for (int line : kTextLines)
        if (line == n)
            return true;
    return false;
}

QImage LoadBmp(const std::string& folder, const std::string& name) {
    return QImage(QString::fromStdString(folder + "/" + name), "BMP");
}

TEST(ClassicSkin, HoldsExactlyTheBuiltInValues) {
    const auto lines = SignificantLines(SkinsFolder() + "/Classic/Classic.qsk");
    ASSERT_EQ(lines.size(), 154u);
    EXPECT_EQ(lines[0], "V1.00");
    EXPECT_EQ(lines[118], "Arial");
    EXPECT_EQ(lines[123], "Arial Bold");
    EXPECT_EQ(lines[128], "Arial");
    // Every numeric line, by line number, from the built-in layout; the knob's
    // x (102) is replaced at start-up and only needs to lie on the track.
    const std::vector<std::pair<int, std::vector<int>>> numbers = {
        {2, {0, 0}},
        {4, {11, 11, 441, 434, 11, 201, 441, 497, 11, 11, 441, 434, 11, 201, 441, 497}},
        {21, {37, 275, 12, 211, 6, 426, 50}},
        {29, {123, 156, 169, 54, 10, 60, 600}},
        {37, {140, 216, 85, 25}},
        {42, {226, 216, 85, 25}},
        {47, {19, 176, 24, 24}},
        {52, {28, 142, 24, 24}},
        {57, {141, 30, 24, 24}},
        {62, {176, 20, 24, 24}},
        {67, {213, 16, 24, 24}},
        {72, {250, 20, 24, 24}},
        {77, {286, 29, 24, 24}},
        {82, {399, 142, 24, 24}},
        {87, {408, 176, 24, 24}},
        {92, {100, 213, 24, 24}},
        {97, {319, 216, 80, 21}},
        {103, {220, 8, 15}},
        {110, {55, 171, 243, 50, 5, 2, 170, 48}},
        {119, {90, 255, 255, 255}},
        {124, {140, 255, 86, 56}},
        {129, {100, 255, 86, 56}},
        {133, {328, 157, 49, 20, 83, 157, 30, 20}},
        {141, {57, 187, 100, 0, 0, 0}},
        {148, {62, 213, 24, 24, 53, 242}},
    };
    for (const auto& [first, values] : numbers)
        for (size_t i = 0; i < values.size(); ++i) {
            const int n = first + static_cast<int>(i);
            EXPECT_EQ(lines[n], std::to_string(values[i])) << "line " << n;
        }
    EXPECT_GE(Number(lines[102]), 320);
    EXPECT_LE(Number(lines[102]), 390);
}

TEST(ClassicSkin, BitmapsAre24BitCopiesOfTheBuiltInPictures) {
    const std::string folder = SkinsFolder() + "/Classic";
    const auto lines = SignificantLines(folder + "/Classic.qsk");
    ASSERT_EQ(lines.size(), 154u);
    for (const auto& [line, id] : kBitmapLines) {
        SCOPED_TRACE(lines[line]);
        EXPECT_EQ(lines[line].find(' '), std::string::npos);
        QFile file(QString::fromStdString(folder + "/" + lines[line]));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray header = file.read(30);
        ASSERT_EQ(header.left(2), "BM");
        EXPECT_EQ(static_cast<unsigned char>(header[28]), 24);  // bits per pixel
        const QImage bmp = LoadBmp(folder, lines[line]).convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(bmp, res::BuiltInBitmap(id));
    }
}

// The element rectangles of a definition, by the line of their bitmap.
struct Element {
    const char* name;
    int line;  // first of x, y, width, height
};
const Element kElements[] = {
    {"left arrow", 37},   {"right arrow", 42}, {"help", 47},       {"options", 52},
    {"previous", 57},     {"play", 62},        {"pause", 67},      {"stop", 72},
    {"next", 77},         {"minimise", 82},    {"close", 87},      {"up", 92},
    {"volume track", 97}, {"time box", 133},   {"track box", 137}, {"lamp", 148}};

TEST(NeonSkin, IsCompleteAndFitsInsideItsOutline) {
    const std::string folder = SkinsFolder() + "/Neon";
    const auto lines = SignificantLines(folder + "/Neon.qsk");
    ASSERT_EQ(lines.size(), 154u);
    EXPECT_EQ(lines[0], "V1.00");
    auto num = [&](int n) { return Number(lines[n]); };
    for (int n = 1; n < 154; ++n) {
        if (IsBitmapLine(n) || IsTextLine(n))
            continue;
        EXPECT_EQ(lines[n], std::to_string(num(n))) << "line " << n << " is not a plain number";
    }

    QRegion outline = QRegion(num(4), num(5), num(6) - num(4), num(7) - num(5), QRegion::Ellipse)
                          .united(QRect(num(8), num(9), num(10) - num(8), num(11) - num(9)))
                          .united(QRegion(num(12), num(13), num(14) - num(12), num(15) - num(13),
                                          QRegion::Ellipse))
                          .united(QRect(num(16), num(17), num(18) - num(16), num(19) - num(17)));
    auto inside = [&](QRect r) { return outline.intersected(r) == QRegion(r); };

    for (const Element& e : kElements) {
        SCOPED_TRACE(e.name);
        EXPECT_TRUE(inside(QRect(num(e.line), num(e.line + 1), num(e.line + 2), num(e.line + 3))));
    }
    // Animations, the knob's travel, the title strip and the whole card grid.
    const int bx = num(23), by = num(24), bw = num(21), bh = num(22);
    EXPECT_TRUE(inside(QRect(bx, by, bw, bh)));
    EXPECT_TRUE(inside(QRect(bx + num(26) - bw, by, bw, bh)));
    EXPECT_TRUE(inside(QRect(num(31), num(32), num(29), num(30))));
    EXPECT_TRUE(inside(QRect(num(97) + 1, num(103), num(100) - 2, num(105))));
    EXPECT_TRUE(inside(QRect(num(141), num(142), num(143), num(137 + 3))));
    const int rows = num(114), cols = num(115);
    EXPECT_TRUE(inside(QRect(num(110), num(112), (cols - 1) * num(111) + num(116),
                             (rows - 1) * num(113) + num(117))));

    // It shows what a skin can change: a title strip that steps 2 pixels,
    // another grid and other fonts than the built-in look.
    EXPECT_GT(num(143), 0);
    EXPECT_GT(num(129), 120);
    EXPECT_NE(rows * 100 + cols, 5 * 100 + 2);
    EXPECT_NE(lines[118], "Arial");
}

TEST(NeonSkin, BitmapsMatchTheirElements) {
    const std::string folder = SkinsFolder() + "/Neon";
    const auto lines = SignificantLines(folder + "/Neon.qsk");
    ASSERT_EQ(lines.size(), 154u);
    auto num = [&](int n) { return Number(lines[n]); };
    auto size = [&](int line) { return LoadBmp(folder, lines[line]).size(); };
    // Two-state controls hold two halves as wide as the element.
    for (int line : {36, 41, 46, 51, 56, 61, 66, 71, 76, 81, 86, 91}) {
        SCOPED_TRACE(lines[line]);
        EXPECT_EQ(size(line), QSize(2 * num(line + 3), num(line + 4)));
    }
    EXPECT_EQ(size(96), QSize(num(99), num(100)));
    EXPECT_EQ(size(101), QSize(num(104), num(105)));
    for (int line : {106, 107, 108, 109}) EXPECT_EQ(size(line), QSize(2 * num(116), num(117)));
    EXPECT_EQ(size(20), QSize(num(21) * num(25), num(22)));
    EXPECT_EQ(size(28), QSize(num(29) * num(33), num(30)));
    EXPECT_EQ(size(147), QSize(9 * num(150), num(151)));
    // Its pictures are its own, not the built-in ones.
    EXPECT_NE(LoadBmp(folder, lines[1]).convertToFormat(QImage::Format_RGB32),
              res::BuiltInBitmap(130));
}

}  // namespace
