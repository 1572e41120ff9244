#include "player/ShuffleOrder.h"

#include <algorithm>
#include <unordered_map>

#include "playlist/PlayList.h"

namespace player {

ShuffleOrder::ShuffleOrder(CPlayList& playList) : playList_(playList) {}

std::vector<std::string> ShuffleOrder::Songs(int from) const {
    std::vector<std::string> songs;
    for (int i = from; i < playList_.Count(); ++i) songs.push_back(playList_.PathAt(i));
    return songs;
}

void ShuffleOrder::Set(bool on) {
    if (on == on_)
        return;
    on_ = on;
    nextFirst_.reset();
    if (on) {
        if (!queued_)
            queued_ = Songs(0);
        MixFrom(playList_.Cursor());
        return;
    }
    RestoreFrom(playList_.Cursor());
}

void ShuffleOrder::ListReplaced() {
    nextFirst_.reset();
    queued_.reset();
    if (on_)
        queued_ = Songs(0);
}

void ShuffleOrder::Added() {
    const int last = playList_.Count() - 1;
    if (queued_)
        queued_->push_back(playList_.PathAt(last));
    if (!on_)
        return;
    // One step of a shuffle that takes the songs one at a time: the new
    // song swaps with any of the songs still to come, itself included, so
    // a folder of thousands queued one by one stays quick and evenly mixed.
    const int first = std::min(playList_.Cursor(), last);
    playList_.Swap(last, std::uniform_int_distribution<int>(first, last)(random_));
}

void ShuffleOrder::MixFrom(int from) {
    for (int i = playList_.Count() - 1; i > from; --i)
        playList_.Swap(i, std::uniform_int_distribution<int>(from, i)(random_));
}

void ShuffleOrder::StartPass() {
    if (!on_) {
        RestoreFrom(0);
        queued_.reset();
        return;
    }
    // Going round, the song that ended the pass does not begin the next.
    if (playList_.Cursor() >= playList_.Count() && playList_.Count() > 1)
        FirstOfNextPass();
    MixFrom(0);
    if (nextFirst_) {
        for (int i = 0; i < playList_.Count(); ++i)
            if (playList_.PathAt(i) == *nextFirst_) {
                playList_.Swap(0, i);
                break;
            }
    }
    nextFirst_.reset();
}

std::string ShuffleOrder::FirstOfNextPass() {
    const int count = playList_.Count();
    if (count == 0)
        return "";
    if (on_) {
        // Any song but the last of the list, which is the one that ends
        // the pass.
        if (!nextFirst_)
            nextFirst_ = playList_.PathAt(
                std::uniform_int_distribution<int>(0, std::max(0, count - 2))(random_));
        return *nextFirst_;
    }
    if (queued_) {
        for (const std::string& song : *queued_)
            for (int i = 0; i < count; ++i)
                if (playList_.PathAt(i) == song)
                    return song;
    }
    return playList_.PathAt(0);
}

void ShuffleOrder::RestoreFrom(int from) {
    if (!queued_)
        return;
    // Each song of the places from `from` on takes its turn in the queued
    // order; a song queued more than once counts as often as it was.
    std::vector<std::string> left = Songs(from);
    std::unordered_map<std::string, int> waiting;
    for (const std::string& song : left) ++waiting[song];
    std::vector<std::string> ordered;
    ordered.reserve(left.size());
    for (const std::string& song : *queued_) {
        auto it = waiting.find(song);
        if (it != waiting.end() && it->second > 0) {
            --it->second;
            ordered.push_back(song);
        }
    }
    // Songs the queued order does not know keep their order at the end.
    for (const std::string& song : left) {
        auto it = waiting.find(song);
        if (it->second > 0) {
            --it->second;
            ordered.push_back(song);
        }
    }
    playList_.Arrange(from, std::move(ordered));
}

}  // namespace player
