#pragma once
// What a click on a card does with its entry: a drive or folder is entered,
// a song or a playlist is opened (queued, and started when nothing plays).
// The jukebox window asks here and acts on the answer; the rule itself
// belongs to the browse model, which knows what its entries are.

#include <string>

namespace library {

enum class EntryAction {
    Enter,  // a drive or folder: browse into it (EnterEntry)
    Open,   // a sound file or playlist: queue it (OpenEntry)
};

// The action for entry, a name listed in browseFolder ("" for the drive
// view). The file system decides where it can, asked at the moment of the
// click: a folder named "Vol. 2" is entered, and a file whose name has no
// dot (such as "xmidi") is opened. Where it cannot — a drive entry, a name
// that has gone meanwhile, a drive that is not mapped — the entry's text
// decides: an entry without any "." is entered, every other one opened.
// Needs no lock: it reads the file system, not the browse state.
EntryAction DecideEntry(const std::string& browseFolder, const std::string& entry);

}  // namespace library
