// The ASCII case folding the program's name comparisons share: only A-Z
// fold, so UTF-8 names and bytes above 127 compare as they are.

#include "platform/AsciiText.h"

#include <gtest/gtest.h>

namespace {

TEST(AsciiText, OnlyTheAsciiLettersFold) {
    EXPECT_EQ(platform::LowerAscii("Song.MP3"), "song.mp3");
    EXPECT_EQ(platform::LowerAscii("@[`{AZaz09"), "@[`{azaz09");
    // "Ä" in UTF-8 and Latin-1, and a zero byte in the middle: unchanged.
    const std::string bytes("\xC3\x84\xC4\xE4\0X", 6);
    EXPECT_EQ(platform::LowerAscii(bytes), std::string("\xC3\x84\xC4\xE4\0x", 6));
    EXPECT_EQ(platform::LowerAscii(""), "");
    for (int c = 0; c < 256; ++c) {
        const char ch = static_cast<char>(c);
        const bool upper = c >= 'A' && c <= 'Z';
        EXPECT_EQ(platform::LowerAscii(ch), upper ? static_cast<char>(c + ('a' - 'A')) : ch) << c;
    }
}

TEST(AsciiText, ComparisonsWithoutCase) {
    struct Case {
        std::string_view text, other;
        bool equal, starts, ends;
    };
    const Case cases[] = {
        {"FILE:///a.mp3", "file://", false, true, false},
        {"a.Mp3", ".mP3", false, false, true},
        {"Radio.PLS", "radio.pls", true, true, true},
        {"pls", ".pls", false, false, false},  // shorter than the ending
        {"", "", true, true, true},
        {"x", "", false, true, true},
        // Bytes above 127 are compared as they are, never folded.
        {"\xC3\x84.mp3", "\xC3\xA4.MP3", false, false, false},
        {"[a]", "{A}", false, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::EqualsNoCase(c.text, c.other), c.equal) << c.text << " " << c.other;
        EXPECT_EQ(platform::StartsWithNoCase(c.text, c.other), c.starts)
            << c.text << " " << c.other;
        EXPECT_EQ(platform::EndsWithNoCase(c.text, c.other), c.ends) << c.text << " " << c.other;
    }
}

}  // namespace
