// The decoder of local file URLs that the playlists' "file://" entries and
// the command line's file URIs share.

#include "platform/FileUrl.h"

#include <gtest/gtest.h>

namespace {

TEST(FileUrl, LocalUrlsGiveTheirBytesAndTheRestNothing) {
    struct Case {
        std::string url;
        std::optional<std::string> host;
    };
    const Case cases[] = {
        {"file:///home/me/My%20Song.mp3", "/home/me/My Song.mp3"},
        {"FILE://localhost/a%2fb%zz.mp3", "/a/b%zz.mp3"},
        {"file://LocalHost/a.mp3", "/a.mp3"},
        // UTF-8 and a Latin-1 byte alike come back as the bytes written.
        {"file:///%C3%A4%20%c3%b6.mid", "/\xC3\xA4 \xC3\xB6.mid"},
        {"file:///%E4.mp3", "/\xE4.mp3"},
        {"file:///x.mp3%", "/x.mp3%"},
        {"file:///x%4", "/x%4"},
        {"file:///a.mp3?query#part", "/a.mp3"},
        {"file:///a%23b.mp3", "/a#b.mp3"},
        {"file://server/share/a.mp3", std::nullopt},
        {"file:/a.mp3", std::nullopt},
        {"file:///a%00b.mp3", std::nullopt},
        {"http://example.com/a.mp3", std::nullopt},
        {"/home/me/a.mp3", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(platform::HostPathFromFileUrl(c.url), c.host) << c.url;
}

}  // namespace
