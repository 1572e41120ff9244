// The framed hand-over message: what a second start sends decodes to the
// same paths, in one part or in many, a message that is still arriving
// waits, and anything else is refused, wherever it goes wrong.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desktop/HandOverMessage.h"

namespace {

using desktop::DecodeHandOver;
using desktop::DecodeResult;
using desktop::HandOverMessage;
using desktop::HandOverReader;

// Most significant byte first, on any machine: U32(261) is the bytes 00 00 01 05. The braces build
// the string from a list of characters, so zero bytes do not end it.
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
    // Starts with no bytes at all and stops one byte short of the end. A cut inside the header, a
    // length or a path must read as "wait for more", never as an error.
    for (size_t n = 0; n < bytes.size(); ++n)
        EXPECT_EQ(DecodeHandOver(std::string_view(bytes).substr(0, n), got),
                  DecodeResult::Incomplete)
            << n;
    EXPECT_EQ(DecodeHandOver(bytes + "x", got), DecodeResult::Invalid);

    // A folder without paths is a valid message. Since got was filled by an earlier decode, this
    // also shows that old paths do not linger.
    const HandOverMessage raiseOnly{"/", {}};
    ASSERT_EQ(DecodeHandOver(desktop::EncodeHandOver(raiseOnly), got), DecodeResult::Complete);
    EXPECT_TRUE(got.paths.empty());
    EXPECT_EQ(got.workingFolder, "/");
}

// A length in bytes, then the bytes with no terminator: "/b" becomes 00 00 00 02 and the two
// characters.
std::string Field(const std::string& s) {
    return U32(static_cast<uint32_t>(s.size())) + s;
}

// A part as the first version of the channel framed its one message.
std::string Part(char version, const std::string& folder, const std::vector<std::string>& paths) {
    // The payload is the path count, the folder, then the paths. For "/" and one path "/a" that is
    // 4 + 5 + 6 = 15 bytes.
    std::string payload = U32(static_cast<uint32_t>(paths.size())) + Field(folder);
    for (const std::string& p : paths) payload += Field(p);
    // The version is added as a raw byte, not as a digit. The length covers the payload alone, not
    // the 9 header bytes, so the example above makes 24 bytes in all.
    return std::string("QVHO", 4) + version + U32(static_cast<uint32_t>(payload.size())) + payload;
}

// The index keeps the paths distinct, so a swapped or lost one shows. Padding goes in after "/m/":
// with length 10 the first path is "/m/xx0.wav". A path already longer than length stays as it is,
// and the test before the subtraction keeps the unsigned difference from wrapping.
std::vector<std::string> Paths(size_t count, size_t length) {
    std::vector<std::string> paths;
    for (size_t i = 0; i < count; ++i) {
        std::string p = "/m/" + std::to_string(i) + ".wav";
        p.insert(3, length > p.size() ? length - p.size() : 0, 'x');
        paths.push_back(p);
    }
    return paths;
}

// The encoder is compared with bytes built by hand here, not with the decoder, so a format change
// made to both alike would still fail.
TEST(HandOverMessage, AShortListIsTheSingleMessageOfTheFirstVersion) {
    const HandOverMessage m{"/home/me", {"/home/me/a.mp3", "/b"}};
    EXPECT_EQ(desktop::EncodeHandOver(m), Part(1, m.workingFolder, m.paths));
    HandOverMessage got;
    ASSERT_EQ(DecodeHandOver(Part(1, "/w", {"/x.mp3"}), got), DecodeResult::Complete);
    EXPECT_EQ(got.paths, std::vector<std::string>{"/x.mp3"});
}

// Lists past one part's count or bytes go in several parts, each within the
// limits (the decoder refuses any part beyond them), and come back whole and
// in order, given at once or a few bytes at a time.
TEST(HandOverMessage, LongListsGoInPartsAndComeBackInOrder) {
    // Cases sit on both sides of each limit. 261 paths take 261 × 4004 = 1,045,044 bytes and fit
    // one part; 262 take 1,049,048 and need two. Exactly three times the path limit gives three
    // parts, with no empty fourth.
    const struct {
        size_t count, length, parts;
    } cases[] = {
        {desktop::kMaxPaths, 20, 1},
        {desktop::kMaxPaths + 1, 20, 2},
        {5000, 60, 2},
        {3 * desktop::kMaxPaths, 8, 3},
        {261, 4000, 1},  // 261 paths of 4004 field bytes fill one part's payload
        {262, 4000, 2},
        {600, desktop::kMaxFieldBytes, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.count) + " paths of " + std::to_string(c.length));
        const HandOverMessage sent{"/", Paths(c.count, c.length)};
        const std::string bytes = desktop::EncodeHandOver(sent);
        HandOverReader whole;
        ASSERT_EQ(whole.Add(bytes), DecodeResult::Complete);
        EXPECT_EQ(whole.Parts(), c.parts);
        EXPECT_EQ(whole.Message().paths, sent.paths);

        HandOverReader dribbled;
        DecodeResult state = DecodeResult::Incomplete;
        // Pieces of 997 bytes cut headers, lengths and paths at shifting places. The check at the
        // top of the loop also fails if the reader reports completion while bytes are still to
        // come.
        for (size_t at = 0; at < bytes.size(); at += 997) {
            ASSERT_EQ(state, DecodeResult::Incomplete) << at;
            state = dribbled.Add(std::string_view(bytes).substr(at, 997));
        }
        ASSERT_EQ(state, DecodeResult::Complete);
        EXPECT_EQ(dribbled.Message().paths, sent.paths);
        EXPECT_EQ(dribbled.Message().workingFolder, "/");
        EXPECT_EQ(dribbled.Add("x"), DecodeResult::Invalid) << "bytes after the end";
    }
}

