#include "playlist/PlaylistFormat.h"

#include <algorithm>
#include <thread>

#include "platform/AsciiText.h"
#include "platform/DriveMap.h"
#include "platform/FileUrl.h"
#include "playlist/Pls.h"
#include "playlist/Xspf.h"

namespace playlist {
namespace {

bool HasDrive(std::string_view path) {
    return path.size() >= 2 && path[1] == ':';
}

// A URL such as "http://radio.example/live": a scheme of letters, digits,
// '+', '-' or '.' before "://". A drive path has its colon second, so a
// one-letter scheme is never taken for one.
bool IsUrl(std::string_view entry) {
    const size_t colon = entry.find("://");
    if (colon == std::string_view::npos || colon < 2)
        return false;
    for (size_t i = 0; i < colon; ++i) {
        const char c = entry[i];
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        const bool other = (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
        if (!letter && !(i > 0 && other))
            return false;
    }
    return true;
}

std::string FolderOf(const std::string& path) {
    const size_t sep = path.find_last_of("\\/");
    return sep == std::string::npos ? std::string() : path.substr(0, sep + 1);
}

// The entries of an m3u8 or pls file. In m3u8 files, which other players
// write with "#EXTM3U" and "#EXTINF" lines, a line that starts with '#' is a
// comment, never a song: taken as a name, an "#EXTINF:-1,AC/DC - Hells
// Bells" could be matched by its last part to an unrelated song.
std::vector<std::string> ListedEntries(PlaylistFormat format, std::string_view bytes) {
    if (format == PlaylistFormat::Pls)
        return ReadPlsEntries(bytes);
    std::vector<std::string> lines = ReadM3uLines(bytes);
    std::erase_if(lines, [](const std::string& line) { return line[0] == '#'; });
    return lines;
}

// The entries to try for the locations of one XSPF track. A location
// without a scheme is a URI reference relative to the playlist, with its
// %-escapes ("01%20-%20Song.flac"), though some players write the plain
// name there: the decoded name is tried first, then the text as written.
std::vector<std::string> XspfEntries(const std::vector<std::string>& locations) {
    std::vector<std::string> entries;
    for (const std::string& location : locations) {
        if (IsUrl(location)) {
            entries.push_back(location);
            continue;
        }
        // The one decoder of %-escapes reads the reference as the path of
        // a file URL; a reference that starts at the root keeps its '/'.
        const bool rooted = location[0] == '/';
        if (auto decoded =
                platform::HostPathFromFileUrl((rooted ? "file://" : "file:///") + location)) {
            if (!rooted)
                decoded->erase(0, 1);
            if (!decoded->empty() && *decoded != location)
                entries.push_back(std::move(*decoded));
        }
        entries.push_back(location);
    }
    return entries;
}

}  // namespace

PlaylistFormat PlaylistFormatOf(std::string_view path) {
    if (platform::EndsWithNoCase(path, ".m3u"))
        return PlaylistFormat::M3u;
    if (platform::EndsWithNoCase(path, ".m3u8"))
        return PlaylistFormat::M3u8;
    if (platform::EndsWithNoCase(path, ".pls"))
        return PlaylistFormat::Pls;
    if (platform::EndsWithNoCase(path, ".xspf"))
        return PlaylistFormat::Xspf;
    return PlaylistFormat::None;
}

std::string CannotOpenMessage(PlaylistFormat format) {
    switch (format) {
        case PlaylistFormat::Pls:
            return "Cannot open pls file";
        case PlaylistFormat::Xspf:
            return "Cannot open xspf file";
        case PlaylistFormat::None:
        case PlaylistFormat::M3u:
        case PlaylistFormat::M3u8:
            break;
    }
    return "Cannot open m3u file";
}

std::optional<std::string> ResolveListedEntry(const std::string& entry,
                                              const std::string& playlistFolder,
                                              const std::string& browseFolder,
                                              const ExistsFn& exists) {
    if (entry.empty())
        return std::nullopt;
    const bool fileUrl = platform::StartsWithNoCase(entry, "file://");
    if (IsUrl(entry) && !fileUrl)
        return std::nullopt;

    // Where the entry says the song is, and the name to look for when it
    // is no longer there.
    std::vector<std::string> candidates;
    std::string name;
    std::optional<std::string> host;
    if (fileUrl) {
        host = platform::HostPathFromFileUrl(entry);
        if (!host)
            return std::nullopt;
    } else if (entry[0] == '/') {
        host = entry;
    }
    if (host) {
        if (auto program = platform::drives::ToProgramPath(*host))
            candidates.push_back(*program);
        name = *host;
    } else if (HasDrive(entry)) {
        candidates.push_back(entry);
        name = entry;
    } else {
        if (!playlistFolder.empty())
            candidates.push_back(playlistFolder + entry);
        candidates.push_back(browseFolder + entry);
        name = entry;
    }
    const size_t sep = name.find_last_of("\\/");
    if (sep != std::string::npos)
        name.erase(0, sep + 1);
    if (!name.empty()) {
        if (!playlistFolder.empty())
            candidates.push_back(playlistFolder + name);
        candidates.push_back(browseFolder + name);
    }
    for (const std::string& candidate : candidates) {
        if (!HasDrive(candidate))
            continue;
        std::string song = PlainProgramPath(candidate);
        if (exists(song))
            return song;
    }
    return std::nullopt;
}

std::optional<std::vector<std::string>> ReadPlaylistSongs(PlaylistFormat format,
                                                          std::string_view bytes,
                                                          const std::string& playlistPath,
                                                          const std::string& browseFolder,
                                                          const ExistsFn& exists) {
    if (format == PlaylistFormat::None)
        return std::vector<std::string>{};
    const platform::drives::OneLookAtTheDrives oneLook;
    const std::string playlistFolder = FolderOf(playlistPath);
    if (format == PlaylistFormat::M3u)
        return ReadM3uSongs(bytes, playlistFolder, browseFolder, exists);
    std::vector<std::string> songs;
    if (format == PlaylistFormat::Xspf) {
        const auto tracks = ReadXspfLocations(bytes);
        if (!tracks)
            return std::nullopt;
        for (const std::vector<std::string>& locations : *tracks) {
            for (const std::string& entry : XspfEntries(locations)) {
                if (auto song = ResolveListedEntry(entry, playlistFolder, browseFolder, exists)) {
                    songs.push_back(std::move(*song));
                    break;
                }
            }
        }
        return songs;
    }
    for (const std::string& entry : ListedEntries(format, bytes)) {
        if (auto song = ResolveListedEntry(entry, playlistFolder, browseFolder, exists))
            songs.push_back(std::move(*song));
    }
    return songs;
}

std::optional<std::vector<std::string>> ReadPlaylistSongsOnThreads(
    PlaylistFormat format, std::string_view bytes, const std::string& playlistPath,
    const std::string& browseFolder, const std::function<ExistsFn()>& makeExists,
    unsigned threads) {
    if (format == PlaylistFormat::None)
        return std::vector<std::string>{};
    const std::string playlistFolder = FolderOf(playlistPath);
    // The entries first, each one song's worth (an XSPF track's locations,
    // of which the first found counts); then each looked for on its own.
    std::vector<std::string> entries;
    std::optional<std::vector<std::vector<std::string>>> tracks;
    size_t count = 0;
    if (format == PlaylistFormat::Xspf) {
        tracks = ReadXspfLocations(bytes);
        if (!tracks)
            return std::nullopt;
        count = tracks->size();
    } else {
        entries =
            format == PlaylistFormat::M3u ? ReadM3uLines(bytes) : ListedEntries(format, bytes);
        count = entries.size();
    }
    auto resolve = [&](size_t i, const ExistsFn& exists) -> std::optional<std::string> {
        if (format == PlaylistFormat::M3u)
            return ResolveM3uEntry(entries[i], playlistFolder, browseFolder, exists);
        if (format != PlaylistFormat::Xspf)
            return ResolveListedEntry(entries[i], playlistFolder, browseFolder, exists);
        for (const std::string& entry : XspfEntries((*tracks)[i]))
            if (auto song = ResolveListedEntry(entry, playlistFolder, browseFolder, exists))
                return song;
        return std::nullopt;
    };
    std::vector<std::optional<std::string>> found(count);
    auto run = [&](size_t begin, size_t end) {
        const platform::drives::OneLookAtTheDrives oneLook;
        const ExistsFn exists = makeExists();
        for (size_t i = begin; i < end; ++i) found[i] = resolve(i, exists);
    };
    // A thread is worth its start only for a long run of entries.
    constexpr size_t kEntriesPerThread = 4096;
    const size_t runs =
        std::clamp<size_t>(count / kEntriesPerThread, 1, std::max<size_t>(threads, 1));
    std::vector<std::thread> helpers;
    const size_t length = (count + runs - 1) / runs;
    for (size_t r = 1; r < runs; ++r)
        helpers.emplace_back(run, r * length, std::min(count, (r + 1) * length));
    run(0, std::min(count, length));
    for (std::thread& helper : helpers) helper.join();
    std::vector<std::string> songs;
    for (std::optional<std::string>& song : found)
        if (song)
            songs.push_back(std::move(*song));
    return songs;
}

std::string PlainProgramPath(const std::string& programPath) {
    if (!HasDrive(programPath))
        return programPath;
    std::vector<std::string> parts;
    std::string part;
    for (size_t i = 2; i <= programPath.size(); ++i) {
        if (i == programPath.size() || programPath[i] == '\\' || programPath[i] == '/') {
            if (part == "..") {
                if (!parts.empty())
                    parts.pop_back();
            } else if (!part.empty() && part != ".") {
                parts.push_back(part);
            }
            part.clear();
        } else {
            part += programPath[i];
        }
    }
    std::string plain = programPath.substr(0, 2) + "\\";
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            plain += '\\';
        plain += parts[i];
    }
    return plain;
}

}  // namespace playlist
