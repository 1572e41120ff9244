// The framed hand-over message: what a second start sends decodes to the
// same paths, a message that is still arriving waits, and anything else is
// refused, wherever it goes wrong.
#include <gtest/gtest.h>

#include "desktop/HandOverMessage.h"

namespace {

using desktop::DecodeHandOver;
using desktop::DecodeResult;
using desktop::HandOverMessage;

std::string U32(uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
            static_cast<char>(v)};
}

TEST(HandOverMessage, RoundTripAndEveryPrefixIsIncomplete) {
    const HandOverMessage sent{"/home/me/Music", {"/home/me/Music/a b.mp3", "rel/ä.wav", "/x"}};
    const std::string bytes = desktop::EncodeHandOver(sent);
    HandOverMessage got;
    ASSERT_EQ(DecodeHandOver(bytes, got), DecodeResult::Complete);
    EXPECT_EQ(got.workingFolder, sent.workingFolder);
    EXPECT_EQ(got.paths, sent.paths);
    for (size_t n = 0; n < bytes.size(); ++n)
        EXPECT_EQ(DecodeHandOver(std::string_view(bytes).substr(0, n), got),
                  DecodeResult::Incomplete)
            << n;
    EXPECT_EQ(DecodeHandOver(bytes + "x", got), DecodeResult::Invalid);

    const HandOverMessage raiseOnly{"/", {}};
    ASSERT_EQ(DecodeHandOver(desktop::EncodeHandOver(raiseOnly), got), DecodeResult::Complete);
    EXPECT_TRUE(got.paths.empty());
    EXPECT_EQ(got.workingFolder, "/");
}

TEST(HandOverMessage, MalformedMessagesAreRefused) {
    const std::string magic("QVHO\x01", 5);
    auto framed = [&](const std::string& payload) {
        return magic + U32(static_cast<uint32_t>(payload.size())) + payload;
    };
    auto field = [](const std::string& s) { return U32(static_cast<uint32_t>(s.size())) + s; };
    const std::string longField(desktop::kMaxFieldBytes + 1, 'a');
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"not ours at the first byte", "GET / HTTP/1.0\r\n\r\n"},
        {"another version", std::string("QVHO\x02", 5) + U32(4) + U32(0)},
        {"a length past the limit", magic + U32(desktop::kMaxMessageBytes + 1)},
        {"a payload too short for a count", framed("ab")},
        {"a relative working folder", framed(U32(0) + field("home"))},
        {"an empty working folder", framed(U32(0) + U32(0))},
        {"more paths than the limit", framed(U32(desktop::kMaxPaths + 1) + field("/"))},
        {"fewer paths than counted", framed(U32(2) + field("/") + field("/a"))},
        {"a field longer than its limit", framed(U32(1) + field("/") + field(longField))},
        {"a field running past the payload", framed(U32(1) + field("/") + U32(10) + "/abc")},
        {"a zero byte in a path", framed(U32(1) + field("/") + field(std::string("/a\0b", 4)))},
        {"an empty path", framed(U32(1) + field("/") + U32(0))},
        {"bytes left in the payload", framed(U32(0) + field("/") + "zz")},
    };
    for (const auto& c : cases) {
        HandOverMessage got{"unchanged", {"unchanged"}};
        EXPECT_EQ(DecodeHandOver(c.bytes, got), DecodeResult::Invalid) << c.what;
        EXPECT_EQ(got.workingFolder, "unchanged") << c.what;
    }
}

}  // namespace
