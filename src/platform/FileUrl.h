#pragma once
// The one decoder of local file URLs, for the playlists' "file://" entries
// and the command line's file URIs alike.

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// "file:///home/me/My%20Song.mp3" -> "/home/me/My Song.mp3". The scheme and
// a "localhost" host may be in any case. "%" and two hex digits give that
// byte (so UTF-8 and other bytes alike come back as they were written); a
// "%" without two hex digits stays as it is; '?' or '#' ends the path.
// nullopt when the text is no local file URL (another scheme, a file on
// another host) or names a zero byte, which no path can hold.
std::optional<std::string> HostPathFromFileUrl(std::string_view url);

}  // namespace platform
