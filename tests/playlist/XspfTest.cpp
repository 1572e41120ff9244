// XSPF playlists: the locations of well-formed documents in the forms
// Audacious and Qmmp write, the refusal of malformed ones, and the songs
// they name in a real folder tree.
#include <gtest/gtest.h>

#include "platform/DriveMap.h"
#include "playlist/PlaylistFormat.h"
#include "playlist/Xspf.h"
#include "support/TestSupport.h"

using namespace testsupport;
using playlist::PlaylistFormat;
using Lines = std::vector<std::string>;
using Tracks = std::vector<Lines>;

namespace {

// Wraps track elements in a complete playlist. The text goes in as it is, so a caller has to write
// a literal ampersand as an entity, and can also pass broken markup on purpose.
std::string Document(const std::string& tracks) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<playlist version=\"1\" xmlns=\"http://xspf.org/ns/0/\">\n<trackList>\n" +
           tracks + "</trackList>\n</playlist>\n";
}

// A location counts when it is a direct child of a track, inside a trackList, directly under the
// root. XML escapes are resolved and the spaces around the text are dropped, but percent escapes
// stay: 01%20-%20Song.flac comes back unchanged, and decoding it is left to the step that turns
// locations into songs.
TEST(XspfLocations, WellFormedDocuments) {
    struct Case {
        const char* what;
        std::string bytes;
        // One inner list per track, holding its locations in document order. A track whose
        // locations are missing or blank adds no empty list, so positions here need not match the
        // track's position in the document.
        Tracks tracks;
    };
    const Case cases[] = {
        {"Audacious: title, creator, duration and meta around the location",
         Document("<track><location>file:///m/01%20-%20Song.flac</location><title>Song</title>"
                  "<creator>Band</creator><duration>215000</duration>"
                  "<meta rel=\"mime-type\">audio/flac</meta></track>\n"
                  "<track><title>Two</title><location>file:///m/two.ogg</location></track>\n"),
         {{"file:///m/01%20-%20Song.flac"}, {"file:///m/two.ogg"}}},
        {"Qmmp: its own namespace and extension, a location inside it that is none",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<playlist version=\"1\" "
         "xmlns=\"http://xspf.org/ns/0/\" xmlns:qmmp=\"http://qmmp.ylsoftware.com\">\n"
         "<creator>qmmp</creator><trackList><track><location>Album/a.opus</location>"
         "<trackNum>1</trackNum><extension application=\"http://qmmp.ylsoftware.com\">"
         "<qmmp:location>elsewhere.opus</qmmp:location><location>x.wv</location></extension>"
         "</track></trackList></playlist>",
         {{"Album/a.opus"}}},
        {"any prefix for the namespace",
         "<x:playlist version=\"1\" xmlns:x=\"http://xspf.org/ns/0/\"><x:trackList><x:track>"
         "<x:location>a.flac</x:location></x:track></x:trackList></x:playlist>",
         {{"a.flac"}}},
        {"entities, character references, CDATA and spaces around the text",
         Document("<track><location>\n  a &amp; b&#x2F;c.flac  \n</location></track>"
                  "<track><location><![CDATA[<1>.ogg]]></location></track>"),
         {{"a & b/c.flac"}, {"<1>.ogg"}}},
        {"several locations of one track; tracks without one left out",
         Document("<track><location>a.wv</location><location>b.wv</location></track>"
                  "<track><title>none</title></track><track><location>  </location></track>"),
         {{"a.wv", "b.wv"}}},
        {"only where XSPF puts them: not outside a trackList, not nested deeper",
         "<playlist><location>top.flac</location><track><location>t.flac</location></track>"
         "<trackList><track><x><location>deep.flac</location></x></track></trackList>"
         "<trackList><track><location>second.flac</location></track></trackList></playlist>",
         {{"second.flac"}}},
        {"an empty list", Document(""), {}},
        {"UTF-8 text as it was written",
         Document("<track><location>Ärger.ogg</location></track>"),
         {{"Ärger.ogg"}}},
    };
    for (const Case& c : cases) {
        const auto tracks = playlist::ReadXspfLocations(c.bytes);
        // Stops the test before the optional is dereferenced below; an empty track list still has
        // a value.
        ASSERT_TRUE(tracks.has_value()) << c.what;
        EXPECT_EQ(*tracks, c.tracks) << c.what;
    }
}

// A refusal is an empty optional for the whole document, even when good locations came before the
// fault. The html case is well-formed XML and fails for its root element alone.
TEST(XspfLocations, MalformedDocumentsAreRefused) {
    // The cuts below are made in this text. Dropping the last 4 characters leaves "</playli" at
    // the end; dropping just 1 would remove the final line break and leave a complete document.
    // The other cut keeps "a." of the file name.
    const std::string whole = Document("<track><location>a.flac</location></track>");
    const std::pair<const char*, std::string> cases[] = {
        {"nothing", ""},
        {"an m3u file", "a.flac\r\nb.flac\r\n"},
        {"cut off before the end", whole.substr(0, whole.size() - 4)},
        {"cut off inside a location", whole.substr(0, whole.find("a.flac") + 2)},
        {"tags that do not match", Document("<track><location>a.flac</track></location>")},
        {"an undeclared prefix", "<x:playlist><x:trackList/></x:playlist>"},
        {"another root",
         "<html><trackList><track><location>a.flac</location></track></trackList>"
         "</html>"},
        {"two roots", whole + "<playlist/>"},
        {"an unknown entity", Document("<track><location>&song;.flac</location></track>")},
    };
    for (const auto& [what, bytes] : cases)
        EXPECT_FALSE(playlist::ReadXspfLocations(bytes).has_value()) << what;
}

