/*
 * Compares text without regard to ASCII case by folding one character at a time. The prefix and
 * ending tests cut out a piece of the right length and leave the comparison to EqualsNoCase.
 */
#include "platform/AsciiText.h"

namespace platform {

std::string LowerAscii(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) c = LowerAscii(c);
    return lower;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (LowerAscii(a[i]) != LowerAscii(b[i]))
            return false;
    }
    return true;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

bool EndsWithNoCase(std::string_view text, std::string_view ending) {
    // The length test must come first: for a shorter text the unsigned subtraction would wrap and
    // substr would throw.
    return text.size() >= ending.size() &&
           EqualsNoCase(text.substr(text.size() - ending.size()), ending);
}

}  // namespace platform
