#pragma once
// Case folding of the ASCII letters alone, for the names, endings and keys
// the program compares without regard to case (".MP3", "FILE://", "File1=").
// Only A-Z fold; every other byte, including those of UTF-8 sequences and
// those above 127, stays itself, and no locale is asked.

#include <string>
#include <string_view>

namespace platform {

constexpr char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string LowerAscii(std::string_view text);

bool EqualsNoCase(std::string_view a, std::string_view b);
bool StartsWithNoCase(std::string_view text, std::string_view prefix);
bool EndsWithNoCase(std::string_view text, std::string_view ending);

}  // namespace platform