// C:\ is a temporary folder; the playlist is C:\Music\list.xspf and the
// jukebox browses C:\Elsewhere\.
class XspfSongs : public ::testing::Test {
protected:
    // The drive map has to be written before it is reloaded, and the folders have to exist before
    // the files go into them. A single "x" is enough content, because these tests look songs up by
    // path and do not play them.
    void SetUp() override {
        config_.WriteDriveMap("C: fixed 1a2b3c4d " + root_.Path() + "\n");
        platform::drives::ReloadDriveMap();
        for (const char* d : {"Music/Album", "Elsewhere", "Other"}) MakeDirs(root_.File(d));
        for (const char* f : {"Music/Album/01 - Song.flac", "Music/Ärger.ogg", "Music/a&b.opus",
                              "Music/#1 Hit.wv", "Other/far.m4a", "Elsewhere/moved.aac"})
            WriteFile(root_.File(f), "x");
    }
    void TearDown() override { platform::drives::ReloadDriveMap(); }

    // Keeps the optional so that tests can tell a refused document, which has no value, from a
    // valid one that names no existing song, which gives an empty list.
    std::optional<Lines> Songs(const std::string& bytes) {
        return playlist::ReadPlaylistSongs(PlaylistFormat::Xspf, bytes, "C:\\Music\\list.xspf",
                                           "C:\\Elsewhere\\", playlist::CachedProgramPathExists());
    }
    std::string Url(const std::string& encodedRelative) {
        return "file://" + root_.Path() + "/" + encodedRelative;
    }

    // GoogleTest builds a new fixture object for each test, so each one starts with its own
    // configuration and folder tree.
    ScopedConfigHome config_;
    TempDir root_;
};

// The URLs name real paths, and the result has to come back as program paths through the drive
// map. %C3%84 is the two UTF-8 bytes of Ä, and %23 is a '#', which unencoded would start a URL
// fragment.
TEST_F(XspfSongs, AudaciousAbsoluteUrlsWithPercentEncoding) {
    const std::string bytes =
        Document("<track><location>" + Url("Music/Album/01%20-%20Song.flac") +
                 "</location><title>Song</title><duration>2000</duration>"
                 "<meta rel=\"mime-type\">audio/flac</meta></track>\n<track><location>" +
                 Url("Music/%C3%84rger.ogg") + "</location></track>\n<track><location>" +
                 Url("Music/a%26b.opus") + "</location></track>\n<track><location>" +
                 Url("Music/%231%20Hit.wv") + "</location></track>\n<track><location>" +
                 Url("Other/far.m4a") + "</location></track>\n");
    EXPECT_EQ(Songs(bytes),
              (Lines{"C:\\Music\\Album\\01 - Song.flac", "C:\\Music\\Ärger.ogg",
                     "C:\\Music\\a&b.opus", "C:\\Music\\#1 Hit.wv", "C:\\Other\\far.m4a"}));
}

// Relative locations start from the playlist's folder, C:\Music. The plain "#1 Hit.wv" must be
// taken as a file name and not cut at the '#'. In the last one, ".." leaves Album and then Music,
// which ends at C:\Other\far.m4a.
TEST_F(XspfSongs, RelativeLocationsEncodedOrWrittenPlain) {
    const std::string bytes = Document(
        "<track><location>Album/01%20-%20Song.flac</location></track>"
        "<track><location>Album/01 - Song.flac</location></track>"
        "<track><location>%231%20Hit.wv</location></track>"
        "<track><location>#1 Hit.wv</location></track>"
        "<track><location>a&amp;b.opus</location></track>"
        "<track><location>./Album/../../Other/far.m4a</location></track>");
    // Six tracks give six songs: the same file named twice is queued twice.
    EXPECT_EQ(Songs(bytes),
              (Lines{"C:\\Music\\Album\\01 - Song.flac", "C:\\Music\\Album\\01 - Song.flac",
                     "C:\\Music\\#1 Hit.wv", "C:\\Music\\#1 Hit.wv", "C:\\Music\\a&b.opus",
                     "C:\\Other\\far.m4a"}));
}

// The search by name does not apply to the stream or to the file on another host: Ärger.ogg lies
// beside the playlist, yet the otherhost URL must not find it.
TEST_F(XspfSongs, MissingSongsStreamsAndMovedSongs) {
    const std::string bytes = Document(
        // Gone, a radio stream, a file on another host: nothing.
        "<track><location>" + Url("Music/gone.flac") +
        "</location></track>"
        "<track><location>http://radio.example/live.ogg</location></track>"
        "<track><location>file://otherhost/Music/Ärger.ogg</location></track>"
        // A song moved away from where the list says: found by its name in
        // the browsed folder.
        "<track><location>/somewhere/old/moved.aac</location></track>"
        // The first of a track's locations that names a song.
        "<track><location>gone.ogg</location><location>http://x/y.ogg</location>"
        "<location>Ärger.ogg</location><location>Album/01 - Song.flac</location></track>");
    // Five tracks give two songs. The last track passes over a missing file and a stream, takes
    // Ärger.ogg and ignores the existing file after it, so a track adds one song at most.
    EXPECT_EQ(Songs(bytes), (Lines{"C:\\Elsewhere\\moved.aac", "C:\\Music\\Ärger.ogg"}));
    EXPECT_EQ(Songs(Document("<track><location>" + Url("Music/gone.flac") + "</location></track>")),
              Lines{})
        << "a list of missing songs is opened and queues nothing";
    // The unclosed root makes the document malformed, so there is no value at all, unlike the
    // empty list just above.
    EXPECT_FALSE(Songs("<playlist>").has_value());
}

}  // namespace
