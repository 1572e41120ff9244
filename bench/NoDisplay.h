#pragma once
// The jukebox's displays left out: the benchmarks measure the sequencing and
// the player, not the drawing.

#include <string>

#include "player/Playback.h"

namespace bench {

class NoDisplay : public player::PlaybackDisplay {
public:
    void ShowTrackNumber(int) override {}
    void ShowLampAndStaticTitle(int, const std::string&) override {}
    void SetWindowTitle(const std::string&) override {}
    void HandTitleToScroller(const std::string&) override {}
    void StartRecordChanger() override {}
    void ShowTime() override {}
    void ShowWarning(const std::string&) override {}
};

}  // namespace bench
