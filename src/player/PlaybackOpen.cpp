// Opening an entry of the browse list: a song as it is, a playlist read for
// its songs (a long one on a few threads at once), and what a playlist that
// cannot be read tells.
#include <atomic>

#include "platform/DriveMap.h"
#include "player/Playback.h"
#include "playlist/M3u.h"
#include "playlist/PlaylistFormat.h"

namespace player {
namespace {

// Threads that look for a long playlist's songs together.
constexpr unsigned kPlaylistThreads = 4;

std::string CompletedPath(const std::string& path, const std::string& browseFolder) {
    return path.size() < 2 || path[1] != ':' ? browseFolder + path : path;
}

}  // namespace

void CPlayback::OpenEntry(const std::string& path, const std::string& browseFolder) {
    NoteOpened(path);
    FinishOpen(ReadEntry(path, browseFolder));
}

bool CPlayback::NeedsReading(const std::string& path, const std::string& browseFolder) {
    return playlist::PlaylistFormatOf(CompletedPath(path, browseFolder)) !=
           playlist::PlaylistFormat::None;
}

CPlayback::OpenedEntry CPlayback::ReadEntry(const std::string& path,
                                            const std::string& browseFolder,
                                            const std::atomic<bool>* stop) {
    const std::string r = CompletedPath(path, browseFolder);
    const auto format = playlist::PlaylistFormatOf(r);
    OpenedEntry opened;
    if (format == playlist::PlaylistFormat::None) {
        opened.songs.push_back(r);
        return opened;
    }
    // An XSPF file that is no XSPF document is told like one that cannot
    // be read.
    // A long playlist is looked for on a few threads at once: each check
    // mostly waits on the file system, and the songs come in their order.
    auto makeExists = [stop]() -> playlist::ExistsFn {
        playlist::ExistsFn cached = playlist::CachedProgramPathExists();
        if (!stop)
            return cached;
        return [stop, cached = std::move(cached)](const std::string& song) {
            return !stop->load(std::memory_order_relaxed) && cached(song);
        };
    };
    const auto host = platform::drives::ToHostPath(r);
    const auto bytes = host ? playlist::ReadFileBytes(*host) : std::nullopt;
    auto listed = bytes ? playlist::ReadPlaylistSongsOnThreads(format, *bytes, r, browseFolder,
                                                               makeExists, kPlaylistThreads)
                        : std::nullopt;
    if (!listed)
        opened.warning = playlist::CannotOpenMessage(format);
    else
        opened.songs = std::move(*listed);
    return opened;
}

void CPlayback::FinishOpen(OpenedEntry entry) {
    // A playlist that cannot be opened leaves the queue, and the counter
    // showing it, as they were.
    if (!entry.warning.empty()) {
        display_.ShowWarning(entry.warning);
        return;
    }
    Enqueue(std::move(entry.songs));
}

}  // namespace player
