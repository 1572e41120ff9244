#pragma once
// Writes a skin folder: the definition file, with a remark on every line so
// that users can copy it to make their own, and its bitmaps as 24-bit BMP.

#include <QString>

#include "artgen/SkinDesign.h"

namespace art {

// Writes folder/<name>.qsk and the bitmaps of design into folder (created).
// Returns false when a file cannot be written.
bool WriteSkinFolder(const SkinDesign& design, const QString& folder, const QString& name,
                     const QString& description);

// Writes the design's bitmaps, drawn at a finer scale, as the optional twins
// a skin may carry beside its bitmaps ("Face@2x.bmp" beside "Face.bmp").
bool WriteSkinTwins(const SkinDesign& design, const QString& folder, int scale);

// Writes an RGB image as an uncompressed 24-bit Windows bitmap.
bool WriteBmp24(const QImage& image, const QString& path);

}  // namespace art
