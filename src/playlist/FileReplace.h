#pragma once
// Replacing a file's whole content so that a crash, a full disk or a
// failed write never leaves a half-written file behind: the bytes go to a
// temporary file in the same folder, which is flushed to disk and then
// renamed over the target. Every playlist writer saves through here.

#include <string>
#include <string_view>

namespace playlist {

// Makes hostFile hold exactly bytes. A link is followed, so the file it
// points to is replaced; an existing file keeps its permissions. Returns
// false, leaving any existing hostFile as it was and no temporary file
// behind, when the file cannot be created or written; errno then tells why.
bool ReplaceFileContents(const std::string& hostFile, std::string_view bytes);

}  // namespace playlist
