#pragma once
// Loading a skin's bitmap file.
//
// A file that is not a regular file is refused without being opened for
// reading (platform/RegularFile.h). A Windows bitmap is checked against its
// own header before it is decoded: a file that ends before the pixels its
// header announces, or whose header does not add up, counts as unreadable,
// as a missing file does, rather than showing as a picture that is black
// where the bytes are missing. Other picture formats are left to Qt's
// readers, which refuse damaged files themselves.

#include <QImage>
#include <string>
#include <string_view>

namespace skin {

// True when the bytes are a complete Windows bitmap file, or are no bitmap
// file at all (no "BM" at the start), so that another reader may try them.
bool BitmapBytesComplete(std::string_view bytes);

// Loads the picture at hostPath as 32-bit RGB; false, leaving out as it
// was, when it cannot be read or decoded.
bool LoadSkinBitmap(const std::string& hostPath, QImage& out);

}  // namespace skin
