#pragma once
// The queue kept from one run to the next: the play list, its cursor, the
// counter and the song that was current with the point it had reached,
// saved at shutdown in a file beside the settings database and taken up
// again at the next start.
//
// The file is text, one field a line, in a fixed order:
//
//     Quaverly! queue 1
//     cursor 2
//     left 2
//     position-ms 61250
//     length 180
//     current C:\Music\b.mp3
//     song C:\Music\a.mp3
//     song C:\Music\b.mp3
//     song C:\Music\c.mp3
//     end
//
// Paths are the program's own, byte for byte (they need not be UTF-8);
// "%", control characters and DEL are written as %XX. "current" with
// nothing after it is an idle jukebox. The closing "end" tells a whole file
// from one cut short. A file that breaks any of this is not taken up at
// all: the jukebox then starts with an empty queue, as on a first start.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace core {

struct SavedQueue {
    std::vector<std::string> songs;  // program paths, in play order
    int cursor = 0;                  // one past the current entry, 0 to songs.size()
    int songsLeft = 0;               // the counter, 0 to songs.size() + 1
    std::string current;             // the song that was current, "" when idle
    std::int64_t positionMs = 0;     // how far it had played
    int lengthSeconds = 0;           // its length as far as it was known, 0 if not

    bool operator==(const SavedQueue&) const = default;
};

// The bytes of the file for a queue.
std::string FormatQueue(const SavedQueue& queue);
// The queue the bytes hold; nullopt for anything else (empty, another
// version, cut short, a number out of its range, a bad escape). A position
// more than a second past a known length is taken as the song's beginning.
std::optional<SavedQueue> ParseQueue(std::string_view bytes);

// ConfigFolder()/queue, beside registry.db.
std::string QueueFilePath();
// Writes the file whole (temporary file, sync, rename); false when it
// cannot be written, leaving any earlier file as it was.
bool WriteQueueFile(const SavedQueue& queue);
// The queue in the file; nullopt when there is none, it is no regular
// file, larger than the bound, or not a queue (see ParseQueue).
std::optional<SavedQueue> ReadQueueFile();
// Takes the file away (the setting to resume the queue is off).
void RemoveQueueFile();

// How a saved queue is shown at the start. A song that was current comes
// back held at its point; an idle list comes back with the song its Play
// would start held at its beginning, the counter as it was. A song to hold
// whose file has gone is not held: the jukebox stays idle with the cursor
// before it, and Play passes over it at its turn as ever.
struct ResumePlan {
    std::vector<std::string> songs;
    int cursor = 0;
    int songsLeft = 0;
    std::string current;  // "" for an idle jukebox
    double positionSeconds = 0;
    int lengthSeconds = 0;

    bool operator==(const ResumePlan&) const = default;
};
ResumePlan PlanResume(const SavedQueue& saved,
                      const std::function<bool(const std::string& programPath)>& fileExists);

}  // namespace core
