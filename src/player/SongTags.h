#pragma once
// What a song's own tags say about it: title, artist and album, as far as
// the stream carries them. GStreamer reports tags in pieces (the container's
// and each stream's), so a later note fills in what an earlier one lacked.

#include <optional>
#include <string>

typedef struct _GstMessage GstMessage;

namespace player {

struct SongTags {
    std::string title;  // UTF-8; empty when the stream has none
    std::string artist;
    std::string album;

    bool Empty() const { return title.empty() && artist.empty() && album.empty(); }
    // Takes every field the other note has; returns whether anything changed.
    bool Merge(const SongTags& other);
    bool operator==(const SongTags&) const = default;
};

// The title, artist and album of a GST_MESSAGE_TAG; nothing for any other
// message or for a tag message that carries none of the three. Safe on any
// thread.
std::optional<SongTags> TagsOfMessage(GstMessage* message);

}  // namespace player
