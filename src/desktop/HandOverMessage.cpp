#include "desktop/HandOverMessage.h"

#include <algorithm>
#include <cstdint>

namespace desktop {
namespace {

constexpr std::string_view kMagic("QVHO", 4);
constexpr char kLastPart = 0x01, kMorePart = 0x02;
constexpr size_t kHeaderBytes = 4 + 1 + 4;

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

size_t FieldBytes(const std::string& field) {
    return 4 + field.size();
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

// One past the last path of the part whose first path is paths[begin]: as
// many as one part may hold, and at least one when any is left (a path
// past the limits then makes a part the receiver refuses, as it should).
size_t PartEnd(const HandOverMessage& message, size_t begin) {
    size_t payload = 4 + FieldBytes(message.workingFolder);
    size_t end = begin;
    while (end < message.paths.size() && end - begin < kMaxPaths) {
        const size_t more = FieldBytes(message.paths[end]);
        if (end > begin && payload + more > kMaxMessageBytes)
            break;
        payload += more;
        ++end;
    }
    return end;
}

size_t PartBytes(const HandOverMessage& message, size_t begin, size_t end) {
    size_t bytes = kHeaderBytes + 4 + FieldBytes(message.workingFolder);
    for (size_t i = begin; i < end; ++i) bytes += FieldBytes(message.paths[i]);
    return bytes;
}

}  // namespace

std::string EncodeHandOver(const HandOverMessage& message) {
    std::string out;
    size_t begin = 0;
    do {
        const size_t end = PartEnd(message, begin);
        std::string payload;
        PutU32(payload, static_cast<uint32_t>(end - begin));
        PutField(payload, message.workingFolder);
        for (size_t i = begin; i < end; ++i) PutField(payload, message.paths[i]);
        out += kMagic;
        out += end < message.paths.size() ? kMorePart : kLastPart;
        PutU32(out, static_cast<uint32_t>(payload.size()));
        out += payload;
        begin = end;
    } while (begin < message.paths.size());
    return out;
}

std::vector<HandOverMessage> SplitHandOver(const HandOverMessage& message) {
    // Hand-overs end where parts end, so that each is framed into exactly
    // the parts it was measured in.
    std::vector<HandOverMessage> handOvers;
    size_t begin = 0;
    do {
        HandOverMessage handOver{message.workingFolder, {}};
        size_t bytes = 0;
        do {
            const size_t end = PartEnd(message, begin);
            const size_t part = PartBytes(message, begin, end);
            if (!handOver.paths.empty() && bytes + part > kMaxHandOverBytes)
                break;
            bytes += part;
            handOver.paths.insert(handOver.paths.end(), message.paths.begin() + begin,
                                  message.paths.begin() + end);
            begin = end;
        } while (begin < message.paths.size());
        handOvers.push_back(std::move(handOver));
    } while (begin < message.paths.size());
    return handOvers;
}

DecodeResult HandOverReader::Add(std::string_view bytes) {
    if (state_ != DecodeResult::Incomplete) {
        if (!bytes.empty())
            state_ = DecodeResult::Invalid;
        return state_;
    }
    auto refuse = [this] {
        state_ = DecodeResult::Invalid;
        pending_.clear();
        message_ = {};
        return state_;
    };
    pending_.append(bytes);
    // The parts taken whole are cut from the front once, at the end, so
    // that many parts given at once are not each copied down.
    size_t used = 0;
    auto wait = [this, &used] {
        pending_.erase(0, used);
        return state_;
    };
    for (;;) {
        const std::string_view rest = std::string_view(pending_).substr(used);
        // Whatever has arrived must agree with the header as far as it
        // goes, so that a stranger is turned away at its first wrong byte.
        const size_t magicSeen = std::min(rest.size(), kMagic.size());
        if (rest.substr(0, magicSeen) != kMagic.substr(0, magicSeen))
            return refuse();
        if (rest.size() <= kMagic.size())
            return wait();
        const char version = rest[kMagic.size()];
        if (version != kLastPart && version != kMorePart)
            return refuse();
        if (rest.size() < kHeaderBytes)
            return wait();
        const uint32_t length = GetU32(rest, kMagic.size() + 1);
        if (length < 4 || length > kMaxMessageBytes ||
            taken_ + kHeaderBytes + length > kMaxHandOverBytes)
            return refuse();
        if (rest.size() < kHeaderBytes + length)
            return wait();

        const std::string_view payload = rest.substr(kHeaderBytes, length);
        const uint32_t count = GetU32(payload, 0);
        // A part that announces more must bring paths, so that a peer
        // cannot hold its connection open with empty parts.
        if (count > kMaxPaths || (version == kMorePart && count == 0))
            return refuse();
        size_t at = 4;
        std::string workingFolder;
        if (!GetField(payload, at, workingFolder) || workingFolder.front() != '/')
            return refuse();
        if (parts_ > 0 && workingFolder != message_.workingFolder)
            return refuse();
        message_.workingFolder = std::move(workingFolder);
        for (uint32_t i = 0; i < count; ++i) {
            std::string path;
            if (!GetField(payload, at, path))
                return refuse();
            message_.paths.push_back(std::move(path));
        }
        if (at != payload.size())
            return refuse();
        ++parts_;
        taken_ += kHeaderBytes + length;
        used += kHeaderBytes + length;
        if (version == kLastPart) {
            if (used != pending_.size())
                return refuse();
            pending_ = std::string();
            state_ = DecodeResult::Complete;
            return state_;
        }
    }
}

DecodeResult DecodeHandOver(std::string_view bytes, HandOverMessage& message) {
    HandOverReader reader;
    const DecodeResult result = reader.Add(bytes);
    if (result == DecodeResult::Complete)
        message = std::move(reader.Message());
    return result;
}

}  // namespace desktop
