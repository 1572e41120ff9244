#include "playlist/M3u.h"

#include <memory>
#include <string>

#include "platform/AsciiText.h"
#include "platform/DriveMap.h"
#include "platform/FileUrl.h"
#include "platform/RegularFile.h"
#include "playlist/FileReplace.h"

namespace playlist {
namespace {

// The program path a line names by itself: URLs and absolute host paths
// through the drive map, a line that starts with a drive letter and colon as
// it is. nullopt for a line that is relative to some folder.
std::optional<std::string> AbsoluteEntry(const std::string& line) {
    std::optional<std::string> host;
    if (platform::StartsWithNoCase(line, "file://"))
        host = platform::HostPathFromFileUrl(line);
    else if (line[0] == '/')
        host = line;
    if (host) {
        if (auto program = platform::drives::ToProgramPath(*host))
            return program;
    }
    if (line.size() < 2 || line[1] != ':')
        return std::nullopt;
    return line;
}

// Calls take(line) for each line that is not empty, in order.
template <typename Take>
void ForEachM3uLine(std::string_view bytes, Take&& take) {
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF")
        bytes.remove_prefix(3);
    size_t start = 0;
    for (size_t i = 0; i <= bytes.size(); ++i) {
        // A line feed after a carriage return ends an empty line, which is
        // left out like every empty line: CR LF is one line end.
        if (i == bytes.size() || bytes[i] == '\r' || bytes[i] == '\n') {
            if (i > start)
                take(bytes.substr(start, i - start));
            start = i + 1;
        }
    }
}

}  // namespace

std::vector<std::string> ReadM3uLines(std::string_view bytes) {
    std::vector<std::string> lines;
    ForEachM3uLine(bytes, [&](std::string_view line) { lines.emplace_back(line); });
    return lines;
}

std::optional<std::string> ResolveM3uEntry(const std::string& line,
                                           const std::string& playlistFolder,
                                           const std::string& browseFolder,
                                           const ExistsFn& exists) {
    if (line.empty())
        return std::nullopt;
    std::string r;
    if (auto absolute = AbsoluteEntry(line)) {
        r = std::move(*absolute);
    } else {
        // A relative name belongs to the playlist's own folder first: a
        // playlist dropped from elsewhere names the songs beside it, not
        // those of whatever folder the jukebox happens to show.
        if (!playlistFolder.empty() && playlistFolder != browseFolder) {
            std::string own = playlistFolder + line;
            if (exists(own))
                return own;
        }
        r = browseFolder + line;
    }
    if (exists(r))
        return r;
    // An entry that no longer exists where it says is looked for by its
    // name in the folder being browsed.
    const size_t k = r.rfind('\\');
    if (k != std::string::npos && k > 1)
        r.erase(0, k + 1);
    r.insert(0, browseFolder);
    if (exists(r))
        return r;
    return std::nullopt;
}

std::vector<std::string> ReadM3uSongs(std::string_view bytes, const std::string& playlistFolder,
                                      const std::string& browseFolder, const ExistsFn& exists) {
    std::vector<std::string> songs;
    // One line at a time through one buffer: a long playlist is never held
    // twice, as bytes and as a list of lines.
    std::string line;
    ForEachM3uLine(bytes, [&](std::string_view text) {
        line.assign(text);
        if (auto song = ResolveM3uEntry(line, playlistFolder, browseFolder, exists))
            songs.push_back(std::move(*song));
    });
    return songs;
}

std::string FormatM3u(const std::vector<std::string>& entries, bool pathInList,
                      std::vector<std::string>* leftOut) {
    std::string out;
    for (const std::string& entry : entries) {
        const size_t k = entry.rfind('\\');
        const std::string_view text = !pathInList && k != std::string::npos && k > 0
                                          ? std::string_view(entry).substr(k + 1)
                                          : std::string_view(entry);
        if (text.find_first_of("\r\n") != std::string_view::npos) {
            if (leftOut)
                leftOut->push_back(entry);
            continue;
        }
        out += text;
        out += "\r\n";
    }
    return out;
}

bool WriteM3u(const std::string& hostFile, const std::vector<std::string>& entries, bool pathInList,
              std::vector<std::string>* leftOut) {
    return ReplaceFileContents(hostFile, FormatM3u(entries, pathInList, leftOut));
}

std::optional<std::string> ReadFileBytes(const std::string& hostFile) {
    // A playlist that cannot be read is told to the user by the caller's
    // "Cannot open ..." message; nothing goes to standard error.
    return platform::ReadRegularFile(hostFile, nullptr, kMaxPlaylistBytes);
}

bool ProgramPathExists(const std::string& programPath) {
    // The file system would read such a path only up to its zero byte and
    // find another file than the one named.
    if (programPath.find('\0') != std::string::npos)
        return false;
    const auto host = platform::drives::ToHostPath(programPath);
    return host && platform::KindOf(*host) != platform::FileKind::Missing;
}

ExistsFn CachedProgramPathExists() {
    struct Cache {
        bool valid = false;
        std::string folder;                     // program path up to its last separator
        std::optional<std::string> hostFolder;  // what the drive map makes of it
        std::string host;                       // reused for each path asked about
    };
    auto cache = std::make_shared<Cache>();
    return [cache](const std::string& programPath) {
        if (programPath.find('\0') != std::string::npos)
            return false;  // as in ProgramPathExists
        const size_t sep = programPath.find_last_of("\\/");
        const std::string_view name = sep == std::string::npos
                                          ? std::string_view()
                                          : std::string_view(programPath).substr(sep + 1);
        // Only a plain last name can be joined onto the folder's host path
        // the way the drive map would join it.
        if (name.empty() || name == "." || name == "..")
            return ProgramPathExists(programPath);
        if (!cache->valid || programPath.compare(0, sep + 1, cache->folder) != 0) {
            cache->folder.assign(programPath, 0, sep + 1);
            cache->hostFolder = platform::drives::ToHostPath(cache->folder);
            cache->valid = true;
        }
        if (!cache->hostFolder)
            return false;
        cache->host = *cache->hostFolder;
        if (cache->host.empty() || cache->host.back() != '/')
            cache->host += '/';
        cache->host += name;
        return platform::KindOf(cache->host) != platform::FileKind::Missing;
    };
}

}  // namespace playlist
