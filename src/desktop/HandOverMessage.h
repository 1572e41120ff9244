#pragma once
// The message a second start hands to the running copy: the caller's
// working folder and the paths to queue, framed so that the receiver knows
// when it has all of it and can refuse anything else.
//
// One connection carries one hand-over in one or more parts:
//
//   "QVHO" v               magic and version: 0x01 for the last (or only)
//                          part, 0x02 for a part with more parts after it
//   u32 payload length     big-endian, at most kMaxMessageBytes
//   payload:
//     u32 path count       at most kMaxPaths; at least 1 in a 0x02 part
//     field                the working folder, absolute, the same in every part
//     field x count        the paths
//   field = u32 length (1 to kMaxFieldBytes) and that many bytes, no zero byte
//
// A hand-over that fits one part is exactly the single message the first
// version of this channel sent and took, so either side may be older; only
// a list longer than one part can hold needs a receiver that knows 0x02
// (an older one refuses it, as it refused such a list before).
//
// The receiver answers a whole, well-formed hand-over with the one byte
// kAcknowledge and closes; for anything else it closes without a word.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace desktop {

struct HandOverMessage {
    std::string workingFolder;
    std::vector<std::string> paths;  // empty: only bring the jukebox to the front
};

inline constexpr size_t kMaxMessageBytes = 1 << 20;  // one part's payload
inline constexpr size_t kMaxFieldBytes = 4096;       // a host path's limit
inline constexpr size_t kMaxPaths = 4096;            // in one part
// All parts of one hand-over together, headers included: what the receiver
// holds for a peer at most.
inline constexpr size_t kMaxHandOverBytes = size_t{64} << 20;
inline constexpr char kAcknowledge = 0x06;

// The framed bytes of one hand-over, in as many parts as its paths need.
// Fields beyond the limits, or more than kMaxHandOverBytes in all, are the
// caller's mistake (SplitHandOver avoids the latter): the result then does
// not decode, and the receiver refuses it.
std::string EncodeHandOver(const HandOverMessage& message);

// message as hand-overs that each fit one connection, their paths in the
// original order; one for any list a command line is likely to give, and
// always at least one (which may have no paths).
std::vector<HandOverMessage> SplitHandOver(const HandOverMessage& message);

enum class DecodeResult {
    Incomplete,  // a prefix of a valid hand-over: wait for more
    Complete,    // all of it has come, and nothing after it
    Invalid,     // not a hand-over of ours, beyond a limit, or bytes after its end
};

// Takes the bytes of one connection as they arrive and checks each part as
// soon as its header, then its payload, is in. What it keeps between calls
// is the part still arriving (less than one part's bytes) and the paths of
// the parts before it, kMaxHandOverBytes at most.
class HandOverReader {
public:
    // The state after these further bytes. Once Complete or Invalid, any
    // further byte makes it Invalid.
    DecodeResult Add(std::string_view bytes);
    // Parts taken whole so far.
    size_t Parts() const { return parts_; }
    // The hand-over, once Add said Complete.
    HandOverMessage& Message() { return message_; }

private:
    DecodeResult state_ = DecodeResult::Incomplete;
    std::string pending_;  // the part still arriving
    size_t taken_ = 0;     // bytes of the parts taken
    size_t parts_ = 0;
    HandOverMessage message_;
};

// Decodes a buffer that holds everything received so far.
DecodeResult DecodeHandOver(std::string_view bytes, HandOverMessage& message);

}  // namespace desktop
