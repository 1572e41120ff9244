#pragma once
// A stand-in for the jukebox core as one window sees it, for tests of that
// window alone: every command does nothing and every read gives the stub's
// own fields, which a test sets. A test's host overrides the commands it
// wants to record; Publish emits Changed with `now`, as the core does after
// a change.

#include <string>
#include <vector>

#include "core/Commands.h"
#include "playlist/PlayList.h"

namespace testsupport {

class CommandsStub : public core::Commands {
public:
    void Previous(bool) override {}
    void Play(bool) override {}
    void Pause() override {}
    void Stop() override {}
    void Next(bool) override {}
    void PlayPause(bool) override {}
    void OpenEntry(const std::string&) override {}
    void OpenPaths(const std::vector<std::string>&) override {}
    void QueueFolder(const std::string&, bool) override {}
    void ReplaceQueue(const std::vector<std::string>&) override {}
    void SetSwitches(const settings::options::SwitchValues&) override {}
    void SetRepeat(bool) override {}
    void SetShuffle(bool) override {}
    void SeekBy(std::int64_t, bool) override {}
    void SeekTo(std::int64_t) override {}
    void ClickCard(int) override {}
    void GoUp() override {}
    void PageBy(bool, bool) override {}
    void JumpToLetter(char) override {}
    void RedrawPage() override {}
    void SetShowElapsed(bool on) override { showElapsed = on; }
    void SetVolumeDial(int) override {}
    void SetVolumeShare(double) override {}

    const core::NowPlaying& Now() const override { return now; }
    std::int64_t PositionUs() const override { return 0; }
    const CPlayList& PlayList() const override { return playList; }
    int SongsLeft() const override { return songsLeft; }
    bool ShowElapsed() const override { return showElapsed; }
    std::string ElapsedText() const override { return elapsedText; }
    std::string RemainingText() const override { return remainingText; }
    std::string LastOpenedPath() const override { return lastOpened; }
    std::string BrowseFolder() const override { return browseFolder; }

    void Publish() { emit Changed(now); }

    core::NowPlaying now;
    CPlayList playList;
    int songsLeft = 0;
    bool showElapsed = false;
    std::string elapsedText = "     ";
    std::string remainingText = "     ";
    std::string lastOpened;
    std::string browseFolder;
};

}  // namespace testsupport
