#pragma once
// The bitmaps a skin definition names, loaded from the skin folder: the file
// edge of a skin, between reading its definition (SkinDefinition.h) and
// applying it (SkinFile.h).
//
// Bitmaps are loaded into a set of their own, so that a skin that fails
// half-way leaves nothing of itself anywhere.

#include <QImage>
#include <array>
#include <optional>
#include <string>

#include "skin/SkinDefinition.h"
#include "skin/SkinLayout.h"

namespace skin {

// One picture for each bitmap slot, at the layout's picture scale.
using SkinBitmaps = std::array<QImage, kBitmapCount>;

// Loads the bitmaps of the definition's bitmap lines in line order, at the
// picture scale `scale`, and stops at the first that cannot be loaded, as
// reading the file stops at that line: its error is "Cannot open file - "
// followed by the name as read. Lines the file does not reach are left
// empty. Returns nullopt when every bitmap the definition names was loaded.
std::optional<SkinError> LoadSkinBitmaps(const SkinDefinition& definition,
                                         const std::string& skinFolder, int scale,
                                         SkinBitmaps& out);

// Host path of a bitmap named by a skin line: a program path such as
// C:\Skins\x.bmp through the drive map, a host path starting with '/', a
// path starting with '\' on the skin folder's drive, else relative to the
// skin folder. Empty when it cannot be resolved.
std::string ResolveSkinPath(const std::string& skinFolder, const std::string& name);

}  // namespace skin
