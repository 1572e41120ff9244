#include "skin/BitmapFile.h"

#include <QByteArray>
#include <cstdint>
#include <cstdlib>

#include "platform/RegularFile.h"

namespace skin {
namespace {

uint32_t U16(std::string_view b, size_t at) {
    return static_cast<uint8_t>(b[at]) | static_cast<uint32_t>(static_cast<uint8_t>(b[at + 1]))
                                             << 8;
}
uint32_t U32(std::string_view b, size_t at) {
    return U16(b, at) | U16(b, at + 2) << 16;
}

// The header fields that say how many bytes of pixels follow.
constexpr size_t kFileHeader = 14;
constexpr uint32_t kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3, kAlphaBitFields = 6;

}  // namespace

bool BitmapBytesComplete(std::string_view bytes) {
    if (bytes.size() < 2 || bytes.substr(0, 2) != "BM")
        return true;
    if (bytes.size() < kFileHeader + 4)
        return false;
    const uint64_t pixelsAt = U32(bytes, 10);
    const uint32_t infoSize = U32(bytes, kFileHeader);
    if (infoSize < 12 || kFileHeader + uint64_t{infoSize} > bytes.size())
        return false;
    int64_t width = 0, height = 0;
    uint32_t bitsPerPixel = 0, compression = kRgb, imageSize = 0;
    if (infoSize == 12) {  // the old OS/2 header: 16-bit sizes, never compressed
        width = U16(bytes, 18);
        height = U16(bytes, 20);
        bitsPerPixel = U16(bytes, 24);
    } else {
        if (infoSize < 40)
            return false;
        width = static_cast<int32_t>(U32(bytes, 18));
        height = static_cast<int32_t>(U32(bytes, 22));
        bitsPerPixel = U16(bytes, 28);
        compression = U32(bytes, 30);
        imageSize = U32(bytes, 34);
    }
    if (width <= 0 || height == 0 || pixelsAt > bytes.size())
        return false;
    const uint64_t available = bytes.size() - pixelsAt;
    switch (compression) {
        case kRgb:
        case kBitFields:
        case kAlphaBitFields: {
            if (bitsPerPixel == 0 || bitsPerPixel > 32)
                return false;
            // Rows are padded to whole 32-bit words.
            const uint64_t rowBytes = (uint64_t(width) * bitsPerPixel + 31) / 32 * 4;
            return rowBytes * uint64_t(std::llabs(height)) <= available;
        }
        case kRle8:
        case kRle4:
            // A run-length image gives its byte count; without one the
            // length of the data cannot be checked and the file is refused.
            return imageSize > 0 && imageSize <= available;
        default:
            // Embedded JPEG or PNG data is checked by the reader of that
            // format.
            return true;
    }
}

bool LoadSkinBitmap(const std::string& hostPath, QImage& out) {
    const auto bytes = platform::ReadRegularFile(hostPath, "it counts as missing");
    if (!bytes || !BitmapBytesComplete(*bytes))
        return false;
    QImage image;
    if (!image.loadFromData(
            QByteArray::fromRawData(bytes->data(), static_cast<qsizetype>(bytes->size()))) ||
        image.isNull())
        return false;
    // fromRawData shares the bytes; the converted or detached copy below is
    // the image's own.
    QImage own = image.format() == QImage::Format_RGB32
                     ? image.copy()
                     : image.convertToFormat(QImage::Format_RGB32);
    if (own.isNull())
        return false;
    out = std::move(own);
    return true;
}

}  // namespace skin
