#pragma once
// XSPF playlists ("shareable playlist format", version 1), the default of
// Audacious and Qmmp:
//
//     <?xml version="1.0" encoding="UTF-8"?>
//     <playlist version="1" xmlns="http://xspf.org/ns/0/">
//       <trackList>
//         <track>
//           <location>file:///home/me/Music/01%20-%20Song.flac</location>
//           <title>Song</title>
//           <duration>215000</duration>
//         </track>
//       </trackList>
//     </playlist>
//
// Only the locations matter to the jukebox; titles, lengths, <meta> and
// <extension> elements are left to the players that show them. The XML is
// read by Qt's XML reader, whatever prefix names the namespace.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace playlist {

// The <location> texts of each <track> of the <trackList>s of a <playlist>
// document, in order, spaces around them dropped; a track may give several
// (the same song in other places), and a track without one is left out.
// Elements count by their local name, whatever their namespace, and only
// where XSPF puts them: a <location> inside an <extension> is not one.
// nullopt when the bytes are no well-formed XML document (truncated ones
// included) or its root is not <playlist>.
std::optional<std::vector<std::vector<std::string>>> ReadXspfLocations(std::string_view bytes);

}  // namespace playlist
