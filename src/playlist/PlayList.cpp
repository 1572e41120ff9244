#include "playlist/PlayList.h"

#include <algorithm>
#include <utility>

#include "settings/OptionFlags.h"

namespace {
constexpr size_t kGrowthStep = 10;

const std::string& EmptyPath() {
    static const std::string empty;
    return empty;
}
}  // namespace

void CPlayList::Clear() {
    std::vector<std::string>().swap(entries_);
    count_ = 0;
    cursor_ = 0;
}

bool CPlayList::Add(std::string path) {
    if (path.size() < 2)
        return false;
    const auto index = static_cast<size_t>(count_);
    if (index == entries_.size()) {
        // Growing by a fixed ten slots each time would copy the whole list
        // once per ten songs, which makes a long m3u file quadratic to read.
        // The slot count stays a multiple of ten but grows geometrically.
        size_t slots = entries_.size() + entries_.size() / 2;
        slots = std::max(slots, entries_.size() + kGrowthStep);
        slots = (slots + kGrowthStep - 1) / kGrowthStep * kGrowthStep;
        entries_.resize(slots);
    }
    entries_[index] = std::move(path);
    ++count_;
    return true;
}

std::string CPlayList::NextPath() {
    if (count_ == 0)
        return {};
    if (cursor_ < count_)
        return entries_[static_cast<size_t>(cursor_++)];
    if (settings::options::RepeatPlay()) {
        cursor_ = 1;
        return entries_[0];
    }
    return {};
}

std::string CPlayList::PreviousPath() {
    if (cursor_ > 1) {
        cursor_ -= 2;
        return entries_[static_cast<size_t>(cursor_++)];
    }
    if (settings::options::RepeatPlay() && count_ > 0) {
        cursor_ = count_;
        return entries_[static_cast<size_t>(count_ - 1)];
    }
    return {};
}

int CPlayList::RemainingCount() const {
    const int remaining = count_ - cursor_ + 1;
    return remaining == 0 ? count_ : remaining;
}

void CPlayList::SetCursor(int i) {
    // A negative index would break the invariant 0 <= cursor, so it is
    // refused like an index past the end.
    if (i >= 0 && i < count_)
        cursor_ = i;
}

const std::string& CPlayList::PathAt(int i) const {
    if (i < 0 || i >= count_)
        return EmptyPath();
    return entries_[static_cast<size_t>(i)];
}

void CPlayList::Swap(int i, int j) {
    if (i >= 0 && j >= 0 && i < count_ && j < count_)
        std::swap(entries_[static_cast<size_t>(i)], entries_[static_cast<size_t>(j)]);
}

void CPlayList::Arrange(int from, std::vector<std::string> songs) {
    if (from < 0 || from > count_ || songs.size() != static_cast<size_t>(count_ - from))
        return;
    std::move(songs.begin(), songs.end(), entries_.begin() + from);
}
