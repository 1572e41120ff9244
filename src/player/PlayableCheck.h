#pragma once
// PlayableCheck: whether a file is worth taking up as the next song
// without a gap.
//
// playbin3 (1.22) takes the next song's uri while the current one still
// plays, and a next song that then fails takes the current one down with
// it: its error stops the pipeline while the last seconds of the current
// song are still queued. So a song is only taken up that way once it has
// been looked at in full: a regular file, whose first bytes are of a kind
// of sound GStreamer knows, whose container or stream parses (a private
// filesrc ! parsebin pipeline prerolls on it) and for whose stream a
// decoder is installed. Anything else is handed over at the end of the
// current song as always, and ends there as unplayable in its own turn.
//
// The check reads the file and may wait on its drive, so it runs on a
// thread of the player's that nothing else waits for, never under a lock.

#include <chrono>
#include <string>

namespace player {

// Whether hostPath is a regular file (not a FIFO, folder or device).
bool IsRegularFile(const std::string& hostPath);

// The whole check above; a file that does not answer within bound fails it.
bool LooksPlayable(const std::string& hostPath, std::chrono::milliseconds bound);

}  // namespace player
