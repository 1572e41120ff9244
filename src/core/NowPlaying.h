#pragma once
// NowPlaying: everything the jukebox shows or tells of what it plays, as one
// value. The core makes a new one after every change and hands it to its
// views (the window, the MiniBar, the desktop's media player service); each
// view compares it with the one it last showed and redraws or reports only
// what differs.
//
// A few things the face does at a moment rather than shows for a while (the
// title handed to the scroller, a run of the record changer, a redraw of the
// page) are counted: a view that sees the count move does the thing once.

#include <cstdint>
#include <string>

namespace core {

struct NowPlaying {
    // The current song, as the desktop sees it.
    bool active = false;      // a song is loaded (playing, paused or waiting for Play)
    bool paused = false;      // paused, or loaded and waiting for Play
    std::string trackId;      // stable per queued entry made current; usable in a D-Bus path
    std::string hostPath;     // absolute host path of the file
    std::string fileName;     // the file's own name, its ending included
    std::string displayName;  // the name as the jukebox shows it
    std::string title;        // from tags; empty when the stream has none
    std::string artist;
    std::string album;
    std::int64_t lengthUs = -1;  // -1 while not known
    bool canSeek = false;        // it plays or is paused, and its length is known
    // Seeks made, from any side, and the place the last one went to; a
    // desktop is told of each.
    std::uint64_t seeks = 0;
    std::int64_t seekedToUs = 0;

    // How the songs are taken: in an order of chance (shuffle), and round
    // again after the last (repeat play).
    bool shuffle = false;
    bool repeat = false;

    // The face: the number box (0 shows blank), the time box, the format
    // lamp's frame, the title strip's still text and the window title.
    int counter = 0;
    std::string timeText = "     ";
    std::uint64_t timeShows = 0;  // the time box drawn anew (it is drawn on the screen only)
    int formatCode = 0;
    std::string stillTitle;
    std::uint64_t lampShows = 0;  // the lamp and the still title shown anew
    std::string windowTitle = "Quaverly!";
    // The text last handed to the title scroller, and how many hand-overs
    // there have been (the same text handed again starts it again).
    std::string scrollTitle;
    std::uint64_t titleHandOvers = 0;
    std::uint64_t recordChangerRuns = 0;
    // Redraws of the page of cards asked for: the folder or the page changed,
    // or a paging key was pressed.
    std::uint64_t pageDraws = 0;

    // The volume in hundredths of a decibel, the knob's place on its dial,
    // and that place as a share of the dial from 0.0 to 1.0.
    int volume = 0;
    int volumeDial = 0;
    double volumeShare = 0.0;

    bool operator==(const NowPlaying&) const = default;
};

}  // namespace core
