#pragma once
// The message a second start hands to the running copy: the caller's
// working folder and the paths to queue, framed so that the receiver knows
// when it has all of it and can refuse anything else.
//
//   "QVHO" 0x01            magic and version
//   u32 payload length     big-endian, at most kMaxMessageBytes
//   payload:
//     u32 path count       at most kMaxPaths
//     field                the working folder, absolute
//     field x count        the paths
//   field = u32 length (1 to kMaxFieldBytes) and that many bytes, no zero byte
//
// The receiver answers a whole, well-formed message with the one byte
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

inline constexpr size_t kMaxMessageBytes = 1 << 20;
inline constexpr size_t kMaxFieldBytes = 4096;  // a host path's limit
inline constexpr size_t kMaxPaths = 4096;
inline constexpr char kAcknowledge = 0x06;

// The framed bytes of a message. Fields beyond the limits are the caller's
// mistake: the result then does not decode (the receiver refuses it).
std::string EncodeHandOver(const HandOverMessage& message);

enum class DecodeResult {
    Incomplete,  // a prefix of a valid message: wait for more
    Complete,    // message holds it; exactly the whole buffer was used
    Invalid,     // not a message of ours, or bytes after its end
};

// Decodes a buffer that holds everything received so far.
DecodeResult DecodeHandOver(std::string_view bytes, HandOverMessage& message);

}  // namespace desktop
