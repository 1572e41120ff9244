#pragma once
// Files the program reads by name from places the user controls: the drive
// map, the settings database, skin definition files and their bitmaps.
//
// Only regular files are read. A FIFO of such a name would block the open or
// the first read for ever, a device could be read without end, and a folder
// reads as nothing; each of them is refused without being opened for
// reading, and one line on standard error says so (once per path and
// process), so that the user learns why the defaults are in use.

#include <optional>
#include <string>

namespace platform {

enum class FileKind { Missing, Regular, Folder, Fifo, Device, Socket };

// What is at path, following symbolic links (a link to a regular file is a
// regular file).
FileKind KindOf(const std::string& path);

// True for a regular file. For anything else that exists, the one line on
// standard error, ending with `instead` (what the program does without it,
// for example "the default drive map is used"); none when `instead` is
// null. False and silent when nothing is there.
bool RegularOrRefused(const std::string& path, const char* instead);

// The whole content of a regular file, read without ever blocking on the
// open (O_NONBLOCK, then fstat); nullopt when it is missing, cannot be read
// or is refused as above. maxBytes bounds what is read: a longer file gives
// nullopt, with the same one line on standard error. With `instead` null
// nothing is written: for a caller that tells the user in its own way.
std::optional<std::string> ReadRegularFile(const std::string& path, const char* instead,
                                           size_t maxBytes = size_t{64} << 20);

}  // namespace platform
