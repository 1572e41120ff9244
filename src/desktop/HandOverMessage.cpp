#include "desktop/HandOverMessage.h"

#include <algorithm>
#include <cstdint>

namespace desktop {
namespace {

constexpr std::string_view kMagic("QVHO\x01", 5);
constexpr size_t kHeaderBytes = 5 + 4;

void PutU32(std::string& out, uint32_t v) {
    out += static_cast<char>((v >> 24) & 0xff);
    out += static_cast<char>((v >> 16) & 0xff);
    out += static_cast<char>((v >> 8) & 0xff);
    out += static_cast<char>(v & 0xff);
}

uint32_t GetU32(std::string_view in, size_t at) {
    auto b = [&](size_t i) {
        return static_cast<uint32_t>(static_cast<unsigned char>(in[at + i]));
    };
    return b(0) << 24 | b(1) << 16 | b(2) << 8 | b(3);
}

void PutField(std::string& out, const std::string& field) {
    PutU32(out, static_cast<uint32_t>(field.size()));
    out += field;
}

// Reads one field at `at` of a complete payload; false when it is missing,
// too long, empty or holds a zero byte.
bool GetField(std::string_view payload, size_t& at, std::string& field) {
    if (payload.size() - at < 4)
        return false;
    const uint32_t length = GetU32(payload, at);
    at += 4;
    if (length == 0 || length > kMaxFieldBytes || payload.size() - at < length)
        return false;
    std::string_view bytes = payload.substr(at, length);
    if (bytes.find('\0') != std::string_view::npos)
        return false;
    field.assign(bytes);
    at += length;
    return true;
}

}  // namespace

std::string EncodeHandOver(const HandOverMessage& message) {
    std::string payload;
    PutU32(payload, static_cast<uint32_t>(message.paths.size()));
    PutField(payload, message.workingFolder);
    for (const std::string& path : message.paths) PutField(payload, path);
    std::string out(kMagic);
    PutU32(out, static_cast<uint32_t>(payload.size()));
    return out + payload;
}

DecodeResult DecodeHandOver(std::string_view bytes, HandOverMessage& message) {
    // Whatever has arrived must agree with the header as far as it goes, so
    // that a stranger is turned away at its first wrong byte.
    const size_t magicSeen = std::min(bytes.size(), kMagic.size());
    if (bytes.substr(0, magicSeen) != kMagic.substr(0, magicSeen))
        return DecodeResult::Invalid;
    if (bytes.size() < kHeaderBytes)
        return DecodeResult::Incomplete;
    const uint32_t length = GetU32(bytes, kMagic.size());
    if (length < 4 || length > kMaxMessageBytes)
        return DecodeResult::Invalid;
    if (bytes.size() < kHeaderBytes + length)
        return DecodeResult::Incomplete;
    if (bytes.size() > kHeaderBytes + length)
        return DecodeResult::Invalid;

    const std::string_view payload = bytes.substr(kHeaderBytes);
    const uint32_t count = GetU32(payload, 0);
    if (count > kMaxPaths)
        return DecodeResult::Invalid;
    size_t at = 4;
    HandOverMessage decoded;
    if (!GetField(payload, at, decoded.workingFolder) || decoded.workingFolder.front() != '/')
        return DecodeResult::Invalid;
    decoded.paths.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        std::string path;
        if (!GetField(payload, at, path))
            return DecodeResult::Invalid;
        decoded.paths.push_back(std::move(path));
    }
    if (at != payload.size())
        return DecodeResult::Invalid;
    message = std::move(decoded);
    return DecodeResult::Complete;
}

}  // namespace desktop