// More than one connection may carry: several hand-overs, each within the
// bound, that together give the list in order.
TEST(HandOverMessage, AListPastOneHandOverIsSplitInOrder) {
    // The path fields alone take 17000 × 4004 = 68,068,000 bytes, too many for one hand-over and
    // few enough for two.
    const HandOverMessage sent{"/home", Paths(17000, 4000)};  // about 68 MB
    const std::vector<HandOverMessage> handOvers = desktop::SplitHandOver(sent);
    ASSERT_EQ(handOvers.size(), 2u);
    std::vector<std::string> got;
    for (const HandOverMessage& h : handOvers) {
        EXPECT_EQ(h.workingFolder, "/home");
        const std::string bytes = desktop::EncodeHandOver(h);
        EXPECT_LE(bytes.size(), desktop::kMaxHandOverBytes);
        HandOverMessage decoded;
        ASSERT_EQ(DecodeHandOver(bytes, decoded), DecodeResult::Complete);
        EXPECT_EQ(decoded.paths, h.paths);
        got.insert(got.end(), h.paths.begin(), h.paths.end());
    }
    EXPECT_EQ(got, sent.paths);

    // An empty list must still give one hand-over; with none, a caller looping over the result
    // would send nothing.
    const std::vector<HandOverMessage> raiseOnly = desktop::SplitHandOver({"/", {}});
    ASSERT_EQ(raiseOnly.size(), 1u);
    EXPECT_TRUE(raiseOnly[0].paths.empty());
}

TEST(HandOverMessage, MalformedPartsAreRefused) {
    // Version 2 marks a part that another one follows, version 1 the last. "GET /" is shorter than
    // a header, yet it must be refused at once and not waited on.
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"a part that announces more without paths", Part(2, "/", {}) + Part(1, "/", {"/a"})},
        {"another working folder in a later part", Part(2, "/", {"/a"}) + Part(1, "/b", {"/c"})},
        {"a bad part after a good one", Part(2, "/", {"/a"}) + Part(1, "/", {""})},
        {"bytes after the last part", Part(2, "/", {"/a"}) + Part(1, "/", {"/b"}) + "Q"},
        {"a stranger after a part", Part(2, "/", {"/a"}) + "GET /"},
    };
    for (const auto& c : cases) {
        // The known text shows that a refusal leaves the output alone, even when a good first part
        // had already been read.
        HandOverMessage got{"unchanged", {"unchanged"}};
        EXPECT_EQ(DecodeHandOver(c.bytes, got), DecodeResult::Invalid) << c.what;
        EXPECT_EQ(got.workingFolder, "unchanged") << c.what;
    }
    HandOverMessage got;
    // Both parts are well formed and the second promises a third, so the decoder waits.
    EXPECT_EQ(DecodeHandOver(Part(2, "/", {"/a"}) + Part(2, "/", {"/b"}), got),
              DecodeResult::Incomplete)
        << "parts that all announce more";

    // Parts that go on past what one hand-over may hold: refused at the
    // header of the part that would cross the bound, never complete.
    const std::string big = Part(2, "/", Paths(255, 4096));
    HandOverReader reader;
    DecodeResult state = DecodeResult::Incomplete;
    size_t fed = 0;
    // The second condition ends the loop if the reader never refuses.
    while (state == DecodeResult::Incomplete && fed < 2 * desktop::kMaxHandOverBytes) {
        state = reader.Add(big);
        fed += big.size();
    }
    EXPECT_EQ(state, DecodeResult::Invalid);
    // fed already counts the refused part, so it may pass the bound, but by no more than one part.
    EXPECT_GT(fed, desktop::kMaxHandOverBytes - big.size());
    EXPECT_LE(fed, desktop::kMaxHandOverBytes + big.size());
}

TEST(HandOverMessage, MalformedMessagesAreRefused) {
    const std::string magic("QVHO\x01", 5);
    // The frame's length is always right here, so what gets refused is the payload's content, not
    // its framing.
    auto framed = [&](const std::string& payload) {
        return magic + U32(static_cast<uint32_t>(payload.size())) + payload;
    };
    auto field = [](const std::string& s) { return U32(static_cast<uint32_t>(s.size())) + s; };
    const std::string longField(desktop::kMaxFieldBytes + 1, 'a');
    // A length past the limit is refused from the header alone, before any payload arrives. Once
    // the payload is whole, a missing path is an error and not a reason to wait. The explicit size
    // 4 keeps the zero byte and the "b" after it in the string.
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"not ours at the first byte", "GET / HTTP/1.0\r\n\r\n"},
        {"another version", std::string("QVHO\x03", 5) + U32(4) + U32(0)},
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
