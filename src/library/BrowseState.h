#pragma once
// The place the cards show: which folder, its entries and the page.
//
// Owned by the main window. Only the user-interface thread changes it, and
// only while it holds `lock`; the page drawer holds `lock` for one whole page
// pass while it reads it. (Lock order: browse state, then the back buffer,
// then the screen surface.)

#include <mutex>
#include <string>
#include <vector>

namespace library {

// What the listing found on disk for an entry. The name alone cannot tell:
// a folder may be called "R.E.M." or "Vol. 2".
enum class OnDisk : unsigned char { Unknown, Folder, File };

struct BrowseState {
    std::mutex lock;
    std::string browseFolder;  // "" for the drive view, else "C:\Music\Rock\"
    std::vector<std::string>
        browseList;              // grows in steps of 100, never shrinks; valid below entryCount
    std::vector<OnDisk> onDisk;  // per entry of browseList; Unknown for drives, or past its end
    int entryCount = 0;
    int pageOffset = 0;
    std::string volumeTag;  // "%08x" of the volume serial
};

}  // namespace library
