#pragma once
// The templates of the program's dialogs, in dialog units (see
// platform/DialogTemplate.h): 106 the playlist editor, 201 Options, 215 the
// update-notification question, 218 About, 220 the MiniBar.

#include "platform/DialogTemplate.h"

namespace res {

inline constexpr int IDD_PLAYLIST = 106;
inline constexpr int IDD_OPTIONS = 201;
inline constexpr int IDD_NOTIFY = 215;
inline constexpr int IDD_ABOUT = 218;
inline constexpr int IDD_MINIBAR = 220;

// Bitmaps the templates show.
inline constexpr int IDB_UPDATES = 209;
inline constexpr int IDB_LOGO = 217;

// The template with this id, or nullptr.
const platform::DialogTemplate* FindDialogTemplate(int id);

}  // namespace res
