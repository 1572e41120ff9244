/*
 * Copies the three texts out of a GStreamer tag message and merges them into what is already known
 * of a song.
 */
#include "player/SongTags.h"

#include <gst/gst.h>

namespace player {
namespace {

std::string FirstString(const GstTagList* list, const char* tag) {
    gchar* value = nullptr;
    if (!gst_tag_list_get_string(list, tag, &value) || !value)
        return {};
    std::string text(value);
    g_free(value);
    return text;
}

}  // namespace

bool SongTags::Merge(const SongTags& other) {
    bool changed = false;
    auto take = [&changed](std::string& mine, const std::string& theirs) {
        // An empty field never erases a known one: title "A" merged with an empty title and artist
        // "B" keeps "A", gains "B" and returns true.
        if (!theirs.empty() && theirs != mine) {
            mine = theirs;
            changed = true;
        }
    };
    take(title, other.title);
    take(artist, other.artist);
    take(album, other.album);
    return changed;
}

std::optional<SongTags> TagsOfMessage(GstMessage* message) {
    if (!message || GST_MESSAGE_TYPE(message) != GST_MESSAGE_TAG)
        return std::nullopt;
    GstTagList* list = nullptr;
    gst_message_parse_tag(message, &list);
    if (!list)
        return std::nullopt;
    SongTags tags{FirstString(list, GST_TAG_TITLE), FirstString(list, GST_TAG_ARTIST),
                  FirstString(list, GST_TAG_ALBUM)};
    // The parsed list is the caller's to release, and FirstString has copied its texts, so it goes
    // before either return.
    gst_tag_list_unref(list);
    if (tags.Empty())
        return std::nullopt;
    return tags;
}

}  // namespace player
