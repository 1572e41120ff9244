#pragma once
// Lexical host paths, as the drive map needs them: a drive letter's index,
// and absolute host paths put into one normal form without asking the file
// system. They are inline because converting the paths of a long playlist
// runs them for every part of every path.

#include <string>
#include <string_view>

#include "platform/AsciiText.h"

namespace platform::drives::detail {

// 0 for 'A' or 'a' up to 25 for 'Z' or 'z'; -1 for anything else.
inline int LetterIndex(char c) {
    c = platform::LowerAscii(c);
    return c >= 'a' && c <= 'z' ? c - 'a' : -1;
}

// Appends one part of a path to out ("/" + part), or takes the last part
// off again for "..", never below the first `floor` characters. Empty parts
// and "." change nothing.
inline void AppendPart(std::string& out, size_t floor, std::string_view part) {
    if (part.empty() || part == ".")
        return;
    if (part == "..") {
        if (out.size() > floor) {
            const size_t cut = out.rfind('/');
            out.resize(cut == std::string::npos || cut < floor ? floor : cut);
        }
        return;
    }
    out += '/';
    out.append(part);
}

// Whether an absolute host path is in the normal form below already.
inline bool IsNormalHost(std::string_view path) {
    bool normal = !path.empty() && path[0] == '/' && (path.size() == 1 || path.back() != '/');
    for (size_t i = 1; normal && i < path.size();) {
        size_t end = path.find('/', i);
        if (end == std::string_view::npos)
            end = path.size();
        const std::string_view part = path.substr(i, end - i);
        normal = !part.empty() && part != "." && part != "..";
        i = end + 1;
    }
    return normal;
}

// Lexically normalised absolute host path: no ".", no "..", no doubled or
// trailing slashes. ".." at the top stays at "/". Paths in a playlist are
// almost always normal already; they are checked and returned as they are,
// so reading a long playlist costs no splitting.
inline std::string NormaliseHost(std::string path) {
    if (IsNormalHost(path))
        return path;
    std::string out;
    out.reserve(path.size());
    for (size_t i = 0; i <= path.size();) {
        size_t end = path.find('/', i);
        if (end == std::string::npos)
            end = path.size();
        AppendPart(out, 0, std::string_view(path.data() + i, end - i));
        i = end + 1;
    }
    return out.empty() ? "/" : out;
}

}  // namespace platform::drives::detail
