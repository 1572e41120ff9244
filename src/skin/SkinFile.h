#pragma once
// Skin definition files: a folder under the program's Skins folder holding
// <name>.qsk and the bitmaps it names.
//
// Applying a skin file goes in three steps: the definition is read from the
// file's bytes (ParseSkinDefinition, SkinDefinition.h), the bitmaps it names
// are loaded from the skin folder (LoadSkinBitmaps, SkinBitmaps.h), and only
// when both succeeded is the result put into the layout
// (ApplySkinDefinition): either every value reaches the layout or none
// does. Paths are resolved against the skin folder explicitly, so the
// process's current directory is never touched.
//
// The loader shows its messages but keeps no settings: what a failed skin
// means for the setting "Skin" is the caller's decision.

#include <functional>
#include <string>

#include "skin/SkinBitmaps.h"
#include "skin/SkinDefinition.h"
#include "skin/SkinLayout.h"

namespace skin {

// Receives each message the loader shows, in order. The program passes one
// that shows a warning box captioned "Quaverly!"; tests collect them.
using MessageSink = std::function<void(const std::string&)>;

// Applies <name>/<name>.qsk of the skin folder of that name (the user's own
// skins first, then the program's, see platform::program::SkinFolder). On failure the
// layout is unchanged and false is returned; the caller then adds its own
// "Skin load failed" and sets "Skin" back to "(none)".
bool ApplySkinFile(SkinLayout& layout, const std::string& name, const MessageSink& messages);

// The same with the skin folder given as a host path.
bool ApplySkinFileIn(SkinLayout& layout, const std::string& skinFolder, const std::string& name,
                     const MessageSink& messages);

// Puts a complete definition and its bitmaps into the layout: each bitmap
// moves into the skin set and replaces its built-in twin, which is
// released; the shape figures move from client to window coordinates (3
// added to left and right, 26 to top and bottom); every other value is
// taken as it stands.
void ApplySkinDefinition(SkinLayout& layout, const SkinDefinition& definition,
                         SkinBitmaps&& bitmaps);

}  // namespace skin
