#include "playlist/M3u8Export.h"

#include <filesystem>
#include <optional>

#include "platform/DriveMap.h"
#include "playlist/FileReplace.h"

namespace playlist {
namespace {

// The length of the well-formed UTF-8 sequence at bytes[i], or 0 when
// none starts there.
size_t Utf8SequenceAt(const std::string& bytes, size_t i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(bytes[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80)
        return 1;
    size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0;  // overlong
        if (lead == 0xED)
            high = 0x9F;  // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;  // overlong
        if (lead == 0xF4)
            high = 0x8F;  // above U+10FFFF
    } else {
        return 0;
    }
    if (i + length > bytes.size())
        return 0;
    if (byte(i + 1) < low || byte(i + 1) > high)
        return 0;
    for (size_t k = 2; k < length; ++k)
        if (byte(i + k) < 0x80 || byte(i + k) > 0xBF)
            return 0;
    return length;
}

bool HasControl(const std::string& text) {
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7F)
            return true;
    }
    return false;
}

// The text after "#EXTINF:-1,": the file name without its ending, as
// UTF-8 on one line.
std::string DisplayTitle(const std::string& entry) {
    const size_t sep = entry.find_last_of("\\/");
    std::string name = sep == std::string::npos ? entry : entry.substr(sep + 1);
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0)
        name.erase(dot);
    std::string title;
    for (size_t i = 0; i < name.size();) {
        const size_t n = Utf8SequenceAt(name, i);
        if (n == 0) {
            title += "\xEF\xBF\xBD";
            ++i;
            continue;
        }
        const auto b = static_cast<unsigned char>(name[i]);
        if (n == 1 && (b < 0x20 || b == 0x7F))
            title += ' ';
        else
            title.append(name, i, n);
        i += n;
    }
    return title;
}

std::string FileUrl(const std::string& hostPath) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string url = "file://";
    for (const char c : hostPath) {
        const auto b = static_cast<unsigned char>(c);
        const bool plain = (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') ||
                           (b >= '0' && b <= '9') || c == '/' || c == '-' || c == '_' || c == '.' ||
                           c == '~';
        if (plain) {
            url += c;
        } else {
            url += '%';
            url += kHex[b >> 4];
            url += kHex[b & 15];
        }
    }
    return url;
}

// A relative path as readers take it: not a comment, not a drive.
std::string SafeRelative(const std::string& relative) {
    if (relative[0] == '#' || (relative.size() >= 2 && relative[1] == ':'))
        return "./" + relative;
    return relative;
}

// The folder of the playlist file as a plain absolute host path without a
// trailing '/' (except for "/" itself).
std::string PlaylistFolder(const std::string& playlistHostFile) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path file = fs::path(playlistHostFile);
    if (file.is_relative())
        file = fs::absolute(file, ec);
    std::string folder = file.parent_path().lexically_normal().string();
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder.empty() ? "/" : folder;
}

// The line that names the song: relative below the playlist's folder,
// else absolute; a file:// URL when the path cannot stand on a line.
std::optional<std::string> SongLine(const std::string& entry, const std::string& folder) {
    const std::optional<std::string> host = platform::drives::ToHostPath(entry);
    if (!host) {
        if (entry.empty() || HasControl(entry))
            return std::nullopt;
        return entry[0] == '#' ? "./" + entry : entry;
    }
    if (HasControl(*host) || !IsValidUtf8(*host))
        return FileUrl(*host);
    const std::string prefix = folder == "/" ? "/" : folder + "/";
    if (host->size() > prefix.size() && host->compare(0, prefix.size(), prefix) == 0)
        return SafeRelative(host->substr(prefix.size()));
    return *host;
}

}  // namespace

bool IsValidUtf8(const std::string& bytes) {
    for (size_t i = 0; i < bytes.size();) {
        const size_t n = Utf8SequenceAt(bytes, i);
        if (n == 0)
            return false;
        i += n;
    }
    return true;
}

std::string FormatM3u8(const std::vector<std::string>& entries,
                       const std::string& playlistHostFile) {
    const std::string folder = PlaylistFolder(playlistHostFile);
    std::string out = "#EXTM3U\n";
    for (const std::string& entry : entries) {
        const std::optional<std::string> line = SongLine(entry, folder);
        if (!line)
            continue;
        out += "#EXTINF:-1," + DisplayTitle(entry) + "\n";
        out += *line + "\n";
    }
    return out;
}

bool WriteM3u8(const std::string& hostFile, const std::vector<std::string>& entries) {
    return ReplaceFileContents(hostFile, FormatM3u8(entries, hostFile));
}

}  // namespace playlist
