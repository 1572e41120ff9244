#pragma once
// Skin definition files: a folder under the program's Skins folder holding
// <name>.qsk and the bitmaps it names.
//
// The file is read line by line. A line ends at a line feed; its text ends
// at the first carriage return, line feed or apostrophe (the rest is a
// remark); spaces and tabs are removed wherever they stand; '_' stands for
// a space; lines left empty are skipped and not counted. The remaining
// lines are numbered from 0 and mean what their number says: 0 the version
// "V1.00", then bitmaps, numbers and face names in a fixed order, 154 lines
// in all.
//
// The whole file is checked before anything is changed: either every value
// reaches the layout or none does. Paths are resolved against the skin
// folder explicitly, so the process's current directory is never touched.

#include <functional>
#include <string>
#include <vector>

#include "skin/SkinLayout.h"

namespace skin {

// Receives each message the loader shows, in order. The program passes one
// that shows a warning box captioned "Quaverly!"; tests collect them.
using MessageSink = std::function<void(const std::string&)>;

inline constexpr int kSkinLineCount = 154;

// Applies <name>/<name>.qsk of the skin folder of that name (the user's own
// skins first, then the program's, see program::SkinFolder). On failure the
// layout is unchanged, the setting "Skin" becomes "(none)" and false is
// returned; the caller then adds its own "Skin load failed".
bool ApplySkinFile(SkinLayout& layout, const std::string& name, const MessageSink& messages);

// The same with the skin folder given as a host path.
bool ApplySkinFileIn(SkinLayout& layout, const std::string& skinFolder, const std::string& name,
                     const MessageSink& messages);

// The significant lines of a definition file's bytes, after the lexical
// rules above.
std::vector<std::string> SignificantLines(const std::string& bytes);

// A number line as the loader reads it: an optional sign and the digits
// that follow; 0 without digits. Values beyond an int stop at its limits.
int ReadSkinNumber(const std::string& text);

// Host path of a bitmap named by a skin line: a program path such as
// C:\Skins\x.bmp through the drive map, a host path starting with '/', a
// path starting with '\' on the skin folder's drive, else relative to the
// skin folder. Empty when it cannot be resolved.
std::string ResolveSkinPath(const std::string& skinFolder, const std::string& name);

}  // namespace skin
