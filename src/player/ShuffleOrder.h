#pragma once
// ShuffleOrder: the order of play while shuffle is on. The songs still to
// come are mixed in the play list itself, so the counter, the playlist
// editor and the song prepared to follow without a gap all see the order in
// which they will play, and the songs already played stay where they are:
// each song plays once per pass. A pass begins when the list is taken from
// its top (after Stop, at the end of the list, or when songs are queued on
// an idle jukebox) or goes round with repeat play; it is mixed anew then.
//
// The order in which the songs were queued is kept while it differs from
// the list, so that switching shuffle off puts the songs still to come back
// in that order, and the next pass plays the whole list in it again.
//
// User-interface thread only, as the play list.

#include <optional>
#include <random>
#include <string>
#include <vector>

class CPlayList;

namespace player {

class ShuffleOrder {
public:
    explicit ShuffleOrder(CPlayList& playList);

    bool On() const { return on_; }
    // Mixes the songs after the current one, or puts them back in the
    // order they were queued in.
    void Set(bool on);
    // The list was emptied or rewritten from outside (the playlist editor):
    // what it holds now is the order of queuing.
    void ListReplaced();
    // A song was appended: with shuffle on it moves to a place of chance
    // among the songs still to come.
    void Added();
    // The list is about to be taken from its top: with shuffle on it is
    // mixed for the new pass; after shuffle was switched off, it gets back
    // the order the songs were queued in.
    void StartPass();
    // The song StartPass will put first. With shuffle on it is chosen now,
    // once, and held until the pass starts; it is never the last song of
    // the pass before when there is another.
    std::string FirstOfNextPass();

private:
    // The songs from `from` on in an order of chance.
    void MixFrom(int from);
    // The songs from `from` on, back in the order they were queued in.
    void RestoreFrom(int from);
    std::vector<std::string> Songs(int from) const;

    CPlayList& playList_;
    bool on_ = false;
    // The songs in the order they were queued, while the list may differ
    // from it.
    std::optional<std::vector<std::string>> queued_;
    std::optional<std::string> nextFirst_;
    std::mt19937 random_{std::random_device{}()};
};

}  // namespace player
