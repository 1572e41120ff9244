// The definition file read from its bytes alone: no folder, no bitmap, no
// layout. Each case is a whole file; what the loader later shows comes from
// the error read here (see SkinFileTest for the same files on disk).

#include "skin/SkinDefinition.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "SkinTestSupport.h"

namespace {

using skin::Bitmap;
using skin::SkinError;
using skintest::BuiltInSkinLines;
using skintest::JoinLines;

// Feeds whole skin files, built as strings, to the parser and compares the definition and the
// error that come back. A table of cases covers accepted and refused files, checking only the
// entries each case lists; a second test gives nearly every line its own value to prove that none
// is stored in a neighbour's place. The last test calls the two lower steps directly, splitting
// bytes into significant lines and reading a number, so that a failure in the table can be traced
// to one of them.
constexpr int kIntMin = -2147483647 - 1, kIntMax = 2147483647;

// The built-in file with some lines replaced, and lines added or cut at the
// end (extra < 0 cuts).
std::string Skin(std::vector<std::pair<int, std::string>> replaced = {}, int extra = 0,
                 const char* end = "\n") {
    // Starts from the 154 valid lines, so a case differs from a good file only in what it names.
    // Replacements come before the cut, so their line numbers are those of the full file and must
    // lie between 0 and 153.
    auto lines = BuiltInSkinLines();
    for (auto& [n, text] : replaced) lines[static_cast<size_t>(n)] = std::move(text);
    // An extra of -1 leaves 153 lines.
    if (extra < 0)
        lines.resize(lines.size() - static_cast<size_t>(-extra));
    // The added lines are valid numbers, so only their count can be the reason for a refusal.
    for (int i = 0; i < extra; ++i) lines.push_back("7");
    return JoinLines(lines, end);
}

// Not the same as std::nullopt: an error without text still means the file was refused, while
// nullopt means it was accepted.
const SkinError kSilent{};  // refused with no message of the loader's own
const SkinError kTooMany{"Wrong number of parameters"};

// An empty list checks nothing, so a case can leave out what it is not about.
struct DefinitionCase {
    const char* what;
    std::string bytes;
    std::optional<SkinError> error;
    // Counts significant lines only, up to the point where reading stopped.
    int lineCount;
    std::vector<std::pair<int, int>> numbers;                // line, value
    std::vector<std::pair<Bitmap, std::string>> bitmaps;     // slot, file name
    std::vector<std::pair<const char*, std::string>> faces;  // "card"/"display"/"title", name
};

std::vector<DefinitionCase> DefinitionCases() {
    // Begins with a remark, an empty line and a line of blanks, none of which may shift the
    // numbering of the lines after them.
    std::string noisy = "' a skin made by hand\r\n\r\n   \t \r\n";
    const auto lines = BuiltInSkinLines();
    // Each real line gets a tab in front, blanks behind and a remark that itself holds an
    // apostrophe, followed by a line of apostrophes only. The count must still be 154.
    for (size_t n = 0; n < lines.size(); ++n)
        noisy += "\t" + lines[n] + "   ' line " + std::to_string(n) + " it's a remark\r\n'''\r\n";
    // Cuts the final "\r\n", which belongs to the last line of apostrophes.
    noisy.resize(noisy.size() - 2);  // the last line ends without its line end

    return {
        {"the built-in values",
         Skin(),
         std::nullopt,
         154,
         {{2, 0}, {4, 11}, {21, 37}, {27, 50}, {114, 5}, {115, 2}, {153, 242}},
         {{Bitmap::MainFace, "face.bmp"},
          {Bitmap::BubbleTubes, "bubbles.bmp"},
          {Bitmap::CardFace, "card.bmp"},
          {Bitmap::NewCardFace, "new.bmp"},
          {Bitmap::AlbumCardFace, "album.bmp"},
          {Bitmap::PlaylistCardFace, "playlist.bmp"},
          {Bitmap::FormatLamp, "lamp.bmp"}},
         {{"card", "Arial"}, {"display", "Arial Bold"}, {"title", "Arial"}}},
        {"Windows line ends, remarks and blank lines",
         noisy,
         std::nullopt,
         154,
         {{3, 0}, {5, 11}, {119, 90}, {152, 53}},
         {{Bitmap::MainFace, "face.bmp"}, {Bitmap::FormatLamp, "lamp.bmp"}},
         {{"display", "Arial Bold"}}},
        {"underscores are spaces, spaces and tabs go",
         Skin({{1, "my_face .bmp"}, {2, "1 2\t3"}, {118, "Times_New_Roman"}, {128, " Ver dana"}}),
         std::nullopt,
         154,
         {{2, 123}},
         {{Bitmap::MainFace, "my face.bmp"}},
         {{"card", "Times New Roman"}, {"title", "Verdana"}}},
        {"hostile numbers stop at the limits of an int",
         Skin({{2, std::string(1 << 20, '9')},
               {3, "-" + std::string(5000, '9')},
               {4, "2147483648"},
               {5, "-2147483649"},
               {6, "2147483647"},
               {7, "-2147483648"},
               {8, "00000000000000000000042"},
               {9, "12abc"},
               {10, "abc"},
               {11, "--1"},
               {12, "+7"},
               {13, "-"},
               {14, "+-3"}}),
         std::nullopt,
         154,
         {{2, kIntMax},
          {3, kIntMin},
          {4, kIntMax},
          {5, kIntMin},
          {6, kIntMax},
          {7, kIntMin},
          {8, 42},
          {9, 12},
          {10, 0},
          {11, 0},
          {12, 7},
          {13, 0},
          {14, 0}},
         {},
         {}},
        {"a line longer than the old buffer is read whole",
         Skin({{118, std::string(5000, 'F')}}),
         std::nullopt,
         154,
         {},
         {},
         {{"card", std::string(5000, 'F')}}},
        {"one line short", Skin({}, -1), kSilent, 153, {{152, 53}}, {}, {}},
        {"one line too many: reading stops at it", Skin({}, 1), kTooMany, 155, {}, {}, {}},
        {"many lines too many", Skin({}, 400), kTooMany, 155, {}, {}, {}},
        {"another version is refused", Skin({{0, "V1.01"}}), kSilent, 154, {{4, 11}}, {}, {}},
        {"the version is compared exactly", Skin({{0, "v1.00"}}), kSilent, 154, {}, {}, {}},
        {"without the version, extra lines are ignored",
         Skin({{0, "V2"}}, 300),
         kSilent,
         454,
         {{153, 242}},
         {},
         {}},
        {"no bytes at all", "", kSilent, 0, {}, {{Bitmap::MainFace, ""}}, {}},
        {"only remarks and blanks", "' remark\n\n \t\r\n'''\n", kSilent, 0, {}, {}, {}},
        {"a file that ends early reaches only its first bitmaps",
         JoinLines({"V1.00", "face.bmp", "1", "2", "3"}, "\r\n"),
         kSilent,
         5,
         {{2, 1}, {4, 3}, {5, 0}},
         {{Bitmap::MainFace, "face.bmp"}, {Bitmap::BubbleTubes, ""}, {Bitmap::FormatLamp, ""}},
         {{"card", ""}}},
    };
}

TEST(SkinDefinition, ParsesFilesFromBytes) {
    for (const DefinitionCase& c : DefinitionCases()) {
        SCOPED_TRACE(c.what);
        const skin::ParsedSkin parsed = skin::ParseSkinDefinition(c.bytes);
        const skin::SkinDefinition& d = parsed.definition;
        // Compares two optionals, so both a missing error and an unexpected one fail, as does a
        // wrong message.
        EXPECT_EQ(parsed.error, c.error);
        EXPECT_EQ(d.lineCount, c.lineCount);
        for (const auto& [line, value] : c.numbers)
            EXPECT_EQ(d.numbers[static_cast<size_t>(line)], value) << "line " << line;
        for (const auto& [slot, name] : c.bitmaps)
            EXPECT_EQ(d.BitmapFile(slot), name) << "slot " << static_cast<int>(slot);
        for (const auto& [which, name] : c.faces) {
            // The key is made a std::string because comparing two char pointers would compare
            // addresses. Any key other than "card" or "display" is taken as the title face.
            const std::string& got = std::string(which) == "card"      ? d.cardFace
                                     : std::string(which) == "display" ? d.displayFace
                                                                       : d.titleFace;
            EXPECT_EQ(got, name) << which;
        }
    }
}

TEST(SkinDefinition, EveryLineLandsInItsOwnPlace) {
    // Distinct values on every line tell neighbours apart: bitmap and face
    // lines keep their text, every other line its number, and no number
    // lands in a bitmap or face line.
    std::vector<std::pair<int, std::string>> replaced;
    // Starts at 1 because a changed version line would have the file refused. Adding 1000 keeps
    // every value distinct and nonzero, so a 0 found later means that nothing was stored there.
    for (int n = 1; n < skin::kSkinLineCount; ++n)
        replaced.push_back({n, std::to_string(1000 + n)});
    const skin::ParsedSkin parsed = skin::ParseSkinDefinition(Skin(replaced));
    // Digits are valid as file and font names here, since the parser does not look for the files.
    ASSERT_FALSE(parsed.error);
    const skin::SkinDefinition& d = parsed.definition;
    EXPECT_TRUE(d.versionOk);
    for (const skin::BitmapLine& b : skin::kBitmapLines) {
        EXPECT_EQ(d.BitmapFile(b.bitmap), std::to_string(1000 + b.line));
        EXPECT_EQ(d.numbers[static_cast<size_t>(b.line)], 0) << b.line;
    }
    EXPECT_EQ(d.cardFace, "1118");
    EXPECT_EQ(d.displayFace, "1123");
    EXPECT_EQ(d.titleFace, "1128");
    int numberLines = 0;
    for (int n = 1; n < skin::kSkinLineCount; ++n)
        if (d.numbers[static_cast<size_t>(n)] != 0) {
            EXPECT_EQ(d.numbers[static_cast<size_t>(n)], 1000 + n);
            ++numberLines;
        }
    // 154 lines: the version, 22 bitmaps and 3 face names leave 128 numbers.
    EXPECT_EQ(numberLines, 128);
}

// In the first text, "d'e" loses its remark and "f\rg" ends at the carriage return, so g is
// dropped and does not become a line of its own. The last line counts even without a line end.
TEST(SkinDefinition, LexicalRules) {
    EXPECT_EQ(skin::SignificantLines("a b\tc\nd'e\nf\rg\n\n  \n'x\nh_i\nlast"),
              (std::vector<std::string>{"abc", "d", "f", "h i", "last"}));
    // A lone underscore is not blank: the line is kept and becomes a single space, so blank lines
    // are sorted out before underscores are replaced.
    EXPECT_EQ(skin::SignificantLines("_\n"), (std::vector<std::string>{" "}));
    // Bytes that are neither text nor line ends are kept as they are.
    EXPECT_EQ(skin::SignificantLines(std::string("\0x\xff\n", 4)),
              (std::vector<std::string>{std::string("\0x\xff", 3)}));

    struct Number {
        const char* text;
        int value;
    };
    // The empty text can only be tried here, as a file's blank lines are dropped before any number
    // is read. Reading stops at the first character that does not fit, so "12abc" gives 12 and
    // "--1" gives 0, and values out of range stop at the nearer limit.
    const Number numbers[] = {{"123", 123},
                              {"-45", -45},
                              {"+7", 7},
                              {"12abc", 12},
                              {"abc", 0},
                              {"", 0},
                              {"-", 0},
                              {"--1", 0},
                              {"99999999999", kIntMax},
                              {"-99999999999", kIntMin}};
    for (const Number& c : numbers) EXPECT_EQ(skin::ReadSkinNumber(c.text), c.value) << c.text;
}

}  // namespace
