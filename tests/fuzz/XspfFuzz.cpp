// Fuzzes the XSPF reader: the locations of arbitrary bytes read as an XSPF
// document, those locations written out again as a document of their own
// (under another namespace prefix) and read back, a well-formed document
// cut before its last '>', and the songs the same bytes name, looked up in
// a real folder tree that the drive map makes drive C:.

#include <QByteArray>
#include <QString>
#include <QXmlStreamWriter>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "platform/DriveMap.h"
#include "playlist/M3u.h"
#include "playlist/PlaylistFormat.h"
#include "playlist/Xspf.h"

namespace {

using Tracks = std::vector<std::vector<std::string>>;

const std::string kBrowseFolder = "C:\\Music\\";
const std::string kPlaylistPath = "C:\\Music\\Rock\\list.xspf";

bool IsAsciiSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Text that XML 1.0 cannot carry as it is, or that a reader changes (line
// ends): left out of the round trip, as no document read could give it
// back unchanged.
bool WritesBackAsItIs(const std::string& text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) < 0x20)
            return false;
    return true;
}

std::string WriteDocument(const Tracks& tracks) {
    QByteArray out;
    QXmlStreamWriter writer(&out);
    writer.writeStartDocument();
    writer.writeNamespace("http://xspf.org/ns/0/", "x");
    const QString ns = "http://xspf.org/ns/0/";
    writer.writeStartElement(ns, "playlist");
    writer.writeAttribute("version", "1");
    writer.writeStartElement(ns, "trackList");
    for (const auto& track : tracks) {
        writer.writeStartElement(ns, "track");
        writer.writeTextElement(ns, "title", "ignored");
        for (const std::string& location : track)
            writer.writeTextElement(ns, "location", QString::fromStdString(location));
        writer.writeEndElement();
    }
    writer.writeEndDocument();
    return out.toStdString();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Drive C: is a small tree of its own: a.flac at the top, b.ogg in the
    // browse folder and c.opus below it, beside the playlist.
    auto& home = fuzzsupport::Home();
    const std::string c = home.Root() + "/c";
    std::filesystem::create_directories(c + "/Music/Rock");
    fuzzsupport::WriteFile(c + "/a.flac", "");
    fuzzsupport::WriteFile(c + "/Music/b.ogg", "");
    fuzzsupport::WriteFile(c + "/Music/Rock/c d.opus", "");
    fuzzsupport::WriteFile(home.ConfigFolder() + "/drives.conf", "C: fixed 1234abcd " + c + "\n");
    platform::drives::ReloadDriveMap();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto tracks = playlist::ReadXspfLocations(bytes);

    const auto songs =
        playlist::ReadPlaylistSongs(playlist::PlaylistFormat::Xspf, bytes, kPlaylistPath,
                                    kBrowseFolder, playlist::CachedProgramPathExists());
    FUZZ_CHECK(songs.has_value() == tracks.has_value(), "songs exactly for a readable document");
    if (!tracks)
        return 0;

    // Every song exists and holds no zero byte; a track gives one at most.
    FUZZ_CHECK(songs->size() <= tracks->size(), "no more songs than tracks");
    for (const std::string& song : *songs) {
        FUZZ_CHECK(song.find('\0') == std::string::npos, "a song path holds no zero byte");
        FUZZ_CHECK(playlist::ProgramPathExists(song), song);
    }

    bool writable = true;
    for (const auto& track : *tracks) {
        FUZZ_CHECK(!track.empty(), "a track without a location is left out");
        for (const std::string& location : track) {
            FUZZ_CHECK(!location.empty());
            FUZZ_CHECK(!IsAsciiSpace(location.front()) && !IsAsciiSpace(location.back()),
                       "spaces around a location are dropped: " + location);
            FUZZ_CHECK(QString::fromUtf8(location).toUtf8().toStdString() == location,
                       "a location is UTF-8");
            writable = writable && WritesBackAsItIs(location);
        }
    }

    // The locations written as a document of their own read back as they
    // were, the namespace now under a prefix and a title beside each.
    if (writable) {
        const std::string written = WriteDocument(*tracks);
        const auto again = playlist::ReadXspfLocations(written);
        FUZZ_CHECK(again.has_value(), "a written document is readable: " + written);
        FUZZ_CHECK(*again == *tracks, "the locations read back: " + written);
    }

    // The last '>' of a well-formed document ends its last markup (the
    // root's end, or a comment or instruction after it): without it the
    // document is cut off, which is never read as a shorter list.
    const size_t last = bytes.rfind('>');
    FUZZ_CHECK(last != std::string_view::npos);
    FUZZ_CHECK(!playlist::ReadXspfLocations(bytes.substr(0, last)).has_value(),
               "a document cut before its last '>' is refused");
    return 0;
}
