#pragma once
// The jukebox's queue: song paths in play order with a cursor one past the
// current entry (0 before any entry was taken, Count() after the last one).
// Invariant: 0 <= Cursor() <= Count().
//
// One play list lives as long as the main window. It is used only on the
// user-interface thread and needs no lock. The repeat play switch is the
// only outside value it reads.

#include <string>
#include <vector>

class CPlayList {
public:
    // Removes every entry and releases the storage; count and cursor become 0.
    void Clear();
    // Appends a path of two or more characters; a shorter one is ignored.
    // Returns whether the path was appended.
    bool Add(std::string path);
    // The next song's path, moving the cursor past it; "" at the end of the
    // list unless repeat play starts it over.
    std::string NextPath();
    // The song before the current one, moving the cursor back by one; with
    // repeat play the first song's predecessor is the last one.
    std::string PreviousPath();
    // Songs from the current one to the end, the current one included:
    // count - cursor + 1, or count when that is 0.
    int RemainingCount() const;
    int Count() const { return count_; }
    int Cursor() const { return cursor_; }
    // Moves the cursor to i when 0 <= i < count; otherwise nothing changes.
    void SetCursor(int i);
    // Entry i for 0 <= i < count; "" for any other index.
    const std::string& PathAt(int i) const;
    // Shuffle changes the order of play with these two; count and cursor
    // stay. Swap exchanges entries i and j when both are below count.
    // Arrange puts songs in the places from `from` on, in their order: as
    // many songs as there are places, or nothing changes.
    void Swap(int i, int j);
    void Arrange(int from, std::vector<std::string> songs);

private:
    // Storage is kept in whole steps of ten entries. Only the first count_
    // slots hold entries; the rest are empty.
    std::vector<std::string> entries_;
    int count_ = 0;
    int cursor_ = 0;
};
